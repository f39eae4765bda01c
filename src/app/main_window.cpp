// The main window's start-up, routing, function keys and teardown.
#include "app/main_window.h"

#include "app/program_host.h"
#include "engine/framed.h"
#include "engine/host.h"
#include "game/battlefield.h"
#include "graphics/clip.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "resources/resources.h"
#include "screens/confirm.h"
#include "screens/farewell.h"
#include "screens/help.h"
#include "screens/intro.h"
#include "screens/options.h"
#include "screens/scores.h"
#include "sound/music.h"

namespace {

// Keeps one panel at a time in charge of the window: the engine's callbacks for ticks, painting
// and input are handed to currentPanel, the slot a panel is given when it is shown. OnCreate loads
// the pictures and builds the panels, and the dialogs are later placed and shown over the board
// through ShowPlaced. Closing goes through flags that OnTick polls, so a panel asking to quit is
// not destroyed inside its own handler. OnDestroy then saves the game's settings before it frees
// the panels and the pictures. The pointer below is how ProgramHost finds the window.
OMainWindow* theMainWindow = nullptr;

constexpr uint32_t kIntroBackground = 0xC8C8C8;
constexpr int kShadow = 5;  // every dialog is its frame plus the shadow strip

// The screens reach the running program through this.
app::ProgramHost& Host() {
  // One host, made on the first call, serves the intro and all the dialogs. It can be shared
  // because it holds no state of its own and looks up the main window on each call.
  static app::ProgramHost host;
  return host;
}

// The frame's size plus the shadow strip, or 0 by 0 without the frame.
void FrameSize(int frame, int& width, int& height) {
  // A clip 300 by 200 gives a dialog of 305 by 205. The clip has to be loaded by now, or the
  // dialog is built 0 by 0.
  const graphics::OClip* clip = resources::FrameClip(frame);
  width = clip ? clip->width + kShadow : 0;
  height = clip ? clip->height + kShadow : 0;
}

// Init runs on the concrete type before the dialog is handed over as a plain OEngine, so callers
// get it ready to dress and show.
template <typename Dialog>
std::unique_ptr<engine::OEngine> BuildDialog(OWindow* owner, int frame) {
  int width = 0;
  int height = 0;
  FrameSize(frame, width, height);
  auto dialog = std::make_unique<Dialog>(owner, Host(), 0, 0, width, height);
  dialog->Init();
  return dialog;
}

}  // namespace

OMainWindow* TheMainWindow() { return theMainWindow; }

OMainWindow::OMainWindow() {
  theMainWindow = this;
  engine::SetMainWindow(this);
}

OMainWindow::~OMainWindow() {
  // Cleared only while it still names this window, so a window registered later keeps its place.
  if (theMainWindow == this) theMainWindow = nullptr;
  if (engine::MainWindow() == this) engine::SetMainWindow(nullptr);
}

void OMainWindow::SetMusicEnabled(bool enabled) { resources::SetMusicEnabled(enabled); }
bool OMainWindow::MusicEnabled() const { return resources::MusicEnabled(); }

void OMainWindow::DressPanel(engine::OEngine* panel, int drawingMode, uint32_t background) {
  if (!panel) return;
  panel->backgroundColor = background;
  panel->drawingMode = drawingMode;
}

// The order matters: the game screen comes before the dialogs because their host reads its values,
// and the clips come before the dialogs because FrameSize measures them.
bool OMainWindow::OnCreate() {
  engine::SetEffectPlayer([](int effect) { resources::PlaySoundEffect(effect); });
  gameScreen = std::make_unique<game::BattleField>(this, 0, 0, 800, 600);
  gameScreen->host = this;
  intro = std::make_unique<screens::AIntroWnd>(this, Host(), 0, 0, 400, 400);
  intro->backgroundColor = kIntroBackground;

  int screenWidth = 0;
  int screenHeight = 0;
  GetScreenSize(screenWidth, screenHeight);
  // The window starts at the intro's size, centred: a 1920 by 1080 screen puts it at (760, 340).
  MoveTo((screenWidth - 400) / 2, (screenHeight - 400) / 2, 400, 400);

  currentPanel = nullptr;
  intro->drawingMode = engine::kDrawAll;
  // Shown before the clips load, so the intro is already the current panel while the rest is being
  // built.
  intro->Show(&currentPanel);
  closeConfirmed = false;

  resources::LoadBackgroundClips();
  resources::LoadButtonClips();
  resources::LoadFrameClips();

  gameScreen->Init();
  DressPanel(gameScreen.get(), engine::kDrawDirty, 0);

  helpDialog = BuildDialog<screens::AHelpDialog>(this, 0);
  gameOverDialog = BuildDialog<screens::AGameOverWnd>(this, 6);
  optionsDialog = BuildDialog<screens::AOptionsWnd>(this, 1);
  {
    // Fills the whole 800 by 600 window, so it takes no size from a frame clip and is not built by
    // BuildDialog.
    auto farewell = std::make_unique<screens::AReklamaWnd>(this, Host(), 0, 0, 800, 600);
    farewell->Init();
    advertisement = std::move(farewell);
  }
  topTenDialog = BuildDialog<screens::ATop10Wnd>(this, 2);
  restartDialog = BuildDialog<screens::ARestartWnd>(this, 7);
  clearTopTenDialog = BuildDialog<screens::AClearTop10Wnd>(this, 4);
  exitDialog = BuildDialog<screens::AExitWnd>(this, 5);
  // Its own picture is drawn to the size of the top ten's question.
  clearStatisticsDialog = BuildDialog<screens::AClearStatisticsWnd>(this, screens::kClearTopTenFrame);
  // The intro and the game screen are missing here because they got their drawing modes above. A
  // new dialog has to be added to this list and to the resets in OnDestroy.
  for (engine::OEngine* panel : {helpDialog.get(), gameOverDialog.get(), optionsDialog.get(),
                                 advertisement.get(), topTenDialog.get(), restartDialog.get(),
                                 clearTopTenDialog.get(), exitDialog.get(),
                                 clearStatisticsDialog.get()}) {
    DressPanel(panel, engine::kDrawDirty, 0);
  }

  resources::LoadSoundEffects();
  return true;
}

