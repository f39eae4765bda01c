// Desktop services the game needs around its window: where per-user files
// live, where the running program and the user's pictures are, and the
// end-of-session signals. Both backends share one implementation; tests
// steer it through the environment (XDG_DATA_HOME, XDG_PICTURES_DIR).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The per-user data folder of the game ($XDG_DATA_HOME/vernalia/ on
// Linux), created when missing, with a trailing separator; empty when
// there is none.
std::string PrefPath();

// The folder holding the running executable, with a trailing separator;
// empty when unknown.
std::string ExecutableFolder();

// The user's pictures folder (XDG_PICTURES_DIR, the user-dirs file, else
// ~/Pictures when it exists, else the home folder); empty when unknown.
std::string PicturesFolder();

// Whether a display can show the window. Without one SDL would fall back
// to an invisible off-screen window and the game would run unseen; an
// explicit SDL_VIDEODRIVER is always trusted.
bool DisplayAvailable();

// The line written on standard error when the display named answers no
// one. The platform has no catalogue: the program hands it down in the
// language spoken before the window is made; English until then.
void SetNoDisplayText(std::string text);
const std::string& NoDisplayText();

// From now on SIGTERM and SIGINT only raise a flag that StopSignalled
// reports, so the game can end itself in order.
void CatchStopSignals();
bool StopSignalled();
// Forgets a caught signal (tests).
void ClearStopSignal();

// Writes 32-bit pixels 0x00RRGGBB (top-down rows, `pitch` in pixels) as a
// PNG file; false when it cannot be written.
bool WritePng(const std::string& path, const uint32_t* pixels, int pitch, int width, int height);

}  // namespace platform
