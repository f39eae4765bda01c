// Any bytes as a clip file: the structural reader and Load must agree on
// what is sound, and whatever Load builds, however hostile the file, must
// survive being copied, shown frame by frame and animated by its own frame
// script. The same bytes also go to the JPEG glue as a plain stream (clip
// files hide theirs behind the cipher, where mutations rarely reach), as
// help pictures reach it. A compressed file (the seeds hold some) must
// load exactly when its inflated bytes do.
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/clip.h"
#include "graphics/clip_file.h"
#include "graphics/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  graphics::OBitmap picture;
  if (graphics::LoadJpegMemory(picture, data, size) && picture.Width() <= 0) __builtin_trap();
  graphics::OBitmap sprite(16, 16);
  if (graphics::DecodeJpegInto(sprite, data, size) && sprite.Width() != 16) __builtin_trap();

  const std::span<const uint8_t> file(data, size);
  graphics::OClip clip;
  const bool loaded = clip.LoadFromMemory(file);
  graphics::ClipFileInfo info;
  std::vector<uint8_t> inflated;
  const bool compressed = graphics::ClipFileIsCompressed(file);
  if (compressed && graphics::InflateClipFile(file, inflated)) {
    graphics::OClip plain;
    if (plain.LoadFromMemory(inflated) != loaded) __builtin_trap();
  } else if (compressed && loaded) {
    __builtin_trap();
  }
  // Load reads everything the structural reader reads, and more.
  if (loaded && !graphics::ReadClipFileInfo(compressed ? std::span<const uint8_t>(inflated) : file, info)) {
    __builtin_trap();
  }

  // Partly loaded clips are exercised too: their frames stay after a fault.
  graphics::OClip copy(clip, 0);
  for (int k = -1; k <= copy.sequenceCount; ++k) {
    for (int j = -1; j <= 2; ++j) copy.SetFrame(j, k);
  }
  for (int step = 0; step < 12; ++step) {
    copy.Tick(100);
    clip.Tick(37);
  }
  if (copy.frames.size() != clip.frames.size() || copy.sequences.size() != clip.sequences.size()) {
    __builtin_trap();
  }
  return 0;
}
