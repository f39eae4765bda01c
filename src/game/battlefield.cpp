// The board on the game screen: the configuration, the ball sprites, the
// board's life from new game to game over, the demonstration behind the
// pause sprites, and the saved game.
#include "game/battlefield.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "board/ball.h"
#include "board/demo.h"
#include "board/hint.h"
#include "board/rules.h"
#include "board/xgrid_ex.h"
#include "engine/window.h"
#include "game/garden.h"
#include "graphics/clip.h"
#include "platform/keys.h"
#include "resources/resources.h"
#include "sound/sound.h"
#include "store/enciphered.h"
#include "store/keys.h"
#include "store/notice.h"
#include "store/settings.h"

namespace game {

namespace {

constexpr char kConfigFile[] = "vernalia.cfg";
constexpr const char* kConfigError = locale::N_("Error loading confiruration.\n Please reinstall.");
constexpr char kLevelKey[] = "gamelevel";

}  // namespace

std::string BoardKeyPrefix(int difficulty) {
  static const char* const kSuffixes[] = {"_novice", "_expert", "_master"};
  if (difficulty < 0 || difficulty > 2) return "";
  return std::string("xgenericex") + kSuffixes[difficulty];
}

double BoardPace(int gameSpeed) {
  constexpr int kSlowest = 0;
  constexpr int kFastest = 4;
  const int level = std::clamp(gameSpeed, kSlowest, kFastest);
  return std::pow(2.0, (level - kMiddleGameSpeed) / 2.0);
}

bool ConfigurationWorks(store::OConfig& config, std::string* problem) {
  for (int difficulty = 0; difficulty < 3; ++difficulty) {
    const std::string prefix = BoardKeyPrefix(difficulty);
    const board::BoardSettings settings = board::ReadBoardSettings(config, prefix, 1);
    std::string why;
    if (!board::CheckBoardSettings(settings, &why)) {
      if (problem) *problem = prefix + ": " + why;
      return false;
    }
  }
  return true;
}

BattleField::BattleField(OWindow* owner, int x, int y, int width, int height)
    : AGameWnd(owner, x, y, width, height) {
  std::string text;
  if (!store::ReadEncipheredFile(kConfigFile, text, store::kConfigKey)) resources::FatalError(locale::TrUtf8(kConfigError));
  configuration.ParseText(text);
  // A configuration that can build no board is as good as an unreadable
  // one: the game could not be played.
  if (!ConfigurationWorks(configuration, nullptr)) resources::FatalError(locale::TrUtf8(kConfigError));
  resources::ReadLinkAddresses(configuration);

  for (int n = 0; n < kBallSpriteCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "clp/set01/%03d.clp", n);
    ballSprites.push_back(std::make_unique<graphics::OClip>());
    if (!ballSprites.back()->Load(name)) store::WarnDataFile(name, "those balls are not drawn");
  }
  for (int n = 1; n <= kExtraSpriteCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "clp/set02/%03d.clp", n);
    extraSprites.push_back(std::make_unique<graphics::OClip>());
    if (!extraSprites.back()->Load(name)) store::WarnDataFile(name, "that effect is not drawn");
  }
  for (const auto& sprite : extraSprites) extraSet.push_back(sprite.get());
  outlineSprite_ = std::make_unique<graphics::OClip>();
  if (!outlineSprite_->Load(kOutlineSpriteFile)) {
    // The game plays on without it; only the block under the pointer is
    // harder to see.
    store::WarnDataFile(kOutlineSpriteFile, "the block under the pointer is not outlined");
    outlineSprite_.reset();
  }
  hintSprite_ = std::make_unique<graphics::OClip>();
  if (!hintSprite_->Load(kHintSpriteFile)) {
    // The hint still outlines its block; only the arrow is missing.
    store::WarnDataFile(kHintSpriteFile, "the hint shows no arrow");
    hintSprite_.reset();
  }
  level = 1;
  score = 0;
}

BattleField::~BattleField() { DeleteBoard(); }

