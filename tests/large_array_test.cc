// The arrays of the big tables: what they hold kept as they grow, into
// large pages too, handed over whole by a move, and a size that cannot be
// had refused with the array as it was.
#include "containers/large_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

TEST(LargeArrayTest, KeepsWhatItHoldsAsItGrows) {
  LargeArray<uint32_t> array;
  EXPECT_EQ(array.Capacity(), 0u);
  std::size_t filled = 0;
  // From a small block to several large pages.
  for (const std::size_t needed : {std::size_t{10}, std::size_t{1500}, std::size_t{200000},
                                   std::size_t{1} << 20}) {
    SCOPED_TRACE(needed);
    ASSERT_TRUE(array.Reserve(needed));
    EXPECT_GE(array.Capacity(), needed);
    for (; filled < needed; ++filled) array[filled] = static_cast<uint32_t>(filled * 7);
    for (std::size_t i = 0; i < filled; ++i) ASSERT_EQ(array[i], i * 7) << i;
  }
  const std::size_t capacity = array.Capacity();
  EXPECT_FALSE(array.Reserve(SIZE_MAX / 2));
  EXPECT_FALSE(array.MakeZeroed(SIZE_MAX / 2));
  ASSERT_EQ(array.Capacity(), capacity);
  EXPECT_EQ(array[filled - 1], (filled - 1) * 7);

  // A move hands the elements over and leaves the array empty; the leak
  // check tells if what either array held is lost.
  LargeArray<uint32_t> moved(std::move(array));
  EXPECT_EQ(array.Capacity(), 0u);
  EXPECT_EQ(moved[filled - 1], (filled - 1) * 7);
  LargeArray<uint32_t> other;
  ASSERT_TRUE(other.Reserve(100));
  other = std::move(moved);
  EXPECT_EQ(other.Capacity(), capacity);
  EXPECT_EQ(other[12345], 12345u * 7);
}

TEST(LargeArrayTest, MakeZeroedGivesZeroesInPlaceOfWhatItHeld) {
  for (const std::size_t count : {std::size_t{64}, std::size_t{1} << 19}) {
    SCOPED_TRACE(count);
    LargeArray<uint64_t> array;
    ASSERT_TRUE(array.Reserve(count));
    for (std::size_t i = 0; i < count; ++i) array[i] = ~uint64_t{0};
    ASSERT_TRUE(array.MakeZeroed(count));
    EXPECT_EQ(array.Capacity(), count);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(array[i], 0u) << i;
  }
}

}  // namespace
