// OClip: loading clip files, frame and sequence selection, copies of clips
// and the frame-script interpreter that animates them.
#include "graphics/clip.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <new>
#include <system_error>

#include "graphics/clip_file.h"
#include "locale/data_file.h"

namespace graphics {

// Reset leaves `sheet` alone, so the sheet taken in the initializer survives it.
OClip::OClip(SheetPtr sheetToUse) : sheet(std::move(sheetToUse)) { Reset(); }

// Runs OClip's own CopyFrom even when a subclass is being built, because overrides are not in
// effect during base construction. Reset comes first because CopyFrom returns early for a source
// holding both frames and sequences, and the new clip still needs its null first image.
OClip::OClip(const OClip& other, int extra) {
  Reset();
  CopyFrom(&other, extra);
}

OClip::~OClip() {
  Clear();
  path.clear();
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// The whole file, in one read when its size is known (clip files are read
// at start-up, where every copy shows); false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.clear();
  std::error_code error;
  const uintmax_t expected = std::filesystem::file_size(path, error);  // fails for folders
  // A size known to be over the limit is refused before a buffer for it is allocated.
  if (!error && expected > kMaxClipFileBytes) return false;
  if (!error) {
    bytes.resize(static_cast<size_t>(expected));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(expected));
    // The file may have shrunk since its size was taken; trimming keeps the zero bytes left by the
    // first resize out of the result.
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  // Whatever the size did not tell (a file that grew, or no size at all).
  char more[4096];
  // A short last chunk makes read fail but leaves a count above 0, so both are tested. With 5000
  // bytes left, 4096 and then 904 are appended, and the next pass ends the loop.
  while (in.read(more, sizeof more) || in.gcount() > 0) {
    if (bytes.size() > kMaxClipFileBytes) return false;
    bytes.insert(bytes.end(), more, more + in.gcount());
  }
  // Reaching the end sets the fail state too, so bad() is what tells a read error from a normal
  // end.
  return !in.bad();
}

}  // namespace

