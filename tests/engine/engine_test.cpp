// The panel engine on the headless backend: motion along paths and its
// callbacks, expiry inside a tick, depth order, the dirty-rectangle repaint
// and its copies to the window, and the panel stack.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "panel_fixtures.h"

namespace {

using engine::OEngine;
using graphics::OClip;
using graphics::PointSpeed;
using graphics::Rect;
using panel_test::PanelTest;
using panel_test::SolidClip;

// The label is the depth cut to a whole number, so a clip keeps its name only while its depth
// stays the same. A null clip gives "?".
std::string Name(const OClip* clip) { return clip ? std::to_string(static_cast<int>(clip->z)) : "?"; }

// A sprite that reports its hooks, its ticks and its end to a shared log;
// its depth is its name.
class LoggedClip : public OClip {
 public:
  // The log is held by reference and written to even in the destructor, so it has to outlive the
  // clip. The tests therefore declare the log before the panel that will own the clip. The 4 by 4
  // bitmap is needed because AddClip refuses a clip with nothing to show.
  LoggedClip(std::vector<std::string>& log, int name) : log_(log) {
    AddFrame(std::make_unique<graphics::OBitmap>(4, 4));
    z = name;
  }
  // Clips still in the panel at the end of a test log here too, but only when the panel goes,
  // after the log has been compared.
  ~LoggedClip() override { log_.push_back("deleted " + Name(this)); }
  void OnWaypoint(PointSpeed p) override { log_.push_back("clip waypoint " + std::to_string(p.param1)); }
  void OnPathEnd(PointSpeed p) override { log_.push_back("clip end " + std::to_string(p.param1)); }
  void OnExpire() override { log_.push_back("clip expire " + Name(this)); }
  // The entry is written before the base class does its work, so whatever that work causes is
  // logged after it.
  void Tick(uint32_t elapsed) override {
    log_.push_back("tick " + Name(this));
    OClip::Tick(elapsed);
  }

 private:
  std::vector<std::string>& log_;
};

// A panel that logs its hooks and input.
class LoggedPanel : public OEngine {
 public:
  LoggedPanel(std::vector<std::string>& log, int x, int y, int w, int h)
      : OEngine(nullptr, x, y, w, h), log_(log) {}
  void OnClipWaypoint(OClip*, PointSpeed p) override {
    log_.push_back("panel waypoint " + std::to_string(p.param1) + "/" + std::to_string(p.param2));
  }
  // Unlike the clip's own hook, this logs both parameters of the point, as in "7/8". That tells
  // the two callbacks apart and shows that both values arrive.
  void OnClipPathEnd(OClip* clip, PointSpeed p) override {
    log_.push_back("panel end " + std::to_string(p.param1) + "/" + std::to_string(p.param2));
    if (removeAtPathEnd) RemoveClip(clip, true);
  }
  // The name has to be read before the removal, because RemoveClip with true destroys the clip.
  void OnClipExpired(OClip* clip) override {
    log_.push_back("panel expired " + Name(clip));
    if (removeWhenExpired) RemoveClip(clip, true);
  }
  // The coordinates are logged as they arrive. They are relative to the window, not to the panel:
  // a dialog at (100, 100) with the cursor at (120, 130) logs "move 120,130". The base class still
  // does the real work and supplies the result.
  engine::OClipControl* OnMouseMove(int x, int y) override {
    log_.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    return OEngine::OnMouseMove(x, y);
  }
  // The child is identified by its x, so a dialog at x 100 closing with 1 logs "closed 100 1". The
  // pixel is read during the call itself, which lets a test tell whether this panel was repainted
  // before it was told.
  void OnChildClosed(OEngine* panel, int result) override {
    log_.push_back("closed " + std::to_string(panel->x) + " " + std::to_string(result));
    pixelWhenClosed = headless::PixelAt(probeX, probeY);
  }

  int probeX = 0;  // the window pixel read when a child closes
  int probeY = 0;
  // With either switch on, the hook destroys the very clip that triggered it, while the panel is
  // still inside its tick.
  bool removeAtPathEnd = false;
  bool removeWhenExpired = false;
  uint32_t pixelWhenClosed = 0;

