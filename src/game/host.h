// What the game screen needs from the program around it: the dialogs it
// opens from its buttons and keys, and a way to tell which of them just
// closed. The main window implements it; a test can hand the screen a
// stand-in that records what was asked. Without a host the screen opens
// no dialog, and a finished game starts the next one by itself.
#pragma once

namespace engine {
class OEngine;
}

namespace game {

// Statistics is the top-ten dialog opened at its statistics page.
enum class Dialog { Help, Options, TopTen, GameOver, Restart, Exit, Statistics };

class GameHost {
 public:
  virtual ~GameHost() = default;
  // Places the dialog over the board and shows it over the current panel;
  // false when the program has no such dialog.
  virtual bool ShowDialog(Dialog which) = 0;
  // Whether `panel` is the program's dialog `which`.
  virtual bool IsDialog(const engine::OEngine* panel, Dialog which) const = 0;
};

}  // namespace game
