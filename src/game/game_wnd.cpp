// The game screen's buttons, score display, pause and resume, settings and
// the routing of its buttons to the dialogs.
#include "game/game_wnd.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/controls.h"
#include "engine/window.h"
#include "graphics/clip.h"
#include "graphics/random.h"
#include "locale/catalogue.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "resources/resources.h"
#include "screens/options.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "store/notice.h"
#include "store/settings.h"
#include "text/widgets.h"

namespace game {

namespace {

using engine::OClipButton;
using engine::OClipControl;
using graphics::OClip;

// Where each button comes from and goes: button clip, place, depth and
// whether only its drawn pixels take clicks.
struct ButtonPlace {
  // Index into the buttons array, so the rows of the table below can stand in another order than
  // the enum.
  ButtonId id;
  int clip;
  int x, y, z;
  bool pixelExact;
};

// One row for each of the eleven button ids. A row that is left out gives a button that is not on
// the screen, since BuildScreen walks this table and not the enum.
constexpr ButtonPlace kButtonPlaces[] = {
    {kHomePageButton, 20, 633, 565, -1, true},  {kNewGameButton, 0, 626, 40, -15, true},
    {kOptionsButton, 21, 626, 93, -15, true},   {kTopTenButton, 1, 626, 146, -15, true},
    {kPauseButton, 6, 626, 195, -15, true},     {kOtherGamesButton, 2, 626, 491, -15, true},
    {kPostCardButton, 16, 600, 0, -10, false},  {kExitButton, 4, 765, 0, -10, false},
    {kMinimiseButton, 23, 694, 0, -10, false},  {kHelpButton, 3, 659, 0, -10, false},
    {kFullScreenButton, 17, 729, 0, -10, true},
};

// A press at this height or above starts a window drag. OnLButtonUp uses the same limit, so
// letting go of a drag inside the strip does not resume a paused game.
constexpr int kTopStrip = 10;
// Left of this x a release counts as a click on the board, which ends a pause; the buttons' column
// to the right does not.
constexpr int kBoardRight = 610;
// The pause sprites flip once more than this much time has gathered, not at exactly this value.
constexpr uint32_t kBlinkMs = 600;

constexpr int kBackgroundFrame = 9;
constexpr int kIndicatorBackground = 4;
constexpr int kPauseLeftBackground = 3;
constexpr int kPauseRightBackground = 2;

// The mark of an assisted game, in the score panel's top left corner.
constexpr char kAssistedMarkFile[] = "clp/assisted.clp";
constexpr int kAssistedMarkX = 609;
constexpr int kAssistedMarkY = 420;
constexpr double kAssistedMarkDepth = -6;
// A tick longer than this (the machine slept, the window was dragged)
// counts as this much play.
constexpr uint32_t kLongestCountedTick = 1000;

// The keys of the game's own counts in a saved game.
constexpr char kTurnsKey[] = "gameturns";
constexpr char kCascadeKey[] = "gamecascade";
constexpr char kAssistedKey[] = "gameassisted";

// A copy of a shared clip at a place; null when the list has no such clip.
std::unique_ptr<OClip> CopyOf(const OClip* source, double x, double y, double z) {
  // The null goes on into AddClip and the member that takes its result, which is why the clip
  // members are tested before use.
  if (!source) return nullptr;
  auto clip = std::make_unique<OClip>(*source, 0);
  clip->x = x;
  clip->y = y;
  clip->z = z;
  return clip;
}

}  // namespace

// Loads the settings and statistics before there are any clips. Passing true keeps LoadSettings
// from touching the score display and from asking for a new game; BuildScreen loads a second time
// with false once the display exists.
AGameWnd::AGameWnd(OWindow* owner, int x, int y, int width, int height)
    : engine::OEngine(owner, x, y, width, height) {
  // Without the per-user folder there is nowhere the settings belong: a
  // bare file name would land in the data folder, the working directory.
  const std::string folder = platform::PrefPath();
  if (folder.empty()) {
    store::Report(locale::TrUtf8(
        "warning: no per-user folder for the settings (see XDG_DATA_HOME and HOME); the game "
        "starts from the default settings and saves nothing"));
  } else {
    settingsPath = folder + store::kSettingsFileName;
    statisticsPath = folder + store::kStatisticsFileName;
  }
  AGameWnd::LoadSettings(true);
  statisticsFile.Read(statisticsPath, statistics);
}

AGameWnd::~AGameWnd() {
  // The digits live in the clip list; the display takes them out first.
  scoreDisplay.reset();
}

// The OnInit hook runs before any clip is added, so an override of it must not count on the
// buttons or the score display.
bool AGameWnd::Init() {
  OnInit();
  BuildScreen();
  return true;
}

// Adds the clips and buttons first and reads the settings last. The order matters:
// LoadSettings(false) shows the score on the display and SelectDifficultyFrame sets the
// indicator's frame, and both quietly do nothing while their clip is null. The values set at the
// top hold only until that load replaces them.
void AGameWnd::BuildScreen() {
  graphics::GameRandom().Seed(static_cast<uint32_t>(std::clock()));
  sound = true;
  playerName.clear();

  background = AddClip(CopyOf(resources::FrameClip(kBackgroundFrame), 0, 0, 10001));
  dragging = false;
  paused = false;
  difficultyIndicator = AddClip(CopyOf(resources::BackgroundClip(kIndicatorBackground), 650, 468, -5));

  for (const ButtonPlace& place : kButtonPlaces) {
    const engine::OClipButton* source = resources::ButtonClip(place.clip);
    // Cleared first, so that a button whose clip is missing stays null and the rest of the screen
    // still works.
    buttons[place.id] = nullptr;
    if (!source) continue;
    auto button = std::make_unique<OClipButton>();
    button->CopyFrom(source, 0);
    button->x = place.x;
    button->y = place.y;
    button->z = place.z;
    button->pixelExact = place.pixelExact;
    // The panel owns the button from here on; the array only keeps a plain pointer for ButtonIndex
    // and Button.
    buttons[place.id] = static_cast<OClipButton*>(AddControl(std::move(button)));
  }
  SortClips();

  scoreDisplay = std::make_unique<text::AClipNum>(this, std::filesystem::path("clp/num.clp"), score, 6,
                                                   645, 448, -3, -100);
  // Starts hidden and is shown by SetAssistedMarkVisible. If the clip cannot be loaded,
  // assistedMark_ stays null and that method returns early, so only the mark is lost and not the
  // assisted flag.
  auto mark = std::make_unique<OClip>();
  if (mark->Load(kAssistedMarkFile)) {
    mark->x = kAssistedMarkX;
    mark->y = kAssistedMarkY;
    mark->z = kAssistedMarkDepth;
    mark->visible = false;
    assistedMark_ = AddClip(std::move(mark));
  } else {
    store::WarnDataFile(kAssistedMarkFile, "an assisted game is not marked");
  }
  LoadSettings(false);
  // Has to follow LoadSettings, which may have changed the difficulty.
  SelectDifficultyFrame();
  resources::SoundPlayer().SetEnabled(sound);
}

void AGameWnd::Show(engine::OEngine** currentSlot) {
  if (OWindow* window = Window()) {
    if (fullScreen) {
      // Takes over what the window reports, so the setting follows the outcome and not the wish.
      fullScreen = window->EnterFullScreen();
    } else {
      window->LeaveFullScreen();
    }
  }
  engine::OEngine::Show(currentSlot);
}

// Does one of three things per tick: serves a wanted new game, follows a drag, or runs the clocks
// and the score. While the window is dragged neither play time nor the blinking advances. The
// panel's own Tick runs in each case.
void AGameWnd::Tick(uint32_t elapsedMs) {
  if (newGameRequested && !gameOver && !paused) {
    NewGame();
    newGameRequested = false;
  } else if (dragging) {
    if (OWindow* window = Window()) {
      // Starting from the drag point means a cursor position that is not filled in moves the
      // window by nothing. The window shifts by the cursor's distance from that point: a drag
      // begun at (100, 5) with the cursor now at (130, 9) moves it 30 right and 4 down.
      int cx = dragStartX;
      int cy = dragStartY;
      window->GetCursorPos(cx, cy);
      window->MoveTo(window->x + cx - dragStartX, window->y + cy - dragStartY, window->width,
                     window->height);
    }
  } else {
    // A tick of 5000 ms adds 1000, one of 20 ms adds 20. Time spent paused or after the game's end
    // is not counted.
    if (!paused && !gameOver) playedMs += std::min(elapsedMs, kLongestCountedTick);
    if (paused || pausedAtExit) {
      blinkMs_ += elapsedMs;
      // The excess is dropped, not carried over: with ticks of 250 ms the sprites flip at 750 ms
      // and the count starts again from 0.
      if (blinkMs_ > kBlinkMs) {
        blinkMs_ = 0;
        SetPauseSpritesVisible(true);
      }
    }
    // The first score is taken as already shown, so it does not run up. After that, code that
    // changes score needs no call of its own: the next tick that gets here sees the difference and
    // animates it.
    if (!scoreShownOnce_) {
      scoreShownOnce_ = true;
      shownScore_ = score;
    } else if (score != shownScore_) {
      ShowScore(true);
    }
  }
  engine::OEngine::Tick(elapsedMs);
}

engine::OClipControl* AGameWnd::OnMouseMove(int x, int y) { return engine::OEngine::OnMouseMove(x, y); }

// The top strip is tested before the controls, so a press there starts a drag and is not passed to
// the panel.
engine::OClipControl* AGameWnd::OnLButtonDown(int x, int y) {
  if (y <= kTopStrip && x <= 800) {
    dragStartX = x;
    dragStartY = y;
    dragging = true;
    return nullptr;
  }
  OClipControl* control = engine::OEngine::OnLButtonDown(x, y);
  if (paused && control && control == buttons[kPauseButton]) {
    // The pause button while paused deals a fresh demonstration.
    Resume(false);
    Pause(false);
    return nullptr;
  }
  return control;
}

// Ends a drag wherever the button is let go. The panel handles the release before the pause is
// looked at, and a release that resumes the game makes no click sound.
engine::OClipControl* AGameWnd::OnLButtonUp(int x, int y) {
  dragging = false;
  OClipControl* control = engine::OEngine::OnLButtonUp(x, y);
  if (paused && x < kBoardRight && y > kTopStrip) {
    Resume(true);
    return nullptr;
  }
  if (control) resources::PlaySoundEffect(resources::kClickSound);
  return control;
}

// While paused, a key first resumes the game, and F7 then does not end it; a second press is
// needed. The panel gets the key in both cases.
int AGameWnd::OnKeyDown(int key, int modifiers) {
  if (paused) {
    Resume(true);
  } else if (key == kKeyF7) {
    score = kF7Score;
    GameOver();
  }
  return engine::OEngine::OnKeyDown(key, modifiers);
}

int AGameWnd::ButtonIndex(const engine::OClipControl* control) const {
  for (int i = 0; i < kButtonCount; ++i) {
    // The null test matters: without it a null control would match the slot of a button whose clip
    // was missing.
    if (control && buttons[i] == control) return i;
  }
  return kButtonCount;
}

void AGameWnd::OnCommand(engine::OClipControl* control) {
  OWindow* window = Window();
  switch (ButtonIndex(control)) {
    case kHomePageButton: resources::OpenLink("link_manual"); break;
    case kNewGameButton:
      // Only noted here. OnChildClosed adopts it when the restart is confirmed and sets it back
      // when it is not.
      pendingGameKind = gameKind;
      // With no points there is nothing to lose, so the new game starts without asking.
      if (score <= 0) {
        NewGame();
      } else if (host) {
        host->ShowDialog(Dialog::Restart);
      }
      break;
    case kOptionsButton:
      if (host) host->ShowDialog(Dialog::Options);
      break;
    case kTopTenButton:
      if (host) host->ShowDialog(Dialog::TopTen);
      break;
    case kPauseButton: Pause(true); break;
    case kOtherGamesButton: resources::OpenLink("link_puzzles"); break;
    case kPostCardButton: WritePostCard(); break;
    case kExitButton:
      // With autosave on the window closes without a question; otherwise the Exit dialog decides
      // and OnChildClosed does the closing.
      if (autosave) {
        if (window) window->Close();
      } else if (host) {
        host->ShowDialog(Dialog::Exit);
      }
      break;
    case kMinimiseButton:
      if (window) window->ShowRestored(false);
      break;
    case kHelpButton:
      if (host) host->ShowDialog(Dialog::Help);
      break;
    case kFullScreenButton:
      if (window) {
        if (window->fullScreenActive) {
          window->LeaveFullScreen();
        } else {
          window->EnterFullScreen();
        }
        // Read back from the window, so a switch that did not happen is not remembered as done.
        fullScreen = window->fullScreenActive;
      }
      break;
    default: break;
  }
}

// Acts on a closed dialog by its kind and result. A confirmed restart only sets newGameRequested,
// and Tick deals the game later. The Options branch and a confirmed exit return early; whatever
// else closes ends in the redraw at the bottom.
void AGameWnd::OnChildClosed(engine::OEngine* panel, int result) {
  if (host && panel && host->IsDialog(panel, Dialog::Restart)) {
    if (result == 0) {
      newGameRequested = true;
      gameKind = pendingGameKind;
    } else {
      pendingGameKind = gameKind;
    }
  } else if (host && panel && host->IsDialog(panel, Dialog::Options)) {
    if (result == 0) {
      // The values are copied only when the panel really is the options window; the steps after it
      // run either way.
      if (auto* options = dynamic_cast<screens::AOptionsWnd*>(panel)) {
        difficulty = options->DifficultyChoice();
        sound = options->SoundChecked();
        visualEffect = options->EffectChoice() != 0;
        autosave = options->AutosaveChecked();
        gameSpeed = options->SpeedLevel();
      }
      resources::SoundPlayer().SetEnabled(sound);
      OnSettingsChanged();
      SelectDifficultyFrame();
      // Named with its class, so this call does not go to an override in a derived class.
      AGameWnd::SaveSettings();
      return;
    }
    return;
  } else if (host && panel && host->IsDialog(panel, Dialog::Exit) && (result == 0 || result == 2)) {
    if (OWindow* window = Window()) window->Close();
    return;
  }
  RedrawDirty();
  RedrawAll();
}

void AGameWnd::NewGame() {
  // The game left behind keeps the time it was played.
  AddPlayTimeToStatistics();
  assisted = false;
  turnsPlayed = 0;
  bestCascade = 0;
  statisticsLevel = difficulty;
  finishRecorded_ = false;
  startRecorded_ = false;
  SetAssistedMarkVisible(false);
  // Emptied before Resume(true) so that the resume restores nothing: RestoreOptions then finds no
  // keys and keeps the current values, among them a newly chosen difficulty.
  optionsSnapshot.Clear();
  if (paused) Resume(true);
  score = 0;
  ShowScore(false);
  newGameRequested = false;
  gameOver = false;
}

// Books the open play time, gathers the options from this screen and from the sound and music
// players, puts them into the settings tree and writes the tree with the score table. A game saved
// while paused comes back as pausedAtExit.
void AGameWnd::SaveSettings() {
  AddPlayTimeToStatistics();
  store::GameOptions options;
  options.autosave = autosave;
  options.sound = sound;
  options.soundVolume = resources::SoundPlayer().GetVolume();
  options.music = resources::MusicEnabled();
  options.musicVolume = resources::MusicPlayer().GetVolume();
  options.paused = paused;
  options.level = difficulty;
  options.gameSpeed = gameSpeed;
  options.score = score;
  options.gameKind = gameKind;
  options.playerName = playerName;
  options.newGameNeeded = newGameRequested;
  options.windowMode = fullScreen;
  options.effectType = visualEffect;
  options.scoresTable = scoreTable.WriteRows();
  store::StoreOptions(options, settings);
  // Reports its own failures; the game goes on either way.
  settingsFile.Write(settingsPath, settings, scoreTable);
}

// Reads the file and copies the options into the members. If the file cannot be read they keep
// their values until ApplyResetValues; if only the options are bad they are copied first and then
// partly overwritten by it.
void AGameWnd::LoadSettings(bool first) {
  store::GameOptions options;
  options.soundVolume = resources::SoundPlayer().GetVolume();
  options.musicVolume = resources::MusicPlayer().GetVolume();
  bool damaged = !settingsFile.Read(settingsPath, settings);
  if (!damaged) {
    damaged = !store::ReadOptions(settings, options);
    autosave = options.autosave;
    sound = options.sound;
    resources::SoundPlayer().SetVolume(options.soundVolume);
    resources::SetMusicEnabled(options.music);
    resources::MusicPlayer().SetVolume(options.musicVolume);
    pausedAtExit = options.paused;
    difficulty = options.level;
    gameSpeed = options.gameSpeed;
    score = options.score;
    gameKind = options.gameKind;
    newGameRequested = options.newGameNeeded;
    fullScreen = options.windowMode;
    visualEffect = options.effectType;
    playerName = options.playerName;
    scoreTable.ClearRows();
    scoreTable.ReadRows(options.scoresTable);
  }
  if (damaged) ApplyResetValues();
  if (!first) {
    if (damaged) {
      autosave = false;
      difficulty = 0;
    }
    // Without autosave there is no earlier game to go on with, so a fresh one is dealt by Tick.
    if (!autosave) newGameRequested = true;
    ShowScore(false);
  }
  // Covers the damaged case too, because the reset turns autosave off; that is why
  // ApplyResetValues leaves the score out.
  if (!autosave) score = kStartScore;
  resources::SoundPlayer().SetEnabled(sound);
}

void AGameWnd::ApplyResetValues() {
  sound = true;
  autosave = false;
  difficulty = 0;
  gameSpeed = 2;
  gameKind = 0;
  paused = false;
  pausedAtExit = false;
  optionsSnapshot.Clear();
  playerName.clear();
  scoreTable.ClearRows();
  fullScreen = false;
  resources::SetMusicEnabled(true);
}

// Takes the snapshot that RestoreOptions reads back under the same keys; a key added here needs
// its line there. Player name, full screen and visual effect are not in it, so changes to them
// outlast a pause.
void AGameWnd::RememberOptions() {
  optionsSnapshot.Clear();
  optionsSnapshot.SetInt("Sound", sound ? 1 : 0);
  optionsSnapshot.SetInt("Autosave", autosave ? 1 : 0);
  optionsSnapshot.SetInt("Level", difficulty);
  optionsSnapshot.SetInt("GameSpeed", gameSpeed);
  optionsSnapshot.SetInt("Score", score);
  optionsSnapshot.SetInt("GameKind", gameKind);
}

// Each value falls back to the current one, so an empty snapshot changes nothing.
void AGameWnd::RestoreOptions() {
  sound = optionsSnapshot.GetInt("Sound", sound ? 1 : 0) != 0;
  autosave = optionsSnapshot.GetInt("Autosave", autosave ? 1 : 0) != 0;
  difficulty = optionsSnapshot.GetInt("Level", difficulty);
  gameSpeed = optionsSnapshot.GetInt("GameSpeed", gameSpeed);
  score = optionsSnapshot.GetInt("Score", score);
  gameKind = optionsSnapshot.GetInt("GameKind", gameKind);
  ShowScore(false);
  if (bitmap) RedrawAll();
  // Drops the request that Resume(false) left, or the restored game would be replaced by a new
  // one.
  newGameRequested = false;
  OnSettingsChanged();
}

void AGameWnd::Pause(bool snapshot) {
  // A second Pause would overwrite the sprite pointers, leaving the first pair on the panel, and
  // replace the snapshot with the options in force during the pause.
  if (paused) return;
  pauseSprites[0] = AddClip(CopyOf(resources::BackgroundClip(kPauseLeftBackground), 10, 545, -1000));
  pauseSprites[1] = AddClip(CopyOf(resources::BackgroundClip(kPauseRightBackground), 355, 545, -1000));
  blinkMs_ = 0;
  if (snapshot) RememberOptions();
  paused = true;
  OnSettingsChanged();
}

// Callers check paused first. The snapshot is not emptied after use, so calling this with true on
// a running game would bring back old options and an old score.
void AGameWnd::Resume(bool restore) {
  paused = false;
  if (restore) {
    RestoreOptions();
  } else {
    newGameRequested = true;
  }
  DropPauseSprites();
  if (bitmap) RedrawAll();
  OnSettingsChanged();
}

void AGameWnd::GameOver() {
  // A game is recorded once, however often this is called before the next NewGame or
  // LoadGameRecord.
  if (!finishRecorded_) {
    finishRecorded_ = true;
    store::TFinishedGame game;
    // The level the game was dealt at, since the difficulty may have been changed in the options
    // meanwhile.
    game.level = statisticsLevel;
    game.score = score;
    game.assisted = assisted;
    game.turns = turnsPlayed;
    game.bestCascade = bestCascade;
    game.playedMs = playedMs;
    game.dailyGarden = store::IsDailyGarden(gardenNumber) ? gardenNumber : 0;
    // The time has gone into the record; left standing, it would be added again by
    // AddPlayTimeToStatistics.
    playedMs = 0;
    // A game ended before its first turn (F7) was never counted as begun.
    const bool begun = startRecorded_;
    statisticsFile.Update(statisticsPath, statistics, [game, begun](store::TStatistics& stats) {
      // Counting the start first keeps a finished game from lacking its beginning in the
      // statistics.
      if (!begun) stats.RecordStart(game.level);
      stats.RecordFinished(game);
    });
  }
  if (scoreDisplay) {
    ShowScore(false);
    scoreDisplay->SetSpinning(false);
  }
  if (bitmap) RedrawAll();
  // gameOver is set only when the dialog is up, because Tick deals no new game while it is set.
  if (host && host->ShowDialog(Dialog::GameOver)) {
    gameOver = true;
  } else {
    // Without the dialog there is nobody to start the next game.
    newGameRequested = true;
  }
}

void AGameWnd::MarkAssisted() {
  assisted = true;
  SetAssistedMarkVisible(true);
}

void AGameWnd::SetAssistedMarkVisible(bool visible) {
  // Also covers a mark that was not loaded.
  if (!assistedMark_ || assistedMark_->visible == visible) return;
  // The area is marked once with the old visibility and once with the new.
  MarkClipArea(assistedMark_);
  assistedMark_->visible = visible;
  MarkClipArea(assistedMark_);
}

void AGameWnd::OnPlayerTurnStart() {
  // A game counts as begun with its first turn, so that a board dealt at
  // start-up and left unplayed counts for nothing.
  if (!startRecorded_) {
    startRecorded_ = true;
    const int level = statisticsLevel;
    statisticsFile.Update(statisticsPath, statistics,
                          [level](store::TStatistics& stats) { stats.RecordStart(level); });
  }
  // Stops at the largest value, as going past it would overflow a signed integer.
  if (turnsPlayed < INT32_MAX) ++turnsPlayed;
}

// Keeps the highest count: turns of 2, 5 and 3 passes leave 5.
void AGameWnd::OnPlayerTurnEnd(int32_t passes) { bestCascade = std::max(bestCascade, passes); }

// Moves the open time into the statistics and sets it to 0, so calls in a row, as from
// SaveSettings and then NewGame, count it once.
void AGameWnd::AddPlayTimeToStatistics() {
  if (playedMs <= 0) return;
  const int level = statisticsLevel;
  const int64_t ms = playedMs;
  playedMs = 0;
  statisticsFile.Update(statisticsPath, statistics,
                        [level, ms](store::TStatistics& stats) { stats.AddPlayTime(level, ms); });
}

// Leaves the game in play alone: its uncounted time is still added later.
void AGameWnd::ClearStatistics() {
  statisticsFile.Update(statisticsPath, statistics, [](store::TStatistics& stats) { stats.Clear(); });
}

void AGameWnd::SaveGameRecord(store::OConfig& tree) const {
  tree.SetInt(kTurnsKey, turnsPlayed);
  tree.SetInt(kCascadeKey, bestCascade);
  tree.SetInt(kAssistedKey, assisted ? 1 : 0);
}

void AGameWnd::LoadGameRecord(store::OConfig& tree) {
  // Negative counts from the file become 0, so -3 reads as 0.
  turnsPlayed = std::max(tree.GetInt(kTurnsKey, 0), 0);
  bestCascade = std::max(tree.GetInt(kCascadeKey, 0), 0);
  // Once helped, always helped: only a plain 0 (or none) is unassisted.
  assisted = tree.GetInt(kAssistedKey, 0) != 0;
  SetAssistedMarkVisible(assisted);
  // The difficulty must already be that of the loaded game when this runs.
  statisticsLevel = difficulty;
  finishRecorded_ = false;
  // A game with turns behind it was counted as begun when it was first played, so going on with it
  // does not count it again.
  startRecorded_ = turnsPlayed > 0;
}

// Not padded: kind 1 at difficulty 2 gives "102", kind 0 at difficulty 2 gives "2".
std::string AGameWnd::CategoryCode() const { return std::to_string(gameKind * 100 + difficulty); }

void AGameWnd::ShowScore(bool animate) {
  // Remembered even without a display, so Tick does not ask for the same score again.
  shownScore_ = score;
  scoreShownOnce_ = true;
  if (scoreDisplay) scoreDisplay->SetValue(score, animate);
}

void AGameWnd::SelectDifficultyFrame() {
  if (difficultyIndicator) difficultyIndicator->SetFrame(difficulty);
}

void AGameWnd::SetPauseSpritesVisible(bool toggle) {
  for (graphics::OClip* sprite : pauseSprites) {
    if (sprite && toggle) SetClipVisible(sprite, !sprite->visible);
  }
}

void AGameWnd::DropPauseSprites() {
  // Taken by reference so that the slots themselves become null; the blinking skips null slots.
  for (graphics::OClip*& sprite : pauseSprites) {
    if (sprite) RemoveClip(sprite, true);
    sprite = nullptr;
  }
}

// The screen as it stands, on a cream card with a caption, written to the
// player's pictures folder and opened.
void AGameWnd::WritePostCard() {
  if (!bitmap || !bitmap->HasPixels()) return;
  const std::string folder = platform::PicturesFolder();
  if (folder.empty()) return;
  constexpr int kMargin = 24;
  constexpr int kCaption = 56;
  // A screen of 800x600 gives a card of 848x704: a margin of 24 on each side and 56 more below for
  // the caption.
  const int w = bitmap->Width() + 2 * kMargin;
  const int h = bitmap->Height() + 2 * kMargin + kCaption;
  graphics::OBitmap card;
  if (!card.Create(w, h, 0xF4EEDC)) return;
  card.Blit(bitmap.get(), kMargin, kMargin);
  graphics::TextStyle& style = graphics::CurrentTextStyle();
  // The style is shared by whoever draws text, so it is saved here and put back after the caption.
  // A return added in between would leave later texts in the card's style.
  const graphics::TextStyle saved = style;
  style.textColor = 0x3C5A46;
  style.backColor = 0xF4EEDC;
  style.flags = graphics::kTextItalic;
  style.pointSize = 16;
  std::snprintf(style.faceName, sizeof style.faceName, "%s", "Times new roman");
  // The garden's number lets whoever gets the card play the same board.
  char caption[256];
  // 0 means the garden is unknown, and the caption then leaves the number out.
  if (gardenNumber != 0) {
    std::snprintf(caption, sizeof caption, locale::Tr("Greetings from Vernalia: %s points in garden %u").c_str(),
                  std::to_string(score).c_str(), static_cast<unsigned>(gardenNumber));
  } else {
    std::snprintf(caption, sizeof caption, locale::Tr("Greetings from Vernalia: %s points").c_str(),
                  std::to_string(score).c_str());
  }
  // 14 pixels below the picture's lower edge, so at y 638 under a picture 600 high.
  card.DrawText(caption, kMargin, bitmap->Height() + kMargin + 14);
  style = saved;

  // Row by row without padding, which is why the width is also passed to WritePng as the row
  // length.
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int yy = 0; yy < h; ++yy) {
    for (int xx = 0; xx < w; ++xx) {
      pixels[static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx)] =
          static_cast<uint32_t>(card.PixelAt(xx, yy));
    }
  }
  const std::time_t now = std::time(nullptr);
  // Stays "card" when the local time cannot be had, so the file still gets a name.
  char stamp[32] = "card";
  if (const std::tm* local = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
  const std::string path = folder + "vernalia-postcard-" + stamp + ".png";
  if (!platform::WritePng(path, pixels.data(), w, w, h)) return;
  std::string address = "file://";
  for (char c : path) {
    // A URL cannot hold a plain space: "My Pictures" becomes "My%20Pictures".
    if (c == ' ') {
      address += "%20";
    } else {
      address += c;
    }
  }
  platform::OpenUrl(address.c_str());
}

}  // namespace game