 private:
  std::vector<std::string>& log_;
};

// ---------------------------------------------------------------------------
// Motion

struct MotionCase {
  // Milliseconds handed to Tick. The factor is the number of whole 30 ms periods, at most five: 59
  // gives 1, 70 gives 2, and 400 would give 13 but is held at 5.
  uint32_t elapsed;
  double step;  // pixels per tick: speed 10 times the tick factor
  // This is not simply distance over step. Over 100 pixels, steps of 10 end at tick 11 and steps
  // of 50 at tick 3, one later than the division says, while steps of 20 end at tick 5 exactly.
  int endTick;  // the tick whose snap puts it on the target and fires the path end
};

// WithParamInterface adds GetParam to an existing fixture. TestWithParam would bring in a second
// testing::Test base beside the one from PanelTest.
class Motion : public PanelTest, public ::testing::WithParamInterface<MotionCase> {};

// The clip runs along the line in steps of the speed times the tick factor.
// Off the start the token step across the line makes the step a hair
// shorter, so it arrives within a hair of the target and the next tick
// snaps it on (unless the last step already covers the rest).
TEST_P(Motion, StraightRunToATargetAtSpeedTen) {
  const MotionCase c = GetParam();
  std::vector<std::string> log;
  LoggedPanel panel(log, 0, 0, 200, 100);
  OClip* clip = panel.AddClip(SolidClip(4, 4, 0xFF0000));
  // The fields are x, y, the two parameters that come back in the callbacks, and the speed.
  const PointSpeed target{100, 0, 7, 8, 10};
  clip->AppendPath({&target, 1}, false);

  int endedAt = 0;
  // The plain clip logs nothing, so the first log entry has to come from the panel and marks the
  // end of the path. Positions are checked only for the ticks before it. If the path never ends,
  // the loop gives up after 20 ticks and endedAt stays 0, which fails the check below.
  for (int tick = 1; tick <= 20 && endedAt == 0; ++tick) {
    panel.Tick(c.elapsed);
    if (!log.empty()) {
      endedAt = tick;
      break;
    }
    EXPECT_NEAR(clip->x, std::min(100.0, c.step * tick), 1e-9) << "tick " << tick;
    // The step across the line is a token 0.00001 a tick (times the factor).
    EXPECT_LE(std::fabs(clip->y), tick * 0.00001 * (c.step / 10)) << "tick " << tick;
  }
  EXPECT_EQ(endedAt, c.endTick);
  EXPECT_EQ(clip->x, 100.0) << "the snap puts it exactly on the target";
  EXPECT_EQ(clip->y, 0.0);
  EXPECT_TRUE(clip->path.empty());
  // The log also shows that the last point of a path is reported as an end and not as a waypoint
  // as well.
  EXPECT_EQ(log, (std::vector<std::string>{"panel end 7/8"}));
}

INSTANTIATE_TEST_SUITE_P(TickLengths, Motion,
                         ::testing::Values(MotionCase{30, 10, 11},   // one period
                                           MotionCase{59, 10, 11},   // still one whole period
                                           MotionCase{70, 20, 5},    // two periods
                                           MotionCase{400, 50, 3},   // capped at five
                                           MotionCase{150, 50, 3}),  // exactly five
                         [](const testing::TestParamInfo<MotionCase>& info) {
                           // GoogleTest needs these names to be unique, so no two cases may share
                           // the same elapsed time.
                           return std::to_string(info.param.elapsed) + "ms";
                         });

// At speed 100 each leg of 10 pixels is covered in a single tick, so three ticks reach the three
// points. The fourth shows that nothing more is called back.
TEST_F(PanelTest, ThreePointPathCallsBackInOrderAndStopsTheVelocity) {
  std::vector<std::string> log;
  LoggedPanel panel(log, 0, 0, 200, 100);
  auto owned = std::make_unique<LoggedClip>(log, 1);
  LoggedClip* clip = owned.get();
  panel.AddClip(std::move(owned));
  // The clip starts with a velocity so that the zeros checked at the end must come from the path.
  // If 3 and 4 survived, the fourth tick would carry the clip from (0, 10) to (3, 14).
  clip->vx = 3;
  clip->vy = 4;
  const PointSpeed path[] = {{10, 0, 1, 11, 100}, {10, 10, 2, 12, 100}, {0, 10, 3, 13, 100}};
  clip->AppendPath(path, false);

  for (int i = 0; i < 4; ++i) panel.Tick(30);

  // At each point the clip hears first, then the panel, and the clip's own Tick runs after both.
  EXPECT_EQ(log, (std::vector<std::string>{"clip waypoint 1", "panel waypoint 1/11", "tick 1",
                                           "clip waypoint 2", "panel waypoint 2/12", "tick 1",
                                           "clip end 3", "panel end 3/13", "tick 1", "tick 1"}));
  EXPECT_EQ(clip->x, 0.0);
  EXPECT_EQ(clip->y, 10.0);
  EXPECT_EQ(clip->vx, 0.0);
  EXPECT_EQ(clip->vy, 0.0);
}

TEST_F(PanelTest, VelocityMovesClipsWithoutAPathScaledByTheFactor) {
  OEngine panel(&window, 0, 0, 200, 100);
  OClip* moving = panel.AddClip(SolidClip(4, 4, 0xFF0000));
  moving->vx = 2;
  moving->vy = -1;
  moving->vz = 0.5;
  OClip* pinned = panel.AddClip(SolidClip(4, 4, 0xFF0000));
  pinned->vx = 2;
  pinned->movable = false;
  // With factor 2 the velocity (2, -1, 0.5) moves the clip by (4, -2, 1). The pinned clip has the
  // same vx and would be at 4 too if movable did not hold it.
  panel.Tick(65);  // two periods
  EXPECT_EQ(moving->x, 4.0);
  EXPECT_EQ(moving->y, -2.0);
  EXPECT_EQ(moving->z, 1.0);
  EXPECT_EQ(pinned->x, 0.0);
}

// ---------------------------------------------------------------------------
// Expiry

TEST_F(PanelTest, ExpiredClipGoesInTheSameTickAndTheNextOneStillTicks) {
  std::vector<std::string> log;
  LoggedPanel panel(log, 0, 0, 200, 100);
  auto a = std::make_unique<LoggedClip>(log, 1);
  // Lives of 50 and 20 both run out within the one tick of 60 ms. The clip between them has no
  // life set and has to survive.
  a->life = 50;
  auto b = std::make_unique<LoggedClip>(log, 2);
  auto c = std::make_unique<LoggedClip>(log, 3);
  c->life = 20;
  panel.AddClip(std::move(a));
  OClip* survivor = panel.AddClip(std::move(b));
  panel.AddClip(std::move(c));

  panel.Tick(60);

  // An expired clip still gets its tick. Then the panel is told, then the clip, and then it is
  // destroyed. "tick 2" right after "deleted 1" shows that taking an entry out of the list does
  // not make the loop skip its neighbour.
  EXPECT_EQ(log, (std::vector<std::string>{"tick 1", "panel expired 1", "clip expire 1", "deleted 1",
                                           "tick 2", "tick 3", "panel expired 3", "clip expire 3",
                                           "deleted 3"}));
  // The two removed clips sat on the same 4 by 4 spot, yet two dirty areas are expected below:
  // removal queues an area without joining it to others, as MergeDirtyRect would.
  ASSERT_EQ(panel.clips.size(), 1u);
  EXPECT_EQ(panel.clips[0].get(), survivor);
  // Both areas wait for the next dirty repaint.
  EXPECT_EQ(panel.dirtyRects.size(), 2u);
}

TEST_F(PanelTest, CallbacksMayRemoveTheClipThatCalledThem) {
  std::vector<std::string> log;
  LoggedPanel panel(log, 0, 0, 200, 100);
  panel.removeAtPathEnd = true;
  panel.removeWhenExpired = true;
  auto walker = std::make_unique<LoggedClip>(log, 1);
  // The target is the clip's own starting position, so the path ends in the very first tick.
  const PointSpeed here{0, 0, 5, 6, 10};
  walker->AppendPath({&here, 1}, false);
  auto dying = std::make_unique<LoggedClip>(log, 2);
  dying->life = 10;
  panel.AddClip(std::move(walker));
  panel.AddClip(std::move(dying));
  panel.AddClip(std::make_unique<LoggedClip>(log, 3));

  panel.Tick(30);

  // Clip 1 is destroyed in its path-end callback, so it has no "tick 1". Clip 2 is destroyed in
  // the panel's expiry hook, so its own "clip expire 2" is missing. Clip 3 is still ticked after
  // both removals.
  EXPECT_EQ(log, (std::vector<std::string>{"clip end 5", "panel end 5/6", "deleted 1", "tick 2",
                                           "panel expired 2", "deleted 2", "tick 3"}));
  ASSERT_EQ(panel.clips.size(), 1u);
  EXPECT_EQ(panel.clips[0]->z, 3.0);
}

TEST_F(PanelTest, RemoveExpiredClipsHandsThemBackWhenNotDestroying) {
  OEngine panel(&window, 0, 0, 200, 100);
  OClip* a = panel.AddClip(SolidClip(4, 4, 1));
  OClip* b = panel.AddClip(SolidClip(4, 4, 2));
  OClip* c = panel.AddClip(SolidClip(4, 4, 3));
  a->life = 0;
  c->life = 0;
  // A life of 0 counts as expired. With false the clips are not destroyed: ownership passes to the
  // returned vector, in list order, and a and c stay valid as long as it does. Their life comes
  // back as -1, so they no longer carry the expired mark.
  std::vector<OEngine::ClipPtr> back = panel.RemoveExpiredClips(false);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].get(), a);
  EXPECT_EQ(back[1].get(), c);
  EXPECT_EQ(a->life, -1);
  ASSERT_EQ(panel.clips.size(), 1u);
  EXPECT_EQ(panel.clips[0].get(), b);
}

