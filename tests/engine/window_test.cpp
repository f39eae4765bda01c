// The window class on the headless backend: the tick rules of the main loop,
// the close paths, key and character translation, full screen, clipboard and
// the copy of bitmaps to the window picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/window.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace {

using platform::EventType;

// The headless clock starts here, in milliseconds, and the tests give their event times as offsets
// from it.
constexpr uint64_t kStart = 1000;

// Records what reaches the window; a handler may cost time, as a slow
// handler would on a real machine.
class ProbeWindow : public OWindow {
 public:
  bool OnCreate() override {
    ++creates;
    return createResult;
  }
  void OnDestroy() override { ++destroys; }
  void OnCloseRequest() override {
    ++closeRequests;
    // Only the base handler confirms and closes, so leaving it out is how this window answers no.
    if (closeOnRequest) OWindow::OnCloseRequest();
  }
  void OnTick(uint32_t elapsed) override {
    ticks.push_back(elapsed);
    // Pushed together with the elapsed value, so one index describes the same tick in both
    // vectors.
    tickTimes.push_back(platform::NowMs());
  }
  void OnPaint() override {
    // The flag has to be read during the paint, because it is true again once Dispatch returns.
    paintSawOwnContext.push_back(ownDeviceContext);
    if (paintWith) BlitBitmap(paintWith, 0, 0);
  }
  void OnMouseMove(int x, int y) override {
    log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    // Moves the headless clock on by the handler's cost; with the default of 0 a move takes no
    // time.
    headless::AdvanceTime(handlerCostMs);
  }
  void OnLButtonDown(int, int) override { log.push_back("ldown"); }
  void OnLButtonDblClk(int, int) override { log.push_back("ldbl"); }
  void OnKeyDown(int key, int mods) override {
    log.push_back("down " + std::to_string(key) + " m" + std::to_string(mods));
  }
  void OnKeyUp(int key, int mods) override {
    log.push_back("up " + std::to_string(key) + " m" + std::to_string(mods));
  }
  void OnChar(int ch, int) override { log.push_back("char " + std::to_string(ch)); }

  const graphics::OBitmap* paintWith = nullptr;
  // What OnCreate answers; false makes Create fail.
  bool createResult = true;
  bool closeOnRequest = false;
  uint64_t handlerCostMs = 0;
  int creates = 0;
  int destroys = 0;
  int closeRequests = 0;
  std::vector<uint32_t> ticks;
  std::vector<uint64_t> tickTimes;
  std::vector<bool> paintSawOwnContext;
  std::vector<std::string> log;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset(kStart);
    window.SetTickPeriod(30);
    ASSERT_TRUE(window.Create("Vernalia", "OMainWindow", 800, 600, 1));
  }

  ProbeWindow window;
};

TEST_F(WindowTest, IdleLoopTicksEveryPeriodAndSleepsBetween) {
  // Nothing else ends an idle loop, so without this Run would not return.
  headless::QuitAt(kStart + 1000);
  EXPECT_EQ(window.Run(), 0);

  // 1000 ms hold 33 whole periods of 30 ms, so a floor of 30 ticks leaves a little slack.
  ASSERT_GE(window.ticks.size(), 30u);
  for (uint32_t elapsed : window.ticks) EXPECT_GE(elapsed, 30u);
  // Every pass without input waits for the next due tick instead of polling.
  const auto& rec = headless::Recorded();
  EXPECT_GE(rec.waits, static_cast<int>(window.ticks.size()));
  for (int timeout : rec.waitTimeouts) {
    // A timeout of 0 would be polling, and one above 30 would sleep past the next due tick.
    EXPECT_GT(timeout, 0);
    EXPECT_LE(timeout, 30);
  }
  EXPECT_EQ(window.destroys, 1);
}

