/*
 * Turns a byte source into Content-Length frames and writes frames back. frame_reader::next reads
 * header lines through read_line, which searches the buffer and calls fill when it needs more
 * bytes. It then takes exactly the announced number of body bytes, refilling as needed. start_,
 * end_ and capacity_ carry over between calls, so bytes past one frame wait in the buffer for the
 * next. fill catches read failures into read_problem_, which read_line and next check after fill
 * returns false.
 */
#include "wire/framing.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

namespace wire {
namespace {

// The smallest capacity: the first fill grows an empty buffer from 0 to 64 KiB.
constexpr std::size_t read_chunk = std::size_t{64} * 1024;
constexpr std::string_view content_length = "content-length";

// Lengths must match too, and only ASCII letters are folded.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return lower(x) == lower(y);
  });
}

// A string of only blanks or tabs gives an empty view.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The value of a Content-Length header: decimal digits only.
std::optional<std::size_t> parse_length(std::string_view text) {
  text = trim(text);
  std::size_t value = 0;
  // Rejects a sign, trailing text such as "12x", and a value too big for size_t.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string encode_frame(std::string_view body) {
  std::string bytes = "Content-Length: ";
  bytes += std::to_string(body.size());
  bytes += "\r\n\r\n";
  bytes += body;
  return bytes;
}

bool frame_reader::fill() {
  // Nothing unread: read to the front again, into memory in use already, rather than further on
  // into memory the process has not touched yet.
  if (start_ == end_) start_ = end_ = 0;
  // When the buffer is full, it is compacted or grown. For example, with capacity 65536, start_
  // 60000 and end_ 65536, the 5536 unread bytes move to the front and end_ becomes 5536. A full
  // buffer with nothing consumed doubles instead, from 65536 to 131072.
  if (end_ == capacity_) {
    if (start_ > 0) {  // make room by moving the unread bytes to the front
      std::copy(buffer_.get() + start_, buffer_.get() + end_, buffer_.get());
      end_ -= start_;
      start_ = 0;
    } else {
      // Left uninitialised (no container offers that): a page of it takes memory only once a read
      // reaches it.
      const std::size_t larger = std::max(capacity_ * 2, read_chunk);
      auto grown = std::make_unique_for_overwrite<char[]>(larger);  // NOLINT(*-avoid-c-arrays)
      std::copy(buffer_.get(), buffer_.get() + end_, grown.get());
      buffer_ = std::move(grown);
      capacity_ = larger;
    }
  }
  try {
    // A zero-byte read means end of input, so fill returns false with read_problem_ still empty.
    const std::size_t got = source_.read_some(buffer_.get() + end_, capacity_ - end_);
    end_ += got;
    return got > 0;
  } catch (const io_error& failure) {
    read_problem_ = failure.what();
    return false;
  }
}

frame_reader::line_status frame_reader::read_line(std::string_view& line) {
  // Saves searching the same bytes again after every fill.
  std::size_t scanned = 0;  // unread bytes already searched for the end of the line
  for (;;) {
    const std::string_view unread(buffer_.get() + start_, end_ - start_);
    const std::size_t newline = unread.find('\n', scanned);
    if (newline != std::string_view::npos) {
      // newline is the line's length including any '\r', so a line of exactly 1024 bytes passes.
      if (newline > max_header_line) return line_status::too_long;
      line = unread.substr(0, newline);
      // Accepts both CRLF and a bare LF.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // line points into buffer_ and stays valid only until the next fill, which may move or
      // replace the bytes.
      start_ += newline + 1;
      return line_status::line;
    }
    scanned = unread.size();
    // Stops waiting for a newline once too many bytes are pending, so one endless line cannot grow
    // the buffer without bound.
    if (scanned > max_header_line) return line_status::too_long;
    if (!fill()) {
      if (!read_problem_.empty()) return line_status::read_failed;
      // partial means some bytes of a line came before the input ended.
      return scanned == 0 ? line_status::end_of_input : line_status::partial;
    }
  }
}

frame frame_reader::finish(frame_status status, std::string problem) {
  done_ = true;
  done_status_ = status;
  done_problem_ = problem;
  return {status, {}, std::move(problem)};
}

frame frame_reader::next() {
  // A done reader answers the same status and problem again without reading.
  if (done_) return {done_status_, {}, done_problem_};

  std::optional<std::size_t> length;
  // The check runs before each read, so at most max_header_lines lines are read, the blank one
  // included.
  for (std::size_t lines = 0;; ++lines) {
    if (lines == max_header_lines)
      return finish(frame_status::out_of_step, "more than " + std::to_string(max_header_lines) +
                                                   " header lines in one message");
    std::string_view line;
    switch (read_line(line)) {
      case line_status::line:
        break;
      case line_status::end_of_input:
        // Input that ends before the first byte of a frame is the clean end.
        if (lines == 0) return finish(frame_status::end_of_input, {});
        return finish(frame_status::truncated, "the input ended inside a message header");
      case line_status::partial:
        return finish(frame_status::truncated, "the input ended inside a message header");
      case line_status::too_long:
        return finish(frame_status::out_of_step,
                      "a header line longer than " + std::to_string(max_header_line) + " bytes");
      case line_status::read_failed:
        return finish(frame_status::read_failed, read_problem_);
    }
    if (line.empty()) break;

    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
      return finish(frame_status::out_of_step, "a header line without a colon");
    // Headers other than Content-Length are skipped.
    if (!equals_ignoring_case(trim(line.substr(0, colon)), content_length)) continue;
    const auto value = parse_length(line.substr(colon + 1));
    if (!value) return finish(frame_status::out_of_step, "a Content-Length that is not a number");
    // A repeated header with the same value is accepted.
    if (length && *length != *value)
      return finish(frame_status::out_of_step, "two different Content-Length headers");
    length = value;
  }
  if (!length) return finish(frame_status::out_of_step, "a message header without Content-Length");

  // Read (or, past the limit, skip) exactly `length` bytes of body.
  const bool keep = *length <= max_body_size;
  std::string body;
  // Reserving only a kept body means a huge announced length allocates nothing.
  if (keep) body.reserve(*length);
  std::size_t missing = *length;
  while (missing > 0) {
    // fill is called only when the buffer is empty, so it rewinds to the front before reading.
    if (start_ == end_ && !fill()) {
      if (!read_problem_.empty()) return finish(frame_status::read_failed, read_problem_);
      return finish(frame_status::truncated, "the input ended inside a message body");
    }
    // Only the body's own bytes are taken; anything after it stays buffered for the next frame.
    const std::size_t take = std::min(missing, end_ - start_);
    if (keep) body.append(buffer_.get() + start_, take);
    start_ += take;
    missing -= take;
  }
  // No call to finish: the body was skipped whole, so the next call reads the following frame.
  if (!keep)
    return {frame_status::oversized,
            {},
            "a message body of " + std::to_string(*length) + " bytes, over the limit of " +
                std::to_string(max_body_size)};
  return {frame_status::body, std::move(body), {}};
}

}  // namespace wire