void BattleField::RebuildGameSet() {
  gameSet.clear();
  for (const auto& sprite : ballSprites) gameSet.push_back(sprite.get());
}

bool BattleField::DemoRunning() const {
  if (!boardPtr) return false;
  const board::CXGenericGridEx& current = *boardPtr;
  return typeid(current) == typeid(board::CXGenericGridExDemo);
}

void BattleField::SetKeyPrefix() {
  const std::string prefix = BoardKeyPrefix(difficulty);
  if (!prefix.empty()) keyPrefix = prefix;
}

void BattleField::WireBoard() {
  boardPtr->effectGroup = visualEffect ? 1 : 0;
  boardPtr->outlineSprite = outlineSprite_.get();
  boardPtr->SetPace(BoardPace(gameSpeed));
  boardPtr->playSound = [](int effect, bool) { resources::PlaySoundEffect(effect); };
  if (!DemoRunning()) {
    boardPtr->onGroupScored = [this](const board::GroupScored& group) { feedback_.Add(group); };
  }
}

void BattleField::DeleteBoard() {
  // The texts belong to the board's groups; a new, resumed or undone board
  // starts without them.
  feedback_.Clear();
  HideHint();
  finishedMs_ = 0;
  boardPtr.reset();
  turnRunning_ = false;
}

bool BattleField::ShowingFinishedBoard() const {
  // A click judges the board before its turn: a board found stuck then is
  // only shown once that turn and its cascade have come to rest.
  return boardPtr && !gameOver && !DemoRunning() && boardPtr->IsFinished() &&
         boardPtr->State() == board::BoardState::Idle;
}

void BattleField::Tick(uint32_t elapsedMs) {
  SortClips();
  AGameWnd::Tick(elapsedMs);
  if (!boardPtr) return;
  // The game speed: the board steps as often as its pace says, and its
  // balls' paths and frame animations follow the same pace, so turns,
  // fading groups, rising and centring balls and the demonstration all
  // keep step.
  // A turn the player started since the last tick: the board left its
  // rest for a quarter turn.
  const board::BoardState before = boardPtr->State();
  if (!turnRunning_ && !DemoRunning() &&
      (before == board::BoardState::TurningClockwise || before == board::BoardState::TurningCounter)) {
    turnRunning_ = true;
    turnStartPasses_ = boardPtr->passCount;
    OnPlayerTurnStart();
  }
  const double pace = BoardPace(gameSpeed);
  boardPtr->SetPace(pace);
  boardSteps_ += pace;
  while (boardSteps_ >= 1) {
    boardSteps_ -= 1;
    boardPtr->Tick(elapsedMs);
    if (boardPtr->IsFinished()) {
      boardSteps_ = 0;
      break;
    }
  }
  feedback_.Step(pace);
  if (boardPtr->GetScore() != score) score = boardPtr->GetScore();
  const bool finished = ShowingFinishedBoard();
  // The highlight comes back once a turn (and its cascade) is over, and on
  // every new board: at the keyboard's block, or at the block under the
  // pointer, which has not moved meanwhile.
  const bool idle = boardPtr->State() == board::BoardState::Idle;
  if (turnRunning_ && idle) {
    // The turn and its whole cascade are over.
    turnRunning_ = false;
    OnPlayerTurnEnd(boardPtr->passCount - turnStartPasses_);
    history_.EndTurn(*boardPtr, Counters());
  }
  if (hintMs_ > 0) {
    hintMs_ = elapsedMs >= hintMs_ ? 0 : hintMs_ - elapsedMs;
    if (hintMs_ == 0 || !idle) HideHint();
  }
  ShowGardenCaption();
  if (!paused && !finished && idle && (!boardWasIdle_ || highlightedBoard_ != boardPtr.get())) {
    if (keyboardOn_) {
      ShowKeyboardBlock();
    } else if (pointerKnown_) {
      boardPtr->OnMouseMove(pointerX_, pointerY_);
      highlightedBoard_ = boardPtr.get();
    }
  }
  boardWasIdle_ = idle;
  boardPtr->UpdateOutline();
  // No block offers itself on a board that can take no more turns.
  if (finished && boardPtr->outline) boardPtr->outline->visible = false;
  if (!boardPtr->IsFinished()) return;
  if (DemoRunning()) {
    StartDemo();
  } else if (finished) {
    // The last cascade has come to rest; the garden stays in view a
    // moment, and until its last points have faded, before the dialog.
    finishedMs_ += elapsedMs;
    if (finishedMs_ >= kFinishedBoardMs && feedback_.Texts().empty()) {
      finishedMs_ = 0;
      GameOver();
    }
  }
}

