// Where the game's data lives. The rules name every data file relative to
// the working directory, so at start the game finds its data folder and
// moves there: the folder VERNALIA_DATA names, else the executable's own
// folder when the data is there (a build tree), else the data folder of
// an installation beside it, else the installed data folder.
#pragma once

#include <filesystem>

namespace app {

// The file whose presence marks a data folder.
inline constexpr char kDataMarker[] = "vernalia.cfg";

// The data folder by the rule above; empty when none qualifies.
std::filesystem::path FindDataFolder();

// Makes the data folder the working directory; false (and the working
// directory unchanged) when there is none or it cannot be entered.
bool EnterDataFolder();

}  // namespace app
