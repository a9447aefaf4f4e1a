#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The text of the start reply. The start entry point receives it as a buffer of 80 UTF-16 code
// units, empty on entry; the host receives it in UTF-8 inside the start request's answer.
namespace client {

inline constexpr std::size_t reply_text_capacity = 80;
using reply_text_buffer = std::array<char16_t, reply_text_capacity>;

// The buffer's text in UTF-8: the units before the first null, or all 80 when there is none. An
// unpaired surrogate (a broken sequence) becomes U+FFFD.
[[nodiscard]] std::string reply_text_to_utf8(const reply_text_buffer& buffer);

// The longest beginning of the UTF-8 `text` that fits in 80 UTF-16 units, cut between characters;
// an invalid UTF-8 sequence becomes U+FFFD first. Used for the runtime's own failure texts.
[[nodiscard]] std::string fit_reply_text(std::string_view text);

}  // namespace client
