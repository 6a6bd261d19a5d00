// Printer ports on Linux: lp devices, files and commands.
#include "platform/printer_ports.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>

extern char** environ;

namespace {

constexpr int kReady = 0x10;     // selected, paper present
constexpr int kNotReady = 0x00;  // not selected

int lp_ioctl_status(int fd, int* status) { return ioctl(fd, LPGETSTATUS, status); }

DeviceStatusQuery g_status_query = lp_ioctl_status;

// The descriptor of each port's open device or FIFO stream, so that the
// readiness test asks the open stream: the lp driver lets only one opener
// in, and a FIFO's reader must not see a writer come and go.
std::array<int, 3> g_open_device{-1, -1, -1};

// A FIFO's reader sees the end of its input when the last writer closes, so
// the readiness test of a closed FIFO port keeps the descriptor it opened
// for the stream that follows instead of closing it.
struct WaitingFifo {
  int fd = -1;
  std::string path;
};
std::array<WaitingFifo, 3> g_waiting_fifo;

enum class TargetKind { kDevice, kMissingDevice, kFile, kFifo, kCommand };

struct Target {
  TargetKind kind;
  std::string path;  // the path, or the command after '|'
};

Target resolve_target(int port) {
  std::string value = printer_target(port);
  if (!value.empty() && value[0] == '|') return {TargetKind::kCommand, value.substr(1)};
  struct stat info {};
  if (stat(value.c_str(), &info) == 0) {
    if (S_ISCHR(info.st_mode)) return {TargetKind::kDevice, value};
    return {S_ISFIFO(info.st_mode) ? TargetKind::kFifo : TargetKind::kFile, value};
  }
  if (value.empty() || value.rfind("/dev/", 0) == 0) return {TargetKind::kMissingDevice, value};
  return {TargetKind::kFile, value};
}

int open_for_append(const std::string& path) {
  // Non-blocking so that a FIFO with no reader is "not ready" instead of a
  // hang; writes block as usual once it is open.
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int open_device(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int device_status(int fd) {
  int status = 0;
  if (g_status_query(fd, &status) != 0) return kNotReady;
  return status & 0xFF;
}

// A FIFO's write end reports an error once no reader is left.
bool fifo_has_reader(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return poll(&p, 1, 0) >= 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL));
}

void drop_waiting_fifo(int port) {
  if (g_waiting_fifo[port].fd >= 0) close(g_waiting_fifo[port].fd);
  g_waiting_fifo[port] = {};
}

int fifo_status(int port, const std::string& path) {
  if (g_open_device[port] >= 0) return fifo_has_reader(g_open_device[port]) ? kReady : kNotReady;
  WaitingFifo& waiting = g_waiting_fifo[port];
  if (waiting.fd >= 0 && waiting.path == path && fifo_has_reader(waiting.fd)) return kReady;
  drop_waiting_fifo(port);
  int fd = open_for_append(path);
  if (fd < 0) return kNotReady;
  waiting = {fd, path};
  return kReady;
}

// The descriptor kept by the last readiness test, or a new one.
int open_fifo(int port, const std::string& path) {
  WaitingFifo& waiting = g_waiting_fifo[port];
  if (waiting.fd >= 0 && waiting.path == path && fifo_has_reader(waiting.fd)) {
    int fd = waiting.fd;
    waiting = {};
    return fd;
  }
  drop_waiting_fifo(port);
  return open_for_append(path);
}

bool shell_can_start() { return access("/bin/sh", X_OK) == 0; }

// Writes every byte, or fails. SIGPIPE is held back while writing so that a
// command that has exited gives EPIPE instead of ending the calculator.
bool write_all(int fd, std::string_view bytes) {
  sigset_t pipe_signal, previous, pending;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  bool ok = true;
  bool broken_pipe = false;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken_pipe = n < 0 && errno == EPIPE;
      ok = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (broken_pipe && !was_pending) {
    timespec no_wait{0, 0};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

class FdPrinter : public PrinterStream {
 public:
  FdPrinter(int fd, int device_port, pid_t command) : fd_(fd), device_port_(device_port), command_(command) {
    if (device_port_ >= 0) g_open_device[device_port_] = fd_;
  }
  ~FdPrinter() override {
    if (device_port_ >= 0) g_open_device[device_port_] = -1;
    close(fd_);
    if (command_ > 0) {
      int status = 0;
      while (waitpid(command_, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  FdPrinter(const FdPrinter&) = delete;
  FdPrinter& operator=(const FdPrinter&) = delete;

  bool write(std::string_view bytes) override { return write_all(fd_, bytes); }

 private:
  int fd_;
  int device_port_;  // port whose device this is, or -1
  pid_t command_;    // the command reading the pipe, or 0
};

// Starts /bin/sh -c command reading a pipe; its output goes to /dev/null so
// that it cannot scribble over the calculator screen.
std::unique_ptr<PrinterStream> start_command(const std::string& command) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // The command text is the user's own setting; it is passed to the shell
  // as one argument, never formatted.
  char sh[] = "/bin/sh", dash_c[] = "-c";
  std::string text = command;
  char* argv[] = {sh, dash_c, text.data(), nullptr};
  pid_t pid = 0;
  int failed = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(ends[0]);
  if (failed != 0) {
    close(ends[1]);
    return nullptr;
  }
  return std::make_unique<FdPrinter>(ends[1], -1, pid);
}

bool valid_port(int port) { return port >= 0 && port < 3; }

}  // namespace

std::string printer_target(int port) {
  const char* names[] = {"QEL_LPT1", "QEL_LPT2", "QEL_LPT3"};
  const char* defaults[] = {"/dev/lp0", "/dev/lp1", "/dev/lp2"};
  if (!valid_port(port)) return "";
  const char* value = std::getenv(names[port]);
  return value ? value : defaults[port];
}

void set_device_status_query(DeviceStatusQuery query) { g_status_query = query ? query : lp_ioctl_status; }

int port_printer_status(int port) {
  if (!valid_port(port)) return kNotReady;
  Target target = resolve_target(port);
  switch (target.kind) {
    case TargetKind::kDevice: {
      if (g_open_device[port] >= 0) return device_status(g_open_device[port]);
      int fd = open_device(target.path);
      if (fd < 0) return kNotReady;
      int status = device_status(fd);
      close(fd);
      return status;
    }
    case TargetKind::kFile: {
      int fd = open_for_append(target.path);
      if (fd < 0) return kNotReady;
      close(fd);
      return kReady;
    }
    case TargetKind::kFifo:
      return fifo_status(port, target.path);
    case TargetKind::kCommand:
      return !target.path.empty() && shell_can_start() ? kReady : kNotReady;
    case TargetKind::kMissingDevice:
      break;
  }
  return kNotReady;
}

std::unique_ptr<PrinterStream> open_port_printer(int port) {
  if (!valid_port(port)) return nullptr;
  Target target = resolve_target(port);
  switch (target.kind) {
    case TargetKind::kDevice: {
      int fd = open_device(target.path);
      if (fd < 0) return nullptr;
      return std::make_unique<FdPrinter>(fd, port, 0);
    }
    case TargetKind::kFile: {
      int fd = open_for_append(target.path);
      if (fd < 0) return nullptr;
      return std::make_unique<FdPrinter>(fd, -1, 0);
    }
    case TargetKind::kFifo: {
      int fd = open_fifo(port, target.path);
      if (fd < 0) return nullptr;
      return std::make_unique<FdPrinter>(fd, port, 0);
    }
    case TargetKind::kCommand:
      if (target.path.empty()) return nullptr;
      return start_command(target.path);
    case TargetKind::kMissingDevice:
      break;
  }
  return nullptr;
}
