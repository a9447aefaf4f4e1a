// Arbitrary bytes as everything the host sends: frame headers, bodies, requests and the answers
// to the runtime's own calls, read by the client's serving code.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/serve_once.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  serve_once(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