TEST_F(WindowTest, BurstOfEventsYieldsOneLateTickWithTheRealElapsed) {
  window.handlerCostMs = 10;
  // All ten moves carry the same time, so they are pending together and the loop has to drain them
  // in one go, 10 ms each.
  for (int i = 0; i < 10; ++i) headless::PushMouse(EventType::MouseMove, i, i, kStart + 45);
  headless::QuitAt(kStart + 400);
  window.Run();

  // Ticks due at 1030 and 1060; the burst starts at 1045 and drains at 1145.
  size_t afterBurst = 0;
  while (afterBurst < window.tickTimes.size() && window.tickTimes[afterBurst] < kStart + 145) ++afterBurst;
  // The loop above stops at the first tick from 1145 on, or at the end if there is none, so the
  // index is checked before it is used.
  ASSERT_LT(afterBurst, window.ticks.size());
  // The one earlier tick is that of 1030; the tick due at 1060 has to wait for the last move.
  EXPECT_EQ(afterBurst, 1u) << "no tick may interrupt pending events";
  EXPECT_EQ(window.tickTimes[afterBurst], kStart + 145);
  // Counted from the tick at 1030 the gap is 115 ms, and a single tick reports it instead of
  // several ticks of 30 ms making up for it.
  EXPECT_GE(window.ticks[afterBurst], 100u);
  EXPECT_EQ(window.log.size(), 10u);
}

struct ClosePath {
  const char* name;
  platform::Event event;
};

// Fields other than the type and key keep their defaults, so a character event needs its ch set
// afterwards.
platform::Event Ev(EventType type, int key = 0) {
  platform::Event e;
  e.type = type;
  e.key = key;
  return e;
}

// Each path runs against a newly created window, since SetUp of WindowTest runs for every case.
class ClosePathTest : public WindowTest, public ::testing::WithParamInterface<ClosePath> {};

TEST_P(ClosePathTest, AsksFirstThenClosesOnceConfirmed) {
  headless::PushEvent(GetParam().event, kStart + 10);
  // The second request shows that a refused one leaves the window open and able to ask again.
  headless::PushEvent(GetParam().event, kStart + 100);
  headless::QuitAt(kStart + 5000);
  // Each request is only a question, and this window says no.
  window.closeOnRequest = false;
  window.Run();
  EXPECT_EQ(window.closeRequests, 2);
  EXPECT_TRUE(headless::WindowCreated());
}

TEST_P(ClosePathTest, BaseRequestConfirmsAndCloses) {
  window.closeOnRequest = true;
  headless::PushEvent(GetParam().event, kStart + 10);
  // This quit is only a backstop: the time check at the end shows that the loop stopped long
  // before it, because the window had closed.
  headless::QuitAt(kStart + 5000);
  EXPECT_EQ(window.Run(), 0);
  EXPECT_EQ(window.closeRequests, 1);
  EXPECT_TRUE(window.closeConfirmed);
  EXPECT_FALSE(headless::WindowCreated());
  EXPECT_LT(platform::NowMs(), kStart + 100) << "the loop ended with the window";
}

TEST_P(ClosePathTest, ConfirmedCloseSkipsTheQuestion) {
  // With the flag already set, the event closes the window without going through OnCloseRequest.
  window.closeConfirmed = true;
  headless::PushEvent(GetParam().event, kStart + 10);
  headless::QuitAt(kStart + 5000);
  EXPECT_EQ(window.Run(), 0);
  EXPECT_EQ(window.closeRequests, 0);
  EXPECT_FALSE(headless::WindowCreated());
}

