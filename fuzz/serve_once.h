#pragma once

#include <string>

// Serves one whole connection whose host side sends exactly `host_bytes`, through the same
// serving code the client program runs, then ends the session so that the next input starts
// from a freshly loaded library.
void serve_once(std::string host_bytes);
