// Names in the player's own letters through the whole game on the headless
// backend: text input as the desktop sends it (UTF-8, composed) is typed
// into the game-over name entry, shown there, stored in the settings file
// when the game closes, and listed again by the next run's top ten; a
// letter the game's text cannot hold flashes the entry instead of vanishing.
// Skipped without a data tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "engine/controls.h"
#include "game/battlefield.h"
#include "platform/charset.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/scores.h"
#include "store/scores.h"
#include "store/settings.h"
#include "text/scroll_text.h"
#include "whole_game.h"

namespace {


using whole_game::kTick;
using platform::kKeySpace;
using platform::kKeyEnter;
using platform::kKeyF7;
using platform::kKeyAlt;
constexpr uint32_t kEditText = 0x00FF00;  // the name entry's text colour

class NameEntryTest : public whole_game::Test<> {
 protected:
  NameEntryTest() : Test({.homePrefix = "names_"}) {}

  // Hands every pending platform event to the window, as its loop does,
  // then lets a tick draw what changed.
  void Deliver() {
    platform::Event e;
    while (platform::PollEvent(e)) window_->Dispatch(e);
    Ticks(1);
  }

  // Whether the name entry's text area, right of the caret, shows the
  // text colour: the look of a refusal's flash.
  bool EntryFlashesOnScreen(const screens::AGameOverWnd& dialog) {
    const engine::OClipEdit* edit = dialog.NameEdit();
    const int x = dialog.x + static_cast<int>(edit->x) + edit->CaretImage().xOffset + 8;
    const int y = dialog.y + static_cast<int>(edit->y) + edit->topMargin + 2;
    EXPECT_LT(x, dialog.x + static_cast<int>(edit->x) + edit->areaWidth) << "room right of the name";
    return headless::PixelAt(x, y) == kEditText;
  }
};

TEST_F(NameEntryTest, AccentedNameIsTypedShownStoredAndListedAgain) {
  const std::string typed = "J\u00FCrgen \u00D1o\u00F1o \u00C9lise";
  const std::string stored = platform::Utf8ToGameText(typed);
  ASSERT_EQ(stored, "J\xFCrgen \xD1o\xF1o \xC9lise");

  window_->OnKeyDown(kKeySpace, 0);
  Ticks(60);
  window_->OnKeyDown(kKeyF7, 0);
  auto* gameOver = dynamic_cast<screens::AGameOverWnd*>(window_->currentPanel);
  ASSERT_NE(gameOver, nullptr);
  ASSERT_NE(gameOver->NameEdit(), nullptr);

  headless::PushText(typed);
  Deliver();
  EXPECT_EQ(gameOver->NameEdit()->Text(), stored) << "the offered name is typed over";
  EXPECT_FALSE(EntryFlashesOnScreen(*gameOver));

  // A letter of no language the game speaks, and an AltGr letter of a
  // German keyboard: the first flashes the entry and leaves the name alone,
  // the second is typed and then taken back.
  headless::PushText("\u0142");
  Deliver();
  EXPECT_EQ(gameOver->NameEdit()->Text(), stored);
  EXPECT_TRUE(EntryFlashesOnScreen(*gameOver)) << "refused where the player sees it";
  Ticks(engine::OClipEdit::kRefusedFlashMs / static_cast<int>(kTick) + 1);
  EXPECT_FALSE(EntryFlashesOnScreen(*gameOver)) << "and only for a moment";
  headless::SetKeyDown(kKeyAlt, true);
  headless::PushText("\u20AC");
  headless::SetKeyDown(kKeyAlt, false);
  Deliver();
  EXPECT_EQ(gameOver->NameEdit()->Text(), stored + "\x80");
  headless::PushKeyStroke(platform::kKeyBackspace, 8);
  headless::PushKeyStroke(kKeyEnter, kKeyEnter);
  Deliver();

  auto* topTen = dynamic_cast<screens::ATop10Wnd*>(window_->currentPanel);
  ASSERT_NE(topTen, nullptr);
  EXPECT_EQ(topTen->NameText(0)->SourceText(), stored + " \n ");
  EXPECT_EQ(Screen().playerName, stored);
  headless::PushKeyStroke(kKeyEnter, kKeyEnter);
  Deliver();
  EXPECT_EQ(window_->currentPanel, window_->gameScreen.get());
  Close();

  // The settings file holds the name as typed.
  store::OConfig tree;
  ASSERT_TRUE(store::ReadSettingsFile(home_ / "vernalia" / store::kSettingsFileName, tree));
  store::GameOptions options;
  ASSERT_TRUE(store::ReadOptions(tree, options));
  EXPECT_EQ(platform::GameTextToUtf8(options.playerName), typed);
  store::TScoresTable saved;
  saved.ReadRows(options.scoresTable);
  ASSERT_GT(saved.Size(), 0u);
  EXPECT_EQ(platform::GameTextToUtf8(saved.Best().begin()->second.name), typed);

  // The next run lists it and offers it again.
  Open();
  ASSERT_GT(Screen().scoreTable.Size(), 0u);
  EXPECT_EQ(Screen().scoreTable.Best().begin()->second.name, stored);
  EXPECT_EQ(Screen().playerName, stored);
  window_->ShowTopTenDialog();
  topTen = dynamic_cast<screens::ATop10Wnd*>(window_->currentPanel);
  ASSERT_NE(topTen, nullptr);
  EXPECT_EQ(topTen->NameText(0)->SourceText(), stored + " \n ");
}

}  // namespace