INSTANTIATE_TEST_SUITE_P(Paths, ClosePathTest,
                         ::testing::Values(ClosePath{"AltF4", Ev(EventType::SysKeyDown, platform::kKeyF4)},
                                           ClosePath{"CloseButton", Ev(EventType::CloseButton)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, KeysReachTheHandlersWithModifiers) {
  // The three ints say which modifiers are held during the event. They come back in the log as a
  // sum of bits: shift 1, ctrl 2, alt 4.
  struct Case {
    platform::Event event;
    int shift, ctrl, alt;
    std::vector<std::string> expected;
  };
  platform::Event ch200 = Ev(EventType::Char);
  // As a signed byte this is 200 - 256 = -56, which the handler is expected to get.
  ch200.ch = 200;
  platform::Event chA = Ev(EventType::Char);
  chA.ch = 'a';
  const Case cases[] = {
      {Ev(EventType::KeyDown, platform::kKeyA), 1, 0, 0, {"down 65 m1"}},
      {Ev(EventType::KeyUp, platform::kKeyA), 0, 1, 0, {"up 65 m2"}},
      {Ev(EventType::SysKeyDown, platform::kKeyAlt), 0, 0, 1, {"down 18 m4"}},
      {Ev(EventType::SysKeyUp, platform::kKeyAlt), 0, 0, 0, {"up 18 m0"}},
      {Ev(EventType::SysKeyDown, platform::kKeyZ), 0, 0, 1, {}},  // Alt+Z is the system's
      {ch200, 0, 0, 0, {"char -56"}},                             // read as a signed byte
      {chA, 1, 1, 0, {"char 97"}},
  };
  for (const Case& c : cases) {
    window.log.clear();
    // All three modifiers are set for each case, zeros included, so that none stays held from the
    // case before.
    headless::SetKeyDown(platform::kKeyShift, c.shift);
    headless::SetKeyDown(platform::kKeyCtrl, c.ctrl);
    headless::SetKeyDown(platform::kKeyAlt, c.alt);
    window.Dispatch(c.event);
    EXPECT_EQ(window.log, c.expected) << static_cast<int>(c.event.type) << " key " << c.event.key;
  }
}

TEST_F(WindowTest, PaintUsesThePaintContextOnlyWhileServingIt) {
  window.Dispatch(Ev(EventType::Paint));
  // Exactly one entry also means that creating the window in SetUp did not paint.
  ASSERT_EQ(window.paintSawOwnContext.size(), 1u);
  EXPECT_FALSE(window.paintSawOwnContext[0]);
  EXPECT_TRUE(window.ownDeviceContext);
}

TEST_F(WindowTest, ShowOpensTheWindowWithItsFirstFrameAlreadyInIt) {
  graphics::OBitmap frame(800, 600);
  frame.fillColor = 0x336699;
  frame.Fill();
  window.paintWith = &frame;
  window.Show();
  const headless::Record& record = headless::Recorded();
  EXPECT_GE(record.presentsBeforeShown, 1) << "the window was shown before its first frame was presented";
  // The size is asserted first because front() and back() of an empty vector are undefined. The
  // two corner pixels then show that the frame reaches both ends of the picture.
  ASSERT_EQ(record.firstShownPicture.size(), 800u * 600u);
  EXPECT_EQ(record.firstShownPicture.front(), 0x336699u);
  EXPECT_EQ(record.firstShownPicture.back(), 0x336699u);
}

TEST_F(WindowTest, FullScreenEnterTwiceAndMoveWhileFullScreen) {
  // A width and height of 0 keep the current size: the window still measures 800 x 600 further
  // down.
  window.MoveTo(10, 20, 0, 0);
  ASSERT_TRUE(window.EnterFullScreen());
  EXPECT_TRUE(window.EnterFullScreen());
  EXPECT_EQ(headless::Recorded().fullScreenRequests, 1) << "the second call must not touch the display";

  // A move during full screen is ignored altogether, neither applied now nor kept for later, so
  // leaving brings back (10, 20) and 800 x 600.
  window.MoveTo(300, 400, 400, 400);
  EXPECT_EQ(window.x, 10);
  EXPECT_EQ(window.y, 20);
  EXPECT_EQ(window.width, 800u);

  EXPECT_TRUE(window.LeaveFullScreen());
  EXPECT_FALSE(window.fullScreenActive);
  int x = 0, y = 0, w = 0, h = 0;
  // Asks the backend for the placement, so the real window is checked and not just the fields of
  // the class.
  headless::WindowPlacement(x, y, w, h);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
}

TEST_F(WindowTest, RefusedFullScreenStaysWindowed) {
  headless::RefuseFullScreen(true);
  EXPECT_FALSE(window.EnterFullScreen());
  EXPECT_FALSE(window.fullScreenActive);
  // After a refusal moves must still take effect; they would be ignored if the window believed it
  // was full screen.
  window.MoveTo(5, 6, 0, 0);
  EXPECT_EQ(window.x, 5);
}

TEST_F(WindowTest, ClipboardCopiesAtMostMaxCharactersAndATerminator) {
  char buffer[200];
  // The filler marks bytes that were not written, so an overrun or an unwanted write shows up.
  std::fill(std::begin(buffer), std::end(buffer), '#');
  window.GetClipboardText(buffer, 100);
  EXPECT_EQ(buffer[0], '#') << "no clipboard text leaves the buffer alone";

  headless::SetClipboardText(std::string(300, 'x'));
  window.GetClipboardText(buffer, 100);
  EXPECT_EQ(std::string(buffer), std::string(100, 'x'));
  // The text takes indexes 0 to 99 and the terminator index 100, so a caller must provide one byte
  // more than the maximum it passes.
  EXPECT_EQ(buffer[101], '#');
}

// This stands outside the WindowTest fixture because SetUp there asserts that Create succeeds.
TEST(WindowCreate, FailingOnCreateDestroysOnceAndFails) {
  headless::Reset(kStart);
  ProbeWindow window;
  window.createResult = false;
  EXPECT_FALSE(window.Create("Vernalia", "OMainWindow", 800, 600, 1));
  EXPECT_EQ(window.creates, 1);
  // OnDestroy runs even though OnCreate refused, so a handler must cope with a window that was
  // only partly set up.
  EXPECT_EQ(window.destroys, 1);
}

TEST_F(WindowTest, CreateTakesTheTitleAndTheClientSize) {
  EXPECT_STREQ(window.title, "Vernalia");
  EXPECT_EQ(headless::WindowTitle(), "Vernalia");
  EXPECT_EQ(window.width, 800u);
  EXPECT_EQ(window.height, 600u);
}

TEST_F(WindowTest, BlitBitmapCopiesTheChosenPartAndClipsAtTheEdges) {
  graphics::OBitmap bitmap(4, 3);
  // Column c, row r gets colour (r << 16) | c so that every pixel is known.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Row and column are both counted from one here, so no pixel is 0, the value of an untouched
      // window pixel. Column 1, row 1 holds 0x020002.
      bitmap.fillColor = static_cast<graphics::Color>((r + 1) << 16 | (c + 1));
      // Right and bottom are exclusive, so this rectangle covers a single pixel.
      graphics::Rect one{c, r, c + 1, r + 1};
      bitmap.Fill(&one);
    }
  }
  graphics::Rect part{1, 1, 3, 3};
  // The position is where the bitmap's own origin would land, not the corner of the part: bitmap
  // pixel (1, 1) goes to (101, 51), and (100, 50) stays untouched.
  window.BlitBitmap(&bitmap, 100, 50, &part);
  EXPECT_EQ(headless::PixelAt(101, 51), 0x020002u);
  EXPECT_EQ(headless::PixelAt(102, 52), 0x030003u);
  EXPECT_EQ(headless::PixelAt(100, 50), 0u) << "outside the rectangle";
  EXPECT_EQ(headless::Recorded().changedRects.back(), (std::vector<int>{101, 51, 103, 53}));

  // Partly off the right edge: only what lies on the picture is copied.
  window.BlitBitmap(&bitmap, 798, 598);
  // The 4 x 3 bitmap would reach to (802, 601), so only its first two columns and rows fit, and
  // the window's last pixel shows bitmap pixel (1, 1).
  EXPECT_EQ(headless::PixelAt(799, 599), 0x020002u);
  EXPECT_EQ(headless::Recorded().changedRects.back(), (std::vector<int>{798, 598, 800, 600}));
}

}  // namespace
