#pragma once
// The signals that ask a program to end (a closed terminal or a logout:
// SIGHUP; Ctrl-C: SIGINT; Ctrl-\: SIGQUIT; a system shutdown: SIGTERM) end the
// game as closing its window does: the loop stops at its next pass, and the
// save is written on the way out, also a change still waiting out a retry
// pause.
#include <streambuf>

namespace er {

// Catches the four signals from now on. Blocking reads they interrupt fail
// (they are not restarted), so a console waiting for a line stops too.
void catchQuitSignals();

// The signal that asked the game to end, or 0.
int quitSignal();

// Reads through `source` until a quit signal has come: then it ends, as at
// the end of the input, before the next character.
class UntilQuitSignal final : public std::streambuf {
 public:
  explicit UntilQuitSignal(std::streambuf* source) : source_(source) {}

 protected:
  int_type underflow() override;

 private:
  std::streambuf* source_;
  char ch_ = 0;
};

}  // namespace er
