#include "benchmarks/heap_allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The program's replacements of the global allocation functions: each allocation is counted, then
// served by malloc (aligned_alloc for over-aligned types), and each deallocation goes to free. The
// standard library's nothrow and array forms call these, so they are counted too.

namespace {
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the count itself
std::atomic<std::uint64_t> allocation_count{0};

// Counts one allocation and throws std::bad_alloc when `memory` is null.
void* counted(void* memory) {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}
}  // namespace

std::uint64_t heap_allocations() noexcept {
  return allocation_count.load(std::memory_order_relaxed);
}

// NOLINTBEGIN(cppcoreguidelines-no-malloc): these are the allocation functions themselves
void* operator new(std::size_t size) {
  return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc takes a size that is a non-zero multiple of the alignment.
  const std::size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
  return counted(std::aligned_alloc(align, rounded));
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(memory);
}
// NOLINTEND(cppcoreguidelines-no-malloc)
