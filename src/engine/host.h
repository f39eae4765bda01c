// The one place where the panels find the program's main window and its
// sound effects. Panels are handed their owner when they are built;
// whatever needs the window without such a hand-over (and a panel built
// without an owner) asks here. The program entry sets both once the main
// window and the effect player exist; tests set them to their own.
#pragma once

#include <functional>

class OWindow;

namespace engine {

// The main window, or null before the program entry (or a test) set it.
OWindow* MainWindow();
void SetMainWindow(OWindow* window);

// Plays sound effect `effect` (0 is the click of a control) through the
// player set here; without one it does nothing.
using EffectPlayer = std::function<void(int effect)>;
void SetEffectPlayer(EffectPlayer player);
void PlayEffect(int effect);

}  // namespace engine
