// Signal handlers for the terminal back end. Everything a handler touches
// is prepared beforehand; the handlers use only async-signal-safe calls.
#include "platform/terminal/terminal_signals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

struct Armed {
  volatile sig_atomic_t active = 0;
  termios saved{};
  int tty_fd = -1;
  char leave[512]{};
  std::size_t leave_length = 0;
  int wake[2] = {-1, -1};
  struct sigaction previous[3]{};
  struct sigaction previous_winch {};
};
Armed armed;

void restore_and_end(int sig) {
  if (armed.active) {
    armed.active = 0;
    std::size_t done = 0;
    while (done < armed.leave_length) {
      ssize_t n = write(armed.tty_fd, armed.leave + done, armed.leave_length - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      else if (n < 0 && errno == EINTR) continue;
      else break;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &armed.saved);
  }
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when this handler returns
}

void note_resize(int) {
  int saved_errno = errno;
  char byte = 1;
  if (armed.wake[1] >= 0) (void)!write(armed.wake[1], &byte, 1);
  errno = saved_errno;
}

void install(int sig, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = 0;
  sigaction(sig, &action, previous);
}

}  // namespace

void set_terminal_leave_sequence(int tty_fd, const std::string& leave) {
  // Changed while armed too (the hosted shell enters and leaves the
  // alternate screen): no handler may see it half written.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int s : kEndingSignals) sigaddset(&ending, s);
  sigprocmask(SIG_BLOCK, &ending, &before);
  armed.tty_fd = tty_fd;
  armed.leave_length = std::min(leave.size(), sizeof armed.leave);
  std::memcpy(armed.leave, leave.data(), armed.leave_length);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void arm_terminal_signals(const termios& saved) {
  if (armed.active) return;
  armed.saved = saved;
  armed.leave_length = 0;
  if (armed.wake[0] < 0 && pipe(armed.wake) == 0) {
    for (int fd : armed.wake) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  armed.active = 1;
  for (int i = 0; i < 3; ++i) install(kEndingSignals[i], restore_and_end, &armed.previous[i]);
  install(SIGWINCH, note_resize, &armed.previous_winch);
}

void disarm_terminal_signals() {
  if (!armed.active) return;
  for (int i = 0; i < 3; ++i) sigaction(kEndingSignals[i], &armed.previous[i], nullptr);
  sigaction(SIGWINCH, &armed.previous_winch, nullptr);
  armed.active = 0;
  take_resize();
}

int resize_wake_fd() { return armed.active ? armed.wake[0] : -1; }

bool take_resize() {
  if (armed.wake[0] < 0) return false;
  bool any = false;
  char bytes[64];
  while (read(armed.wake[0], bytes, sizeof bytes) > 0) any = true;
  return any;
}
