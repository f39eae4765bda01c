// Today's garden from the local calendar.
#include "game/garden.h"

namespace game {

uint32_t DailyGarden(const std::tm& local) {
  const int year = local.tm_year + 1900;
  const int month = local.tm_mon + 1;
  // The limits hold month and day to two digits each, so the fields cannot carry into one another:
  // 5 March 2027 gives 20270000 + 300 + 5 = 20270305.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || local.tm_mday < 1 || local.tm_mday > 31) {
    return 0;
  }
  return static_cast<uint32_t>(year) * 10000u + static_cast<uint32_t>(month) * 100u +
         static_cast<uint32_t>(local.tm_mday);
}

uint32_t TodaysGarden() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DailyGarden(local);
}

}  // namespace game
