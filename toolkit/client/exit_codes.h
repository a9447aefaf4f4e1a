#pragma once

// The client's exit codes, as the host sees them when the client program ends.
namespace client::exit_code {

inline constexpr int ended = 0;         // an exit request, or the end of the host's input
inline constexpr int out_of_step = 2;   // a message header could not be read
inline constexpr int io_failure = 3;    // reading or writing the connection failed
inline constexpr int cannot_start = 4;  // no serving at all: bad command line, library not loaded

}  // namespace client::exit_code
