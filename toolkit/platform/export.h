#pragma once

// Marks a function for the shared library's export table. Everything else stays inside the
// library: the build hides every symbol by default.
#if defined(_WIN32)
#define TOOLKIT_EXPORT __declspec(dllexport)
#else
#define TOOLKIT_EXPORT __attribute__((visibility("default")))
#endif
