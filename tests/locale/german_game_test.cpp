// The whole game in German, chosen as at start-up from LANG alone (this
// machine has no German locale: none is needed), on the headless backend
// with the build's data tree (skipped without one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/battlefield.h"
#include "game/feedback.h"
#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "locale/catalogue.h"
#include "platform/keys.h"
#include "whole_game.h"

namespace {

class GermanGame : public whole_game::Test<> {
 protected:
  GermanGame() : Test({.homePrefix = "german_", .needs = {"clp/bck.clp", "locale/de/LC_MESSAGES/vernalia.mo"},
                       .removeHome = true, .open = false}) {}

  void SetUp() override {
    Test::SetUp();
    if (!Started()) return;
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "de_DE.UTF-8", 1);
    std::string warning;
    ASSERT_EQ(locale::StartLanguage("", warning), "de");  // the working directory is the data tree
    Open();
    window_->OnKeyDown(platform::kKeySpace, 0);  // past the intro
  }

  void TearDown() override {
    Test::TearDown();
    locale::UseLanguage(".", "");
    unsetenv("LANG");
  }
};

// The same pixels, or not.
bool SamePicture(const graphics::OBitmap& a, const graphics::OBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
    }
  }
  return true;
}

TEST_F(GermanGame, TheGardenCaptionAndTheCascadeSpeakGerman) {
  if (!Started()) return;
  Screen().RequestGarden(4242);
  for (int i = 0; i < 5000 && (Screen().newGameRequested || !Screen().GardenCaption()); ++i) Ticks(1);
  const graphics::OClip* caption = Screen().GardenCaption();
  ASSERT_NE(caption, nullptr);
  ASSERT_FALSE(caption->frames.empty());
  // The caption is drawn the way the game draws its texts, from the
  // German words.
  const auto german = game::OutlinedText("Garten 4242", 15, 0xCFE8C0);
  const auto english = game::OutlinedText("Garden 4242", 15, 0xCFE8C0);
  ASSERT_NE(german, nullptr);
  ASSERT_NE(english, nullptr);
  ASSERT_FALSE(SamePicture(*german, *english)) << "the two words draw alike: the test could tell nothing";
  EXPECT_TRUE(SamePicture(*caption->frames.front(), *german));
  EXPECT_EQ(game::CascadeText(3), "Kaskade \xD7" "3");
}

}  // namespace
