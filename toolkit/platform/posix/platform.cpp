#include "toolkit/platform/platform.h"

#include <dlfcn.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <utility>

namespace platform {
namespace {

// The system's last loader error, or `fallback` when it has none.
std::string loader_reason(const char* fallback) {
  const char* reason = ::dlerror();
  return reason != nullptr ? reason : fallback;
}

}  // namespace

// Resolves every symbol at once, so that a library that cannot work fails here and not
// mid-request.
dynamic_library::dynamic_library(const std::filesystem::path& path)
    : name_(path.string()), handle_(::dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr)
    throw library_error("cannot load the library " + name_ + ": " +
                        loader_reason("unknown reason"));
}

dynamic_library::~dynamic_library() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

void* dynamic_library::find_symbol(const char* name) const {
  if (handle_ == nullptr)
    throw library_error("cannot look up " + std::string(name) + ": the library " + name_ +
                        " is unloaded");
  ::dlerror();  // a null symbol is only an error when dlerror() says so
  void* address = ::dlsym(handle_, name);
  if (address == nullptr)
    throw library_error("the library " + name_ + " does not export " + name + ": " +
                        loader_reason("the symbol is null"));
  return address;
}

void dynamic_library::unload() {
  if (handle_ == nullptr) return;
  void* handle = std::exchange(handle_, nullptr);
  if (::dlclose(handle) != 0)
    throw library_error("cannot unload the library " + name_ + ": " +
                        loader_reason("unknown reason"));
}

void prepare_standard_streams() {
  // POSIX streams carry bytes unchanged already; only the pipe signal needs turning off.
  std::signal(SIGPIPE, SIG_IGN);
}

std::string last_descriptor_failure() {
  return std::strerror(errno);
}

std::filesystem::path executable_directory() {
  std::error_code failure;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure)
    throw std::runtime_error("cannot find the program's own file (/proc/self/exe): " +
                             failure.message());
  return program.parent_path();
}

}  // namespace platform
