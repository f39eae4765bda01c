// Every screen and dialog of the whole game, opened in every language the
// game speaks with the pictures of that language: each control (its hit
// rectangle and every picture of its states) lies inside its dialog's frame
// and inside the window, no two controls meet, and the texts the game
// writes itself (names, scores, the statistics, the garden lines, the help,
// the version line) lie inside their boxes, clear of the controls, and show
// in the window uncovered. A translated button drawn wider than the room
// its dialog gives it fails here, named by language, screen and part.
// Skipped without a data tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "case_names.h"
#include "engine/framed.h"
#include "game/battlefield.h"
#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "locale/catalogue.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "screens/farewell.h"
#include "screens/help.h"
#include "screens/intro.h"
#include "screens/options.h"
#include "screens/scores.h"
#include "store/statistics.h"
#include "text/scroll_text.h"
#include "text/text_box.h"
#include "text/widgets.h"
#include "whole_game.h"

namespace {

struct Language {
  std::string name;  // the case's name
  std::string code;  // as --language takes it; empty for English
};

const Language kLanguages[] = {
    {"en", ""}, {"de", "de"}, {"fr", "fr"}, {"es", "es"}, {"pt_BR", "pt_BR"},
};

// Both edges included, as a control's hit test counts them.
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;

  bool Empty() const { return right < left; }
  void Add(const Box& b) {
    if (b.Empty()) return;
    left = std::min(left, b.left);
    top = std::min(top, b.top);
    right = std::max(right, b.right);
    bottom = std::max(bottom, b.bottom);
  }
};

std::string Describe(const Box& b) {
  std::ostringstream out;
  out << "(" << b.left << "," << b.top << " to " << b.right << "," << b.bottom << ")";
  return out.str();
}

bool Meet(const Box& a, const Box& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Every picture of every state of the clip, wherever it is drawn.
std::vector<const graphics::OBitmap*> Pictures(const graphics::OClip& clip) {
  std::vector<const graphics::OBitmap*> out;
  for (const auto& frame : clip.frames) out.push_back(frame.get());
  for (const auto& sequence : clip.sequences) {
    for (const auto& frame : sequence->frames) out.push_back(frame.get());
  }
  return out;
}

// What a clip covers on its panel: its rectangle (a control's hit box takes
// both edges) and every picture any state of it draws, at its offset.
Box ClipBox(const graphics::OClip& clip, bool hitEdges) {
  Box box;
  const int x = static_cast<int>(clip.x);
  const int y = static_cast<int>(clip.y);
  const int edge = hitEdges ? 0 : 1;
  box.Add({x, y, x + clip.width - edge, y + clip.height - edge});
  for (const graphics::OBitmap* picture : Pictures(clip)) {
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) continue;
    const int px = x + picture->xOffset;
    const int py = y + picture->yOffset;
    box.Add({px, py, px + picture->Width() - 1, py + picture->Height() - 1});
  }
  return box;
}

// What the player sees of a picture: its pixels that are not its key, in
// any state, on the panel.
Box InkBox(const graphics::OClip& clip, const std::vector<const graphics::OBitmap*>& pictures) {
  Box box;
  for (const graphics::OBitmap* picture : pictures) {
    if (!picture) continue;
    const int px = static_cast<int>(clip.x) + picture->xOffset;
    const int py = static_cast<int>(clip.y) + picture->yOffset;
    for (int y = 0; y < picture->Height(); ++y) {
      for (int x = 0; x < picture->Width(); ++x) {
        if (picture->PixelAt(x, y) != picture->colorKey) box.Add({px + x, py + y, px + x, py + y});
      }
    }
  }
  return box;
}

// One thing checked on a screen.
struct Part {
  std::string name;
  const graphics::OClip* clip = nullptr;
  Box box;
  int group = -1;  // parts of one group (a level bar's boxes) may meet
  const text::AScrollText* text = nullptr;  // a text the game writes
  bool wholeLines = true;  // the text's lines must fit the box's width
};

class TranslatedLayout : public whole_game::Test<testing::TestWithParam<Language>> {
 protected:
  TranslatedLayout()
      : Test({.homePrefix = "translated_layout_", .removeHome = true, .open = false}) {}

  void SetUp() override {
    Test::SetUp();
    if (!Started()) return;
    // The working directory is the data tree.
    ASSERT_TRUE(locale::UseLanguage(".", GetParam().code)) << "no catalogue for " << GetParam().name;
    Open();
  }

