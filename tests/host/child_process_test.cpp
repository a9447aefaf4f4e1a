/*
 * Runs small system programs through child_process to check each part of its contract: spawn wires
 * the child's standard input and output to pipes and can send standard error to a given
 * descriptor, wait_for_exit returns an empty optional when its deadline passes, kill_and_reap ends
 * a child that is still running and keeps its status, and the destructor ends a child that was
 * left running.
 */
#include "host/child_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

using namespace std::chrono_literals;

// Reads until read returns 0 (end of file) or an error; cat closes its output only once its own
// input has ended.
std::string read_all(int fd) {
  std::string text;
  std::array<char, 256> buffer{};
  ssize_t got = 0;
  while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
    text.append(buffer.data(), static_cast<std::size_t>(got));
  return text;
}

TEST(ChildProcess, WiresStandardInputAndOutputToThePipes) {
  host::child_process child = host::child_process::spawn({"cat"});
  ASSERT_EQ(::write(child.input(), "bytes\n", 6), 6);
  // Closing the input first is required: cat ends only at the end of its input, and read_all would
  // otherwise block forever.
  child.close_input();
  EXPECT_EQ(read_all(child.output()), "bytes\n");
  const auto status = child.wait_for_exit(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited_with(0)) << status->describe();
}

TEST(ChildProcess, ReportsTheExitCodeAndSendsStandardErrorWhereAsked) {
  // A temporary file as the child's standard error, so its size after the run shows whether
  // anything was written there.
  std::FILE* errors = std::tmpfile();
  ASSERT_NE(errors, nullptr);
  host::child_process child =
      host::child_process::spawn({"ls", "/no/such/folder/at/all"}, fileno(errors));
  const auto status = child.wait_for_exit(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->exited_with(0));
  EXPECT_FALSE(status->signalled);
  // Seeking to the end makes ftell give the file's size in bytes.
  std::fseek(errors, 0, SEEK_END);
  EXPECT_GT(std::ftell(errors), 0) << "ls wrote its complaint to the file";
  std::fclose(errors);
}

TEST(ChildProcess, WaitEndsAtTheTimeoutAndKillingReapsTheChild) {
  host::child_process child = host::child_process::spawn({"sleep", "30"});
  // A 10 ms wait against a 30 s sleep must come back empty rather than block.
  EXPECT_FALSE(child.wait_for_exit(10ms).has_value()) << "still running";
  const host::exit_status status = child.kill_and_reap();
  EXPECT_TRUE(status.signalled);
  EXPECT_EQ(status.number, SIGKILL);
  EXPECT_EQ(status.describe(), "killed by signal 9 (Killed)");
  // Once reaped, the stored status is returned at once, even with a zero timeout.
  EXPECT_EQ(child.wait_for_exit(0ms)->number, SIGKILL) << "the same status, at once";
}

TEST(ChildProcess, AChildLeftRunningIsKilledWithItsOwner) {
  pid_t pid = -1;
  {
    host::child_process child = host::child_process::spawn({"sleep", "30"});
    pid = child.pid();
  }
  // Signal 0 delivers nothing; kill only reports whether the id still names a process, so a
  // non-zero result means the destructor ended and reaped the child.
  EXPECT_NE(::kill(pid, 0), 0) << "no process is left under that id";
}

TEST(ChildProcess, AProgramThatCannotStartIsNamedInTheError) {
  try {
    static_cast<void>(host::child_process::spawn({"/no/such/client", "--library", "x"}));
    FAIL() << "spawned a program that does not exist";
  } catch (const host::spawn_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot start \"/no/such/client\": No such file or directory");
  }
  // An empty command has no program to start, and it too throws spawn_error.
  EXPECT_THROW(static_cast<void>(host::child_process::spawn({})), host::spawn_error);
}

}  // namespace