void OMainWindow::OnDestroy() {
  // A paused game is resumed before the save, and both need the game screen, which is freed
  // further down.
  if (gameScreen) {
    if (gameScreen->paused) gameScreen->Resume(true);
    gameScreen->SaveSettings();
  }
  // These two point at panels without owning them, so they are cleared before the panels go and
  // cannot be left dangling.
  currentPanel = nullptr;
  pressedPanel = nullptr;
  intro.reset();
  gameScreen.reset();
  gameOverDialog.reset();
  helpDialog.reset();
  exitDialog.reset();
  restartDialog.reset();
  clearTopTenDialog.reset();
  topTenDialog.reset();
  optionsDialog.reset();
  advertisement.reset();
  clearStatisticsDialog.reset();
  // The panels get their clips as plain pointers, so the clips are freed after them.
  resources::FreeButtonClips();
  resources::FreeBackgroundClips();
  resources::FreeFrameClips();
}

// Does not close the window itself but brings up the farewell screen, and a second request while
// that is showing is ignored. The null tests keep an empty slot from matching a panel that was not
// built.
void OMainWindow::OnCloseRequest() {
  if (currentPanel && currentPanel == advertisement.get()) return;
  if (currentPanel && currentPanel == gameScreen.get()) gameScreen->Close(0);
  ShowAdvertisement();
}

void OMainWindow::StopNow() {
  // As at a normal close, but without the farewell screen: OnDestroy
  // resumes a paused game and saves.
  closeConfirmed = true;
  Close();
}

void OMainWindow::OnTick(uint32_t elapsedMs) {
  // A stop request outranks everything else in the tick, and returning at once keeps a closing
  // window from ticking its panel.
  if (stopRequested || platform::StopSignalled()) {
    StopNow();
    return;
  }
  // The farewell screen sets the flag while it is still current, so closing waits until it has
  // left the slot.
  if (quitRequested && currentPanel != advertisement.get()) {
    Close();
    return;
  }
  sound::OMusic& music = resources::MusicPlayer();
  if (platform::IsForeground()) {
    // Polled on each tick, so music stopped in the background starts again by itself once the
    // window is in front, provided the switch is on.
    if (!music.IsPlayRequested() && resources::MusicEnabled()) music.Play(resources::kAnyTrack);
  } else {
    music.Stop();
  }
  if (currentPanel) currentPanel->Tick(elapsedMs);
}

void OMainWindow::OnPaint() {
  if (!currentPanel) return;
  currentPanel->RepaintBelow();
  currentPanel->RedrawAll();
}

void OMainWindow::OnMouseWheel(int x, int y, int notches) {
  if (currentPanel) currentPanel->OnMouseWheel(x, y, notches);
}

void OMainWindow::OnMouseMove(int x, int y) {
  if (currentPanel) currentPanel->OnMouseMove(x, y);
}

void OMainWindow::OnLButtonDown(int x, int y) {
  if (currentPanel) currentPanel->OnLButtonDown(x, y);
  // Recorded after the handler has run: if the press opened a dialog, that dialog is the one that
  // counts as pressed and receives the release.
  pressedPanel = currentPanel;
}

void OMainWindow::OnRButtonDown(int x, int y) {
  if (currentPanel) currentPanel->OnRButtonDown(x, y);
  pressedPanel = currentPanel;
}

void OMainWindow::OnLButtonUp(int x, int y) {
  // A release is dropped when the current panel changed after the press, for example during a
  // tick. Both buttons share pressedPanel, so the latest press of either decides.
  if (currentPanel && currentPanel == pressedPanel) currentPanel->OnLButtonUp(x, y);
}

void OMainWindow::OnRButtonUp(int x, int y) {
  if (currentPanel && currentPanel == pressedPanel) currentPanel->OnRButtonUp(x, y);
}

