// OClip's own rules: building clips from frames and sequences, frame and
// sequence selection, the frame script, life and bounds, copies, paths,
// and the hooks subclasses get.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/clip.h"

namespace graphics {
namespace {

// The top-left pixel can be chosen because SetColorKeyAll(-1) takes a frame's key from it. The
// bitmap is handed over as a unique_ptr, since a clip owns its frames.
std::unique_ptr<OBitmap> Picture(int width, int height, Color topLeft = 0x000000) {
  auto bitmap = std::make_unique<OBitmap>(width, height);
  bitmap->SetPixel(0, 0, topLeft);
  return bitmap;
}

// A clip with `count` 2x2 frames, all with `action` and its arguments.
void AddFrames(OClip& clip, int count, int action = kActionAdvance, int arg1 = 0, int arg2 = 0) {
  for (int i = 0; i < count; ++i) {
    clip.AddFrame(Picture(2, 2));
    // AddFrame has already raised frameCount, so frameCount - 1 is the frame just added. The clip
    // holds frames directly, so -1 stands in for a sequence.
    clip.SetFrameScript(action, arg1, arg2, clip.frameCount - 1, -1);
  }
}

// Records every hook call, in order.
class RecordingClip : public OClip {
 public:
  // One list for all hooks, so a test can check the order between different hooks as well as their
  // number.
  std::vector<std::string> calls;
  void OnWaypoint(PointSpeed p) override { calls.push_back("waypoint " + std::to_string(p.param1)); }
  void OnPathEnd(PointSpeed p) override { calls.push_back("end " + std::to_string(p.param1)); }
  void OnFrameEvent(int a, int b) override {
    calls.push_back("event " + std::to_string(a) + " " + std::to_string(b));
  }
  void OnExpire() override { calls.push_back("expire"); }
  // Reads currentFrame at the moment of the call, so the entry shows which frame the clip held
  // while the hook ran.
  void OnFrameChanged() override { calls.push_back("changed " + std::to_string(currentFrame)); }
};

// A parent with three sequences of three frames each.
void AddThreeSequences(OClip& parent) {
  // The parent owns the sequences and AddSequence only lends a pointer. Frames are added after the
  // sequence is attached, so the parent's size and current image follow along.
  for (int k = 0; k < 3; ++k) AddFrames(*parent.AddSequence(), 3);
}

// ---------------------------------------------------------------------------
// Fresh clips and building

TEST(Clip, ResetValues) {
  OClip clip;
  EXPECT_EQ(clip.width, 0);
  EXPECT_EQ(clip.transparency, -1);
  EXPECT_TRUE(clip.visible);
  EXPECT_FALSE(clip.stopped);
  EXPECT_TRUE(clip.movable);
  EXPECT_FALSE(clip.subPixel);
  EXPECT_EQ(clip.life, -1);
  EXPECT_FALSE(clip.bounded);
  EXPECT_EQ(clip.boundsLeft, -1);
  EXPECT_EQ(clip.boundsBottom, -1);
  EXPECT_EQ(clip.frameDuration, 100);
  // There is one null entry from the start, so index 0 can be read before the clip has a frame.
  ASSERT_EQ(clip.currentImages.size(), 1u);
  EXPECT_EQ(clip.currentImages[0], nullptr);
  EXPECT_EQ(clip.parent, nullptr);
}

TEST(Clip, ResetKeepsPathAndSheet) {
  auto sheet = DibSection::Make(4, 4);
  OClip clip(sheet);
  const PointSpeed point{1, 2, 3, 4, 5};
  clip.AppendPath({&point, 1}, false);
  // Changed only to prove that Reset ran: life returns to -1 while the path and the sheet stay.
  clip.life = 7;
  clip.Clear();
  clip.Reset();
  EXPECT_EQ(clip.life, -1);
  EXPECT_EQ(clip.path.size(), 1u);
  EXPECT_EQ(clip.sheet, sheet);
}

TEST(Clip, AddFrameGrowsTheSizeOfTheClipAndItsParent) {
  OClip parent;
  OClip* child = parent.AddSequence();
  child->AddFrame(Picture(4, 1));
  child->AddFrame(Picture(2, 6));
  // Width and height grow separately: 4 x 1 and 2 x 6 give 4 x 6, a size that neither frame has.
  EXPECT_EQ(child->width, 4);
  EXPECT_EQ(child->height, 6);
  EXPECT_EQ(child->frameCount, 2);
  EXPECT_EQ(child->currentImages[0], child->frames[0].get());
  EXPECT_EQ(parent.width, 4);
  EXPECT_EQ(parent.height, 6);
  // The parent points at the sequence's own bitmap and holds no copy, so it depends on the
  // sequence staying alive.
  EXPECT_EQ(parent.currentImages[0], child->frames[0].get());
  // A null picture is ignored and adds no empty frame.
  child->AddFrame(nullptr);
  EXPECT_EQ(child->frames.size(), 2u);
}

TEST(Clip, FramesAndSequencesNeverMix) {
  OClip clip;
  AddFrames(clip, 2);
  // A value away from the default shows that switching to sequences resets the other fields along
  // with the frames.
  clip.x = 12;
  OClip* child = clip.AddSequence();
  EXPECT_TRUE(clip.frames.empty());
  EXPECT_EQ(clip.frameCount, 0);
  EXPECT_EQ(clip.x, 0);  // cleared and reset
  EXPECT_EQ(clip.sequenceCount, 1);
  EXPECT_EQ(child->parent, &clip);

  // The switch works the other way too. It destroys the sequences, so child must not be used after
  // this line.
  clip.AddFrame(Picture(3, 3));
  EXPECT_TRUE(clip.sequences.empty());
  EXPECT_EQ(clip.sequenceCount, 0);
  EXPECT_EQ(clip.frames.size(), 1u);
  EXPECT_EQ(clip.width, 3);
}

TEST(Clip, SequencesAreMadeOnTheClipsSheet) {
  auto sheet = DibSection::Make(8, 8);
  OClip clip(sheet);
  EXPECT_EQ(clip.AddSequence()->sheet, sheet);
  OClip copy(clip, 0);
  // A copy does not take over the sheet of its source, even though it shares the source's frames.
  EXPECT_EQ(copy.sheet, nullptr);
}

// ---------------------------------------------------------------------------
// Selection

TEST(Clip, SetFrameOutOfRangeSelectsFrameZero) {
  OClip clip;
  AddFrames(clip, 3);
  for (int frame : {2, 3, -1, 1000}) {
    // Selecting frame 1 first makes a call that did nothing visible: 2 must give 2, while 3, -1
    // and 1000 must each give 0, never the old 1.
    clip.SetFrame(1);
    clip.SetFrame(frame);
    EXPECT_EQ(clip.currentFrame, frame == 2 ? 2 : 0) << frame;
    EXPECT_EQ(clip.currentImages[0], clip.frames[clip.currentFrame].get());
  }
}

TEST(Clip, SetFrameResetsElapsed) {
  OClip clip;
  AddFrames(clip, 2);
  // 60 is less than the default duration of 100, so the time is kept and no frame changes yet.
  clip.Tick(60);
  EXPECT_EQ(clip.elapsed, 60);
  clip.SetFrame(0);
  EXPECT_EQ(clip.elapsed, 0);
}

TEST(Clip, SetFrameSelectsSequences) {
  OClip clip;
  AddThreeSequences(clip);
  // The frame comes first and the sequence second. The parent then mirrors the chosen sequence:
  // its frame count, its current frame and its image.
  clip.SetFrame(2, 1);
  EXPECT_EQ(clip.currentSequence, 1);
  EXPECT_EQ(clip.currentFrame, 2);
  EXPECT_EQ(clip.frameCount, 3);
  EXPECT_EQ(clip.currentImages[0], clip.sequences[1]->frames[2].get());
  clip.SetFrame(1, -1);  // keeps the sequence
  EXPECT_EQ(clip.currentSequence, 1);
  EXPECT_EQ(clip.currentImages[0], clip.sequences[1]->frames[1].get());
  clip.SetFrame(1, 3);  // out of range: sequence 0
  EXPECT_EQ(clip.currentSequence, 0);
  // Moves away from sequence 0 so that the next call has something to change. Of the negative
  // numbers tried here, -1 keeps the sequence while -7 counts as out of range.
  clip.SetFrame(0, 2);
  clip.SetFrame(0, -7);
  EXPECT_EQ(clip.currentSequence, 0);
}

TEST(Clip, SetFrameOnAnEmptyClipDoesNothing) {
  RecordingClip clip;
  clip.SetFrame(3, 2);
  // With no frame to select, the change hook must stay silent as well.
  EXPECT_TRUE(clip.calls.empty());
  EXPECT_EQ(clip.currentFrame, 0);
}

TEST(Clip, FrameChangeHooksAndCallbackRunForTheClipAndItsParent) {
  RecordingClip parent;
  AddThreeSequences(parent);
  int childCallbacks = 0, parentCallbacks = 0;
  parent.frameChanged = [&](OClip& c) {
    EXPECT_EQ(&c, &parent);
    ++parentCallbacks;
  };
  parent.sequences[2]->frameChanged = [&](OClip&) { ++childCallbacks; };
  // The first entry is "changed 0" because the sequence tells its parent before the parent has
  // stored the new frame; the parent's own selection then records 1.
  parent.SetFrame(1, 2);
  // Once from the sequence's own selection, once from the parent's.
  EXPECT_EQ(parent.calls, (std::vector<std::string>{"changed 0", "changed 1"}));
  EXPECT_EQ(parentCallbacks, 2);
  EXPECT_EQ(childCallbacks, 1);
  // Reset drops the callback.
  parent.Clear();
  parent.Reset();
  EXPECT_FALSE(parent.frameChanged);
}

TEST(Clip, SetFrameScriptFallsBackToTheLastFrameAndTheFirstSequence) {
  OClip clip;
  AddThreeSequences(clip);
  // Sequence 99 falls back to sequence 0 and frame 99 to its last frame, 2. This differs from
  // SetFrame, where a frame out of range becomes frame 0.
  clip.SetFrameScript(4, 5, 6, 99, 99);
  const OBitmap& last = *clip.sequences[0]->frames[2];
  EXPECT_EQ(last.frameAction, 4);
  EXPECT_EQ(last.actionArg1, 5);
  EXPECT_EQ(last.actionArg2, 6);
  clip.SetFrameScript(1, 0, 0, -1, 2);
  EXPECT_EQ(clip.sequences[2]->frames[2]->frameAction, 1);
  clip.SetFrameScript(3, 0, 0, 0, 1);
  EXPECT_EQ(clip.sequences[1]->frames[0]->frameAction, 3);
  OClip empty;
  empty.SetFrameScript(1, 2, 3, 0, 0);  // nothing to set, nothing happens
}

TEST(Clip, SetFrameDuration) {
  OClip single;
  AddFrames(single, 2);
  // A clip without sequences ignores the second argument and sets its own duration.
  single.SetFrameDuration(40, 5);
  EXPECT_EQ(single.frameDuration, 40);

  OClip clip;
  AddThreeSequences(clip);
  clip.SetFrameDuration(70, 1);
  EXPECT_EQ(clip.sequences[0]->frameDuration, 100);
  EXPECT_EQ(clip.sequences[1]->frameDuration, 70);
  // An index that names no sequence reaches all of them, whether it is -1 or, as below, 3 with
  // three sequences.
  clip.SetFrameDuration(30, -1);
  for (const auto& child : clip.sequences) EXPECT_EQ(child->frameDuration, 30);
  clip.SetFrameDuration(20, 3);
  for (const auto& child : clip.sequences) EXPECT_EQ(child->frameDuration, 20);
  // Steps are timed by the sequences, so the parent's own duration is left at its default
  // throughout.
  EXPECT_EQ(clip.frameDuration, 100);
}

TEST(Clip, TransparencyAndKeysReachEveryFrame) {
  OClip clip;
  OClip* a = clip.AddSequence();
  a->AddFrame(Picture(2, 2, 0x123456));
  OClip* b = clip.AddSequence();
  b->AddFrame(Picture(2, 2, 0x654321));
  clip.SetTransparency(130);
  EXPECT_EQ(clip.transparency, 130);
  EXPECT_EQ(a->frames[0]->transparency, 130);
  EXPECT_EQ(b->frames[0]->transparency, 130);
  // -1 is replaced by each frame's own top-left pixel, so the two frames end up with different
  // keys. -2 is stored as it is.
  clip.SetColorKeyAll(-1);
  EXPECT_EQ(a->frames[0]->colorKey, 0x123456);
  EXPECT_EQ(b->frames[0]->colorKey, 0x654321);
  clip.SetColorKeyAll(-2);
  EXPECT_EQ(b->frames[0]->colorKey, -2);
}

TEST(Clip, AppendPath) {
  OClip clip;
  const PointSpeed points[] = {{1, 1, 10, 0, 2}, {2, 2, 20, 0, 2}};
  clip.AppendPath(points, false);
  clip.AppendPath(points, false);
  EXPECT_EQ(clip.path.size(), 4u);
  // With true the new points replace the old ones: four points become one, and param1 of 20 shows
  // it is the second of the array.
  clip.AppendPath({points + 1, 1}, true);
  ASSERT_EQ(clip.path.size(), 1u);
  EXPECT_EQ(clip.path.front().param1, 20);
}

// ---------------------------------------------------------------------------
// Time

TEST(ClipTick, StepsOnlyWhenTheFrameDurationHasPassed) {
  OClip clip;
  AddFrames(clip, 3);
  clip.Tick(99);
  EXPECT_EQ(clip.currentFrame, 0);
  EXPECT_EQ(clip.elapsed, 99);
  // 99 + 1 reaches the duration exactly, which is enough for a step; the count then starts again
  // at 0.
  clip.Tick(1);
  EXPECT_EQ(clip.currentFrame, 1);
  EXPECT_EQ(clip.elapsed, 0);
  clip.Tick(250);  // one step per tick, however long
  EXPECT_EQ(clip.currentFrame, 2);
  clip.Tick(100);
  EXPECT_EQ(clip.currentFrame, 0);
}

TEST(ClipTick, HugeElapsedTimesDoNotOverflow) {
  OClip clip;
  AddFrames(clip, 2);
  clip.frameDuration = 2000000000;
  clip.life = 5;
  // 4000000000 does not fit a 32-bit int and would turn into -294967296. Life would then grow and
  // the frame would never be due, so the sums need a wider type.
  clip.Tick(4000000000u);
  EXPECT_EQ(clip.life, 0);
  EXPECT_EQ(clip.currentFrame, 1);
}

TEST(ClipTick, LifeCountsDownAndStopsAtZero) {
  struct Case {
    int life;
    uint32_t elapsed;
    int after;
  };
  // 50 - 80 must stop at 0 and not reach -30, because a negative life means that the clip does not
  // run out; -1 and -7 therefore stay unchanged.
  for (const Case& c : {Case{50, 80, 0}, Case{50, 30, 20}, Case{-1, 80, -1}, Case{0, 80, 0},
                        Case{-7, 80, -7}}) {
    OClip clip;
    AddFrames(clip, 1);
    clip.life = c.life;
    clip.Tick(c.elapsed);
    EXPECT_EQ(clip.life, c.after) << c.life << " - " << c.elapsed;
  }
}

TEST(ClipTick, AParentCountsItsOwnLifeAndTicksOnlyItsCurrentSequence) {
  OClip clip;
  AddThreeSequences(clip);
  clip.SetFrame(0, 1);
  clip.life = 50;
  // Life ends in this very tick, yet the current sequence still gets its step. The parent's image
  // follows that step without a SetFrame on the parent.
  clip.Tick(100);
  EXPECT_EQ(clip.life, 0);
  EXPECT_EQ(clip.sequences[1]->currentFrame, 1);
  EXPECT_EQ(clip.sequences[0]->currentFrame, 0);
  EXPECT_EQ(clip.currentImages[0], clip.sequences[1]->frames[1].get());
}

TEST(ClipTick, LeavingTheBoundsExpires) {
  struct Case {
    double x, y;
    // The far edges include the clip's size: x = 16 ends at 16 + 4 = 20 and is inside, 17 ends at
    // 21 and is outside. Likewise y = 7.25 ends at 10.25, past 10.
    bool inside;
  };
  // Bounds 0..20 x 0..10 for a 4 x 3 clip; edges count as inside.
  const Case cases[] = {{0, 0, true},  {16, 7, true},  {17, 0, false},
                        {-0.5, 2, false}, {3, 7.25, false}, {3, -1, false}};
  for (const Case& c : cases) {
    RecordingClip clip;
    clip.AddFrame(Picture(4, 3));
    clip.bounded = true;
    clip.boundsLeft = 0;
    clip.boundsRight = 20;
    clip.boundsTop = 0;
    clip.boundsBottom = 10;
    clip.x = c.x;
    clip.y = c.y;
    // 10 is less than the frame duration, so no frame action runs and the expiry can only come
    // from the bounds.
    clip.Tick(10);
    EXPECT_EQ(clip.life, c.inside ? -1 : 0) << c.x << "," << c.y;
    EXPECT_EQ(clip.calls, c.inside ? std::vector<std::string>{} : std::vector<std::string>{"expire"});
  }
  // Unbounded clips go anywhere.
  RecordingClip free;
  // The bounds fields still hold -1 here; they must have no effect until bounded is set.
  free.AddFrame(Picture(4, 3));
  free.x = -100;
  free.Tick(10);
  EXPECT_EQ(free.life, -1);
}

// ---------------------------------------------------------------------------
// The frame script

TEST(ClipScript, AdvanceWrapsAndHoldsWhenStoppedOrAlone) {
  OClip clip;
  AddFrames(clip, 2);
  clip.Tick(100);
  // The second step goes from frame 1 back to frame 0, since the clip has two frames.
  clip.Tick(100);
  EXPECT_EQ(clip.currentFrame, 0);
  clip.stopped = true;
  clip.Tick(100);
  EXPECT_EQ(clip.currentFrame, 0);
  OClip alone;
  AddFrames(alone, 1);
  alone.Tick(100);
  EXPECT_EQ(alone.currentFrame, 0);
}

TEST(ClipScript, StopMarksTheClipAndItsParentStopped) {
  OClip parent;
  OClip* child = parent.AddSequence();
  AddFrames(*child, 2, kActionStop);
  parent.Tick(100);
  EXPECT_TRUE(child->stopped);
  EXPECT_TRUE(parent.stopped);
  EXPECT_EQ(child->currentFrame, 0);
  // The time starts again although no frame was selected, so the action waits a full duration
  // before it can run once more.
  EXPECT_EQ(child->elapsed, 0);
}

TEST(ClipScript, ASequenceTakesTheParentsStoppedFlagAtEveryStep) {
  OClip parent;
  OClip* child = parent.AddSequence();
  AddFrames(*child, 3);
  // The next step overwrites this with the parent's false, so the sequence advances. To halt a
  // sequence for good, stop its parent.
  child->stopped = true;  // the parent's flag wins
  parent.Tick(100);
  EXPECT_EQ(child->currentFrame, 1);
  parent.stopped = true;
  parent.Tick(100);
  EXPECT_EQ(child->currentFrame, 1);
  EXPECT_TRUE(child->stopped);
}

TEST(ClipScript, ExpireEndsTheLifeOfTheParentOrTheClip) {
  RecordingClip parent;
  OClip* child = parent.AddSequence();
  AddFrames(*child, 2, kActionExpire);
  parent.Tick(100);
  EXPECT_EQ(parent.life, 0);
  // A sequence that runs the action ends its parent's life and keeps its own, and the hook is
  // called on the parent.
  EXPECT_EQ(child->life, -1);
  EXPECT_EQ(parent.calls, std::vector<std::string>{"expire"});

  RecordingClip alone;
  AddFrames(alone, 2, kActionExpire);
  alone.Tick(100);
  EXPECT_EQ(alone.life, 0);
  EXPECT_EQ(alone.calls, std::vector<std::string>{"expire"});
}

TEST(ClipScript, GoToWithoutAParentSelectsAFrameOfTheClip) {
  OClip clip;
  // The first argument is the frame. The second would name a sequence of the parent, and without a
  // parent the 5 is ignored.
  AddFrames(clip, 4, kActionGoTo, 2, 5);
  clip.Tick(100);
  EXPECT_EQ(clip.currentFrame, 2);
  EXPECT_FALSE(clip.stopped);
  // A stopped clip does not follow a jump either: frame 1 carries the same action and stays
  // selected.
  clip.stopped = true;
  clip.SetFrame(1);
  clip.Tick(100);
  EXPECT_EQ(clip.currentFrame, 1);
}

TEST(ClipScript, GoToInASequence) {
  struct Case {
    int arg2;
    int sequence;  // the parent's current sequence afterwards
  };
  // -1 stays in the sequence that runs the action, 2 moves the parent to its third sequence, and 7
  // is out of range and falls back to sequence 0.
  for (const Case& c : {Case{-1, 0}, Case{2, 2}, Case{7, 0}}) {
    SCOPED_TRACE(c.arg2);
    OClip parent;
    AddThreeSequences(parent);
    parent.SetFrameScript(kActionGoTo, 2, c.arg2, 0, 0);
    // Selected after the script is set, so the parent starts on the one frame that carries the
    // jump, with its time at 0.
    parent.SetFrame(0, 0);
    parent.Tick(100);
    EXPECT_EQ(parent.currentSequence, c.sequence);
    EXPECT_EQ(parent.sequences[c.sequence]->currentFrame, 2);
    EXPECT_EQ(parent.currentImages[0], parent.sequences[c.sequence]->frames[2].get());
    EXPECT_FALSE(parent.stopped);
  }
}

TEST(ClipScript, GoToAndStopInASequence) {
  struct Case {
    int arg2;
    int sequence;  // the parent's current sequence afterwards
    int frame;     // that sequence's current frame
  };
  // The parent shows sequence 1; the frame with the action is its frame 0.
  // -1: frame arg1 of the parent's current sequence; 1000: of the sequence
  // itself (the same one here); 2: the parent's third sequence.
  for (const Case& c : {Case{-1, 1, 2}, Case{1000, 1, 2}, Case{2, 2, 2}, Case{0, 0, 2}}) {
    SCOPED_TRACE(c.arg2);
    OClip parent;
    AddThreeSequences(parent);
    parent.SetFrameScript(kActionGoToAndStop, 2, c.arg2, 0, 1);
    parent.SetFrame(0, 1);
    parent.Tick(100);
    EXPECT_EQ(parent.currentSequence, c.sequence);
    EXPECT_EQ(parent.sequences[c.sequence]->currentFrame, c.frame);
    EXPECT_EQ(parent.currentImages[0], parent.sequences[c.sequence]->frames[c.frame].get());
    EXPECT_TRUE(parent.stopped);
    // The sequence that ran the action is stopped as well, even when the parent has moved on to
    // another one.
    EXPECT_TRUE(parent.sequences[1]->stopped);
  }
}

TEST(ClipScript, GoToAndStopSelectsTheParentsSecondSequence) {
  OClip parent;
  AddThreeSequences(parent);
  parent.SetFrameScript(kActionGoToAndStop, 0, 1, 0, 0);
  parent.SetFrame(0, 0);
  parent.Tick(100);
  EXPECT_EQ(parent.currentSequence, 1);
  EXPECT_EQ(parent.currentImages[0], parent.sequences[1]->frames[0].get());
  // Stopped: the second sequence no longer advances by itself.
  parent.Tick(100);
  // The parent's stopped flag is passed to this sequence when its step is due, so its ordinary
  // advance action holds.
  EXPECT_EQ(parent.sequences[1]->currentFrame, 0);
}

TEST(ClipScript, GoToAndStopMinusOneDiffersFromThousand) {
  // After the parent switched to sequence 2, a frame of sequence 0 that
  // still runs its action: -1 selects in the parent's current sequence
  // (2), 1000 in sequence 0 itself.
  for (int arg2 : {-1, 1000}) {
    SCOPED_TRACE(arg2);
    OClip parent;
    AddThreeSequences(parent);
    parent.SetFrame(0, 2);
    OClip& first = *parent.sequences[0];
    first.SetFrameScript(kActionGoToAndStop, 1, arg2, 0, -1);
    // Ticked directly, because the parent would tick only its current sequence, 2, and the action
    // in sequence 0 would not run.
    first.Tick(100);
    EXPECT_EQ(parent.currentSequence, 2);
    // With -1, sequence 2 moves to frame 1 and sequence 0 stays at 0; with 1000 it is the other
    // way round. The parent shows sequence 2 in both cases.
    EXPECT_EQ(parent.sequences[2]->currentFrame, arg2 == -1 ? 1 : 0);
    EXPECT_EQ(first.currentFrame, arg2 == -1 ? 0 : 1);
  }
}

TEST(ClipScript, EventCallsTheParentsHookThenAdvances) {
  RecordingClip parent;
  OClip* child = parent.AddSequence();
  AddFrames(*child, 3, kActionEvent, 7, -9);
  // Drops anything recorded while the clip was built, so that entry 0 belongs to the tick.
  parent.calls.clear();
  parent.Tick(100);
  ASSERT_FALSE(parent.calls.empty());
  // Only the first entry is compared, since the advance that follows adds change entries of its
  // own.
  EXPECT_EQ(parent.calls[0], "event 7 -9");
  EXPECT_EQ(child->currentFrame, 1);

  RecordingClip alone;
  AddFrames(alone, 2, kActionEvent, 1, 2);
  alone.calls.clear();
  alone.Tick(100);
  // The event comes before the change, so a hook still sees the frame that raised it as the
  // current one.
  EXPECT_EQ(alone.calls, (std::vector<std::string>{"event 1 2", "changed 1"}));
}

TEST(ClipScript, OtherAndNegativeCodesDoNothing) {
  // INT32_MIN is included because it has no positive counterpart: code that negated the action
  // would overflow.
  for (int action : {6, 99, -1, -4, INT32_MIN}) {
    OClip clip;
    AddFrames(clip, 3, action, 1, 1);
    clip.Tick(100);
    EXPECT_EQ(clip.currentFrame, 0) << action;
    EXPECT_FALSE(clip.stopped) << action;
    EXPECT_EQ(clip.life, -1) << action;
    // Even an action that does nothing uses up the elapsed time, so it is tried once per duration
    // and not at every tick.
    EXPECT_EQ(clip.elapsed, 0) << action;
  }
}

// ---------------------------------------------------------------------------
// Copies

TEST(ClipCopy, SharesPixelsAndCopiesScriptsButNotPlaceOrTiming) {
  OClip source;
  AddFrames(source, 2, kActionGoTo, 1, -1);
  source.frames[1]->xOffset = 3;
  source.frames[1]->colorKey = 0x00FF00;
  source.frames[1]->transparency = 40;
  source.x = 10;
  source.life = 5;
  source.frameDuration = 30;

  OClip copy;
  // A leftover value in the target; it must be 0 afterwards, so CopyFrom resets the clip before
  // filling it.
  copy.x = 99;
  copy.CopyFrom(&source, 0);
  ASSERT_EQ(copy.frames.size(), 2u);
  EXPECT_EQ(copy.frameCount, 2);
  // Equal pointers mean that the pixels are shared. The offset, key, transparency and action are
  // fields of each bitmap and are copied across.
  EXPECT_EQ(copy.frames[1]->Data(), source.frames[1]->Data());
  EXPECT_EQ(copy.frames[1]->xOffset, 3);
  EXPECT_EQ(copy.frames[1]->colorKey, 0x00FF00);
  EXPECT_EQ(copy.frames[1]->transparency, 40);
  EXPECT_EQ(copy.frames[1]->frameAction, kActionGoTo);
  EXPECT_EQ(copy.frames[1]->actionArg1, 1);
  EXPECT_EQ(copy.frames[1]->actionArg2, -1);
  // The current image has to be the copy's own frame; a pointer into the source would dangle once
  // the source is gone.
  EXPECT_EQ(copy.currentImages[0], copy.frames[0].get());
  EXPECT_EQ(copy.width, 2);
  EXPECT_EQ(copy.x, 0);
  EXPECT_EQ(copy.life, -1);
  EXPECT_EQ(copy.frameDuration, 100);
}

TEST(ClipCopy, CopiesSequencesWithThisClipAsTheirParent) {
  OClip source;
  AddThreeSequences(source);
  source.sequences[0]->frames.front()->SetPixel(0, 0, 0x0000FF);
  const OClip copy(source, 7);
  ASSERT_EQ(copy.sequences.size(), 3u);
  EXPECT_EQ(copy.sequenceCount, 3);
  EXPECT_EQ(copy.frameCount, 3);
  EXPECT_TRUE(copy.frames.empty());
  // Stop, expire and jump actions act through the parent pointer. Left pointing at the source,
  // they would steer the wrong clip.
  for (const auto& child : copy.sequences) EXPECT_EQ(child->parent, &copy);
  EXPECT_EQ(copy.currentImages[0], copy.sequences[0]->frames[0].get());
  EXPECT_EQ(copy.currentImages[0]->PixelAt(0, 0), 0x0000FF);
}

TEST(ClipCopy, NothingHappensForAMissingOrMixedSource) {
  OClip copy;
  AddFrames(copy, 1);
  copy.CopyFrom(nullptr, 0);
  // The target keeps its frame, so a null source is turned away before anything is cleared.
  EXPECT_EQ(copy.frames.size(), 1u);

  OClip mixed;
  AddFrames(mixed, 2);
  // Holds frames and sequences at once, which AddFrame and AddSequence prevent. CopyFrom must
  // refuse it: the target keeps 1 frame and does not get 2.
  mixed.sequences.push_back(std::make_unique<OClip>());  // only possible by hand
  copy.CopyFrom(&mixed, 0);
  EXPECT_EQ(copy.frames.size(), 1u);

  // Copying a clip onto itself must leave before the target is cleared, or the frames to copy
  // would be lost with it.
  copy.CopyFrom(&copy, 0);
  EXPECT_EQ(copy.frames.size(), 1u);
}

// ---------------------------------------------------------------------------
// Robustness against fields set from outside

TEST(Clip, OutOfRangeIndicesSetByHandAreHarmless) {
  OClip frames;
  AddFrames(frames, 2);
  frames.currentFrame = 9;
  frames.Tick(100);  // no frame 9 to run
  OClip parent;
  AddThreeSequences(parent);
  // There are three sequences, so the tick finds none at index 5 and must not read past the end.
  parent.currentSequence = 5;
  parent.Tick(100);
  // -1 normally keeps the current sequence, but the kept 5 is checked too and falls back to 0.
  parent.SetFrame(1, -1);
  EXPECT_EQ(parent.currentSequence, 0);
}

}  // namespace
}  // namespace graphics
