// The little JSON the data tool prints: one object per line, strings with
// every byte outside printable ASCII spelled \u00XX, so any byte string
// (NUL and Latin-1 included) survives the trip to a script unchanged.
#pragma once

#include <string>
#include <string_view>

namespace data_tool {

// `text` as a JSON string: quotes around, '"' and '\' escaped with a
// backslash, bytes outside 0x20..0x7E as \u00xx (lower-case hex).
std::string JsonString(std::string_view text);

}  // namespace data_tool
