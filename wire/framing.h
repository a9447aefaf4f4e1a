#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "wire/byte_stream.h"

// Frames: a `Content-Length` header, a blank line, then that many bytes of body. This layer knows
// bytes and frames only, nothing of what a body means.
namespace wire {

inline constexpr std::size_t max_header_line = 1024;
inline constexpr std::size_t max_header_lines = 32;
inline constexpr std::size_t max_body_size = std::size_t{1024} * 1024;

enum class frame_status {
  body,          // a whole body was read
  oversized,     // a body over max_body_size was read and thrown away; still in step
  end_of_input,  // the input ended between two frames
  truncated,     // the input ended inside a frame
  out_of_step,   // a header could not be read; where the next frame starts is unknown
  read_failed,   // reading failed
};

struct frame {
  frame_status status;
  std::string body;     // with frame_status::body
  std::string problem;  // what went wrong, for every status but body and end_of_input
};

// Reads frames from a byte source, buffering what arrives beyond the current frame.
class frame_reader {
 public:
  explicit frame_reader(byte_source& source) noexcept : source_(source) {}

  // The next frame. After end_of_input, truncated, out_of_step or read_failed, the reader is
  // done: every later call answers the same status.
  frame next();

 private:
  enum class line_status { line, end_of_input, partial, too_long, read_failed };
  line_status read_line(std::string_view& line);
  bool fill();  // reads more into the buffer; false at the end of input
  frame finish(frame_status status, std::string problem);

  byte_source& source_;
  // capacity_ bytes, uninitialised; those past end_ are not yet read.
  std::unique_ptr<char[]> buffer_;  // NOLINT(*-avoid-c-arrays): a container would fill it
  std::size_t capacity_ = 0;
  std::size_t start_ = 0;  // the unread bytes are buffer_[start_, end_)
  std::size_t end_ = 0;
  std::string read_problem_;
  bool done_ = false;
  frame_status done_status_ = frame_status::end_of_input;
  std::string done_problem_;
};

// The bytes of one frame holding `body`.
std::string encode_frame(std::string_view body);

}  // namespace wire
