// Turning the plain text of the game's configuration into vernalia.cfg:
// the text is checked first, because the game reads every key with a
// default of 0 and some values (a colour count of 2, a group of 1, a board
// over the command column) hang or crash it, or spoil the screen, without
// any message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace build_tool {

// The three difficulty groups, in the order of the difficulty setting.
inline constexpr const char* kDifficultyGroups[] = {"xgenericex_novice", "xgenericex_expert",
                                                     "xgenericex_master"};

// Every problem of the text, one line each, naming the key ("the text"
// for the file as a whole). Empty when the text can be shipped.
std::vector<std::string> CheckConfigText(std::string_view text);

}  // namespace build_tool