engine::OClipControl* BattleField::OnMouseMove(int x, int y) {
  // The mouse takes the highlight back from the keyboard.
  keyboardOn_ = false;
  pointerKnown_ = true;
  pointerX_ = x;
  pointerY_ = y;
  if (boardPtr && !ShowingFinishedBoard()) boardPtr->OnMouseMove(x, y);
  return AGameWnd::OnMouseMove(x, y);
}

// While the finished board is in view the screen takes no clicks and no
// keys: nothing may turn, pause or start while the game is ending (the
// window's own keys still act).
engine::OClipControl* BattleField::OnRButtonDown(int x, int y) {
  if (ShowingFinishedBoard()) return nullptr;
  BeginTurn();
  if (boardPtr) boardPtr->OnRButtonDown(x, y);
  return engine::OEngine::OnRButtonDown(x, y);
}

engine::OClipControl* BattleField::OnLButtonDown(int x, int y) {
  if (ShowingFinishedBoard()) return nullptr;
  BeginTurn();
  if (boardPtr) boardPtr->OnLButtonDown(x, y);
  return AGameWnd::OnLButtonDown(x, y);
}

engine::OClipControl* BattleField::OnLButtonUp(int x, int y) {
  if (ShowingFinishedBoard()) return nullptr;
  engine::OClipControl* control = AGameWnd::OnLButtonUp(x, y);
  if (boardPtr) boardPtr->OnCommand(control);
  return control;
}

int BattleField::OnKeyDown(int key, int modifiers) {
  if (ShowingFinishedBoard()) return 0;
  // Any key resumes a paused game, and that is all the press does.
  if (paused) return AGameWnd::OnKeyDown(key, modifiers);
  int dx = 0;
  int dy = 0;
  switch (key) {
    case kKeyLeft: dx = -1; break;
    case kKeyRight: dx = 1; break;
    case kKeyUp: dy = -1; break;
    case kKeyDown: dy = 1; break;
    case kKeySpace:
    case kKeyEnter: break;
    case kKeyP: PressButton(kPauseButton); return 0;
    case kKeyN: PressButton(kNewGameButton); return 0;
    case kKeyEscape: PressButton(kExitButton); return 0;
    case kKeyS:
      if (host) host->ShowDialog(Dialog::Statistics);
      return 0;
    case platform::kKeyH:
      if (modifiers == 0) ShowHint();
      return 0;
    case platform::kKeyZ:
      if (modifiers == platform::kModCtrl) Undo();
      if (modifiers == (platform::kModCtrl | platform::kModShift)) Redo();
      return 0;
    case platform::kKeyY:
      if (modifiers == platform::kModCtrl) Redo();
      return 0;
    case platform::kKeyR:
      if (modifiers == platform::kModCtrl && gardenNumber != board::kNoGarden) PlayGarden(gardenNumber);
      return 0;
    case platform::kKeyD:
      if (modifiers == platform::kModCtrl) PlayGarden(TodaysGarden());
      return 0;
    default: return AGameWnd::OnKeyDown(key, modifiers);
  }
  if (!boardPtr) return 0;
  const board::Geometry geometry = boardPtr->GetGeometry();
  const std::vector<int> colors = boardPtr->CellColors();
  if (!keyboardOn_) {
    // The first key picks up where the mouse last was, or the centre; it
    // only shows the highlight, so a stray key never turns anything.
    cursor_ = BlockCursor{};
    if (boardPtr->blockStored && geometry.width > 0) {
      cursor_ = BlockCursor{boardPtr->block[0] % geometry.width, boardPtr->block[0] / geometry.width};
    }
    keyboardOn_ = true;
    ShowKeyboardBlock();
    return 0;
  }
  if (dx != 0 || dy != 0) {
    cursor_ = NextBlock(geometry, colors, cursor_, dx, dy);
    ShowKeyboardBlock();
    return 0;
  }
  if (boardPtr->State() != board::BoardState::Idle) return 0;
  cursor_ = NearestBlock(geometry, colors, cursor_);
  if (!cursor_.Set()) return 0;
  int x = 0;
  int y = 0;
  BlockPoint(geometry, cursor_, x, y);
  BeginTurn();
  if (modifiers & platform::kModShift) {
    boardPtr->OnRButtonDown(x, y);
  } else {
    boardPtr->OnLButtonDown(x, y);
  }
  return 0;
}

