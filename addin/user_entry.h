#pragma once

// The add-in's two entry points. The toolkit runtime calls them while it serves the host's start
// and stop requests, always on the thread that serves those requests. The library does not export
// them: only the runtime, linked into the same library, calls them.

extern "C" {

// Start entry point. All five arguments belong to the runtime and are valid only during the call:
// the start request's argument count and vector (at most 100 texts, no null entry behind the last),
// the host's version text for display (or, where the host gives none, its major version), the
// host's build code, and the start reply's text, room for 80 UTF-16 characters, empty on entry,
// whose content goes to the host with the result.
//
// Borrows the host session, converts it to the extended session interface and gives both
// references back; reads and writes none of its arguments. Returns the start status, always 0.
// Catches nothing: an error of the object layer (cipXTypeMismatch as `xthrowable*`,
// std::bad_alloc) passes out, after the references taken so far are given back.
int user_initialize(int argument_count, char* argument_vector[], char* version_text,
                    char* build_code, char16_t reply_text[80]);

// Stop entry point: the add-in holds nothing between calls, so there is nothing to give back.
void user_terminate();
}
