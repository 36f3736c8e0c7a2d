#pragma once
// The signals that ask a program to end (a closed terminal or a logout:
// SIGHUP; Ctrl-C: SIGINT; Ctrl-\: SIGQUIT; a system shutdown: SIGTERM) end the
// game as closing its window does: the loop stops at its next pass, and the
// save is written on the way out, also a change still waiting out a retry
// pause.
#include <streambuf>

namespace er {

// Catches the four signals from now on.
void catchQuitSignals();

// The signal that asked the game to end, or 0.
int quitSignal();

// Reads through `source` until a quit signal has come: then it ends, as at
// the end of the input, before the next character. For sources whose reads
// never wait (files).
class UntilQuitSignal final : public std::streambuf {
 public:
  explicit UntilQuitSignal(std::streambuf* source) : source_(source) {}

 protected:
  int_type underflow() override;

 private:
  std::streambuf* source_;
  char ch_ = 0;
};

// Reads a file descriptor that may wait for input (a terminal, a pipe) until
// a quit signal has come. The wait watches the descriptor and the signal
// together, so a signal that comes just before the read begins still ends
// it; a check of a flag followed by a blocking read would miss that one and
// wait for input for ever.
class FdUntilQuitSignal final : public std::streambuf {
 public:
  explicit FdUntilQuitSignal(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override;

 private:
  int fd_;
  char buffer_[4096];
};

}  // namespace er
