// Where the game's data lives. The rules name every data file relative to
// the working directory, so at start the game finds its data folder and
// moves there: the folder VERNALIA_DATA names, else the executable's own
// folder when the data is there (a build tree), else the data folder of
// an installation beside it, else the installed data folder.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// The file whose presence marks a data folder.
inline constexpr char kDataMarker[] = "vernalia.cfg";

// The folder VERNALIA_DATA names; empty when it is unset or empty.
std::string NamedDataFolder();

// The data folder by the rule above; empty when none qualifies. A folder
// VERNALIA_DATA names is the only one looked at (empty when it is not a
// folder: the game refuses it rather than play from elsewhere).
std::filesystem::path FindDataFolder();

// Makes the data folder the working directory; false (and the working
// directory unchanged) when there is none or it cannot be entered.
bool EnterDataFolder();

// The folder the data was looked for in by the last FindDataFolder or
// EnterDataFolder: the folder entered or named, else every candidate
// tried, separated by ", "; empty before the first search.
std::string SearchedDataFolders();

}  // namespace app
