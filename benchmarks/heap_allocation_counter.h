#pragma once

#include <cstdint>

// How many heap allocations the program has made through operator new since it started. The
// benchmark program replaces the global operator new to count them, so every allocation of the
// program's code and of the libraries it uses is seen. Safe to read from any thread.
[[nodiscard]] std::uint64_t heap_allocations() noexcept;
