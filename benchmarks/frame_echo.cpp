// frame_echo [--once] [REPLY_SIZE...]: the baseline of the end-to-end benchmarks, a program that
// does nothing but the transport. It reads Content-Length frames on its standard input and answers
// each with one frame on its standard output: the same body, or, when reply sizes are given, a
// body of the next size in their list (from the first again after the last), made of the frame's
// body cut or padded with spaces, so that it sends frames of the sizes the client sends.
//
// With --once it answers the first frame only, then waits for the end of its input, so that its
// peak memory can be read while it still runs, and exits. Exits 0 at the end of its input, 1 when
// the input breaks the framing or writing fails, 2 for a wrong command line.
#include <charconv>
#include <cstddef>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire/fd_stream.h"
#include "wire/framing.h"

namespace {

struct echo_options {
  bool once = false;
  std::vector<std::size_t> reply_sizes;  // empty: every reply is the frame's own body
};

// The options, or an error message naming the argument that is wrong.
bool read_options(std::span<char*> arguments, echo_options& options, std::string& problem) {
  for (const std::string_view argument : arguments) {
    if (argument == "--once") {
      options.once = true;
      continue;
    }
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(argument.begin(), argument.end(), size);
    if (argument.empty() || error != std::errc() || end != argument.end() ||
        size > wire::max_body_size) {
      problem = "not --once nor a reply size up to " + std::to_string(wire::max_body_size) +
                " bytes: '" + std::string(argument) + "'";
      return false;
    }
    options.reply_sizes.push_back(size);
  }
  return true;
}

// Answers frames until the input ends (or after the first with `once`); returns the exit code.
int echo(const echo_options& options) {
  wire::fd_source input(0);
  wire::fd_sink output(1);
  wire::frame_reader reader(input);
  std::size_t replies = 0;
  for (;;) {
    wire::frame next = reader.next();
    if (next.status == wire::frame_status::end_of_input) return 0;
    if (next.status != wire::frame_status::body) {
      std::cerr << "frame_echo: " << next.problem << '\n';
      return 1;
    }
    if (options.once && replies > 0) continue;  // answered already: only waits for the end
    if (!options.reply_sizes.empty())
      next.body.resize(options.reply_sizes[replies % options.reply_sizes.size()], ' ');
    try {
      output.write_all(wire::encode_frame(next.body));
    } catch (const wire::io_error& failure) {
      std::cerr << "frame_echo: " << failure.what() << '\n';
      return 1;
    }
    ++replies;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  echo_options options;
  std::string problem;
  if (!read_options({argv + 1, argv + argc}, options, problem)) {
    std::cerr << "frame_echo: " << problem << "\nusage: frame_echo [--once] [REPLY_SIZE...]\n";
    return 2;
  }
  return echo(options);
}