bool OClip::Load(const std::filesystem::path& file) {
  // Done before reading, so a file that cannot be read leaves an empty clip rather than the
  // previous pictures.
  Clear();
  Reset();
  std::vector<uint8_t> bytes;
  try {
    // A language's own picture where it has one.
    if (!ReadWholeFile(locale::DataFile(file), bytes)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return LoadFromMemory(bytes);
}

bool OClip::LoadFromMemory(std::span<const uint8_t> file) {
  Clear();
  Reset();
  // A compressed file is read as the plain bytes it holds; a damaged
  // stream fails like any damaged file.
  std::vector<uint8_t> inflated;
  if (ClipFileIsCompressed(file)) {
    if (!InflateClipFile(file, inflated)) return false;
    // `file` now points into `inflated`, which lives until the method returns. The reader must be
    // made after this switch, because block offsets count from the start of the plain bytes.
    file = inflated;
  }
  ClipByteReader reader(file);
  ClipHeader header;
  std::vector<ClipImageBlock> blocks;
  // Every image block is found and checked before anything is allocated.
  if (!ReadClipHeader(reader, header) || !ReadClipImageBlocks(reader, header, blocks)) {
    return false;
  }
  // Must be set before AddSequence runs below, since a sequence is given the clip's sheet when it
  // is made.
  sheet = header.sheetSize != 0 ? DibSection::Make(header.SheetWidth(), header.SheetHeight())
                                : nullptr;

  // An image stays in `images` while no frame uses it; the first frame that
  // names it takes it over, later ones share its pixels through `shown`.
  std::vector<std::unique_ptr<OBitmap>> images(blocks.size());
  // These pointers stay good after a bitmap moves into a frame, because moving a unique_ptr does
  // not move the object it owns.
  std::vector<OBitmap*> shown(blocks.size());
  std::vector<uint8_t> scratch;
  for (size_t i = 0; i < blocks.size(); ++i) {
    images[i] = std::make_unique<OBitmap>();
    if (!DecodeClipImage(file, blocks[i], sheet, *images[i], scratch)) return false;
    shown[i] = images[i].get();
  }

  // Without sequences the images become frames in file order. There are no frame records to supply
  // a colour key, so it is set here.
  if (header.sequenceCount == 0) {
    for (std::unique_ptr<OBitmap>& image : images) {
      image->SetColorKey(-1);
      AddFrame(std::move(image));
    }
    return true;
  }
  // A negative count skips the loop, so such a file loads as an empty clip and still succeeds.
  for (int32_t k = 0; k < header.sequenceCount; ++k) {
    int32_t frameTotal = 0;
    if (!reader.ReadInt(frameTotal)) return false;
    // A single sequence goes straight into this clip, with no child made. If the clip has no
    // parent, go-to and expire actions then act on the clip itself.
    OClip* target = header.sequenceCount == 1 ? this : AddSequence();
    for (int32_t j = 0; j < frameTotal; ++j) {
      ClipFrameRecord record;
      if (!ReadClipFrameRecord(reader, record)) return false;
      // Must precede the indexing of `images` and `shown`, which have one entry per block. In a
      // file without images the first frame record fails here.
      if (record.image < 0 || static_cast<size_t>(record.image) >= blocks.size()) return false;
      // Records naming images 0, 1, 0 give a frame that takes image 0, one that takes image 1, and
      // a copy made from shown[0], since images[0] is null by then.
      std::unique_ptr<OBitmap>& image = images[record.image];
      std::unique_ptr<OBitmap> frame =
          image ? std::move(image) : std::make_unique<OBitmap>(*shown[record.image]);
      frame->xOffset = record.x;
      frame->yOffset = record.y;
      frame->SetColorKey(FrameRecordKey(record.key));
      target->AddFrame(std::move(frame));
      // AddFrame has to come first: the script is stored in the bitmap at index j, and an index
      // past the end would overwrite the last frame's script instead.
      target->SetFrameScript(record.action, record.arg1, record.arg2, j, -1);
    }
  }
  // Images no frame names go with `images`.
  return true;
}

// ---------------------------------------------------------------------------
// Building

void OClip::Clear() {
  while (!frames.empty()) frames.pop_back();
  while (!sequences.empty()) sequences.pop_back();
  // These pointers do not own the bitmaps destroyed above, so they must go too. Sizes and counts
  // keep their old values and the list stays empty, which is why the methods that refill a clip
  // call Reset next.
  currentImages.clear();
}

// Expects an emptied clip: it zeroes the counts without touching `frames` or `sequences`, and it
// appends the null first image instead of replacing one.
void OClip::Reset() {
  width = height = 0;
  x = y = z = 0;
  vx = vy = vz = 0;
  transparency = -1;
  currentFrame = frameCount = currentSequence = sequenceCount = 0;
  visible = true;
  stopped = false;
  movable = true;
  subPixel = false;
  currentImages.push_back(nullptr);
  life = -1;
  bounded = false;
  boundsLeft = boundsRight = boundsTop = boundsBottom = -1;
  // Load and CopyFrom pass through here, so a callback has to be set again after them.
  frameChanged = nullptr;
  frameDuration = 100;
  redraw = ClipRedraw{};
  elapsed = 0;
}

// Entries after the first are kept, so further pictures in the list survive a frame change.
void OClip::SetFirstImage(OBitmap* image) {
  if (currentImages.empty()) {
    currentImages.push_back(image);
  } else {
    currentImages.front() = image;
  }
}

void OClip::AddFrame(std::unique_ptr<OBitmap> bitmap) {
  if (!sequences.empty()) {
    Clear();
    Reset();
  }
  // A null bitmap adds nothing, but a clip with sequences has already been emptied by this point.
  if (!bitmap) return;
  width = std::max(width, bitmap->Width());
  height = std::max(height, bitmap->Height());
  frames.push_back(std::move(bitmap));
  frameCount = static_cast<int>(frames.size());
  SetFirstImage(frames.front().get());
  // A sequence passes its size up, taking width and height separately: sequences of 20x30 and
  // 25x10 make the parent 25x30.
  if (parent) {
    parent->width = std::max(parent->width, width);
    parent->height = std::max(parent->height, height);
    parent->SetFirstImage(currentImages.front());
  }
}

OClip* OClip::AddSequence() {
  if (!frames.empty()) {
    Clear();
    Reset();
  }
  sequences.push_back(std::make_unique<OClip>(sheet));
  // The pointer stays valid while more sequences are added, as the vector moves its unique_ptrs
  // and not the clips. Clearing this clip destroys the sequence.
  OClip* child = sequences.back().get();
  child->parent = this;
  sequenceCount = static_cast<int>(sequences.size());
  return child;
}

void OClip::AppendPath(std::span<const PointSpeed> points, bool replace) {
  if (replace) path.clear();
  path.insert(path.end(), points.begin(), points.end());
}

// ---------------------------------------------------------------------------
// Selection

void OClip::SetFrameScript(int action, int arg1, int arg2, int frame, int sequence) {
  if (frames.empty()) {
    if (sequences.empty()) return;
    sequenceCount = static_cast<int>(sequences.size());
    if (sequence < 0 || sequence >= sequenceCount) sequence = 0;
    sequences[sequence]->SetFrameScript(action, arg1, arg2, frame, sequence);
    return;
  }
  const int last = static_cast<int>(frames.size()) - 1;
  if (frame < 0 || frame > last) frame = last;
  OBitmap& bitmap = *frames[frame];
  bitmap.frameAction = action;
  bitmap.actionArg1 = arg1;
  bitmap.actionArg2 = arg2;
}

void OClip::NotifyFrameChanged() {
  OnFrameChanged();
  if (frameChanged) frameChanged(*this);
}

void OClip::SetFrame(int frame, int sequence) {
  if (!frames.empty()) {
    // Gives the newly selected frame its full duration.
    elapsed = 0;
    if (frame < 0 || frame >= static_cast<int>(frames.size())) frame = 0;
    currentFrame = frame;
    // The hooks see the new currentFrame while the first image is still the old one; the picture
    // is looked up after they return.
    NotifyFrameChanged();
    OBitmap* picture = frames[frame].get();
    SetFirstImage(picture);
    // Lets the parent show the new picture even when the sequence changed frame through its own
    // script.
    if (parent) {
      parent->SetFirstImage(picture);
      parent->NotifyFrameChanged();
    }
    return;
  }
  if (sequences.empty()) return;
  sequenceCount = static_cast<int>(sequences.size());
  if (sequence != -1) {
    if (sequence < 0 || sequence >= sequenceCount) sequence = 0;
    currentSequence = sequence;
  }
  // A current sequence set out of range from outside falls back to the
  // first, as an index given out of range does.
  if (currentSequence < 0 || currentSequence >= sequenceCount) currentSequence = 0;
  OClip& current = *sequences[currentSequence];
  frameCount = current.frameCount;
  current.SetFrame(frame, -1);
  // Read back rather than copied from `frame`, because the sequence turns an index out of range
  // into 0.
  currentFrame = current.currentFrame;
  NotifyFrameChanged();
}

void OClip::SetFrameDuration(int ms, int sequence) {
  if (sequences.empty()) {
    frameDuration = ms;
  } else if (sequence < 0 || sequence >= static_cast<int>(sequences.size())) {
    for (auto& child : sequences) child->SetFrameDuration(ms, -1);
  } else {
    sequences[sequence]->frameDuration = ms;
  }
}

void OClip::SetColorKeyAll(Color key) {
  for (auto& frame : frames) frame->SetColorKey(key);
  for (auto& child : sequences) child->SetColorKeyAll(key);
}

// Frames added later do not receive the recorded value from AddFrame.
void OClip::SetTransparency(int value) {
  transparency = value;
  for (auto& frame : frames) frame->transparency = value;
  for (auto& child : sequences) child->SetTransparency(value);
}

// ---------------------------------------------------------------------------
// Copies

void OClip::CopyFrom(const OClip* other, int extra) {
  // The refusal comes before Clear, so this clip keeps its contents.
  if (!other || other == this || (!other->frames.empty() && !other->sequences.empty())) return;
  Clear();
  Reset();
  width = other->width;
  height = other->height;
  for (const auto& frame : other->frames) {
    auto copy = std::make_unique<OBitmap>(*frame);
    // The script is set explicitly, so the new frame has it whatever the bitmap's copy constructor
    // carries over.
    copy->frameAction = frame->frameAction;
    copy->actionArg1 = frame->actionArg1;
    copy->actionArg2 = frame->actionArg2;
    frames.push_back(std::move(copy));
  }
  frameCount = static_cast<int>(frames.size());
  if (!frames.empty()) SetFirstImage(frames.front().get());
  for (const auto& child : other->sequences) {
    sequences.push_back(std::make_unique<OClip>(*child, extra));
    sequences.back()->parent = this;
  }
  sequenceCount = static_cast<int>(sequences.size());
  if (frames.empty() && !sequences.empty()) {
    const OClip& first = *sequences.front();
    // Reset made sequence 0 the current one, so the first sequence supplies the frame count and
    // the picture.
    frameCount = first.frameCount;
    if (frameCount != 0 && !first.frames.empty()) SetFirstImage(first.frames.front().get());
  }
}

// ---------------------------------------------------------------------------
// Hooks

void OClip::OnWaypoint(PointSpeed) {}
void OClip::OnPathEnd(PointSpeed) {}
void OClip::OnFrameEvent(int, int) {}
void OClip::OnExpire() {}
void OClip::OnFrameChanged() {}

// ---------------------------------------------------------------------------
// Animation

void OClip::Tick(uint32_t elapsedMs) {
  // The 64-bit subtraction lets the result go negative: life 100 less 250 ms gives -150, clamped
  // to 0. Unsigned arithmetic would wrap to a huge value. A life of -1 is left alone.
  if (life > 0) life = static_cast<int>(std::max<int64_t>(0, int64_t{life} - elapsedMs));
  if (frames.empty()) {
    if (!sequences.empty()) {
      if (currentSequence < 0 || currentSequence >= static_cast<int>(sequences.size())) {
        currentSequence = 0;
      }
      // The other sequences get no time, so their frames stand still until they are selected.
      sequences[currentSequence]->Tick(elapsedMs);
    }
    return;
  }
  // Touching an edge still counts as inside: with boundsRight 100 and width 20, x 80 stays and x
  // 81 expires.
  if (bounded && (boundsLeft > x || boundsTop > y || boundsRight < x + width ||
                  boundsBottom < y + height)) {
    life = 0;
    OnExpire();
  }
  elapsed = static_cast<int>(std::min<int64_t>(INT_MAX, int64_t{elapsed} + elapsedMs));
  if (elapsed < frameDuration) return;
  // The stopped flag belongs to the parent as a whole. It is fetched before the action and written
  // back after it, so a stop in one sequence also holds in the next one selected.
  if (parent) stopped = parent->stopped;
  if (currentFrame >= 0 && currentFrame < static_cast<int>(frames.size())) {
    RunFrameAction(*frames[currentFrame]);
  }
  if (parent) parent->stopped = stopped;
  // Time beyond the duration is dropped: with 100 ms and ticks of 40, the action runs at 120 and
  // counting restarts at 0, not 20. This also restarts the count after actions that select no
  // frame.
  elapsed = 0;
}

void OClip::Advance() {
  // Wrapping relies on SetFrame turning an index past the end into 0: with three frames, 2 + 1
  // becomes 0.
  if (!stopped && frames.size() >= 2) SetFrame(currentFrame + 1, -1);
}

void OClip::RunFrameAction(const OBitmap& frame) {
  // Copied first: selecting another frame must not change what runs.
  const int arg1 = frame.actionArg1;
  const int arg2 = frame.actionArg2;
  switch (static_cast<uint32_t>(frame.frameAction)) {
    case kActionAdvance:
      Advance();
      break;
    case kActionStop:
      stopped = true;
      break;
    case kActionExpire: {
      OClip& target = parent ? *parent : *this;
      target.life = 0;
      target.OnExpire();
      break;
    }
    case kActionGoTo:
      // A stopped clip ignores this action, whereas go-to-and-stop below runs regardless.
      if (stopped) break;
      if (!parent || arg2 == kGoToOwnSequence) {
        SetFrame(arg1, -1);
      } else {
        parent->SetFrame(arg1, arg2);
      }
      break;
    case kActionGoToAndStop:
      if (!parent || arg2 == kGoToAndStopOwnSequence) {
        SetFrame(arg1, -1);
      } else {
        parent->SetFrame(arg1, arg2);
      }
      // Set after the selection; for a sequence, Tick then hands the flag to the parent.
      stopped = true;
      break;
    case kActionEvent:
      (parent ? parent : this)->OnFrameEvent(arg1, arg2);
      // The event fires even when the clip is stopped. Advance then does nothing, so the same
      // frame raises it again after another duration.
      Advance();
      break;
    default:  // other codes, negative ones included, do nothing
      break;
  }
}

}  // namespace graphics
