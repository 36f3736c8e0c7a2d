#include "host/quit_signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace er {

namespace {

// Set by the handler on whichever thread takes the signal, read by the main
// loop and the console: a lock-free atomic, safe in a handler and between threads.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The handler writes a byte here, so a wait that watches the read end wakes
// whenever the signal came, before or during the wait.
int wakeRead = -1;
int wakeWrite = -1;

void onQuitSignal(int signo) {
  const int saved = errno;
  caught.store(signo);
  if (wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wakeWrite, &byte, 1);
  }
  errno = saved;
}

}  // namespace

void catchQuitSignals() {
  if (wakeRead < 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      wakeRead = fds[0];
      wakeWrite = fds[1];
    }
  }
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked call returns
  for (int signo : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaction(signo, &action, nullptr);
}

int quitSignal() { return caught.load(); }

UntilQuitSignal::int_type UntilQuitSignal::underflow() {
  if (caught) return traits_type::eof();
  int_type c = source_->sbumpc();
  if (traits_type::eq_int_type(c, traits_type::eof()) || caught) return traits_type::eof();
  ch_ = traits_type::to_char_type(c);
  setg(&ch_, &ch_, &ch_ + 1);
  return c;
}

FdUntilQuitSignal::int_type FdUntilQuitSignal::underflow() {
  for (;;) {
    if (caught) return traits_type::eof();
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    // Without the wake pipe (it could not be made) the wait is a plain one.
    const nfds_t count = wakeRead >= 0 ? 2 : 1;
    if (poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      return traits_type::eof();
    }
    if (caught || (count == 2 && fds[1].revents != 0)) return traits_type::eof();
    if (fds[0].revents == 0) continue;
    const ssize_t n = read(fd_, buffer_, sizeof buffer_);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(buffer_[0]);
  }
}

}  // namespace er
