// Today's garden is the local date as YYYYMMDD; dates no calendar of the
// game can write give no garden.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "case_names.h"
#include "game/garden.h"

namespace {

// Sends dates through DailyGarden and expects year * 10000 + month * 100 + day, or 0 where the
// date gives no garden.
struct DateCase {
  std::string name;
  int year;
  int month;  // 1 to 12
  int day;
  uint32_t garden;
};

class DailyGardens : public testing::TestWithParam<DateCase> {};

TEST_P(DailyGardens, AreTheDateWrittenAsDigits) {
  const DateCase& c = GetParam();
  // The tm fields count years from 1900 and months from 0, so 15 December 2026 goes in as 126, 11
  // and 15.
  std::tm local{};
  local.tm_year = c.year - 1900;
  local.tm_mon = c.month - 1;
  local.tm_mday = c.day;
  EXPECT_EQ(game::DailyGarden(local), c.garden);
}

// Years run from 1 to 9999: year 1 gives 10000 + 609 = 10609, without leading zeros, and the years
// 0 and 10000 give 0.
INSTANTIATE_TEST_SUITE_P(
    Dates, DailyGardens,
    testing::Values(DateCase{"MidDecember", 2026, 12, 15, 20261215u},
                    DateCase{"NewYear", 2000, 1, 1, 20000101u},
                    DateCase{"LastDayOfTheLastYear", 9999, 12, 31, 99991231u},
                    DateCase{"YearOne", 1, 6, 9, 10609u},
                    DateCase{"YearZero", 0, 1, 1, 0u},
                    DateCase{"PastTheLastYear", 10000, 1, 1, 0u},
                    DateCase{"MonthZero", 2026, 0, 5, 0u},
                    DateCase{"DayZero", 2026, 3, 0, 0u}),
    case_names::ByName());

TEST(DailyGardens, TodayIsAGardenOfThisCentury) {
  const uint32_t today = game::TodaysGarden();
  EXPECT_GE(today, 20000101u);
  EXPECT_LE(today, 99991231u);
}

}  // namespace
