/*
 * Tests host::timed_source and host::timed_sink, which read and write a descriptor but fail with
 * wire::io_error once an operation waits longer than its timeout. The name given to each one, "the
 * client" here, starts their messages. The tests use a plain pipe in place of a client process.
 */
#include "host/timed_pipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <string>

#include "host/unique_fd.h"

namespace {

using namespace std::chrono_literals;

// Both ends are owned by unique_fd, so resetting one closes it, and both are opened with
// O_CLOEXEC.
struct test_pipe {
  test_pipe() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    read = host::unique_fd(ends[0]);
    write = host::unique_fd(ends[1]);
  }
  host::unique_fd read;
  host::unique_fd write;
};

// read_some returns what is there, 3 bytes, without waiting to fill the 8-byte buffer; once the
// write end is closed it returns 0 for the end.
TEST(TimedSource, ReadsWhatArrivesThenTheEnd) {
  test_pipe pipe;
  host::timed_source source(pipe.read.get(), 1000ms, "the client");
  ASSERT_EQ(::write(pipe.write.get(), "abc", 3), 3);
  std::array<char, 8> buffer{};
  EXPECT_EQ(source.read_some(buffer.data(), buffer.size()), 3U);
  pipe.write.reset();
  EXPECT_EQ(source.read_some(buffer.data(), buffer.size()), 0U);
}

// Nothing is written, so the read waits out its 20 ms and throws with the peer name and the
// timeout in milliseconds.
TEST(TimedSource, FailsWithAClearMessageWhenNothingArrivesInTime) {
  test_pipe pipe;
  host::timed_source source(pipe.read.get(), 20ms, "the client");
  try {
    std::array<char, 8> buffer{};
    static_cast<void>(source.read_some(buffer.data(), buffer.size()));
    FAIL() << "read returned with nothing written";
  } catch (const wire::io_error& error) {
    EXPECT_EQ(std::string(error.what()), "the client sent nothing for 20 ms");
  }
}

// 4 << 20 bytes is 4 MiB, more than a pipe buffer holds, so with nothing read the write stops
// making progress and times out after 20 ms.
TEST(TimedSink, FailsWhenThePipeStaysFull) {
  test_pipe pipe;
  host::timed_sink sink(pipe.write.get(), 20ms, "the client");
  const std::string more_than_a_pipe_holds(4 << 20, 'x');
  try {
    sink.write_all(more_than_a_pipe_holds);
    FAIL() << "wrote more than the pipe holds with nobody reading";
  } catch (const wire::io_error& error) {
    EXPECT_EQ(std::string(error.what()), "the client took in nothing for 20 ms");
  }
}

TEST(TimedSink, FailsWhenTheReaderHasGone) {
  // With SIGPIPE ignored, writing to a pipe with no reader fails with an error instead of ending
  // the test process.
  std::signal(SIGPIPE, SIG_IGN);  // as the host does once it starts a client
  test_pipe pipe;
  host::timed_sink sink(pipe.write.get(), 1000ms, "the client");
  // Closing the only read end leaves the pipe without a reader before the first write.
  pipe.read.reset();
  try {
    sink.write_all("abc");
    FAIL() << "wrote to a pipe nobody reads";
  } catch (const wire::io_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "writing to the client failed: the client has closed its input");
  }
}

}  // namespace