  void TearDown() override {
    Test::TearDown();
    locale::UseLanguage(".", "");
  }

  std::string HomeName() const override { return GetParam().name; }

  // The controls of the current panel, named where the screen names them.
  std::vector<Part> Controls(const std::map<const engine::OClipControl*, std::string>& names,
                             const std::map<const engine::OClipControl*, int>& groups = {}) {
    std::vector<Part> parts;
    const engine::OEngine* panel = window_->currentPanel;
    int index = 0;
    for (const engine::OClipControl* control : panel->controls) {
      ++index;
      if (!control->visible) continue;
      Part part;
      const auto named = names.find(control);
      part.name = named != names.end() ? named->second : "control " + std::to_string(index);
      part.clip = control;
      part.box = ClipBox(*control, true);
      const auto group = groups.find(control);
      if (group != groups.end()) part.group = group->second;
      parts.push_back(part);
    }
    return parts;
  }

  static Part Text(const std::string& name, const text::AScrollText* text, bool wholeLines = true) {
    Part part;
    part.name = name;
    part.clip = text;
    part.text = text;
    part.wholeLines = wholeLines;
    // The box may run on past its frame below the words (a line's room):
    // what must stay inside is what the text draws.
    part.box = InkBox(*text, {text->TextBitmap()});
    return part;
  }

  static Part Picture(const std::string& name, const graphics::OClip* clip) {
    Part part;
    part.name = name;
    part.clip = clip;
    part.box = InkBox(*clip, Pictures(*clip));
    return part;
  }

  // Checks the parts of the current panel, `screen` naming it in every
  // failure. A framed dialog's frame is its panel less the shadow.
  void Check(const std::string& screen, const std::vector<Part>& parts) {
    Ticks(3);
    platform::Present();
    engine::OEngine* panel = window_->currentPanel;
    ASSERT_NE(panel, nullptr);
    const std::string where = GetParam().name + ", " + screen + ": ";
    const bool framed = dynamic_cast<engine::AFramedWnd*>(panel) != nullptr;
    const int shadow = framed ? engine::AFramedWnd::kShadow : 0;
    const Box frame{0, 0, panel->width - shadow, panel->height - shadow};
    const platform::Picture picture = headless::Picture();
    const Box window{0, 0, picture.width - 1, picture.height - 1};
    EXPECT_FALSE(parts.empty()) << where << "nothing to check";

    for (size_t i = 0; i < parts.size(); ++i) {
      const Part& a = parts[i];
      const bool inside = a.box.left >= frame.left && a.box.top >= frame.top && a.box.right <= frame.right &&
                          a.box.bottom <= frame.bottom;
      EXPECT_TRUE(inside) << where << a.name << " " << Describe(a.box) << " leaves the frame " << Describe(frame);
      const Box onWindow{panel->x + a.box.left, panel->y + a.box.top, panel->x + a.box.right,
                         panel->y + a.box.bottom};
      const bool inWindow = onWindow.left >= window.left && onWindow.top >= window.top &&
                            onWindow.right <= window.right && onWindow.bottom <= window.bottom;
      EXPECT_TRUE(inWindow) << where << a.name << " " << Describe(onWindow) << " leaves the window "
                            << Describe(window);
      for (size_t j = i + 1; j < parts.size(); ++j) {
        const Part& b = parts[j];
        if (a.group >= 0 && a.group == b.group) continue;
        EXPECT_FALSE(Meet(a.box, b.box)) << where << a.name << " " << Describe(a.box) << " and " << b.name << " "
                                         << Describe(b.box) << " meet";
      }
      if (a.text) CheckText(where, *panel, a);
    }
    if (const char* dir = std::getenv("VERNALIA_SCREENSHOTS")) {
      headless::SavePng(std::string(dir) + "/" + GetParam().name + "-" + screen + ".png");
    }
  }

