// Number reading shared by the configuration tree and the score table: the
// forgiving conversion the game's files have always been read with.
#pragma once

#include <cstdint>
#include <string_view>

namespace store {

// Leading whitespace, an optional sign, then digits up to the first other
// character; no digits give 0. Values beyond the 32-bit range are clamped
// to its ends.
int32_t ParseDecimal(std::string_view text);

}  // namespace store
