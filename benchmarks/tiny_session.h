#pragma once

#include <benchmark/benchmark.h>

#include <string_view>

// The hand-written baseline's objects: the least a session with one counted root and an extended
// interface needs, written without the object layer. The object is created in another file, so
// that the benchmark, like the add-in, sees only its interfaces and makes a real virtual call.

// The root: holds the count; the release of the last reference ends the object.
class tiny_root {
 public:
  tiny_root(const tiny_root&) = delete;
  tiny_root& operator=(const tiny_root&) = delete;

  // Where the object's part named `type_name` is, or null.
  [[nodiscard]] virtual void* find_part(std::string_view type_name) noexcept = 0;

  void attach() noexcept {
    ++count_;
    benchmark::ClobberMemory();  // every change of the count reaches memory, as a handle's does
  }
  void release() noexcept {
    --count_;
    benchmark::ClobberMemory();
    if (count_ == 0) delete this;
  }

 protected:
  tiny_root() = default;
  virtual ~tiny_root() = default;

 private:
  int count_ = 0;
};

class tiny_session : public virtual tiny_root {};

// The extended interface, found by the type name "wfcSession::WSession".
class tiny_extended_session : public tiny_session {};

// A new session object that offers both interfaces, with no reference on it yet.
[[nodiscard]] tiny_session* new_tiny_session();
