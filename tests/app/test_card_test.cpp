// The test card run whole on the headless backend: the loop, the bitmap
// operations and the window copy together, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/test_card.h"
#include "platform/headless.h"

namespace {

// Runs the card once for the whole suite, on the headless clock from kStart to three seconds
// later, and keeps what that run left behind. SetUpTestSuite drives the loop, the subclass notes a
// rectangle count at every tick, and each test then reads the window placement, the final pixels,
// the exit code or those notes. The tests change nothing, so their order does not matter.
constexpr uint64_t kStart = 1000;

// Notes how many rectangles had been sent to the window at each tick.
class ObservedCard : public ATestCard {
 public:
  void OnTick(uint32_t elapsed) override {
    // The base tick goes first, so the count noted takes in whatever this very tick has sent.
    ATestCard::OnTick(elapsed);
    sent.emplace_back(platform::NowMs(), headless::Recorded().changedRects.size());
  }
  std::vector<std::pair<uint64_t, size_t>> sent;
};

class TestCardRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The clock and the screen size are set before the card exists, because the expected window
    // position is worked out from 1280 by 1024.
    headless::Reset(kStart);
    headless::SetScreenSize(1280, 1024);
    card = std::make_unique<ObservedCard>();
    card->SetTickPeriod(30);
    ASSERT_TRUE(card->Create("Vernalia", "OMainWindow", 800, 600, 1));
    card->Show();
    // The quit is booked ahead of Run, which does not return until the loop has ended.
    headless::QuitAt(kStart + 3000);
    exitCode = card->Run();
    if (const char* dir = std::getenv("VERNALIA_TEST_TMP")) {
      std::filesystem::create_directories(dir);
      headless::SavePng(std::string(dir) + "/test_card.png");
    }
  }
  static void TearDownTestSuite() { card.reset(); }

  static std::unique_ptr<ObservedCard> card;
  static int exitCode;
};

std::unique_ptr<ObservedCard> TestCardRun::card;
// Starts at -1 so that a setup stopping before Run does not pass for the clean exit 0.
int TestCardRun::exitCode = -1;

TEST_F(TestCardRun, WindowIsCentredAndTheLoopEndsCleanly) {
  EXPECT_EQ(exitCode, 0);
  int x = 0, y = 0, w = 0, h = 0;
  headless::WindowPlacement(x, y, w, h);
  EXPECT_EQ(x, (1280 - 800) / 2);
  EXPECT_EQ(y, (1024 - 600) / 2);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(headless::Recorded().iconWidth, 32);
}

TEST_F(TestCardRun, EveryOperationLeftItsMark) {
  struct Probe {
    const char* what;
    int x, y;
    uint32_t expected;
  };
  const Probe probes[] = {
      {"background wash halfway down", 5, 300, 0x05270F},
      {"first fill swatch", 34, 152, 0xE69F00},
      {"key colour around the diamond is not copied", 198, 150, 0x0A3A1E},
      {"silhouette in the card's fill colour", 664 + 48, 148 + 48, 0xF0C850},
      {"weight 130 darkens the green below", 590, 198, 0x00503A},
      {"glider gone from where it started", 80, 520, 0x0A3A1E},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(headless::PixelAt(p.x, p.y), p.expected) << p.what;
  }
}

TEST_F(TestCardRun, GliderRestsAtTheEndOfItsLane) {
  const uint32_t centre = headless::PixelAt(static_cast<int>(ATestCard::GliderX(ATestCard::kGlideMs)),
                                            ATestCard::kGliderY);
  const int red = (centre >> 16) & 0xFF;
  const int blue = centre & 0xFF;
  EXPECT_GT(blue, red) << std::hex << centre << ": a sky-blue orb";
}

TEST_F(TestCardRun, TitleTextIsDrawnInGold) {
  int gold = 0;
  for (int y = 20; y < 80; ++y) {
    for (int x = 36; x < 260; ++x) {
      // Blended glyph edges do not match the exact colour and go uncounted.
      if (headless::PixelAt(x, y) == 0xF0C850) ++gold;
    }
  }
  EXPECT_GT(gold, 200);
}

TEST_F(TestCardRun, NothingIsSentOnceTheGliderRests) {
  ASSERT_FALSE(card->sent.empty());
  size_t atRest = 0;
  for (const auto& [when, count] : card->sent) {
    // The last count noted up to two 30 ms ticks after the glide; a larger count at the end means
    // something was still being sent at rest.
    if (when <= kStart + ATestCard::kGlideMs + 60) atRest = count;
  }
  EXPECT_GT(atRest, 0u);
  EXPECT_EQ(card->sent.back().second, atRest);
  for (int late : card->Lateness()) EXPECT_GE(late, 0);
}

}  // namespace
