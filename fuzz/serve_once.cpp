/*
 * Feeds the host bytes to the client's serving code through in-memory streams, drops its result
 * and output, and ends the session afterwards.
 */
#include "fuzz/serve_once.h"

#include <ostream>
#include <streambuf>

#include "tests/support/memory_stream.h"
#include "toolkit/client/serve_requests.h"
#include "toolkit/object/session_lifetime.h"

namespace {

// Diagnostics go nowhere: a fuzzer prints millions of them otherwise.
class discard_buffer final : public std::streambuf {
 protected:
  // not_eof reports success, so the stream never fails.
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

}  // namespace

void serve_once(std::string host_bytes) {
  discard_buffer nowhere;
  std::ostream diagnostics(&nowhere);
  memory_source source(std::move(host_bytes), 4096);
  memory_sink sink;
  static_cast<void>(client::serve_connection(source, sink, diagnostics));
  pfcGlobal::end_session();
}
