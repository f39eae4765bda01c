// BattleField: the game screen the main window builds, an AGameWnd that owns
// the board. It reads the enciphered game configuration and the ball
// sprites when built, makes a board for every new game, for every resumed
// game and for the demonstration that plays while paused, forwards the
// tick and the mouse to it, follows its score and ends the game when the
// board is finished. It keeps the unfinished game in the settings file at
// exit ("savedgame") and in memory while paused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "locale/catalogue.h"
#include "board/grid.h"
#include "board/history.h"
#include "game/feedback.h"
#include "game/game_wnd.h"
#include "game/keyboard.h"
#include "store/config.h"

namespace board {
class CXGenericGridEx;
}

namespace game {

inline constexpr int kBallSpriteCount = 17;
inline constexpr int kExtraSpriteCount = 11;
// The outline around the block a click or the keyboard would turn.
inline constexpr char kOutlineSpriteFile[] = "clp/set02/outline.clp";
// The hint's arrow: frame 0 clockwise, frame 1 counter-clockwise.
inline constexpr char kHintSpriteFile[] = "clp/hint.clp";
// How long a hint stays, in milliseconds of play.
inline constexpr uint32_t kHintMs = 2000;
// The hint's line when no single turn makes a group.
inline constexpr const char* kNoHintText = locale::N_("No single turn scores now");
// The garden's caption under the board ("Garden 4242").
inline constexpr const char* kGardenFormat = locale::N_("Garden %u");
inline constexpr int kGardenCaptionRight = 598;
inline constexpr int kGardenCaptionY = 550;

// The board group of a difficulty: "xgenericex_novice", "_expert" or
// "_master"; empty outside 0 to 2.
std::string BoardKeyPrefix(int difficulty);

// The game speed of the options dialog (its bar's level, 0 to 4; the
// settings keep it as it is) as a pace of the board's animations: the
// middle level 2 is the rules' pace of one board step a tick, each level
// down or up divides or multiplies it by the square root of two, so the
// slowest runs at half and the fastest at twice that pace. Levels outside
// the bar count as its nearest end.
inline constexpr int kMiddleGameSpeed = 2;
double BoardPace(int gameSpeed);

// How long a finished board stays in view before the game-over dialog,
// in real time: it is the player's moment to look, not an animation, so
// the game speed does not change it. The dialog also waits for the last
// points to fade.
inline constexpr uint32_t kFinishedBoardMs = 1500;

// Whether the configuration can build a board for every difficulty at
// level 1; on false `problem` says which group and why.
bool ConfigurationWorks(store::OConfig& config, std::string* problem);

class BattleField : public AGameWnd {
 public:
  // Reads "vernalia.cfg" (a missing, damaged or unusable one ends the
  // program with exit code 255) and the ball and extra sprites.
  BattleField(OWindow* owner, int x, int y, int width, int height);
  ~BattleField() override;

  void Tick(uint32_t elapsedMs) override;
  engine::OClipControl* OnMouseMove(int x, int y) override;
  engine::OClipControl* OnRButtonDown(int x, int y) override;
  engine::OClipControl* OnLButtonDown(int x, int y) override;
  engine::OClipControl* OnLButtonUp(int x, int y) override;
  // Keyboard play: arrows move the block highlight, Space or Enter turn
  // the block (with Shift counter-clockwise), P, N and Escape stand for
  // the pause, new-game and exit buttons, S opens the statistics. The
  // player's tools: Ctrl+Z undoes a turn, Ctrl+Y or Ctrl+Shift+Z redoes
  // it, H shows a hint, Ctrl+R plays the garden again from its start and
  // Ctrl+D plays today's garden. A press that resumes a paused game does
  // nothing else.
  int OnKeyDown(int key, int modifiers) override;
  void NewGame() override;
  void SaveSettings() override;
  void LoadSettings(bool first) override;
  void Pause(bool snapshot) override;
  void Resume(bool restore) override;
  void OnSettingsChanged() override;
  // The New game button deals a garden from the clock; a restart the
  // player declined forgets the garden it would have dealt.
  void OnCommand(engine::OClipControl* control) override;
  void OnChildClosed(engine::OEngine* panel, int result) override;

  // The operations it adds, in their fixed order.
  virtual void StartDemo();
  virtual void SaveBoard(store::OConfig* tree);
  // Builds the board a saved tree describes; false (and no board) when the
  // tree holds no usable game.
  virtual bool LoadBoard(store::OConfig* tree);

