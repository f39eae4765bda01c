// The dialogs inside the whole game on the headless backend, with the real
// data tree of the build: a game ended with F7 goes through name entry to
// the top ten and its clearing, and the farewell screen's exit button ends
// the main loop with exit code 0. Skipped without a data tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "engine/controls.h"
#include "game/battlefield.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/farewell.h"
#include "screens/scores.h"
#include "store/scores.h"
#include "whole_game.h"

namespace {

using platform::kKeySpace;
using platform::kKeyEnter;
using platform::kKeyEnd;
using platform::kKeyF4;
using platform::kKeyF7;

class ProgramTest : public whole_game::Test<> {
 protected:
  ProgramTest() : Test({.homePrefix = "program_"}) {}
};

TEST_F(ProgramTest, GameOverNameEntryTopTenAndClearing) {
  window_->OnKeyDown(kKeySpace, 0);
  Ticks(60);
  Screen().scoreTable.AddRow("1-1-2020\tOther level\t1\t777");
  window_->OnKeyDown(kKeyF7, 0);
  auto* gameOver = dynamic_cast<screens::AGameOverWnd*>(window_->currentPanel);
  ASSERT_NE(gameOver, nullptr);
  ASSERT_NE(gameOver->NameEdit(), nullptr);

  window_->OnKeyDown(kKeyEnd, 0);
  for (int i = 0; i < 12; ++i) window_->OnChar(8, 0);
  const std::string forty(40, 'n');
  for (char ch : forty) window_->OnChar(ch, 0);
  window_->OnKeyDown(kKeyEnter, 0);

  auto* topTen = dynamic_cast<screens::ATop10Wnd*>(window_->currentPanel);
  ASSERT_NE(topTen, nullptr);
  const auto best = Screen().scoreTable.Best().begin();
  EXPECT_EQ(best->first, 888888);
  EXPECT_EQ(best->second.name, forty.substr(0, 25));
  EXPECT_EQ(Screen().playerName, forty.substr(0, 25));

  // Clear asks first; yes empties this level only.
  Click(topTen->ClearButton());
  ASSERT_EQ(window_->currentPanel, window_->clearTopTenDialog.get());
  window_->OnKeyDown(kKeyEnter, 0);
  EXPECT_EQ(window_->currentPanel, topTen);
  bool otherKept = false;
  for (const auto& [score, record] : Screen().scoreTable.Best()) {
    if (record.code == "0") {
      EXPECT_EQ(score, 0) << record.name;
    }
    if (record.code == "1" && score == 777) otherKept = true;
  }
  EXPECT_TRUE(otherKept);

  // OK: back to the game screen, which deals a new game.
  window_->OnKeyDown(kKeyEnter, 0);
  EXPECT_EQ(window_->currentPanel, window_->gameScreen.get());
  Ticks(2);
  EXPECT_EQ(Screen().score, 0);
  EXPECT_FALSE(Screen().gameOver);
}

TEST_F(ProgramTest, FarewellExitButtonEndsTheLoopWithCodeZero) {
  window_->OnKeyDown(kKeySpace, 0);
  Ticks(10);
  platform::Event altF4;
  altF4.type = platform::EventType::SysKeyDown;
  altF4.key = kKeyF4;
  window_->Dispatch(altF4);
  auto* farewell = dynamic_cast<screens::AReklamaWnd*>(window_->currentPanel);
  ASSERT_NE(farewell, nullptr);
  window_->OnKeyDown(kKeyEnter, 0);  // keys do nothing here
  EXPECT_EQ(window_->currentPanel, farewell);

  // The release reaches the loop as the platform delivers it.
  const engine::OClipControl* exit = farewell->ExitButton();
  ASSERT_NE(exit, nullptr);
  const int x = static_cast<int>(exit->x) + exit->width / 2;
  const int y = static_cast<int>(exit->y) + exit->height / 2;
  const uint64_t now = platform::NowMs();
  headless::PushMouse(platform::EventType::LButtonDown, x, y, now + 100);
  headless::PushMouse(platform::EventType::LButtonUp, x, y, now + 150);
  headless::QuitAt(now + 60000);
  EXPECT_EQ(window_->Run(), 0);
  EXPECT_TRUE(window_->quitRequested);
  EXPECT_LT(platform::NowMs(), now + 60000) << "the exit button, not the guard, ended the loop";
}

}  // namespace
