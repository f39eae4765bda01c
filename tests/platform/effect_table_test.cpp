// The effect table both audio backends keep their buffers in: handles that
// are never handed out twice, bad handles refused, and the lowest free slot.
#include "platform/effect_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"

namespace {

using platform::EffectTable;

// FreeSlot gets at slot only through the callable the test passes in, and name tells entries apart
// when they come back out.
struct Sample {
  std::string name;
  int slot = 0;
};

TEST(EffectTable, HandlesCountUpFromOneAndAreNeverHandedOutTwice) {
  EffectTable<Sample> table;
  const int click = table.Add({"click", 1});
  const int chime = table.Add({"chime", 2});
  EXPECT_EQ(click, 1);
  EXPECT_EQ(chime, 2);
  ASSERT_TRUE(table.Remove(click));
  const int pop = table.Add({"pop", 1});
  EXPECT_EQ(pop, 3) << "a removed buffer's handle came back";
  EXPECT_EQ(table.Find(click), nullptr) << "a stale handle reached a newer buffer";
  // The table is emptied in both ways, by TakeAll and by Clear. By then click, chime, pop and
  // whistle have used 1 to 4, so the next handle must be 5.
  table.TakeAll();
  table.Add({"whistle", 1});
  table.Clear();
  EXPECT_EQ(table.Add({"bell", 1}), 5) << "emptying the table started the handles again";
  ASSERT_NE(table.Find(5), nullptr);
  EXPECT_EQ(table.Find(5)->name, "bell");
}

TEST(EffectTable, HandlesThatFindNothingAreRefusedAndChangeNothing) {
  EffectTable<Sample> table;
  const int click = table.Add({"click", 1});
  const int chime = table.Add({"chime", 2});
  ASSERT_TRUE(table.Remove(chime));
  // Zero, a negative number, a handle already removed and one never given out.
  for (int handle : {0, -1, chime, 99}) {
    EXPECT_EQ(table.Find(handle), nullptr) << handle;
    // The cast picks the const overload of Find, which has to refuse the same handles.
    EXPECT_EQ(static_cast<const EffectTable<Sample>&>(table).Find(handle), nullptr) << handle;
    // Filled beforehand so that a failed Remove writing to its out parameter would show.
    Sample removed{"untouched", 7};
    EXPECT_FALSE(table.Remove(handle, &removed)) << handle;
    EXPECT_EQ(removed.name, "untouched") << handle;
  }
  EXPECT_EQ(table.Size(), 1u);
  ASSERT_NE(table.Find(click), nullptr);
  EXPECT_EQ(table.Find(click)->name, "click");
}

TEST(EffectTable, RemovingAndTakingAllHandTheEntriesOutToBeFreed) {
  EffectTable<Sample> table;
  table.Add({"click", 1});
  const int chime = table.Add({"chime", 2});
  table.Add({"pop", 3});
  Sample removed;
  ASSERT_TRUE(table.Remove(chime, &removed));
  EXPECT_EQ(removed.name, "chime");
  EXPECT_EQ(removed.slot, 2);

  // Taking the middle entry out must not disturb the order of the other two.
  const std::vector<Sample> all = table.TakeAll();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "click");  // oldest first
  EXPECT_EQ(all[1].name, "pop");
  EXPECT_TRUE(table.Empty());
  EXPECT_TRUE(table.TakeAll().empty());
}

// A slot belongs to the entry and is unrelated to its handle, so held may be unordered or repeat a
// number.
struct SlotCase {
  const char* name;
  std::vector<int> held;  // slots of the entries in the table, in the order they came
  int first;
  int expected;
};

class FreeSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(FreeSlot, IsTheLowestNumberFromTheFirstThatNoEntryHolds) {
  const SlotCase& c = GetParam();
  EffectTable<Sample> table;
  for (int slot : c.held) table.Add({"held", slot});
  // The search starts at first and ignores anything below it. With 1, 1 and 2 held it passes 1 and
  // 2 and gives 3; from 4 with 1, 2 and 5 held it gives 4 at once, since the 5 above does not
  // matter.
  EXPECT_EQ(table.FreeSlot(c.first, [](const Sample& s) { return s.slot; }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, FreeSlot,
    ::testing::Values(SlotCase{"empty table", {}, 1, 1},
                      SlotCase{"all taken up to three", {1, 2, 3}, 1, 4},
                      SlotCase{"taken out of order", {3, 1, 2}, 1, 4},
                      SlotCase{"gap in the middle", {1, 3}, 1, 2},
                      SlotCase{"first one free", {2, 3}, 1, 1},
                      SlotCase{"below the first ignored", {0, 1}, 1, 2},
                      SlotCase{"one slot held twice", {1, 1, 2}, 1, 3},
                      SlotCase{"later first", {1, 2, 5}, 4, 4}),
    case_names::ByName());

}  // namespace
