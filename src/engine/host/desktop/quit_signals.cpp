#include "host/quit_signals.hpp"

#include <signal.h>

#include <csignal>

namespace er {

namespace {

volatile std::sig_atomic_t caught = 0;

void onQuitSignal(int signo) { caught = signo; }

}  // namespace

void catchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns
  for (int signo : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaction(signo, &action, nullptr);
}

int quitSignal() { return caught; }

UntilQuitSignal::int_type UntilQuitSignal::underflow() {
  if (caught) return traits_type::eof();
  int_type c = source_->sbumpc();
  if (traits_type::eq_int_type(c, traits_type::eof()) || caught) return traits_type::eof();
  ch_ = traits_type::to_char_type(c);
  setg(&ch_, &ch_, &ch_ + 1);
  return c;
}

}  // namespace er
