/*
 * Tests wire::frame_reader and encode_frame. A table of inputs gives, for each case, the expected
 * sequence of frame statuses and the bodies of the good frames. Every case is read three times,
 * with reads of 1, 7 and 1 MiB bytes, so the results cannot depend on where reads split the bytes.
 * read_all keeps calling next() only after body or oversized, the two statuses after which the
 * reader stays in step with the stream. Any other status ends the reading. Separate tests cover a
 * failing source and the length header's byte count.
 */
#include "wire/framing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/memory_stream.h"

namespace {

using wire::frame_status;

std::string frame_of(std::string_view body) {
  return wire::encode_frame(body);
}

// One header line more than a message may have, Content-Length the last.
std::string too_many_header_lines() {
  std::string lines;
  // Each filler line is a well-formed header, so only the number of lines can be what fails.
  for (std::size_t i = 0; i < wire::max_header_lines; ++i) lines += "X: y\r\n";
  return lines + frame_of("{}");
}

// Reads frames until the reader is done and returns what each one was.
std::vector<wire::frame> read_all(const std::string& input, std::size_t chunk,
                                  bool fail_at_end = false) {
  // Each call makes a new source, so the three read sizes all start from the first byte.
  memory_source source(input, chunk, fail_at_end);
  wire::frame_reader reader(source);
  std::vector<wire::frame> frames;
  for (;;) {
    frames.push_back(reader.next());
    const frame_status status = frames.back().status;
    // body and oversized are the only statuses after which the next frame is read; anything else
    // is the last entry.
    if (status != frame_status::body && status != frame_status::oversized) return frames;
  }
}

struct framing_case {
  const char* name;
  std::string input;
  std::vector<frame_status> statuses;
  // The expected statuses include the final one, such as end_of_input or out_of_step.
  std::vector<std::string> bodies;  // of the frames with frame_status::body, in order
};

// Googletest shows the case name here instead of dumping the whole input when a case fails.
void PrintTo(const framing_case& c, std::ostream* out) {
  *out << c.name;
}

class FrameReader : public ::testing::TestWithParam<framing_case> {};

TEST_P(FrameReader, ReadsWhatArrivesWhateverTheReadSizes) {
  const framing_case& c = GetParam();
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
    std::vector<frame_status> statuses;
    std::vector<std::string> bodies;
    for (const wire::frame& f : read_all(c.input, chunk)) {
      statuses.push_back(f.status);
      if (f.status == frame_status::body) bodies.push_back(f.body);
      // Every failing status must carry a problem text; body and end_of_input need none.
      if (f.status != frame_status::body && f.status != frame_status::end_of_input) {
        EXPECT_FALSE(f.problem.empty()) << "a failure says what went wrong";
      }
    }
    EXPECT_EQ(statuses, c.statuses) << "reads of " << chunk << " bytes";
    EXPECT_EQ(bodies, c.bodies) << "reads of " << chunk << " bytes";
  }
}

// One byte past the limit, so the size check is tested right at its edge.
const std::string big_body(wire::max_body_size + 1, 'x');

