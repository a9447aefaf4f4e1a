/*
 * Converts reply text between the start entry point's 80-unit UTF-16 buffer and the UTF-8 sent to
 * the host, using the utf8 library's append, next and replace_invalid. One function decodes the
 * buffer up to its first null and replaces broken surrogates. The other trims UTF-8 text to what
 * the buffer holds.
 */
#include "toolkit/client/reply_text.h"

#include <utf8.h>

#include <cstdint>

namespace client {
namespace {

constexpr std::uint32_t replacement_character = 0xFFFD;
constexpr std::uint32_t first_supplementary = 0x10000;

bool is_high_surrogate(std::uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(std::uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::string reply_text_to_utf8(const reply_text_buffer& buffer) {
  std::string text;
  for (std::size_t i = 0; i < buffer.size() && buffer[i] != u'\0'; ++i) {
    const std::uint32_t unit = buffer[i];
    std::uint32_t code_point = replacement_character;
    if (is_high_surrogate(unit)) {
      // A pair needs its low half inside the buffer; a null or anything else breaks it.
      if (i + 1 < buffer.size() && is_low_surrogate(buffer[i + 1])) {
        // For the units 0xD83D and 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        code_point = first_supplementary + ((unit - 0xD800) << 10U) + (buffer[i + 1] - 0xDC00U);
        ++i;
      }
    } else if (!is_low_surrogate(unit)) {
      code_point = unit;
    }
    utf8::append(code_point, std::back_inserter(text));
  }
  return text;
}

std::string fit_reply_text(std::string_view text) {
  std::string valid = utf8::replace_invalid(std::string(text));
  std::size_t units = 0;
  for (auto position = valid.begin(); position != valid.end();) {
    const auto character = position;
    // A character at or above 0x10000 needs a surrogate pair, so it counts as two units.
    units += utf8::next(position, valid.end()) >= first_supplementary ? 2 : 1;
    // Returns the bytes before the character that overflows, so a pair that would take units 80
    // and 81 is dropped whole.
    if (units > reply_text_capacity) return {valid.begin(), character};
  }
  return valid;
}

}  // namespace client
