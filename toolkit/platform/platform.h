#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

// What the client runtime and programs need of the operating system, behind one interface: loading
// a library and finding a symbol in it, preparing standard input and output for the connection,
// the reason a read or write failed, and finding the program's own folder. One implementation per
// operating system (posix/, windows/), chosen by the build.
namespace platform {

// Loading, looking up or unloading a library failed; what() names the library (and the symbol)
// and gives the system's reason.
class library_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A loaded dynamic library. Loading runs the library's static initialisers; unloading (unload()
// or the destructor) runs its exit-time clean-up. Not copyable; used on one thread.
class dynamic_library {
 public:
  // Loads the library at `path`. Throws library_error when it cannot be loaded.
  explicit dynamic_library(const std::filesystem::path& path);
  ~dynamic_library();
  dynamic_library(const dynamic_library&) = delete;
  dynamic_library& operator=(const dynamic_library&) = delete;

  // The address of the exported symbol `name`. Throws library_error when the library does not
  // export it, or is no longer loaded.
  [[nodiscard]] void* find_symbol(const char* name) const;

  // The exported function `name` as a `Function*`, e.g. find_function<int(int, int)>(...).
  // `Function` must be the function's own type, which the exporting library fixes. Throws as
  // find_symbol().
  template <class Function>
  [[nodiscard]] Function* find_function(const char* name) const {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the loader hands out addresses
    return reinterpret_cast<Function*>(find_symbol(name));
  }

  // Unloads the library now; a later unload() does nothing. Throws library_error when the system
  // refuses, and leaves the library unloaded as far as this object is concerned.
  void unload();

 private:
  std::string name_;        // the path, for error texts
  void* handle_ = nullptr;  // the system's handle; null once unloaded
};

// Prepares standard input and output to carry the connection's bytes: no text-mode translation of
// line ends (nor on standard error, whose lines then end alike on every system), and a write to a
// pipe whose reader has gone fails with an error (that the connection reports) instead of ending
// the process. Call once, before serving.
void prepare_standard_streams();

// Why the read or write on a file descriptor that has just failed did so, as the system tells it.
// Call right after the failure, before anything else can change errno.
[[nodiscard]] std::string last_descriptor_failure();

// The folder that holds the running program's executable file. Throws std::runtime_error when
// the system cannot tell.
[[nodiscard]] std::filesystem::path executable_directory();

}  // namespace platform
