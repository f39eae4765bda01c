// OMainWindow: the program's one window. It owns the fixed set of panels
// (the game screen, the intro and every dialog), builds them all at start,
// routes every tick and input event to the current panel, shows the dialogs
// centred over the board, answers F1, F2, F3, F11 and Alt+Enter itself and tears
// everything down at the end. Screens are never built or destroyed while
// the game runs: switching screens means showing a panel over the current
// one and closing it again.
//
// Panels reach the window through TheMainWindow(): the screen set, the
// dialog operations, the music switch and the quit flag are public.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/window.h"
#include "game/host.h"

namespace engine {
class OEngine;
}
namespace game {
class BattleField;
}

class OMainWindow : public OWindow, public game::GameHost {
 public:
  // The dialogs' place: centred over the board, which spans x 60 to 645.
  static constexpr int kBoardCentreWidth = 585;
  static constexpr int kBoardLeft = 60;

  // Registers itself as the program's main window (TheMainWindow and the
  // panels' engine::MainWindow) until it is destroyed.
  OMainWindow();
  ~OMainWindow() override;

  bool OnCreate() override;
  void OnDestroy() override;
  void OnCloseRequest() override;
  void OnActivate() override {}
  void OnTick(uint32_t elapsedMs) override;
  void OnPaint() override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y) override;
  void OnRButtonDown(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void OnRButtonUp(int x, int y) override;
  void OnLButtonDblClk(int /*x*/, int /*y*/) override {}
  void OnKeyDown(int key, int modifiers) override;
  void OnKeyUp(int key, int modifiers) override;
  void OnChar(int ch, int modifiers) override;
  void OnSize() override {}
  void OnCommandItem(OCommandItem* /*item*/) override {}
  void OnMouseWheel(int x, int y, int notches) override;

  // Each places its dialog with PlaceDialog and shows it over the current
  // panel. A dialog that does not exist (not built) is skipped.
  void ShowHelpDialog();
  void ShowOptionsDialog();
  void ShowTopTenDialog();
  void ShowGameOverDialog();
  void ShowClearTopTenDialog();
  void ShowRestartDialog();
  void ShowExitDialog();
  void ShowClearStatisticsDialog();
  // The farewell screen places itself when it is shown.
  void ShowAdvertisement();

  // The game screen's dialogs.
  bool ShowDialog(game::Dialog which) override;
  bool IsDialog(const engine::OEngine* panel, game::Dialog which) const override;

  // F11 and Alt+Enter: the game screen's full-screen button from anywhere.
  void ToggleFullScreen();

  // x = (585 - width) / 2 + 60, y = (600 - height) / 2.
  static void PlaceDialog(engine::OEngine* panel, int width, int height);

  // The music follows this switch (F1 clears it; the options dialog and the
  // settings set it).
  void SetMusicEnabled(bool enabled);
  bool MusicEnabled() const;

  // The end of the desktop session (or a signal from a terminal) asks the
  // game to end at once: the next tick closes the window without the
  // farewell screen, saving as at a normal close.
  void RequestStop() { stopRequested = true; }

  // The screen set, owned by the main window, all built by OnCreate and
  // deleted by OnDestroy (empty before and after).
  std::unique_ptr<game::BattleField> gameScreen;
  std::unique_ptr<engine::OEngine> intro;
  std::unique_ptr<engine::OEngine> helpDialog;
  std::unique_ptr<engine::OEngine> gameOverDialog;
  std::unique_ptr<engine::OEngine> optionsDialog;
  std::unique_ptr<engine::OEngine> advertisement;
  std::unique_ptr<engine::OEngine> topTenDialog;
  std::unique_ptr<engine::OEngine> restartDialog;
  std::unique_ptr<engine::OEngine> clearTopTenDialog;
  std::unique_ptr<engine::OEngine> exitDialog;

  // Routing state.
  engine::OEngine* currentPanel = nullptr;  // the slot panels register in
  engine::OEngine* pressedPanel = nullptr;  // got the last button press
  bool quitRequested = false;               // the farewell screen's exit button

  bool stopRequested = false;

  // The question before the statistics are cleared, built and freed with
  // the other dialogs.
  std::unique_ptr<engine::OEngine> clearStatisticsDialog;

 private:
  // Gives a panel its drawing mode and background after its Init.
  static void DressPanel(engine::OEngine* panel, int drawingMode, uint32_t background);
  void ShowPlaced(engine::OEngine* panel);
  void StopNow();
};

// The program's main window, or null when none exists.
OMainWindow* TheMainWindow();
