// Arrays of plain elements for the big tables of a pass or of the speller
// module: in large pages when they are big (the first touch of each small
// page costs a fault), freed by their owner's end, and a failure to grow
// told to the caller, which then does without the table, instead of ending
// the run.
#ifndef VERNA_CONTAINERS_LARGE_ARRAY_H_
#define VERNA_CONTAINERS_LARGE_ARRAY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/memory.h"

// Whether `count` elements of `size` bytes can be asked for at all.
inline bool FitsInMemory(std::size_t count, std::size_t size) {
  return count <= SIZE_MAX / 2 / size;
}

// Room for `needed` elements in an array held by a bare pointer, those held
// kept, grown by half again at least, so that filling it element by element
// copies each one a few times at most; false, and the array as it was, when
// memory is short. LargeArray grows by it; an owner that frees its array by
// hand calls it directly, and FreeArray at its end.
template <typename T>
bool GrowArray(T** array, std::size_t* capacity, std::size_t needed) {
  if (needed <= *capacity) return true;
  std::size_t size = *capacity < 1024 ? 1024 : *capacity + *capacity / 2;
  if (size < needed) size = needed;
  if (!FitsInMemory(size, sizeof(T))) return false;
  uint8_t* grown = ResizeTextBuffer(reinterpret_cast<uint8_t*>(*array), *capacity * sizeof(T),
                                    size * sizeof(T));
  if (grown == nullptr) return false;
  *array = reinterpret_cast<T*>(grown);
  *capacity = size;
  return true;
}

template <typename T>
void FreeArray(T* array) {
  FreeTextBuffer(reinterpret_cast<uint8_t*>(array));
}

template <typename T>
class LargeArray {
  static_assert(std::is_trivially_copyable<T>::value, "elements are moved as bytes");

 public:
  LargeArray() = default;
  ~LargeArray() { FreeArray(elements_); }
  LargeArray(const LargeArray&) = delete;
  LargeArray& operator=(const LargeArray&) = delete;
  LargeArray(LargeArray&& other) noexcept : elements_(other.elements_), capacity_(other.capacity_) {
    other.elements_ = nullptr;
    other.capacity_ = 0;
  }
  LargeArray& operator=(LargeArray&& other) noexcept {
    T* const elements = elements_;
    const std::size_t capacity = capacity_;
    elements_ = other.elements_;
    capacity_ = other.capacity_;
    other.elements_ = elements;
    other.capacity_ = capacity;
    return *this;
  }

  // Room for `needed` elements, those held kept; false, and the array as
  // it was, when memory is short.
  bool Reserve(std::size_t needed) {
    return needed <= capacity_ || GrowArray(&elements_, &capacity_, needed);
  }

  // Exactly `count` elements of zero bytes in place of what it held; false,
  // and the array as it was, when memory is short.
  bool MakeZeroed(std::size_t count) {
    if (!FitsInMemory(count, sizeof(T))) return false;
    uint8_t* bytes = AllocateTextBuffer(count * sizeof(T));
    if (bytes == nullptr) return false;
    std::memset(bytes, 0, count * sizeof(T));
    FreeArray(elements_);
    elements_ = reinterpret_cast<T*>(bytes);
    capacity_ = count;
    return true;
  }

  T& operator[](std::size_t i) { return elements_[i]; }
  const T& operator[](std::size_t i) const { return elements_[i]; }
  T* Data() { return elements_; }
  const T* Data() const { return elements_; }
  std::size_t Capacity() const { return capacity_; }

 private:
  T* elements_ = nullptr;
  std::size_t capacity_ = 0;
};

// Asks for the memory at `address` ahead of its use, so that looks in a
// table too big for the cache wait for memory side by side rather than one
// after another. Only a hint: it reads nothing and cannot fault.
inline void PrefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

#endif  // VERNA_CONTAINERS_LARGE_ARRAY_H_