// A refusal is reported as a null result and leaves both lists untouched. This covers a clip
// without frames, a null pointer and a control without frames.
TEST_F(PanelTest, ClipsWithNothingToShowAreRefused) {
  OEngine panel(&window, 0, 0, 200, 100);
  EXPECT_EQ(panel.AddClip(std::make_unique<OClip>()), nullptr);
  EXPECT_EQ(panel.AddClip(nullptr), nullptr);
  EXPECT_EQ(panel.AddControl(std::make_unique<engine::OClipButton>()), nullptr);
  EXPECT_TRUE(panel.clips.empty());
  EXPECT_TRUE(panel.controls.empty());
}

TEST_F(PanelTest, RemovingADestroyedControlTakesItOffTheControlList) {
  OEngine panel(&window, 0, 0, 200, 100);
  auto button = panel_test::ControlFrom<engine::OClipButton>(
      panel_test::SolidClip(10, 10, {{1}, {2}, {3}}), 5, 5);
  engine::OClipControl* raw = panel.AddControl(std::move(button));
  ASSERT_NE(raw, nullptr);
  // After the next tick the button is destroyed and raw dangles, so from there on the test looks
  // only at the panel. The click at (6, 6) falls inside the button's former place, 5 to 15 both
  // ways, and would hit it if it were still listed.
  raw->life = 0;
  panel.Tick(30);  // expired, removed and destroyed
  EXPECT_TRUE(panel.controls.empty());
  // Input after that reaches no stale control.
  EXPECT_EQ(panel.OnLButtonDown(6, 6), nullptr);
}

