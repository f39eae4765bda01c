// Shared set-up of the screen tests: a ScreenHost stand-in that records
// what the dialogs ask of the program, shared clips either from the real
// data tree of the build or made here at the sizes the art is drawn to,
// and a screen panel underneath that records the results of the dialogs
// shown over it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data_tree.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/host.h"
#include "graphics/clip_writer.h"
#include "engine/panel_fixtures.h"
#include "screens/host.h"
#include "store/scores.h"
#include "store/statistics.h"

namespace screen_test {

namespace fs = std::filesystem;
using graphics::OClip;

// The data tree of this build or the one VERNALIA_TEST_DATA_DIR names,
// when it has the shared clips.
inline fs::path RealDataDir() {
  const fs::path dir = test_data::DataTree();
  std::error_code error;
  if (!dir.empty() && fs::exists(dir / "clp" / "jp0.clp", error) &&
      fs::exists(dir / "clp" / "but24.clp", error)) {
    return dir;
  }
  return {};
}

inline fs::path TestTmp(const std::string& name) {
  const char* base = std::getenv("VERNALIA_TEST_TMP");
  fs::path dir = fs::path(base ? base : fs::temp_directory_path().string()) / name;
  fs::create_directories(dir);
  return dir;
}

// A button-like clip of three solid sequences (or `sequences` of them).
inline graphics::ClipDescription Solid(int width, int height, graphics::Color color,
                                       int sequences = 3, int frames = 1) {
  std::vector<std::vector<graphics::Color>> colors(sequences,
                                                   std::vector<graphics::Color>(frames, color));
  return panel_test::SolidClip(width, height, colors);
}

class FakeHost : public screens::ScreenHost {
 public:
  // Clips at the sizes the art is drawn to: buttons 100 x 40 (OK, Cancel,
  // Clear 120), check boxes 24 and radio boxes 28, frames as the dialogs
  // use them.
  void MakeClips() {
    const int buttonSize[25][2] = {
        {160, 46}, {160, 46}, {160, 26}, {32, 30}, {32, 30}, {300, 44}, {160, 46}, {24, 24},
        {20, 20},  {20, 20},  {8, 8},    {8, 8},   {100, 40}, {100, 40}, {120, 40}, {20, 40},
        {56, 30},  {32, 30},  {24, 24},  {20, 260}, {160, 32}, {160, 46}, {100, 40}, {32, 30},
        {28, 28}};
    for (int n = 0; n < 25; ++n) {
      const bool check = n == 7 || n == 18 || n == 24;
      buttons.push_back(panel_test::LoadClip<engine::OClipButton>(
          Solid(buttonSize[n][0], buttonSize[n][1], 0x204020 + n, check ? 2 : 3)));
    }
    const int backgroundSize[5][3] = {{360, 110, 1}, {380, 44, 2}, {240, 48, 1}, {330, 48, 1},
                                      {140, 20, 3}};
    for (const auto& size : backgroundSize) {
      backgrounds.push_back(panel_test::LoadClip(Solid(size[0], size[1], 0x103010, 1, size[2])));
    }
    const int frameSize[10][2] = {{560, 470}, {440, 520}, {410, 430}, {8, 8},     {360, 200},
                                  {360, 200}, {420, 380}, {360, 200}, {8, 8},     {800, 600}};
    for (const auto& size : frameSize) {
      frames.push_back(panel_test::LoadClip(Solid(size[0], size[1], 0x0A2A14, 1)));
    }
  }

  // The shared lists from the data tree at `dir`.
  bool LoadClips(const fs::path& dir) {
    auto load = [&](auto& list, const char* pattern, int count, bool button) {
      for (int n = 0; n < count; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, n);
        std::unique_ptr<OClip> clip;
        if (button) {
          clip = std::make_unique<engine::OClipButton>();
        } else {
          clip = std::make_unique<OClip>();
        }
        if (!clip->Load(dir / name)) return false;
        list.push_back(std::move(clip));
      }
      return true;
    };
    return load(backgrounds, "clp/bg%d.clp", 5, false) &&
           load(buttons, "clp/but%d.clp", 25, true) && load(frames, "clp/jp%d.clp", 10, false);
  }

  const OClip* ButtonClip(int n) const override { return At(buttons, n); }
  const OClip* BackgroundClip(int n) const override { return At(backgrounds, n); }
  const OClip* FrameClip(int n) const override { return At(frames, n); }

  engine::OEngine** CurrentSlot() override { return &current; }
  engine::OEngine* GameScreen() override { return gameScreen; }
  void ShowTopTenDialog() override { Show(topTen, topTenShown); }
  void ShowClearTopTenDialog() override { Show(clearTopTen, clearTopTenShown); }
  void ShowRestartDialog() override { Show(restart, restartShown); }
  void LoadMusicList() override { ++musicListsLoaded; }
  void RequestQuit() override { quitRequested = true; }
  void FatalError(const std::string& message) override { fatalErrors.push_back(message); }

  int Score() const override { return score; }
  int GameKind() const override { return gameKind; }
  int Difficulty() const override { return difficulty; }
  int GameSpeed() const override { return gameSpeed; }
  bool SoundSetting() const override { return soundSetting; }
  bool Autosave() const override { return autosave; }
  bool VisualEffect() const override { return visualEffect; }
  std::string PlayerName() const override { return playerName; }
  void SetPlayerName(const std::string& name) override { playerName = name; }
  store::TScoresTable& Scores() override { return scores; }
  void SaveSettings() override { ++settingsSaved; }
  void SetNewGameRequest(bool request) override { newGameRequested = request; }
  void SetGameOver(bool over) override { gameOver = over; }
  bool GameAssisted() const override { return assisted; }
  uint32_t GardenNumber() const override { return garden; }
  store::TStatistics& Statistics() override { return statistics; }
  void ClearStatistics() override {
    statistics.Clear();
    ++statisticsCleared;
  }
  void ShowClearStatisticsDialog() override { Show(clearStatistics, clearStatisticsShown); }

