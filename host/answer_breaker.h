#pragma once

#include "wire/byte_stream.h"

namespace host {

// Passes frames on to a sink, and can break the next answer on its way: the answer keeps its id
// but has an `error` that is not an error object, so that the peer can tie it to its call but
// cannot read it. This is how the host sends a broken answer while the endpoint it answers
// through only sends valid ones.
//
// Expects one whole frame per write_all(), which is how wire::endpoint writes. Not synchronised.
class answer_breaker final : public wire::byte_sink {
 public:
  explicit answer_breaker(wire::byte_sink& next) noexcept : next_(next) {}

  // Breaks the next frame that is an answer; frames before it pass unchanged.
  void break_next_answer() noexcept { armed_ = true; }

  // Passes `bytes` on, broken when armed and they hold an answer. Throws what the next sink
  // throws.
  void write_all(std::string_view bytes) override;

 private:
  wire::byte_sink& next_;
  bool armed_ = false;
};

}  // namespace host