  // A written text fits its box: no line wider than the box (the last
  // glyph's shadow counted), and the window shows the text's own pixels
  // where it has ink, so nothing is drawn over it.
  void CheckText(const std::string& where, const engine::OEngine& panel, const Part& part) {
    auto* text = const_cast<text::AScrollText*>(part.text);
    if (part.wholeLines) {
      const int space = text->SpaceWidth(text->PrimaryStyle());
      for (const auto& line : text->Lines()) {
        if (line->words.empty()) continue;
        const int inked = line->indent + line->width - space;
        EXPECT_LE(inked, text->BoxWidth())
            << where << part.name << ": a line " << inked << " pixels wide in a box of " << text->BoxWidth();
      }
    }
    const graphics::OBitmap* bitmap = text->TextBitmap();
    ASSERT_NE(bitmap, nullptr) << where << part.name;
    int covered = 0;
    int inked = 0;
    for (int y = 0; y < bitmap->Height(); ++y) {
      for (int x = 0; x < bitmap->Width(); ++x) {
        const graphics::Color c = bitmap->PixelAt(x, y);
        if (c == bitmap->colorKey) continue;
        ++inked;
        const int wx = panel.x + static_cast<int>(text->x) + x;
        const int wy = panel.y + static_cast<int>(text->y) + y;
        if ((headless::PixelAt(wx, wy) & 0xFFFFFF) != (c & 0xFFFFFF)) ++covered;
      }
    }
    EXPECT_GT(inked, 0) << where << part.name << " writes nothing";
    EXPECT_EQ(covered, 0) << where << part.name << ": " << covered << " of its " << inked
                          << " pixels are drawn over in the window";
  }

  // Finished games of every difficulty, with figures as wide as a keen
  // player's, and three daily gardens.
  void FillStatistics() {
    store::TStatistics& stats = Screen().statistics;
    for (int level = 0; level < 3; ++level) {
      store::TLevelStatistics& s = stats.levels[level];
      s.started = 1234;
      s.finished = 1200;
      s.assistedFinished = 34;
      s.bestScore = 888888;
      s.scoreSum = static_cast<int64_t>(s.finished) * 456789;
      s.bestCascade = 12;
      s.longestGame = 1999;
      s.playedMs = int64_t{999} * 3600000 + 59 * 60000;
      s.daily[20261214] = 123456;
      s.daily[20261215] = 234567;
      s.daily[20261216] = 345678;
    }
  }

  // Named parts of the dialogs with an OK and a Cancel.
  std::map<const engine::OClipControl*, std::string> OkCancel() {
    std::map<const engine::OClipControl*, std::string> names;
    if (auto* dialog = dynamic_cast<engine::AFramedWnd*>(window_->currentPanel)) {
      if (dialog->OkControl()) names[dialog->OkControl()] = "OK";
      if (dialog->CancelControl()) names[dialog->CancelControl()] = "Cancel";
    }
    return names;
  }

  void CheckQuestion(const std::string& screen, void (OMainWindow::*show)(), engine::OEngine* dialog) {
    (window_.get()->*show)();
    ASSERT_EQ(window_->currentPanel, dialog) << GetParam().name << ", " << screen << " did not open";
    Check(screen, Controls(OkCancel()));
    dialog->Close(1);
  }
};

