#include "toolkit/platform/platform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// `text` in UTF-8, the encoding of every text the client writes.
std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, converted.data(), length, nullptr, nullptr);
  return converted;
}

// The system's text for the error `code` (as GetLastError() gives it), with its number.
std::string system_reason(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring_view message(text, text != nullptr ? length : 0);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.remove_suffix(1);
  std::string reason = message.empty() ? "unknown reason" : to_utf8(message);
  ::LocalFree(text);
  return reason + " (error " + std::to_string(code) + ")";
}

}  // namespace

dynamic_library::dynamic_library(const std::filesystem::path& path)
    : name_(to_utf8(path.native())) {
  // The loader's own message boxes (a missing dependency, say) would wait for a person that a
  // client run by a host does not have: report failures through the error code only. The
  // separators are made the system's own, which the loader expects.
  DWORD previous_mode = 0;
  ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_mode);
  handle_ = ::LoadLibraryW(std::filesystem::path(path).make_preferred().c_str());
  const DWORD failure = ::GetLastError();
  ::SetThreadErrorMode(previous_mode, nullptr);
  if (handle_ == nullptr)
    throw library_error("cannot load the library " + name_ + ": " + system_reason(failure));
}

dynamic_library::~dynamic_library() {
  if (handle_ != nullptr) ::FreeLibrary(static_cast<HMODULE>(handle_));
}

void* dynamic_library::find_symbol(const char* name) const {
  if (handle_ == nullptr)
    throw library_error("cannot look up " + std::string(name) + ": the library " + name_ +
                        " is unloaded");
  const FARPROC address = ::GetProcAddress(static_cast<HMODULE>(handle_), name);
  if (address == nullptr)
    throw library_error("the library " + name_ + " does not export " + name + ": " +
                        system_reason(::GetLastError()));
  return reinterpret_cast<void*>(address);
}

void dynamic_library::unload() {
  if (handle_ == nullptr) return;
  void* handle = std::exchange(handle_, nullptr);
  if (::FreeLibrary(static_cast<HMODULE>(handle)) == 0)
    throw library_error("cannot unload the library " + name_ + ": " +
                        system_reason(::GetLastError()));
}

void prepare_standard_streams() {
  // The C runtime opens the standard streams in text mode, which would turn "\n" into "\r\n" on
  // output and end input at a Ctrl-Z byte: binary mode carries the frames unchanged, and the
  // diagnostics on standard error end their lines as on every other system. A stream that is not
  // open (no descriptor) stays so, and the first read or write on it reports that. Windows has no
  // pipe signal: a write to a pipe whose reader has gone fails with an error, which the
  // connection reports.
  for (std::FILE* stream : {stdin, stdout, stderr})
    if (const int fd = ::_fileno(stream); fd >= 0) ::_setmode(fd, _O_BINARY);
}

std::string last_descriptor_failure() {
  // The C runtime keeps the system's error beside errno, which says little for pipes: a write to a
  // pipe whose reader has gone sets errno to EINVAL. A descriptor that is not open is the
  // runtime's own failure, with no system error.
  const int number = errno;
  const unsigned long code = _doserrno;
  return number != EBADF && code != 0 ? system_reason(code) : std::strerror(number);
}

std::filesystem::path executable_directory() {
  // The system cuts the name to fit the buffer without failing: grow it until the name fits,
  // up to the longest path there is.
  constexpr DWORD longest_path = 32768;
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0)
      throw std::runtime_error("cannot find the program's own file: " +
                               system_reason(::GetLastError()));
    if (length < program.size()) {
      program.resize(length);
      return std::filesystem::path(program).parent_path();
    }
    if (program.size() >= longest_path)
      throw std::runtime_error("cannot find the program's own file: its name is too long");
    program.resize(program.size() * 2);
  }
}

}  // namespace platform