void BattleField::ShowKeyboardBlock() {
  if (!boardPtr || boardPtr->State() != board::BoardState::Idle) return;
  const board::Geometry geometry = boardPtr->GetGeometry();
  cursor_ = NearestBlock(geometry, boardPtr->CellColors(), cursor_);
  if (!cursor_.Set()) return;
  int x = 0;
  int y = 0;
  BlockPoint(geometry, cursor_, x, y);
  boardPtr->OnMouseMove(x, y);
  highlightedBoard_ = boardPtr.get();
}

void BattleField::PressButton(ButtonId id) {
  engine::OClipButton* button = Button(id);
  if (!button) return;
  resources::PlaySoundEffect(resources::kClickSound);
  OnCommand(button);
}

void BattleField::NewGame() {
  // A new game asked for while paused replaces the paused game: without
  // this the resume inside the base NewGame would bring the old board back.
  if (paused) pauseTree.Clear();
  RebuildGameSet();
  DeleteBoard();
  SetKeyPrefix();
  level = 1;
  gameKind = 0;
  boardPtr = std::make_unique<board::CXGenericGridEx>(this, &gameSet, &extraSet, &configuration,
                                                     keyPrefix, level, nextGarden_);
  nextGarden_ = board::kNoGarden;
  history_.Clear();
  hintsAsked_ = 0;
  WireBoard();
  AGameWnd::NewGame();
  gardenNumber = boardPtr->GardenNumber();
  ShowGardenCaption();
  SortClips();
}

void BattleField::StartDemo() {
  SetKeyPrefix();
  level = 1;
  DeleteBoard();
  boardPtr = std::make_unique<board::CXGenericGridExDemo>(this, &gameSet, &extraSet, &configuration,
                                                         keyPrefix, level);
  WireBoard();
  SortClips();
}

void BattleField::Pause(bool /*snapshot*/) {
  if (paused) return;
  AGameWnd::Pause(true);
  // The pause's plates take the strip under the board, where the caption
  // would peek out between them; the demonstration is no garden of the
  // player's anyway.
  if (gardenCaption_) SetClipVisible(gardenCaption_, false);
  pauseTree.Clear();
  if (boardPtr) SaveBoard(&pauseTree);
  StartDemo();
}

void BattleField::Resume(bool /*restore*/) {
  if (gardenCaption_) SetClipVisible(gardenCaption_, true);
  if (pauseTree.GetInt(kLevelKey, -1) == -1 || !LoadBoard(&pauseTree)) {
    AGameWnd::Resume(true);
    newGameRequested = true;
    return;
  }
  AGameWnd::Resume(true);
  boardPtr->SetScore(score);
  SortClips();
}

void BattleField::SaveBoard(store::OConfig* tree) {
  if (!boardPtr || !tree) return;
  boardPtr->SaveGame(tree);
  tree->SetInt(kLevelKey, level);
  SaveGameRecord(*tree);
}