// ---------------------------------------------------------------------------
// Depth order

TEST_F(PanelTest, SortKeepsInsertionOrderAmongEqualDepths) {
  OEngine panel(&window, 0, 0, 200, 100);
  for (double z : {10.0, 25.0, 10.0, 25.0, 0.0}) panel.AddClip(SolidClip(4, 4, 0x111111, 0, 0, z));
  // The order is noted before sorting. Sorting moves the owning pointers around but not the clips,
  // so the raw pointers remain good for comparison.
  std::vector<OClip*> inserted;
  for (auto& c : panel.clips) inserted.push_back(c.get());
  panel.SortClips();
  // Greatest depth comes first: the two clips at 25 (added second and fourth), then the two at 10
  // (first and third), then the one at 0.
  const std::vector<OClip*> expected = {inserted[1], inserted[3], inserted[0], inserted[2], inserted[4]};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(panel.clips[i].get(), expected[i]) << i;
}

TEST_F(PanelTest, GreaterDepthIsDrawnBehind) {
  OEngine panel(&window, 100, 50, 200, 100);
  // The near clip is added first on purpose: drawn in order of insertion, the far one would cover
  // it. They overlap from 10 to 20 both ways, so the probe at (15, 15) decides which is on top.
  panel.AddClip(SolidClip(20, 20, 0x0000FF, 10, 10, 10));  // near
  panel.AddClip(SolidClip(20, 20, 0xFF0000, 0, 0, 25));    // far
  OEngine* current = nullptr;
  panel.Show(&current);  // sorts and draws everything
  EXPECT_EQ(headless::PixelAt(100 + 5, 50 + 5), 0xFF0000u);
  EXPECT_EQ(headless::PixelAt(100 + 15, 50 + 15), 0x0000FFu) << "the nearer clip covers the farther";
  EXPECT_EQ(headless::PixelAt(100 + 25, 50 + 25), 0x0000FFu);
  EXPECT_EQ(headless::PixelAt(100 + 150, 50 + 50), 0u) << "background";
}

// ---------------------------------------------------------------------------
// Dirty rectangles

struct MergeCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique.
  const char* name;
  std::vector<Rect> before;
  Rect added;
  std::vector<Rect> after;
};

