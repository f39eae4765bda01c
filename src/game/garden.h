// Garden numbers the player asks for by name rather than by number: today's
// garden is the local date written as YYYYMMDD (15 December 2026 is garden
// 20261215), so every player meets the same board on the same day.
#pragma once

#include <cstdint>
#include <ctime>

namespace game {

// The garden of a local date; 0 for a date outside the years 1 to 9999.
uint32_t DailyGarden(const std::tm& local);

// The garden of today's local date.
uint32_t TodaysGarden();

}  // namespace game