bool BattleField::LoadBoard(store::OConfig* tree) {
  DeleteBoard();
  SetKeyPrefix();
  // Every board of this game is built at level 1; a tree without a level,
  // or with one the configuration has no board for, holds no usable game.
  const int32_t savedLevel = tree ? tree->GetInt(kLevelKey, 0) : 0;
  if (savedLevel < 1) return false;
  board::BoardSettings settings = board::ReadBoardSettings(configuration, keyPrefix, savedLevel);
  if (!board::CheckBoardSettings(settings, nullptr)) return false;
  level = savedLevel;
  boardPtr = std::make_unique<board::CXGenericGridEx>(this, &gameSet, &extraSet, &configuration,
                                                     keyPrefix, level);
  WireBoard();
  if (!boardPtr->LoadGame(tree)) {
    DeleteBoard();
    return false;
  }
  LoadGameRecord(*tree);
  gardenNumber = boardPtr->GardenNumber();
  return true;
}

void BattleField::SaveSettings() {
  // The tree is not emptied first: keys of other names read from the file
  // go back into it unchanged, and every key of ours is replaced below.
  store::OConfig saved;
  SaveBoard(&saved);
  settings.SetText(store::kSavedGameKey, saved.WriteText());
  AGameWnd::SaveSettings();
}

void BattleField::LoadSettings(bool first) {
  AGameWnd::LoadSettings(first);
  RebuildGameSet();
  const std::string text = settings.GetText(store::kSavedGameKey, std::string());
  if (text.empty() || !autosave) {
    newGameRequested = true;
    return;
  }
  store::OConfig saved;
  saved.ParseText(text);
  // Turns of another session cannot be taken back.
  history_.Clear();
  if (!LoadBoard(&saved)) {
    // Not a game of this board: start afresh.
    newGameRequested = true;
    return;
  }
  boardPtr->SetScore(score);
  SortClips();
}

void BattleField::OnSettingsChanged() {
  if (boardPtr) {
    boardPtr->effectGroup = visualEffect ? 1 : 0;
    for (const auto& ball : boardPtr->cells) {
      if (!ball) continue;
      ball->ballClip->SetFrame(0, boardPtr->effectGroup);
      ball->backingClip->SetFrame(0, 0);
    }
  }
  RebuildGameSet();
}

// The player's tools.

void BattleField::OnCommand(engine::OClipControl* control) {
  if (control && control == Button(kNewGameButton)) nextGarden_ = board::kNoGarden;
  AGameWnd::OnCommand(control);
}

void BattleField::OnChildClosed(engine::OEngine* panel, int result) {
  if (host && panel && host->IsDialog(panel, Dialog::Restart) && result != 0) nextGarden_ = board::kNoGarden;
  AGameWnd::OnChildClosed(panel, result);
}

void BattleField::PlayGarden(uint32_t garden) {
  // As the New game button: a game with a score asks first.
  pendingGameKind = gameKind;
  nextGarden_ = garden;
  if (score <= 0 || !host) {
    NewGame();
  } else {
    host->ShowDialog(Dialog::Restart);
  }
}

void BattleField::RequestGarden(uint32_t garden) {
  nextGarden_ = garden;
  newGameRequested = true;
}

void BattleField::BeginTurn() {
  if (!boardPtr || paused || gameOver || DemoRunning()) return;
  if (boardPtr->State() != board::BoardState::Idle) return;
  history_.BeginTurn(*boardPtr, Counters());
  HideHint();
}

board::ScreenCounters BattleField::Counters() const {
  board::ScreenCounters counters;
  counters.shownScore = score;
  counters.turnsPlayed = turnsPlayed;
  counters.more[0] = bestCascade;
  return counters;
}

void BattleField::AfterRestore(const board::ScreenCounters& counters) {
  turnsPlayed = static_cast<int32_t>(counters.turnsPlayed);
  bestCascade = static_cast<int32_t>(counters.more[0]);
  score = boardPtr->GetScore();
  ShowScore(false);
  feedback_.Clear();
  HideHint();
  // The highlight is drawn again on the board put back.
  highlightedBoard_ = nullptr;
  boardWasIdle_ = false;
  MarkAssisted();
  SortClips();
}