// Plain vectors of numbers can be compared and printed by GoogleTest without help from Rect, so a
// failure shows the corners.
std::vector<std::vector<int>> Corners(const std::vector<Rect>& rects) {
  std::vector<std::vector<int>> out;
  for (const Rect& r : rects) out.push_back({r.left, r.top, r.right, r.bottom});
  return out;
}

class Merge : public PanelTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(Merge, DirtyList) {
  const MergeCase& c = GetParam();
  OEngine panel(&window, 0, 0, 200, 100);
  // The starting list is set directly, so its entries are not merged among themselves first. The
  // comparison also fixes the order of the result.
  panel.dirtyRects = c.before;
  panel.MergeDirtyRect(c.added);
  EXPECT_EQ(Corners(panel.dirtyRects), Corners(c.after));
}

// Right and bottom edges are exclusive, which is why touching areas do not overlap. In
// swallows_every_overlap the new area 5..20 joins 0..10 to become 0..20, skips the entry at 50,
// joins 18..30 to become 0..30 and goes to the end of the list. In
// passed_entries_are_not_revisited the first entry is passed before the join with the second one
// stretches the area to {5, 5, 30, 30}.
INSTANTIATE_TEST_SUITE_P(
    Rules, Merge,
    ::testing::Values(
        MergeCase{"overlapping_join", {{0, 0, 10, 10}}, {5, 5, 20, 20}, {{0, 0, 20, 20}}},
        MergeCase{"touching_side_stays_apart", {{0, 0, 10, 10}}, {10, 0, 20, 10},
                  {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        MergeCase{"touching_corner_stays_apart", {{0, 0, 10, 10}}, {10, 10, 20, 20},
                  {{0, 0, 10, 10}, {10, 10, 20, 20}}},
        MergeCase{"empty_is_dropped", {{0, 0, 10, 10}}, {5, 5, 5, 9}, {{0, 0, 10, 10}}},
        MergeCase{"swallows_every_overlap",
                  {{0, 0, 10, 10}, {50, 50, 60, 60}, {18, 0, 30, 10}},
                  {5, 0, 20, 10},
                  {{50, 50, 60, 60}, {0, 0, 30, 10}}},
        // The pass does not go back: an entry already passed stays even
        // when the grown rectangle now covers part of it.
        MergeCase{"passed_entries_are_not_revisited",
                  {{0, 0, 10, 10}, {5, 20, 30, 30}},
                  {20, 5, 30, 25},
                  {{0, 0, 10, 10}, {5, 5, 30, 30}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Moves clips one step and reports the copies the repaint sent to the
// window. The panel is at (100, 50) and draws only what changed.
class DirtyRepaint : public PanelTest {
 protected:
  // This replaces the base fixture's SetUp, so that one has to be called explicitly, and before
  // the panel is built on its window.
  void SetUp() override {
    PanelTest::SetUp();
    panel = std::make_unique<OEngine>(&window, 100, 50, 200, 100);
    panel->drawingMode = engine::kDrawDirty;
  }
  // Shows the panel and lets the first repaint (every new clip) pass.
  void Settle() {
    // The copies made so far are taken and dropped, so the next TakeCopies reports only what the
    // test itself causes. The tick here is a real one: a velocity set before this call would
    // already move its clip, so tests set theirs afterwards.
    panel->Show(&current);
    panel->Tick(30);
    TakeCopies();
  }

  std::unique_ptr<OEngine> panel;
  OEngine* current = nullptr;
};

TEST_F(DirtyRepaint, OverlappingMovesMergeAndTouchingAreasStayApart) {
  OClip* a = panel->AddClip(SolidClip(10, 10, 0xFF0000, 10, 10));
  OClip* b = panel->AddClip(SolidClip(10, 10, 0x00FF00, 22, 10));
  auto twoFrames = panel_test::LoadClip(panel_test::SolidClip(10, 10, {{0x0000FF, 0xFFFF00}}));
  twoFrames->x = 37;
  twoFrames->y = 10;
  OClip* c = panel->AddClip(std::move(twoFrames));
  Settle();

  a->vx = 5;
  b->vx = 5;
  // Set after Settle, so that the frame change falls in the same tick as the two moves.
  c->frameDuration = 30;  // changes its picture at the next tick
  // a leaves 10..25 dirty and b 22..37. These overlap in 22..25 and become 10..37. Copies are
  // reported in window coordinates, so with the panel at x 100 that reads 110 to 137.
  panel->Tick(30);

  // a: 10..20 -> 15..25, b: 22..32 -> 27..37 form one area; c at 37..47
  // only touches it.
  EXPECT_EQ(TakeCopies(), (std::vector<std::vector<int>>{{110, 60, 137, 70}, {137, 60, 147, 70}}));
  EXPECT_EQ(headless::PixelAt(100 + 12, 50 + 12), 0u) << "a's old place is cleared";
  EXPECT_EQ(headless::PixelAt(100 + 16, 50 + 12), 0xFF0000u);
  EXPECT_EQ(headless::PixelAt(100 + 36, 50 + 12), 0x00FF00u);
  EXPECT_EQ(headless::PixelAt(100 + 40, 50 + 12), 0xFFFF00u);
  EXPECT_TRUE(panel->dirtyRects.empty());
}

TEST_F(DirtyRepaint, UnchangedClipsCostNothingButSubPixelOnesRepaintEveryTick) {
  panel->AddClip(SolidClip(10, 10, 0xFF0000, 10, 10));
  graphics::ClipDescription description;
  description.images.push_back(panel_test::Picture(
      6, 6, [](int, int) { return 0x00FF00; }, graphics::kClipKindRawPlane,
      [](int x, int) { return static_cast<uint8_t>(x * 40); }));
  description.sequences.push_back({{0, 0, 0, -2, 0, 0, 0}});
  auto soft = panel_test::LoadClip(description);
  soft->x = 60;
  soft->y = 20;
  // This flag alone causes the repaint: the clip neither moves nor changes its frame, yet its 6 by
  // 6 area at (60, 20) is copied at every tick below. The red clip adds no copy.
  soft->subPixel = true;
  panel->AddClip(std::move(soft));
  Settle();

  for (int i = 0; i < 3; ++i) {
    panel->Tick(30);
    EXPECT_EQ(TakeCopies(), (std::vector<std::vector<int>>{{160, 70, 166, 76}})) << "tick " << i;
  }
}

// A clip that stays put on the same frame while its picture is drawn anew
// (a text rendered into it, a copy blitted onto it) is repainted at the
// next tick, by each of the ways a picture can change; a tick after that
// copies nothing.
TEST_F(DirtyRepaint, PictureDrawnAnewIsRepaintedInPlace) {
  struct Case {
    // All cases run inside one test, so this text is what tells them apart in a failure message.
    const char* how;
    std::function<void(graphics::OBitmap&)> draw;
    uint32_t expected;  // the pixel at (2, 2) of the picture afterwards
  };
  // Captured by reference in the "blit" case, so it has to live until the loop over the cases is
  // done.
  graphics::OBitmap blue(10, 10);
  blue.fillColor = 0x0000FF;
  blue.Fill();
  const Case cases[] = {
      {"fill", [](graphics::OBitmap& b) { b.fillColor = 0x00FF00; b.Fill(); }, 0x00FF00},
      {"blit", [&blue](graphics::OBitmap& b) { b.Blit(&blue, 0, 0); }, 0x0000FF},
      {"set pixel", [](graphics::OBitmap& b) { b.SetPixel(2, 2, 0xFFFF00); }, 0xFFFF00},
      {"written through the row, then marked",
       [](graphics::OBitmap& b) {
         // A pixel takes three bytes, so 3 * 2 is the offset of x 2 in the row. The first byte is
         // blue, which makes the pixel 0x000080. A write through the raw pointer goes past the
         // bitmap's own methods, hence the MarkChanged call.
         uint8_t* p = b.PixelRow(2) + 3 * 2;
         p[0] = 0x80;
         p[1] = p[2] = 0;
         b.MarkChanged();
       },
       0x000080},
      {"made anew", [](graphics::OBitmap& b) { b.Create(10, 10, 0xFF00FF); }, 0xFF00FF},
  };
  for (const Case& c : cases) {
    panel = std::make_unique<OEngine>(&window, 100, 50, 200, 100);
    panel->drawingMode = engine::kDrawDirty;
    // The previous round's panel has just been destroyed and the slot may still point to it. Show
    // takes whatever the slot holds as the panel below, so it has to be emptied first.
    current = nullptr;
    OClip* clip = panel->AddClip(SolidClip(10, 10, 0xFF0000, 10, 10));
    Settle();
    ASSERT_EQ(headless::PixelAt(112, 62), 0xFF0000u) << c.how;
    ASSERT_FALSE(clip->currentImages.empty());
    // Draws straight into the picture the clip is showing. Its pixel (2, 2) appears in the window
    // at 100 + 10 + 2 and 50 + 10 + 2, which is the (112, 62) probed here.
    c.draw(*clip->currentImages.front());
    panel->Tick(30);
    EXPECT_EQ(TakeCopies(), (std::vector<std::vector<int>>{{110, 60, 120, 70}})) << c.how;
    EXPECT_EQ(headless::PixelAt(112, 62), c.expected) << c.how;
    panel->Tick(30);
    EXPECT_TRUE(TakeCopies().empty()) << c.how << ": nothing changed since";
  }
}

TEST_F(DirtyRepaint, HiddenClipIsErasedAndRemovedClipLeavesNoTrace) {
  OClip* a = panel->AddClip(SolidClip(10, 10, 0xFF0000, 10, 10));
  OClip* b = panel->AddClip(SolidClip(10, 10, 0x00FF00, 50, 10));
  Settle();
  EXPECT_EQ(headless::PixelAt(115, 65), 0xFF0000u);
  EXPECT_EQ(headless::PixelAt(155, 65), 0x00FF00u);

  panel->SetClipVisible(a, false);
  // b is destroyed here and must not be used any more, so its disappearance is checked through
  // window pixels.
  panel->RemoveClip(b, true);
  panel->Tick(30);
  EXPECT_EQ(headless::PixelAt(115, 65), 0u);
  EXPECT_EQ(headless::PixelAt(155, 65), 0u);
}

TEST_F(DirtyRepaint, PartlyCoveredClipIsRedrawnOnlyWithinTheArea) {
  panel->AddClip(SolidClip(40, 40, 0x808080, 0, 0, 10));  // far back
  OClip* front = panel->AddClip(SolidClip(10, 10, 0xFF0000, 5, 5, 0));
  Settle();
  // The position is set directly, without a velocity. The tick has to notice by itself that the
  // clip is no longer where it was last drawn, and repaint both 5..15 and 25..35.
  front->x = 25;
  panel->Tick(30);
  EXPECT_EQ(headless::PixelAt(100 + 7, 50 + 7), 0x808080u) << "the back clip shows again";
  EXPECT_EQ(headless::PixelAt(100 + 27, 50 + 7), 0xFF0000u);
  // Old and new place do not overlap: two areas, each repainted with the
  // part of the back clip it covers.
  EXPECT_EQ(TakeCopies(), (std::vector<std::vector<int>>{{105, 55, 115, 65}, {125, 55, 135, 65}}));
}

// The drawing mode is left at its default, which is therefore the one that copies everything. The
// panel has no clips, and still each of the two ticks copies its full area, 10 + 30 by 20 + 40 at
// the far corner.
TEST_F(PanelTest, DrawAllModeCopiesTheWholePanelEveryTick) {
  OEngine panel(&window, 10, 20, 30, 40);
  OEngine* current = nullptr;
  panel.Show(&current);
  TakeCopies();
  panel.Tick(30);
  panel.Tick(30);
  EXPECT_EQ(TakeCopies(), (std::vector<std::vector<int>>{{10, 20, 40, 60}, {10, 20, 40, 60}}));
}

// Show is never called, so motion has to work without a bitmap or a place on the stack.
TEST_F(PanelTest, HiddenPanelTicksWithoutDrawing) {
  OEngine panel(&window, 0, 0, 30, 40);
  OClip* clip = panel.AddClip(SolidClip(4, 4, 0xFF0000));
  clip->vx = 1;
  panel.Tick(30);
  EXPECT_EQ(clip->x, 1.0);
  EXPECT_TRUE(TakeCopies().empty());
}

// ---------------------------------------------------------------------------
// The panel stack

class Stack : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    game = std::make_unique<LoggedPanel>(log, 0, 0, 800, 600);
    game->backgroundColor = 0x102030;
    game->probeX = 150;  // under the dialog
    game->probeY = 150;
    // The dialog covers 100..300 by 100..200, and so the probe at (150, 150). It writes to a log
    // of its own, so a mouse move sent to it cannot be mistaken for one sent to the game panel.
    dialog = std::make_unique<LoggedPanel>(dialogLog, 100, 100, 200, 100);
    dialog->backgroundColor = 0x405060;
  }

  std::vector<std::string> log;
  std::vector<std::string> dialogLog;
  std::unique_ptr<LoggedPanel> game;
  std::unique_ptr<LoggedPanel> dialog;
  // The slot shared by the stack: Show puts the new panel in it and Close puts back the one below.
  OEngine* current = nullptr;
};

TEST_F(Stack, DialogOverAPanelFreezesItAndHandsBackTheResult) {
  // The point lies over both panels, so whichever is on top can be sent a move there.
  headless::SetCursorPos(120, 130);
  game->Show(&current);
  EXPECT_EQ(current, game.get());
  EXPECT_EQ(game->below, nullptr);

  dialog->Show(&current);
  EXPECT_EQ(current, dialog.get());
  EXPECT_EQ(dialog->below, game.get());
  EXPECT_TRUE(game->skipNextDraw);
  EXPECT_EQ(headless::PixelAt(150, 150), 0x405060u);
  EXPECT_EQ(dialogLog.back(), "move 120,130") << "hover states are right at once";
  // Drops what the game panel logged while it was being shown, so that the next comparison sees
  // only the effects of Close.
  log.clear();

  dialog->Close(1);
  EXPECT_EQ(current, game.get());
  // The uncovered panel gets the mouse position first and the result last.
  EXPECT_EQ(log, (std::vector<std::string>{"move 120,130", "closed 100 1"}));
  EXPECT_EQ(game->pixelWhenClosed, 0x102030u) << "repainted before it hears the result";
  EXPECT_EQ(headless::PixelAt(150, 150), 0x102030u);
  EXPECT_EQ(dialog->bitmap, nullptr);
  EXPECT_EQ(dialog->below, nullptr);
  EXPECT_EQ(dialog->currentSlot, nullptr);
  EXPECT_TRUE(dialog->skipNextDraw);

  // Close has just repainted the panel: its first tick does not draw.
  TakeCopies();
  game->Tick(30);
  EXPECT_TRUE(TakeCopies().empty());
  // The skip lasts for a single tick, so this one draws the whole panel again.
  game->Tick(30);
  EXPECT_EQ(TakeCopies().size(), 1u);
}

TEST_F(Stack, ClosingTheBottomPanelOnlyFreesItsBitmap) {
  game->Show(&current);
  game->Close(0);
  // With nothing below there is no panel to go back to: the slot keeps pointing at the closed
  // panel, and no one is told of a result.
  EXPECT_EQ(current, game.get());
  EXPECT_EQ(game->bitmap, nullptr);
  EXPECT_FALSE(game->skipNextDraw);
  EXPECT_TRUE(log.empty());
}

TEST_F(Stack, RepaintBelowGoesBottomUp) {
  LoggedPanel top(log, 300, 300, 50, 50);
  game->Show(&current);
  dialog->Show(&current);
  top.Show(&current);
  TakeCopies();
  top.RepaintBelow();
  // Painting from the bottom up lets each upper panel cover the one beneath it. The top panel
  // itself is not repainted, hence two copies and not three.
  EXPECT_EQ(TakeCopies(), (std::vector<std::vector<int>>{{0, 0, 800, 600}, {100, 100, 300, 200}}));
  // top is a local and is destroyed before the fixture's panels, so it is taken off the stack
  // first. The panels close in the reverse order of showing.
  top.Close(0);
  dialog->Close(0);
  EXPECT_EQ(current, game.get());
}

TEST_F(Stack, ShowingThePanelOnTopAgainKeepsTheStackSound) {
  game->Show(&current);
  dialog->Show(&current);
  // The slot already holds the dialog. Linking it as its own panel below would lose the game panel
  // and send RepaintBelow round in circles.
  dialog->Show(&current);
  EXPECT_EQ(current, dialog.get());
  EXPECT_EQ(dialog->below, game.get());
  dialog->RepaintBelow();  // ends: no panel lies below itself
  dialog->Close(0);
  EXPECT_EQ(current, game.get());
  EXPECT_EQ(game->below, nullptr);
}

TEST_F(Stack, ShowWithoutSlotOnlyMakesTheBitmap) {
  // Without a slot the panel joins no stack: it gets a bitmap of its own size, but no link to a
  // panel below and no copy to the window.
  dialog->Show(nullptr);
  ASSERT_NE(dialog->bitmap, nullptr);
  EXPECT_EQ(dialog->bitmap->Width(), 200);
  EXPECT_EQ(dialog->bitmap->Height(), 100);
  EXPECT_EQ(dialog->below, nullptr);
  EXPECT_TRUE(TakeCopies().empty());
  // Once a bitmap exists, changing the bounds has to give it the new size as well.
  dialog->SetBounds(10, 10, 50, 60);
  EXPECT_EQ(dialog->bitmap->Width(), 50);
  EXPECT_EQ(dialog->bitmap->Height(), 60);
}

}  // namespace