  bool EffectsEnabled() const override { return effectsEnabled; }
  void SetEffectsEnabled(bool enabled) override { effectsEnabled = enabled; }
  int EffectVolume() const override { return effectVolume; }
  void SetEffectVolume(int volume) override { effectVolume = volume; }
  bool MusicEnabled() const override { return musicEnabled; }
  void SetMusicEnabled(bool enabled) override { musicEnabled = enabled; }
  int MusicVolume() const override { return musicVolume; }
  void SetMusicVolume(int volume) override { musicVolume = volume; }
  void PlayMusic() override { musicPlaying = true; }
  void StopMusic() override { musicPlaying = false; }

  void OpenLink(const std::string& key) override { links.push_back(key); }

  // Where the dialogs are shown: centred over the board, as the main window
  // places them.
  static void Place(engine::OEngine* panel) {
    panel->SetBounds((585 - panel->width) / 2 + 60, (600 - panel->height) / 2, panel->width,
                     panel->height);
  }

  std::vector<std::unique_ptr<OClip>> buttons, backgrounds, frames;
  engine::OEngine* current = nullptr;
  engine::OEngine* gameScreen = nullptr;
  engine::OEngine* topTen = nullptr;
  engine::OEngine* clearTopTen = nullptr;
  engine::OEngine* restart = nullptr;
  engine::OEngine* clearStatistics = nullptr;
  int topTenShown = 0, clearTopTenShown = 0, restartShown = 0, clearStatisticsShown = 0;
  int musicListsLoaded = 0;
  int settingsSaved = 0;
  bool quitRequested = false;
  std::vector<std::string> fatalErrors;
  std::vector<std::string> links;

  int score = 0, gameKind = 0, difficulty = 0, gameSpeed = 3;
  bool soundSetting = true, autosave = false, visualEffect = true;
  std::string playerName;
  store::TScoresTable scores;
  bool newGameRequested = false, gameOver = true;
  bool assisted = false;
  uint32_t garden = 0;
  store::TStatistics statistics;
  int statisticsCleared = 0;
  bool effectsEnabled = true, musicEnabled = true, musicPlaying = true;
  int effectVolume = 0x8000, musicVolume = 0x8000;

 private:
  static const OClip* At(const std::vector<std::unique_ptr<OClip>>& list, int n) {
    return n >= 0 && n < static_cast<int>(list.size()) ? list[n].get() : nullptr;
  }
  void Show(engine::OEngine* panel, int& count) {
    ++count;
    if (!panel) return;
    Place(panel);
    panel->Show(&current);
  }
};

// Runs the test inside `dir` (the dialogs read their own files by relative
// paths) and goes back afterwards.
class InDir {
 public:
  explicit InDir(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
  ~InDir() { fs::current_path(previous_); }
  InDir(const InDir&) = delete;
  InDir& operator=(const InDir&) = delete;

 private:
  fs::path previous_;
};

// Writes a clip file; the test fails when it cannot.
inline void WriteClip(const fs::path& path, const graphics::ClipDescription& description) {
  fs::create_directories(path.parent_path());
  std::string error;
  ASSERT_TRUE(graphics::WriteClipFile(path, description, &error)) << error;
}

// The panel the dialogs are shown over; it keeps the results they closed
// with.
class Underneath : public engine::OEngine {
 public:
  using OEngine::OEngine;
  void OnChildClosed(engine::OEngine* panel, int result) override {
    closed.push_back({panel, result});
  }
  struct Closed {
    engine::OEngine* panel;
    int result;
  };
  std::vector<Closed> closed;
};

class ScreenTest : public panel_test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    engine::SetEffectPlayer([this](int effect) { effects.push_back(effect); });
    host.MakeClips();
    screen = std::make_unique<Underneath>(&window, 0, 0, 800, 600);
    screen->AddClip(panel_test::SolidClip(800, 600, 0x305030));
    screen->Show(&host.current);
  }
  void TearDown() override {
    engine::SetEffectPlayer(nullptr);
    PanelTest::TearDown();
  }

  // A dialog built, set up and shown as the main window does it.
  template <class T>
  std::unique_ptr<T> Build(int frameIndex) {
    const OClip* frame = host.FrameClip(frameIndex);
    auto dialog = std::make_unique<T>(&window, host, 0, 0, frame->width + 5, frame->height + 5);
    dialog->Init();
    dialog->backgroundColor = 0;
    dialog->drawingMode = engine::kDrawDirty;
    return dialog;
  }
  void ShowOver(engine::OEngine* dialog) {
    FakeHost::Place(dialog);
    dialog->Show(&host.current);
  }

  // Press and release in the middle of a control of the current panel.
  void Click(const engine::OClipControl* control) {
    ASSERT_NE(control, nullptr);
    engine::OEngine* panel = host.current;
    const int x = panel->x + static_cast<int>(control->x) + control->width / 2;
    const int y = panel->y + static_cast<int>(control->y) + control->height / 2;
    panel->OnLButtonDown(x, y);
    // As the main window routes it: the release goes only to the panel that
    // got the press, if it is still on top.
    if (host.current == panel) panel->OnLButtonUp(x, y);
  }
  void Key(int key) { host.current->OnKeyDown(key, 0); }
  void Type(const std::string& text) {
    for (char ch : text) host.current->OnChar(static_cast<unsigned char>(ch), 0);
  }

  FakeHost host;
  std::unique_ptr<Underneath> screen;
  std::vector<int> effects;
};

}  // namespace screen_test