void OMainWindow::OnKeyDown(int key, int modifiers) {
  switch (key) {
    case platform::kKeyF1:
      // The switch goes off before the player stops; if it stayed on, OnTick could start the music
      // again.
      resources::SetMusicEnabled(false);
      resources::MusicPlayer().Stop();
      return;
    case platform::kKeyF2:
      LeaveFullScreen();
      if (gameScreen) gameScreen->fullScreen = false;
      return;
    case platform::kKeyF3:
      // The switch is left alone here, unlike F1, so the music can return when the window is in
      // front again.
      resources::MusicPlayer().Stop();
      ShowRestored(false);
      return;
    case platform::kKeyF11: ToggleFullScreen(); return;
    case platform::kKeyEnter:
      if (modifiers & platform::kModAlt) {
        ToggleFullScreen();
        return;
      }
      // Enter without Alt is an ordinary key and goes on to the panel.
      break;
    default: break;
  }
  if (currentPanel) currentPanel->OnKeyDown(key, modifiers);
}

void OMainWindow::ToggleFullScreen() {
  if (fullScreenActive) {
    LeaveFullScreen();
  } else {
    EnterFullScreen();
  }
  // The setting follows what the screen really did, so a refused switch
  // is not saved as full screen.
  if (gameScreen) gameScreen->fullScreen = fullScreenActive;
}

void OMainWindow::OnKeyUp(int key, int modifiers) {
  if (currentPanel) currentPanel->OnKeyUp(key, modifiers);
}

void OMainWindow::OnChar(int ch, int modifiers) {
  if (currentPanel) currentPanel->OnChar(ch, modifiers);
}

void OMainWindow::PlaceDialog(engine::OEngine* panel, int width, int height) {
  if (!panel) return;
  // A dialog of 305 by 205 lands at x = 280 / 2 + 60 = 200 and y = 395 / 2 = 197, rounded down.
  panel->SetBounds((kBoardCentreWidth - width) / 2 + kBoardLeft, (600 - height) / 2, width, height);
}

void OMainWindow::ShowPlaced(engine::OEngine* panel) {
  if (!panel) return;
  PlaceDialog(panel, panel->width, panel->height);
  panel->Show(&currentPanel);
}

void OMainWindow::ShowHelpDialog() { ShowPlaced(helpDialog.get()); }
void OMainWindow::ShowOptionsDialog() { ShowPlaced(optionsDialog.get()); }
void OMainWindow::ShowTopTenDialog() { ShowPlaced(topTenDialog.get()); }
void OMainWindow::ShowGameOverDialog() { ShowPlaced(gameOverDialog.get()); }
void OMainWindow::ShowClearTopTenDialog() { ShowPlaced(clearTopTenDialog.get()); }
void OMainWindow::ShowRestartDialog() { ShowPlaced(restartDialog.get()); }
void OMainWindow::ShowExitDialog() { ShowPlaced(exitDialog.get()); }
void OMainWindow::ShowClearStatisticsDialog() { ShowPlaced(clearStatisticsDialog.get()); }

namespace {

// The member that holds each dialog the game screen asks for.
std::unique_ptr<engine::OEngine> OMainWindow::*DialogSlot(game::Dialog which) {
  // Returns a pointer to the member, not to the panel, so ShowDialog and the const IsDialog can
  // share one table.
  switch (which) {
    case game::Dialog::Help: return &OMainWindow::helpDialog;
    case game::Dialog::Options: return &OMainWindow::optionsDialog;
    case game::Dialog::TopTen: return &OMainWindow::topTenDialog;
    case game::Dialog::GameOver: return &OMainWindow::gameOverDialog;
    case game::Dialog::Restart: return &OMainWindow::restartDialog;
    case game::Dialog::Exit: return &OMainWindow::exitDialog;
    // The statistics are a page of the top ten dialog, so both values lead to the same panel.
    case game::Dialog::Statistics: return &OMainWindow::topTenDialog;
  }
  return nullptr;
}

}  // namespace

bool OMainWindow::ShowDialog(game::Dialog which) {
  auto slot = DialogSlot(which);
  if (!slot || !(this->*slot)) return false;
  ShowPlaced((this->*slot).get());
  if (which == game::Dialog::Statistics) {
    // The page is picked after the dialog is shown. The slot holds a plain OEngine, hence the
    // cast.
    if (auto* topTen = dynamic_cast<screens::ATop10Wnd*>((this->*slot).get())) {
      topTen->ShowPage(screens::TopTenPage::Statistics);
    }
  }
  return true;
}

bool OMainWindow::IsDialog(const engine::OEngine* panel, game::Dialog which) const {
  auto slot = DialogSlot(which);
  // Compares identity only, so the top ten panel answers true for both TopTen and Statistics.
  return slot && panel && (this->*slot).get() == panel;
}

void OMainWindow::ShowAdvertisement() {
  if (advertisement) advertisement->Show(&currentPanel);
}