// Besides the plain cases, a few show what the reader accepts. Header names match in any case, a
// bare newline ends a line, spaces around the length are ignored, and a repeated length is allowed
// when the values agree. An oversized body is skipped by its length, so the next frame still
// reads. The remaining cases are refused: out_of_step for a bad or missing header, truncated when
// the input ends partway through a frame.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameReader,
    ::testing::Values(
        framing_case{"Empty", "", {frame_status::end_of_input}, {}},
        framing_case{"TwoFrames",
                     frame_of("{\"a\":1}") + frame_of("[]"),
                     {frame_status::body, frame_status::body, frame_status::end_of_input},
                     {"{\"a\":1}", "[]"}},
        framing_case{
            "EmptyBody", frame_of(""), {frame_status::body, frame_status::end_of_input}, {""}},
        framing_case{"OtherHeadersAnyCaseBareNewlines",
                     "content-TYPE: application/json\ncontent-length:  2 \n\n{}",
                     {frame_status::body, frame_status::end_of_input},
                     {"{}"}},
        framing_case{"RepeatedEqualLength",
                     "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}",
                     {frame_status::body, frame_status::end_of_input},
                     {"{}"}},
        framing_case{"OversizedBodyIsSkippedInStep",
                     frame_of(big_body) + frame_of("{}"),
                     {frame_status::oversized, frame_status::body, frame_status::end_of_input},
                     {"{}"}},
        // More than the reader's buffer holds: frames cut at its end are moved to its front.
        [] {
          framing_case many{"FramesBeyondTheBuffer", "", {}, {}};
          for (int i = 0; i < 5000; ++i) {
            // For i = 12 the body is {"frame":12}, 12 bytes, framed as "Content-Length:
            // 12\r\n\r\n" plus the body, 34 bytes in all. The bodies grow from 10 to 14 bytes, so
            // frames do not fall evenly on the buffer's end.
            many.bodies.push_back("{\"frame\":" + std::to_string(i) + "}");
            many.input += frame_of(many.bodies.back());
            many.statuses.push_back(frame_status::body);
          }
          many.statuses.push_back(frame_status::end_of_input);
          return many;
        }(),
        framing_case{
            "NoContentLength", "Content-Type: x\r\n\r\n{}", {frame_status::out_of_step}, {}},
        framing_case{
            "LengthNotANumber", "Content-Length: 12abc\r\n\r\n", {frame_status::out_of_step}, {}},
        framing_case{
            "NegativeLength", "Content-Length: -5\r\n\r\n", {frame_status::out_of_step}, {}},
        framing_case{"LengthOverflows",
                     "Content-Length: 99999999999999999999999\r\n\r\n",
                     {frame_status::out_of_step},
                     {}},
        framing_case{"ConflictingLengths",
                     "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
                     {frame_status::out_of_step},
                     {}},
        framing_case{
            "LineWithoutColon", "Content-Length 2\r\n\r\n{}", {frame_status::out_of_step}, {}},
        framing_case{
            "OverlongHeaderLine",
            "X-Padding: " + std::string(wire::max_header_line, 'p') + "\r\n" + frame_of("{}"),
            {frame_status::out_of_step},
            {}},
        framing_case{"OverlongLineWithoutEnd",
                     std::string(4 * wire::max_header_line, 'p'),
                     {frame_status::out_of_step},
                     {}},
        framing_case{
            "TooManyHeaderLines", too_many_header_lines(), {frame_status::out_of_step}, {}},
        framing_case{"EndsInsideHeader", "Content-Len", {frame_status::truncated}, {}},
        framing_case{"EndsAfterHeaderLine", "Content-Length: 2\r\n", {frame_status::truncated}, {}},
        framing_case{"EndsInsideBody",
                     frame_of("{}") + "Content-Length: 10\r\n\r\n{\"a\"",
                     {frame_status::body, frame_status::truncated},
                     {"{}"}}),
    [](const ::testing::TestParamInfo<framing_case>& info) { return info.param.name; });

TEST(FrameReaderEnd, AReadFailureEndsTheReaderAndItStaysEnded) {
  // Reads of 3 bytes deliver the one frame, and then the source throws instead of reporting the
  // end.
  memory_source source(frame_of("{}"), 3, /*fail_at_end=*/true);
  wire::frame_reader reader(source);
  EXPECT_EQ(reader.next().status, frame_status::body);
  const wire::frame failed = reader.next();
  EXPECT_EQ(failed.status, frame_status::read_failed);
  EXPECT_EQ(failed.problem, "reading the test input failed");
  // A third next() still reports read_failed, so the reader does not try the source again after a
  // failure.
  EXPECT_EQ(reader.next().status, frame_status::read_failed);
}

TEST(FrameEncoding, HeaderCountsBytesNotCharacters) {
  // The quoted body is three characters, but the middle one takes two bytes in UTF-8, so the
  // length is 4.
  EXPECT_EQ(frame_of("\"\xc3\xa9\""), "Content-Length: 4\r\n\r\n\"\xc3\xa9\"");
}

}  // namespace
