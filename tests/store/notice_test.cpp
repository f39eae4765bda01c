// Filling the values of a report into its (translated) words.
#include "store/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Fill, PutsEachValueInItsPlaceOnce) {
  struct Case {
    const char* format;
    std::vector<std::string> values;
    const char* filled;
  };
  const Case cases[] = {
      {"the file %1 is kept as %2", {"'a'", "'b'"}, "the file 'a' is kept as 'b'"},
      // The words of another language may name them the other way round.
      {"%2 bewahrt %1 auf", {"'a'", "'b'"}, "'b' bewahrt 'a' auf"},
      // A file name holding a marker is not filled in again.
      {"%1: %2", {"'%2 100%'", "why"}, "'%2 100%': why"},
      // A marker without a value, and lone percent signs, stay as written.
      {"%1 and %3, 50% %", {"x"}, "x and %3, 50% %"},
      {"%1%1", {"ab"}, "abab"},
      {"", {"x"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(store::Fill(c.format, c.values), c.filled) << c.format;
}

}  // namespace
