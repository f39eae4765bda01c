// Animated sprites. An OClip is either a list of frames (bitmaps, each with
// a drawing offset and a small script saying what happens when its time is
// up) or a list of sequences, child clips that take turns, such as a
// button's normal, pressed and hover states. Clips come from clip files
// (Load), from other clips (CopyFrom) or are built frame by frame; panels
// own them, move them along their paths, tick and draw them.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "graphics/bitmap.h"

namespace graphics {

// One point of a sprite's motion path.
struct PointSpeed {
  double x = 0;  // target position
  double y = 0;
  int32_t param1 = 0;  // handed back unchanged when the point is reached
  int32_t param2 = 0;
  double speed = 0;  // pixels per tick period
};

// What the panel that draws a clip remembers about its last drawing, so
// that only clips that changed are repainted.
struct ClipRedraw {
  int lastLeft = 0;
  int lastTop = 0;
  int lastWidth = 0;
  int lastHeight = 0;
  int lastTransparency = 0;
  bool lastVisible = false;
  int lastFrame = 0;  // frame identity: sequence * 1000 + frame
  uint32_t lastRevision = 0;  // of the pictures drawn (OBitmap::Revision)
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int depth = 0;
};

// Frame actions, run when a frame's time is up.
inline constexpr int kActionAdvance = 0;      // next frame, wrapping; not when stopped
inline constexpr int kActionStop = 1;         // mark the clip stopped
inline constexpr int kActionExpire = 2;       // life of the parent (or the clip) to 0
inline constexpr int kActionGoTo = 3;         // frame arg1 of the parent's sequence arg2
inline constexpr int kActionGoToAndStop = 4;  // the same, then stop
inline constexpr int kActionEvent = 5;        // OnFrameEvent(arg1, arg2), then advance

// Argument 2 of a go-to action naming the clip's own sequence: -1 for
// "go to", 1000 for "go to and stop" (where -1 means the parent's current
// sequence instead).
inline constexpr int kGoToOwnSequence = -1;
inline constexpr int kGoToAndStopOwnSequence = 1000;

class OClip {
 public:
  using FrameCallback = std::function<void(OClip&)>;

  // An empty clip; its sequences are made on `sheet`.
  explicit OClip(SheetPtr sheet = nullptr);
  // An empty clip without a sheet, then CopyFrom(&other, extra).
  explicit OClip(const OClip& other, int extra = 0);
  OClip& operator=(const OClip&) = delete;

  // The operations subclasses override, in this order.
  virtual ~OClip();
  // Reads a clip file, plain or gzip-compressed; false when it is missing
  // or not a valid clip file.
  // After a failure the frames added before the fault stay.
  virtual bool Load(const std::filesystem::path& path);
  // Makes this clip show the same frames and sequences as `other` (pixels
  // shared, not copied). Position, motion, timing, life, bounds and path
  // stay this clip's own. `extra` is handed to the copies of the sequences.
  virtual void CopyFrom(const OClip* other, int extra);
  // The panel reached a point of the path and more points remain.
  virtual void OnWaypoint(PointSpeed point);
  // The panel reached the last point of the path.
  virtual void OnPathEnd(PointSpeed point);
  // A frame with the event action ran out.
  virtual void OnFrameEvent(int arg1, int arg2);
  // The clip's life was set to 0 by its script or its bounds, or the panel
  // is about to remove it.
  virtual void OnExpire();
  // Counts down the life, checks the bounds and runs the current frame's
  // action once the frame duration has passed.
  virtual void Tick(uint32_t elapsedMs);
  // After every frame selection.
  virtual void OnFrameChanged();

  // What Load does, from the bytes of a clip file already in memory.
  bool LoadFromMemory(std::span<const uint8_t> file);
  // Destroys all frames and sequences and empties the current images.
  void Clear();
  // Back to the state of a new clip; path and sheet are kept.
  void Reset();
  // Takes the bitmap as the next frame. A clip with sequences is cleared
  // first.
  void AddFrame(std::unique_ptr<OBitmap> bitmap);
  // A new, empty sequence on this clip's sheet. A clip with frames is
  // cleared first.
  OClip* AddSequence();
  // Sets the script of frame `frame` of sequence `sequence` (out of range:
  // the last frame, sequence 0).
  void SetFrameScript(int action, int arg1, int arg2, int frame, int sequence);
  // Shows frame `frame` (out of range: 0) of sequence `sequence` (-1: the
  // current one; out of range: 0).
  void SetFrame(int frame, int sequence = -1);
  // The time each frame shows, for the clip, one sequence or (out of range)
  // all of them.
  void SetFrameDuration(int ms, int sequence = -1);
  // SetColorKey on every frame of every sequence.
  void SetColorKeyAll(Color key);
  // Records `value` and gives it to every frame of every sequence.
  void SetTransparency(int value);
  // Adds points to the path, after emptying it when `replace` is set.
  void AppendPath(std::span<const PointSpeed> points, bool replace);

  int width = 0;  // largest frame of the clip or of any of its sequences
  int height = 0;
  double x = 0;  // position on the panel and depth (greater is farther back)
  double y = 0;
  double z = 0;
  double vx = 0;  // per tick period, when there is no path
  double vy = 0;
  double vz = 0;
  int transparency = -1;  // last value given to SetTransparency
  int currentFrame = 0;
  int frameCount = 0;
  int currentSequence = 0;
  int sequenceCount = 0;
  bool visible = true;
  bool stopped = false;
  bool movable = true;
  bool subPixel = false;  // drawn at its real position, interpolated
  std::vector<std::unique_ptr<OBitmap>> frames;
  std::vector<std::unique_ptr<OClip>> sequences;
  OClip* parent = nullptr;
  // What the panel draws, each at the clip's position plus its offsets; the
  // first entry is always the picture of the current frame.
  std::vector<OBitmap*> currentImages;
  int life = -1;  // ms; -1 unlimited, 0 expired
  bool bounded = false;
  int boundsLeft = -1;
  int boundsRight = -1;
  int boundsTop = -1;
  int boundsBottom = -1;
  FrameCallback frameChanged;  // called after OnFrameChanged, when set
  int frameDuration = 100;
  ClipRedraw redraw;
  int elapsed = 0;  // ms since the last frame step
  std::deque<PointSpeed> path;
  // Where the images of a loaded file with a shared sheet live; given to
  // new sequences. Held, so a sequence can never outlive it.
  SheetPtr sheet;

 private:
  void SetFirstImage(OBitmap* image);
  void NotifyFrameChanged();
  void RunFrameAction(const OBitmap& frame);
  void Advance();
};

}  // namespace graphics