  void RebuildGameSet();
  board::CXGenericGridEx* Board() const { return boardPtr.get(); }
  bool DemoRunning() const;
  // The block the keyboard highlights; unset until an arrow key is used,
  // and again once the mouse moves.
  BlockCursor KeyboardBlock() const { return keyboardOn_ ? cursor_ : BlockCursor{}; }
  // The points and cascade rounds rising from the groups of the game's
  // board (never the demonstration's).
  const AScoreFeedback& Feedback() const { return feedback_; }
  // The game's board is finished and stays in view, untouchable, before
  // the game-over dialog covers it.
  bool ShowingFinishedBoard() const;

  // A new game in `garden` (board::kNoGarden: a number from the clock),
  // asking first, as the New game button does, when the game has a score.
  void PlayGarden(uint32_t garden);
  // The game the next new-game request deals: in `garden` (the command
  // line's choice, served once the intro hands over).
  void RequestGarden(uint32_t garden);
  // The last turn taken back whole, or played again; false, and nothing
  // changed, unless the game's board is idle and has such a turn.
  bool Undo();
  bool Redo();
  // Shows, for kHintMs, one block whose quarter turn makes a group now and
  // which way to turn it, or a line saying that no single turn does; never
  // plays it. False when the board cannot be asked (moving, demonstration).
  bool ShowHint();
  const board::CTurnHistory& History() const { return history_; }
  // The hint on view (null when none), and the garden's caption.
  graphics::OClip* HintArrow() const { return hintArrow_; }
  graphics::OClip* HintLine() const { return hintLine_; }
  graphics::OClip* GardenCaption() const { return gardenCaption_; }

  // Fields, in their fixed order.
  store::OConfig pauseTree;
  store::OConfig configuration;
  std::vector<std::unique_ptr<graphics::OClip>> ballSprites;
  board::SpriteList gameSet;
  std::vector<std::unique_ptr<graphics::OClip>> extraSprites;
  board::SpriteList extraSet;  // the extra sprites as the board takes them
  std::string keyPrefix = "xgenericex";
  int32_t level = 1;
  std::unique_ptr<board::CXGenericGridEx> boardPtr;

 private:
  void SetKeyPrefix();
  void WireBoard();
  void DeleteBoard();
  // Keyboard play: hovers the board at the cursor's block, as the mouse
  // would, after moving the cursor to a playable block near it.
  void ShowKeyboardBlock();
  void PressButton(ButtonId id);

  BlockCursor cursor_;
  bool keyboardOn_ = false;
  // The board the highlight was last drawn on and whether it was idle
  // then: a turn or a new board needs the highlight drawn again.
  const board::CXGenericGridEx* highlightedBoard_ = nullptr;
  bool boardWasIdle_ = false;
  // Board steps owed: each tick adds the pace, and the board steps once for
  // every whole step gathered.
  double boardSteps_ = 0;
  // Where the pointer was last seen, so that a board coming to rest can
  // show the block under it again.
  bool pointerKnown_ = false;
  int pointerX_ = 0;
  int pointerY_ = 0;
  // The outline sprite the boards copy; null when its file is missing.
  std::unique_ptr<graphics::OClip> outlineSprite_;
  AScoreFeedback feedback_{this};
  // How long the finished board has been in view.
  uint32_t finishedMs_ = 0;
  // A player's turn is under way, and the board's collapse passes when it
  // began.
  bool turnRunning_ = false;
  int32_t turnStartPasses_ = 0;

  // The player's tools.
  // Takes the board down before a click or key that may turn a block.
  void BeginTurn();
  board::ScreenCounters Counters() const;
  // Undo (back) or redo, and the screen follows the board put back.
  bool StepHistory(bool back);
  // After an undo or redo: the screen follows the board put back.
  void AfterRestore(const board::ScreenCounters& counters);
  void HideHint();
  void ShowGardenCaption();

  board::CTurnHistory history_;
  // The garden the next new game is dealt in; kNoGarden: from the clock.
  uint32_t nextGarden_ = board::kNoGarden;
  std::unique_ptr<graphics::OClip> hintSprite_;
  graphics::OClip* hintArrow_ = nullptr;  // on the panel while a hint shows
  graphics::OClip* hintLine_ = nullptr;
  uint32_t hintMs_ = 0;
  uint32_t hintsAsked_ = 0;  // successive hints offer successive turns
  graphics::OClip* gardenCaption_ = nullptr;
  uint32_t captionGarden_ = board::kNoGarden;  // the number the caption shows
};

}  // namespace game
