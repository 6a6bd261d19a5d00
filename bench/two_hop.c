/* The plain two-hop copy for the throughput benchmark: what `qel s` does
 * with the shell's output, without a screen model. It starts $SHELL (else
 * /bin/sh) in a pseudo-terminal of its own terminal's size, puts its
 * terminal in raw mode, and copies the shell's output to standard output
 * and standard input to the shell, 16 KB at a time, until the shell ends. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

static int copy_all(int to, const char *bytes, ssize_t n) {
  while (n > 0) {
    ssize_t w = write(to, bytes, (size_t)n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      struct pollfd out = {to, POLLOUT, 0};
      poll(&out, 1, -1);
      continue;
    }
    if (w <= 0) return -1;
    bytes += w;
    n -= w;
  }
  return 0;
}

int main(void) {
  struct winsize size = {25, 80, 0, 0};
  ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  struct termios original, raw;
  int have = tcgetattr(STDIN_FILENO, &original) == 0;
  int master;
  pid_t child = forkpty(&master, NULL, have ? &original : NULL, &size);
  if (child < 0) return 2;
  if (child == 0) {
    const char *shell = getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    execl(shell, shell, (char *)NULL);
    _exit(127);
  }
  if (have) {
    raw = original;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  }
  static char buffer[16 * 1024];
  for (;;) {
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {master, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents & POLLIN) {
      ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0 || copy_all(master, buffer, n) < 0) break;
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0 || copy_all(STDOUT_FILENO, buffer, n) < 0) break;
    }
  }
  if (have) tcsetattr(STDIN_FILENO, TCSADRAIN, &original);
  close(master);
  waitpid(child, NULL, 0);
  return 0;
}
