// AGameWnd: the game screen without its board. The 800x600 panel shows the
// background, the column of command buttons, the six-digit score, the
// difficulty indicator and, while paused, the two pause sprites. It keeps
// the player's settings and score, the settings tree and the high-score
// table, pauses and resumes with a snapshot of the settings, ends a game,
// drags the window by its top strip and routes the buttons to the dialogs.
// BattleField (battlefield.h) derives from it and adds the board.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "game/host.h"
#include "store/config.h"
#include "store/scores.h"
#include "store/settings.h"
#include "store/statistics.h"

namespace text {
class AClipNum;
}

namespace game {

// The eleven command buttons, in the order of the buttons field.
enum ButtonId : int {
  kNewGameButton = 0,
  kOptionsButton,
  kTopTenButton,
  kPauseButton,
  kHelpButton,
  kExitButton,
  kMinimiseButton,
  kFullScreenButton,
  kHomePageButton,
  kOtherGamesButton,
  kPostCardButton,
  kButtonCount
};

// The F7 key ends the game at once with a score fit for the table.
using platform::kKeyF7;
inline constexpr int kF7Score = 888888;

// Score of a fresh screen, and of every load with autosave off.
inline constexpr int kStartScore = 100;

class AGameWnd : public engine::OEngine {
 public:
  // Reads the settings file once (first load); the clips come with
  // BuildScreen. `owner` null: the main window.
  AGameWnd(OWindow* owner, int x, int y, int width, int height);
  ~AGameWnd() override;

  // Overrides of the panel.
  void Tick(uint32_t elapsedMs) override;
  engine::OClipControl* OnMouseMove(int x, int y) override;
  engine::OClipControl* OnLButtonDown(int x, int y) override;
  engine::OClipControl* OnLButtonUp(int x, int y) override;
  int OnKeyDown(int key, int modifiers) override;
  void OnCommand(engine::OClipControl* control) override;
  void OnChildClosed(engine::OEngine* panel, int result) override;
  // Enters or leaves full screen as the setting says, then shows.
  void Show(engine::OEngine** currentSlot) override;

  // The operations of the game screen, in their fixed order.
  // OnInit then BuildScreen; called once by the main window.
  virtual bool Init();
  virtual void BuildScreen();
  virtual void NewGame();
  // Stores the options and the score table in the settings tree and writes
  // the settings file through settingsFile (which merges the top-ten
  // entries another copy of the game saved meanwhile and reports a failure
  // on standard error).
  virtual void SaveSettings();
  // Reads the settings file and applies every key; damaged, foreign or
  // missing files give the reset values.
  virtual void LoadSettings(bool first);
  virtual void RememberOptions();
  virtual void RestoreOptions();
  virtual void Pause(bool snapshot);
  virtual void Resume(bool restore);
  virtual void GameOver();
  virtual void OnSettingsChanged() {}
  virtual int ReservedHook10() { return 10; }
  virtual void OnInit() {}
  virtual int ReservedHook0() { return 0; }

  // The high-score category: game kind * 100 + difficulty, in decimal.
  std::string CategoryCode() const;
  // The buttons, once BuildScreen added them (null before).
  engine::OClipButton* Button(ButtonId id) const { return buttons[id]; }
  text::AClipNum* ScoreDisplay() const { return scoreDisplay.get(); }
  // The value the score display was last asked to show.
  int ShownScore() const { return shownScore_; }
  // The game in play had undo or a hint: it plays on, but its score stays
  // out of the top ten and its records out of the statistics. Shows the
  // mark beside the score.
  void MarkAssisted();
  graphics::OClip* AssistedMark() const { return assistedMark_; }
  // A player's turn began, or ended after `passes` collapse passes.
  void OnPlayerTurnStart();
  void OnPlayerTurnEnd(int32_t passes);
  // Adds the time of the game in play not yet counted to the statistics.
  void AddPlayTimeToStatistics();
  // Empties the statistics and their file.
  void ClearStatistics();
  // Writes the game's own counts into a saved game's tree and reads them
  // back (0 and unassisted when the tree lacks them).
  void SaveGameRecord(store::OConfig& tree) const;
  void LoadGameRecord(store::OConfig& tree);

  // Fields, in their fixed order.
  std::string playerName;
  store::TScoresTable scoreTable;
  store::OConfig settings;
  std::string settingsPath;  // "Vernalia.dat" in the per-user data folder; empty without one
  int32_t dragStartX = 0;
  int32_t dragStartY = 0;
  bool dragging = false;
  std::array<engine::OClipButton*, kButtonCount> buttons{};  // owned by the panel once added
  std::array<graphics::OClip*, 2> pauseSprites{};            // left, right; only while paused
  graphics::OClip* background = nullptr;
  std::unique_ptr<text::AClipNum> scoreDisplay;
  graphics::OClip* difficultyIndicator = nullptr;
  bool gameOver = false;
  bool sound = true;
  bool autosave = false;
  bool paused = false;
  bool pausedAtExit = false;
  bool visualEffect = true;
  int32_t difficulty = 0;  // 0 novice, 1 expert, 2 master
  int32_t gameKind = 0;
  int32_t gameSpeed = 3;
  int32_t score = kStartScore;
  bool fullScreen = false;
  store::OConfig optionsSnapshot;

  // The program-wide flags this screen serves: a new game is wanted (served
  // by the first tick that is neither over nor paused), and the game kind a
  // confirmed restart adopts.
  bool newGameRequested = false;
  int32_t pendingGameKind = 0;

  // What was last read from or written to settingsPath, for the merge
  // with another copy of the game and the keeping of a damaged file.
  store::OSettingsFile settingsFile;

  // The program around the screen (the main window sets it when it builds
  // the screen); null: no dialogs.
  GameHost* host = nullptr;

  // The game in play as the statistics see it.
  bool assisted = false;       // undo or a hint was used (set with MarkAssisted)
  uint32_t gardenNumber = 0;   // the board's garden; 0 unknown
  int32_t turnsPlayed = 0;
  int32_t bestCascade = 0;     // most collapse passes of one turn
  int64_t playedMs = 0;        // time in play not yet added to the statistics
  int32_t statisticsLevel = 0; // the difficulty the game was dealt at

  // The player's statistics, "Vernalia.stats" beside the settings file
  // (empty path: kept in memory only).
  store::TStatistics statistics;
  store::OStatisticsFile statisticsFile;
  std::string statisticsPath;

 protected:
  // Shows the score on the display (without animation) and remembers it.
  void ShowScore(bool animate);
  void SelectDifficultyFrame();
  // The reset values of a damaged or missing settings file.
  void ApplyResetValues();

 private:
  void SetPauseSpritesVisible(bool toggle);
  void DropPauseSprites();
  void SetAssistedMarkVisible(bool visible);
  void WritePostCard();
  // The control's place among the buttons, or kButtonCount.
  int ButtonIndex(const engine::OClipControl* control) const;

  uint32_t blinkMs_ = 0;
  int shownScore_ = 0;
  bool scoreShownOnce_ = false;
  graphics::OClip* assistedMark_ = nullptr;
  // The game in play has been counted as finished.
  bool finishRecorded_ = false;
  // The game in play has been counted as begun (an undo back to its start
  // does not make it a new game).
  bool startRecorded_ = false;
};

}  // namespace game
