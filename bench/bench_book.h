// The book the benchmarks run on: tools/bench names it in VERNA_BENCH_BOOK.
#ifndef VERNA_BENCH_BENCH_BOOK_H_
#define VERNA_BENCH_BENCH_BOOK_H_

#include <cstdio>
#include <cstdlib>
#include <string>

// The book's path, or "" when none is named.
inline std::string BenchBookPath() {
  const char* book = std::getenv("VERNA_BENCH_BOOK");
  return book != nullptr ? book : "";
}

// The book's bytes, or "" when it is not named or cannot be read.
inline std::string ReadBenchBook() {
  const std::string path = BenchBookPath();
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "";
  std::string bytes;
  char block[1 << 16];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

#endif  // VERNA_BENCH_BENCH_BOOK_H_
