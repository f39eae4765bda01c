// Previews: the built clips composed into the screens the player sees (the
// game screen with a full board, every dialog over it, the intro, the
// farewell screen) and a contact sheet of every clip's frames, as PNG
// files, drawn through the game's own loader and blitter.
#pragma once

#include <string>

namespace art {

// `language` ("" for English) draws a language's own pictures from the data
// tree's locale/<code>/ where it has them and the English ones elsewhere,
// as the game does; false when the tree has no such language.
bool WritePreviews(const std::string& dataDir, const std::string& outDir, const std::string& language,
                   std::string& error);

}  // namespace art
