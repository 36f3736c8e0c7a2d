// A quit signal ends a console waiting for its next line, wherever the signal
// falls and whichever thread the system hands it to. A check of a flag
// followed by a blocking read waits for input for ever when the signal comes
// just before the read, or when another thread (a picture thread) takes it,
// since the read is then never interrupted.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <istream>
#include <string>
#include <thread>

#include "host/quit_signals.hpp"

namespace {

enum class Taker { ReadingThread, OtherThread };

// In a child: waits for lines on `input` until the signal ends the read, then
// exits 0 if it was the quit signal that ended it. With `OtherThread`, the
// reading thread blocks the signal, so the system must hand it to a second
// thread.
[[noreturn]] void readUntilSignal(int input, int ready, Taker taker) {
  er::catchQuitSignals();
  if (taker == Taker::OtherThread) {
    std::thread([] {
      for (;;) pause();
    }).detach();
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGQUIT);
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);
  }
  const char byte = 1;
  if (write(ready, &byte, 1) != 1) _exit(3);
  er::FdUntilQuitSignal lines(input);
  std::istream in(&lines);
  std::string line;
  while (std::getline(in, line)) {
  }
  _exit(er::quitSignal() == SIGQUIT ? 0 : 1);
}

// Waits up to `limit` for the child to end; its exit status, or -1 if it did
// not end (it is then killed).
int waitFor(pid_t child, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    poll(nullptr, 0, 2);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

}  // namespace

TEST(QuitSignalRead, EndsTheWaitForALineWhicheverThreadTakesTheSignal) {
  // The signal is sent at once and after short pauses, so that over the
  // rounds it falls before, at and during the wait for input.
  for (int round = 0; round < 40; ++round) {
    const Taker taker = round % 2 ? Taker::OtherThread : Taker::ReadingThread;
    int input[2];
    int ready[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(input[1]);
      close(ready[0]);
      readUntilSignal(input[0], ready[1], taker);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "round " << round;
    if (round % 4 > 1) usleep(static_cast<useconds_t>(200 * round));
    kill(child, SIGQUIT);
    // The writer stays open, so only the signal can end the child's read.
    const int status = waitFor(child, std::chrono::seconds(20));
    close(input[0]);
    close(input[1]);
    close(ready[0]);
    ASSERT_EQ(status, 0) << "round " << round << (taker == Taker::OtherThread ? ", another thread took the signal" : "")
                         << ": the read "
                         << (status < 0 ? "still waited for input after the signal" : "ended otherwise");
  }
}

TEST(QuitSignalRead, PassesLinesThroughUntilTheInputEnds) {
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  const std::string text = "frames 2\necho started\n";
  ASSERT_EQ(write(input[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(input[1]);
  er::FdUntilQuitSignal lines(input[0]);
  std::istream in(&lines);
  std::string first, second, third;
  EXPECT_TRUE(std::getline(in, first));
  EXPECT_TRUE(std::getline(in, second));
  EXPECT_FALSE(std::getline(in, third));
  EXPECT_EQ(first, "frames 2");
  EXPECT_EQ(second, "echo started");
  close(input[0]);
}
