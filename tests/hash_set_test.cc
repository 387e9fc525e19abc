// The hash set under its users' entries: every key found with its own
// entry however the hashes collide and wrap round the table's end, the
// growth at three slots in four, and memory that cannot be had told to the
// caller with the set as it was.
#include "containers/hash_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A number kept with a value; the hash is the test's to choose, so that
// collisions are made on purpose.
struct NumberKey {
  uint32_t number;
  uint32_t hash;
};

struct NumberEntry {
  uint32_t hash;
  uint32_t number;
  uint32_t value;
  bool used;

  bool IsFree() const { return !used; }
  uint32_t Hash() const { return hash; }
  bool Matches(const NumberKey& key) const { return hash == key.hash && number == key.number; }
};

using HashOf = uint32_t (*)(uint32_t number);

// Adds `number` with `value`; false when it was there already.
bool Add(HashSet<NumberEntry>& set, uint32_t number, HashOf hash_of, uint32_t value) {
  bool added = false;
  NumberEntry* entry = set.Insert(NumberKey{number, hash_of(number)}, &added);
  EXPECT_NE(entry, nullptr);
  if (entry != nullptr && added) *entry = {hash_of(number), number, value, true};
  return added;
}

const NumberEntry* Look(const HashSet<NumberEntry>& set, uint32_t number, HashOf hash_of) {
  return set.Find(NumberKey{number, hash_of(number)});
}

TEST(HashSetTest, EveryKeyFoundWithItsEntry) {
  struct {
    const char* name;
    HashOf hash_of;
    uint32_t count;
  } cases[] = {
      {"spread", [](uint32_t n) { return n * 2654435761u; }, 20000},
      // Keys that share a hash, and runs of used slots over other homes.
      {"eight keys a hash", [](uint32_t n) { return n % 2500 * 2654435761u; }, 20000},
      // Homes at the last slots whatever the size: probes wrap to slot 0.
      {"homes at the end", [](uint32_t n) { return 0xFFFFFFFFu - n % 16; }, 3000},
      // Equal hashes, told apart by the entries' compare alone.
      {"one hash", [](uint32_t) { return 7u; }, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HashSet<NumberEntry> set;
    EXPECT_EQ(Look(set, 1, c.hash_of), nullptr);  // no slots yet
    for (uint32_t n = 1; n <= c.count; ++n) ASSERT_TRUE(Add(set, n, c.hash_of, 3 * n));
    // The second time the entry is there: neither added nor changed.
    for (uint32_t n = 1; n <= c.count; n += 97) EXPECT_FALSE(Add(set, n, c.hash_of, 0));
    EXPECT_EQ(set.Count(), c.count);
    for (uint32_t n = 1; n <= c.count; ++n) {
      const NumberEntry* entry = Look(set, n, c.hash_of);
      ASSERT_NE(entry, nullptr) << n;
      EXPECT_EQ(entry->value, 3 * n) << n;
    }
    EXPECT_EQ(Look(set, c.count + 1, c.hash_of), nullptr);
    std::vector<bool> seen(c.count + 1, false);
    set.ForEach([&](const NumberEntry& entry) { seen[entry.number] = true; });
    for (uint32_t n = 1; n <= c.count; ++n) EXPECT_TRUE(seen[n]) << n;
  }
}

// At most three slots in four in use: a set made for n keys takes them
// without growing, and the key after them doubles the slots.
TEST(HashSetTest, GrowsPastThreeSlotsInFour) {
  const HashOf hash_of = [](uint32_t n) { return n * 2654435761u; };
  struct {
    std::size_t reserved;
    std::size_t slots;
  } cases[] = {{0, 4096}, {3072, 4096}, {3073, 8192}, {6144, 8192}, {100000, 262144}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reserved);
    HashSet<NumberEntry> set;
    ASSERT_TRUE(set.Reserve(c.reserved));
    EXPECT_EQ(set.SlotCount(), c.slots);
    const auto full = static_cast<uint32_t>(3 * c.slots / 4);
    for (uint32_t n = 1; n <= full; ++n) ASSERT_TRUE(Add(set, n, hash_of, n));
    EXPECT_EQ(set.SlotCount(), c.slots);
    ASSERT_TRUE(Add(set, full + 1, hash_of, full + 1));
    EXPECT_EQ(set.SlotCount(), 2 * c.slots);
    // A reserve for fewer than it holds leaves it as it is.
    ASSERT_TRUE(set.Reserve(1));
    EXPECT_EQ(set.SlotCount(), 2 * c.slots);
    const NumberEntry* last = Look(set, full, hash_of);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->value, full);
  }
}

TEST(HashSetTest, MemoryThatCannotBeHadLeavesTheSetAsItWas) {
  const HashOf hash_of = [](uint32_t n) { return n; };
  HashSet<NumberEntry> set;
  for (uint32_t n = 1; n <= 100; ++n) ASSERT_TRUE(Add(set, n, hash_of, n));
  const std::size_t slots = set.SlotCount();
  EXPECT_FALSE(set.Reserve(SIZE_MAX / 4));
  EXPECT_EQ(set.SlotCount(), slots);
  EXPECT_EQ(set.Count(), 100u);
  for (uint32_t n = 1; n <= 100; ++n) ASSERT_NE(Look(set, n, hash_of), nullptr) << n;
  EXPECT_TRUE(Add(set, 101, hash_of, 101));
}

}  // namespace
