// What every command of the data tool shares: its exit statuses and the
// one-line failure message.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace data_tool {

inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;    // a file could not be read, checked or written
inline constexpr int kWrongUsage = 2;

using Args = std::span<const std::string_view>;

// Prints "vernalia-data: FILE: REASON" on standard error; returns kFailure.
int Fail(std::string_view file, std::string_view reason);

// Prints the reason and the usage text on standard error; returns kWrongUsage.
int WrongUsage(std::string_view reason);

}  // namespace data_tool
