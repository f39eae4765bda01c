// Previews: the built clips composed into the screens the player sees (the
// game screen with a full board, every dialog over it, the intro, the
// farewell screen) and a contact sheet of every clip's frames, as PNG
// files, drawn through the game's own loader and blitter.
#pragma once

#include <string>

namespace art {

bool WritePreviews(const std::string& dataDir, const std::string& outDir, std::string& error);

}  // namespace art
