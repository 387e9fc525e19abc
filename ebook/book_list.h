// A list of plain records that grows as it is filled and says when it
// cannot, for the lists whose length follows the book's.
#ifndef VERNA_EBOOK_BOOK_LIST_H_
#define VERNA_EBOOK_BOOK_LIST_H_

#include <cstddef>
#include <cstring>

#include "containers/large_array.h"

template <typename T>
class BookList {
 public:
  BookList() = default;
  ~BookList() { FreeArray(items_); }
  BookList(const BookList&) = delete;
  BookList& operator=(const BookList&) = delete;

  // Room for `count` records in all, so that filling them copies none.
  bool Reserve(std::size_t count) { return GrowArray(&items_, &capacity_, count); }
  bool Push(const T& item) {
    if (!GrowArray(&items_, &capacity_, size_ + 1)) return false;
    items_[size_++] = item;
    return true;
  }
  void Erase(std::size_t i) {
    std::memmove(items_ + i, items_ + i + 1, (size_ - i - 1) * sizeof(T));
    --size_;
  }
  void PopBack() { --size_; }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T& Back() { return items_[size_ - 1]; }
  const T& Back() const { return items_[size_ - 1]; }
  T* begin() { return items_; }
  T* end() { return items_ + size_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + size_; }

 private:
  T* items_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

#endif  // VERNA_EBOOK_BOOK_LIST_H_