bool BattleField::Undo() { return StepHistory(true); }

bool BattleField::Redo() { return StepHistory(false); }

bool BattleField::StepHistory(bool back) {
  if (!boardPtr || paused || gameOver || DemoRunning()) return false;
  board::ScreenCounters counters = Counters();
  const bool done = back ? history_.Undo(*boardPtr, counters) : history_.Redo(*boardPtr, counters);
  if (!done) return false;
  AfterRestore(counters);
  return true;
}

bool BattleField::ShowHint() {
  if (!boardPtr || paused || gameOver || DemoRunning()) return false;
  if (boardPtr->State() != board::BoardState::Idle) return false;
  HideHint();
  MarkAssisted();
  hintMs_ = kHintMs;
  const std::optional<board::Move> move = board::FindScoringTurn(*boardPtr, hintsAsked_++);
  if (!move) {
    std::unique_ptr<graphics::OBitmap> picture = OutlinedText(locale::Tr(kNoHintText), 18, 0xF4EEDC);
    if (!picture) return true;
    auto line = std::make_unique<graphics::OClip>();
    line->AddFrame(std::move(picture));
    line->SetFrame(0);
    line->stopped = true;
    line->movable = false;
    // Over the middle of the board, in front of every orb.
    const board::Geometry geometry = boardPtr->GetGeometry();
    line->x = geometry.left + (geometry.width * geometry.cellWidth - line->width) / 2;
    line->y = geometry.top + (geometry.height * geometry.cellHeight - line->height) / 2;
    line->z = -60;
    hintLine_ = AddClip(std::move(line));
    return true;
  }
  // The outline goes round the block, as if the pointer chose it, and the
  // arrow over it says which way it turns.
  const board::Geometry geometry = boardPtr->GetGeometry();
  const BlockCursor block{move->topLeft % geometry.width, move->topLeft / geometry.width};
  int x = 0;
  int y = 0;
  BlockPoint(geometry, block, x, y);
  boardPtr->OnMouseMove(x, y);
  boardPtr->UpdateOutline();
  if (hintSprite_) {
    auto arrow = std::make_unique<graphics::OClip>(*hintSprite_, 0);
    arrow->SetFrame(move->clockwise ? 0 : 1);
    arrow->stopped = true;
    arrow->movable = false;
    arrow->x = x - arrow->width / 2;
    arrow->y = y - arrow->height / 2;
    arrow->z = -60;
    hintArrow_ = AddClip(std::move(arrow));
  }
  return true;
}

void BattleField::HideHint() {
  hintMs_ = 0;
  for (graphics::OClip** clip : {&hintArrow_, &hintLine_}) {
    if (*clip) RemoveClip(*clip, true);
    *clip = nullptr;
  }
}

void BattleField::ShowGardenCaption() {
  // The demonstration's boards have numbers of their own; the caption
  // keeps the player's.
  if (captionGarden_ == gardenNumber && (gardenCaption_ || gardenNumber == board::kNoGarden)) return;
  if (gardenCaption_) RemoveClip(gardenCaption_, true);
  gardenCaption_ = nullptr;
  captionGarden_ = gardenNumber;
  if (gardenNumber == board::kNoGarden) return;
  char text[64];
  std::snprintf(text, sizeof text, locale::Tr(kGardenFormat).c_str(), gardenNumber);
  std::unique_ptr<graphics::OBitmap> picture = OutlinedText(text, 15, 0xCFE8C0);
  if (!picture) return;
  auto caption = std::make_unique<graphics::OClip>();
  caption->AddFrame(std::move(picture));
  caption->SetFrame(0);
  caption->stopped = true;
  caption->movable = false;
  // Under the board, at its right edge.
  caption->x = kGardenCaptionRight - caption->width;
  caption->y = kGardenCaptionY;
  caption->z = -5;
  caption->visible = !paused;
  gardenCaption_ = AddClip(std::move(caption));
}

}  // namespace game