TEST_P(TranslatedLayout, EveryScreenKeepsItsPartsInsideAndApart) {
  if (!Started()) return;
  using namespace screens;

  // The intro: its picture and the version line written on it.
  auto* intro = dynamic_cast<AIntroWnd*>(window_->currentPanel);
  ASSERT_NE(intro, nullptr);
  ASSERT_NE(intro->Version(), nullptr);
  {
    std::vector<Part> parts{Text("the version line", intro->Version())};
    Check("intro", parts);
    ASSERT_NE(intro->Picture(), nullptr);
    const Box picture = ClipBox(*intro->Picture(), false);
    const Box version = parts[0].box;
    EXPECT_TRUE(version.left >= picture.left && version.right <= picture.right && version.top >= picture.top &&
                version.bottom <= picture.bottom)
        << GetParam().name << ", intro: the version line " << Describe(version) << " leaves the picture "
        << Describe(picture);
  }
  window_->OnKeyDown(platform::kKeySpace, 0);
  Ticks(5);
  ASSERT_EQ(window_->currentPanel, window_->gameScreen.get());

  // The game screen, with the garden's caption under the board.
  game::BattleField& screen = Screen();
  screen.RequestGarden(4242);
  for (int i = 0; i < 3000 && !(screen.Board() && screen.GardenCaption() && !screen.newGameRequested &&
                                screen.Board()->State() == board::BoardState::Idle);
       ++i) {
    Ticks(1);
  }
  ASSERT_NE(screen.GardenCaption(), nullptr);
  const char* kButtonNames[game::kButtonCount] = {"New game", "Options",    "Top ten",   "Pause",
                                                  "Help",     "Exit",       "Minimise",  "Full screen",
                                                  "Home page", "Other games", "Post card"};
  std::map<const engine::OClipControl*, std::string> gameNames;
  for (int id = 0; id < game::kButtonCount; ++id) {
    gameNames[screen.Button(static_cast<game::ButtonId>(id))] = kButtonNames[id];
  }
  {
    std::vector<Part> parts = Controls(gameNames);
    parts.push_back(Picture("the garden's caption", screen.GardenCaption()));
    Check("game screen", parts);
  }

  // Paused, with the demonstration playing under the pause's pictures.
  window_->OnKeyDown(platform::kKeyP, 0);
  Ticks(60);
  ASSERT_TRUE(screen.paused);
  // The pause's pictures blink: looked at just after they come back.
  ASSERT_NE(screen.pauseSprites[0], nullptr);
  for (const bool shown : {false, true}) {
    for (int i = 0; i < 100 && screen.pauseSprites[0]->visible != shown; ++i) Ticks(1);
  }
  EXPECT_TRUE(screen.DemoRunning()) << GetParam().name << ": the pause plays no demonstration";
  {
    std::vector<Part> parts = Controls(gameNames);
    for (size_t i = 0; i < screen.pauseSprites.size(); ++i) {
      if (screen.pauseSprites[i]) parts.push_back(Picture("pause picture " + std::to_string(i), screen.pauseSprites[i]));
    }
    if (screen.GardenCaption() && screen.GardenCaption()->visible) {
      parts.push_back(Picture("the garden's caption", screen.GardenCaption()));
    }
    Check("pause", parts);
  }
  window_->OnKeyDown(platform::kKeyP, 0);
  Ticks(5);
  ASSERT_FALSE(screen.paused);
  ASSERT_NE(screen.GardenCaption(), nullptr);
  EXPECT_TRUE(screen.GardenCaption()->visible) << GetParam().name << ": the caption stays away after the pause";

  // Options.
  window_->ShowOptionsDialog();
  auto* options = dynamic_cast<AOptionsWnd*>(window_->currentPanel);
  ASSERT_NE(options, nullptr);
  {
    auto names = OkCancel();
    std::map<const engine::OClipControl*, int> groups;
    names[options->SoundBox()] = "Sound";
    names[options->MusicBox()] = "Music";
    names[options->AutosaveBox()] = "Autosave";
    const std::vector<std::pair<std::string, const text::AProgressBar*>> bars = {
        {"game speed", options->SpeedBar()},
        {"effect volume", options->EffectVolumeBar()},
        {"music volume", options->MusicVolumeBar()}};
    for (size_t b = 0; b < bars.size(); ++b) {
      int box = 0;
      for (const engine::OClipCheckBox* c : bars[b].second->Boxes()) {
        names[c] = bars[b].first + " box " + std::to_string(++box);
        groups[c] = static_cast<int>(b);
      }
    }
    const char* kDifficulties[] = {"novice", "expert", "master"};
    int d = 0;
    for (const engine::OClipCheckBox* c : options->DifficultyGroup()->Boxes()) {
      names[c] = d < 3 ? kDifficulties[d] : "difficulty " + std::to_string(d);
      ++d;
    }
    int e = 0;
    for (const engine::OClipCheckBox* c : options->EffectGroup()->Boxes()) {
      names[c] = e == 0 ? "calm balls" : "lively balls";
      ++e;
    }
    Check("options", Controls(names, groups));
  }
  options->Close(1);

  // The top ten, both pages.
  FillStatistics();
  const char* kNames[] = {"Anonymous",        "\xC9milie Gu\xE9rin", "J\xFCrgen M\xFCller", "Jo\xE3o",
                          "Mar\xED""a Pe\xF1""a", "Fran\xE7oise",       "Bj\xF6rn",            "Zo\xEB",
                          "Ana Concei\xE7\xE3o", "Tester"};
  for (int i = 0; i < 10; ++i) {
    screen.scoreTable.AddRow("15-12-2026\t" + std::string(kNames[i]) + "\t0\t" + std::to_string(999999 - 11111 * i));
  }
  window_->ShowTopTenDialog();
  auto* topTen = dynamic_cast<ATop10Wnd*>(window_->currentPanel);
  ASSERT_NE(topTen, nullptr);
  auto topTenNames = OkCancel();
  topTenNames[topTen->ClearButton()] = "Clear";
  if (topTen->StatisticsButton()) topTenNames[topTen->StatisticsButton()] = "Statistics";
  if (topTen->ScoresButton()) topTenNames[topTen->ScoresButton()] = "Top ten";
  {
    std::vector<Part> parts = Controls(topTenNames);
    for (int row = 0; row < kTopTenRows; ++row) {
      parts.push_back(Text("name " + std::to_string(row + 1), topTen->NameText(row)));
      parts.push_back(Text("score " + std::to_string(row + 1), topTen->ScoreText(row)));
    }
    Check("top ten", parts);
  }
  topTen->ShowPage(TopTenPage::Statistics);
  {
    std::vector<Part> parts = Controls(topTenNames);
    for (int row = 0; row < kStatisticRows; ++row) {
      for (int level = 0; level < 3; ++level) {
        parts.push_back(Text("statistic " + std::to_string(row) + "/" + std::to_string(level),
                             topTen->StatisticText(row, level)));
      }
    }
    for (int row = 0; row < kDailyRows; ++row) {
      parts.push_back(Text("daily date " + std::to_string(row), topTen->DailyDateText(row)));
      for (int level = 0; level < 3; ++level) {
        parts.push_back(Text("daily best " + std::to_string(row) + "/" + std::to_string(level),
                             topTen->DailyText(row, level)));
      }
    }
    Check("statistics", parts);
  }
  topTen->Close(0);

  // Game over, with and without the name entry.
  for (const bool withName : {true, false}) {
    screen.score = withName ? game::kF7Score : 0;
    window_->ShowGameOverDialog();
    auto* gameOver = dynamic_cast<AGameOverWnd*>(window_->currentPanel);
    ASSERT_NE(gameOver, nullptr);
    ASSERT_EQ(gameOver->NameEdit() != nullptr, withName);
    auto names = OkCancel();
    if (gameOver->NameEdit()) names[gameOver->NameEdit()] = "the name entry";
    if (gameOver->EyeButton()) names[gameOver->EyeButton()] = "the look button";
    std::vector<Part> parts = Controls(names);
    ASSERT_NE(gameOver->GardenLine(), nullptr);
    ASSERT_TRUE(gameOver->GardenLine()->visible) << "the game's garden is known";
    parts.push_back(Text("the garden line", gameOver->GardenLine()));
    Check(withName ? "name entry" : "game over", parts);
    gameOver->Close(1);
    Ticks(2);
  }
  screen.gameOver = false;

  // The questions.
  CheckQuestion("restart", &OMainWindow::ShowRestartDialog, window_->restartDialog.get());
  CheckQuestion("exit", &OMainWindow::ShowExitDialog, window_->exitDialog.get());
  CheckQuestion("clear top ten", &OMainWindow::ShowClearTopTenDialog, window_->clearTopTenDialog.get());
  CheckQuestion("clear statistics", &OMainWindow::ShowClearStatisticsDialog, window_->clearStatisticsDialog.get());

  // The help: the scroll bar's parts are one group; the text wraps to its
  // box, so no line may be wider.
  window_->ShowHelpDialog();
  auto* help = dynamic_cast<AHelpDialog*>(window_->currentPanel);
  ASSERT_NE(help, nullptr);
  {
    const text::AFileView* view = help->View();
    ASSERT_NE(view, nullptr);
    auto names = OkCancel();
    names[view->UpButton()] = "scroll up";
    names[view->DownButton()] = "scroll down";
    names[view->Thumb()] = "scroll thumb";
    std::map<const engine::OClipControl*, int> groups{{view->UpButton(), 0}, {view->DownButton(), 0}, {view->Thumb(), 0}};
    std::vector<Part> parts = Controls(names, groups);
    parts.push_back(Text("the help text", view->Text()));
    Check("help", parts);
  }
  help->Close(0);

  // The farewell screen with its offers of more puzzles.
  window_->ShowAdvertisement();
  auto* farewell = dynamic_cast<AReklamaWnd*>(window_->currentPanel);
  ASSERT_NE(farewell, nullptr);
  {
    std::map<const engine::OClipControl*, std::string> names;
    names[farewell->ExitButton()] = "Exit";
    for (int offer = 0; offer < kOfferCount; ++offer) {
      names[farewell->AboutButton(offer)] = "About " + std::to_string(offer + 1);
      names[farewell->InstallButton(offer)] = "Install " + std::to_string(offer + 1);
    }
    Check("farewell", Controls(names));
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLayout, testing::ValuesIn(kLanguages), case_names::ByName());

}  // namespace
