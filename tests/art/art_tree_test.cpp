// Checks on the clip files of the built data tree, read the way the game
// reads them. Each catches a fault the game would meet at run time: an exit
// at start-up (a shared clip that does not load), invisible sprites, a
// board frozen while it opens or while orbs rise, a score that never stops
// spinning, a crash from an expiring clip, holes or rectangles where soft
// edges belong, controls that overlap or leave the screen, holes in the
// help's scroll track, grey specks in the intro.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data_tree.h"
#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "graphics/clip_file.h"
#include "store/enciphered.h"
#include "store/keys.h"

namespace {

namespace fs = std::filesystem;
using graphics::ClipFileInfo;
using graphics::ClipFrameRecord;
using graphics::OBitmap;
using graphics::OClip;

std::string Numbered(const char* pattern, int n) {
  char name[48];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// Every clip file the game opens, as it names them.
std::vector<std::string> AllClips() {
  std::vector<std::string> files;
  for (int i = 0; i <= 4; ++i) files.push_back(Numbered("clp/bg%d.clp", i));
  for (int i = 0; i <= 24; ++i) files.push_back(Numbered("clp/but%d.clp", i));
  for (int i = 0; i <= 9; ++i) files.push_back(Numbered("clp/jp%d.clp", i));
  files.push_back("clp/i1.clp");
  for (int i = 0; i <= 16; ++i) files.push_back(Numbered("clp/set01/%03d.clp", i));
  for (int i = 1; i <= 11; ++i) files.push_back(Numbered("clp/set02/%03d.clp", i));
  files.push_back("clp/set02/outline.clp");
  files.push_back("clp/num.clp");
  for (const char* f : {"clp/bck.clp", "clp/ba.clp", "clp/bd.clp", "clp/be.clp"}) files.push_back(f);
  // Parts the dialogs lay over their frames (read by path; a missing one
  // is not shown).
  for (const char* f : {"clp/plate.clp", "clp/mark.clp"}) files.push_back(f);
  return files;
}

std::vector<std::string> Balls() {
  std::vector<std::string> v;
  for (int i = 0; i <= 8; ++i) v.push_back(Numbered("clp/set01/%03d.clp", i));
  return v;
}
std::vector<std::string> Particles() {
  std::vector<std::string> v;
  for (int i = 9; i <= 16; ++i) v.push_back(Numbered("clp/set01/%03d.clp", i));
  return v;
}
std::vector<std::string> Bursts() {
  std::vector<std::string> v;
  for (int i = 4; i <= 11; ++i) v.push_back(Numbered("clp/set02/%03d.clp", i));
  return v;
}
const std::vector<std::string> kDigits = {"clp/num.clp", "clp/set02/003.clp"};
const std::vector<int> kPushButtons = {0, 1, 2, 3, 4, 5, 6, 8, 9, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23};
const std::vector<int> kPixelExact = {0, 1, 2, 6, 12, 13, 14, 17, 20, 21, 22};
const std::vector<int> kUsedFrames = {0, 1, 2, 4, 5, 6, 7, 9};

bool ReadBytes(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The plain bytes of a clip file, inflated when it is stored compressed.
bool ReadPlainBytes(const fs::path& path, std::vector<uint8_t>& bytes) {
  if (!ReadBytes(path, bytes)) return false;
  if (!graphics::ClipFileIsCompressed(bytes)) return true;
  std::vector<uint8_t> plain;
  if (!graphics::InflateClipFile(bytes, plain)) return false;
  bytes = std::move(plain);
  return true;
}

struct Loaded {
  std::vector<uint8_t> bytes;
  ClipFileInfo info;
  std::unique_ptr<OClip> clip;
  int S() const { return info.header.sequenceCount; }
  // The frame records of the file: S = 0 makes every image a frame of one
  // sequence.
  std::vector<std::vector<ClipFrameRecord>> records;
  const std::vector<std::vector<ClipFrameRecord>>& Sequences() const { return records; }
  void TakeRecords() {
    records = info.sequences;
    if (S() > 0) return;
    records.assign(1, {});
    for (size_t i = 0; i < info.images.size(); ++i) records[0].push_back({0, 0, static_cast<int32_t>(i), -1, 0, 0, 0});
  }
};

class ArtTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_data::DataTree();
    if (root_.empty()) GTEST_SKIP() << "this build makes no data tree";
    if (!fs::is_directory(root_ / "clp")) GTEST_SKIP() << "the pictures of " << root_ << " have not been built";
  }

  // The file read by the game's loader; null (and a failure) when it does
  // not load.
  const Loaded* Get(const std::string& name) {
    static std::map<std::string, std::unique_ptr<Loaded>> cache;
    const std::string key = (root_ / name).string();
    auto it = cache.find(key);
    if (it == cache.end()) {
      auto loaded = std::make_unique<Loaded>();
      loaded->clip = std::make_unique<OClip>();
      const bool ok = ReadPlainBytes(root_ / name, loaded->bytes) &&
                      graphics::ReadClipFileInfo(loaded->bytes, loaded->info) &&
                      loaded->clip->Load(root_ / name);
      if (ok) loaded->TakeRecords();
      else loaded.reset();
      it = cache.emplace(key, std::move(loaded)).first;
    }
    if (!it->second) ADD_FAILURE() << name << " does not load";
    return it->second.get();
  }

  int Width(const std::string& name) {
    const Loaded* l = Get(name);
    return l ? l->clip->width : 0;
  }
  int Height(const std::string& name) {
    const Loaded* l = Get(name);
    return l ? l->clip->height : 0;
  }
  // The box round the visible pixels of a clip's first picture (those not
  // equal to the key of its first frame record), both edges included;
  // empty (right < left) when none is visible.
  struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
  };
  Box Visible(const std::string& name) {
    Box box{1 << 20, 1 << 20, -1, -1};
    const Loaded* l = Get(name);
    if (!l) return box;
    const OBitmap* image = l->clip->sequences.empty() ? l->clip->frames[0].get() : l->clip->sequences[0]->frames[0].get();
    const graphics::Color key = l->Sequences()[0][0].key < 0 ? image->PixelAt(0, 0) : l->Sequences()[0][0].key;
    for (int y = 0; y < image->Height(); ++y) {
      for (int x = 0; x < image->Width(); ++x) {
        if (image->PixelAt(x, y) == key) continue;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }
  std::string But(int n) { return Numbered("clp/but%d.clp", n); }
  std::string Jp(int n) { return Numbered("clp/jp%d.clp", n); }

  fs::path root_;
};

// Names as the folder lists them, so that a case difference shows even on
// a file system that ignores case.
bool HasEntry(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string() == name) return true;
  }
  return false;
}

TEST_F(ArtTree, EveryClipExistsWithItsExactName) {
  for (const std::string& name : AllClips()) {
    fs::path folder = root_;
    for (const auto& part : fs::path(name)) {
      EXPECT_TRUE(HasEntry(folder, part.string())) << name << ": no entry '" << part.string() << "' in " << folder;
      folder /= part;
    }
  }
}

TEST_F(ArtTree, EveryClipLoadsWithSoundImageBlocks) {
  for (const std::string& name : AllClips()) {
    const Loaded* l = Get(name);
    if (!l) continue;
    EXPECT_LE(l->info.header.imageCount, 1000) << name;
    EXPECT_EQ(l->info.header.sheetSize, 0u) << name << ": every picture keeps storage of its own";
    for (size_t i = 0; i < l->info.images.size(); ++i) {
      const graphics::ClipImageBlock& image = l->info.images[i];
      const int32_t k = image.kind;
      EXPECT_TRUE(k == 0 || k == 4 || k == 10 || k == 26) << name << " image " << i << ": kind " << k;
      if (!graphics::ClipKindIsJpeg(k)) continue;
      // The stored stream is the padded block sequence of exactly L bytes,
      // and a three-component baseline or progressive Huffman JPEG.
      const int64_t length = image.plainLength;
      EXPECT_EQ(static_cast<int64_t>(image.dataSize), length - length % 8 + 8) << name << " image " << i;
      std::vector<uint8_t> plain(image.dataSize);
      const int64_t claimed = store::DecipherBuffer(
          std::span<const uint8_t>(l->bytes).subspan(image.dataOffset, image.dataSize), plain, store::kClipImageKey);
      ASSERT_EQ(claimed, length) << name << " image " << i;
      int components = -1;
      for (size_t p = 2; p + 9 < static_cast<size_t>(length) && plain[p] == 0xFF;) {
        const uint8_t marker = plain[p + 1];
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
          components = plain[p + 9];
          break;
        }
        EXPECT_FALSE(marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            << name << " image " << i << ": not a Huffman baseline or progressive stream";
        p += 2 + (plain[p + 2] << 8 | plain[p + 3]);
      }
      EXPECT_EQ(components, 3) << name << " image " << i;
    }
  }
}

// Every picture with words is drawn again in German under locale/de with
// the English name, size and frames; pictures without words are not, so
// the game reads the English file for them.
TEST_F(ArtTree, PicturesWithWordsHaveGermanTwins) {
  const fs::path german = root_ / "locale" / "de";
  if (!fs::is_directory(german / "clp")) GTEST_SKIP() << "this build has no German pictures";
  const char* worded[] = {"clp/but0.clp", "clp/ba.clp",  "clp/statistics-page.clp", "clp/bck.clp",
                          "clp/jp0.clp",  "clp/jp2.clp", "clp/statistics.clp",      "clp/clear-statistics.clp",
                          "clp/i1.clp",   "clp/bg0.clp", "clp/bg1.clp",             "clp/bg3.clp",
                          "clp/jp9.clp"};
  for (const char* name : worded) EXPECT_TRUE(fs::is_regular_file(german / name)) << name;
  const char* wordless[] = {"clp/set01/001.clp", "clp/num.clp", "clp/hint.clp", "clp/eye.clp", "clp/but19.clp"};
  for (const char* name : wordless) EXPECT_FALSE(fs::exists(german / name)) << name;
  for (const auto& entry : fs::recursive_directory_iterator(german / "clp")) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), german).generic_string();
    const Loaded* english = Get(name);
    const Loaded* translated = Get("locale/de/" + name);
    if (!english || !translated) continue;
    EXPECT_EQ(translated->clip->width, english->clip->width) << name;
    EXPECT_EQ(translated->clip->height, english->clip->height) << name;
    ASSERT_EQ(translated->Sequences().size(), english->Sequences().size()) << name;
    for (size_t q = 0; q < english->Sequences().size(); ++q) {
      EXPECT_EQ(translated->Sequences()[q].size(), english->Sequences()[q].size()) << name << " sequence " << q;
    }
  }
}

// What a language adds is kept small: its pictures are stored compressed,
// and a picture that would come out as the English one is not there at all
// (the game reads the English file). The English pictures stay plain.
TEST_F(ArtTree, TranslatedPicturesAreCompressedAndNeverTheEnglishOnes) {
  const fs::path locales = root_ / "locale";
  if (!fs::is_directory(locales)) GTEST_SKIP() << "this build has no other languages";
  std::vector<uint8_t> bytes;
  for (const std::string& name : AllClips()) {
    ASSERT_TRUE(ReadBytes(root_ / name, bytes)) << name;
    EXPECT_FALSE(graphics::ClipFileIsCompressed(bytes)) << name;
  }
  int seen = 0;
  for (const auto& language : fs::directory_iterator(locales)) {
    if (!fs::is_directory(language.path() / "clp")) continue;
    for (const auto& entry : fs::recursive_directory_iterator(language.path() / "clp")) {
      if (!entry.is_regular_file()) continue;
      const std::string name = fs::relative(entry.path(), language.path()).generic_string();
      ++seen;
      ASSERT_TRUE(ReadBytes(entry.path(), bytes)) << entry.path();
      EXPECT_TRUE(graphics::ClipFileIsCompressed(bytes)) << entry.path();
      std::vector<uint8_t> plain, english;
      ASSERT_TRUE(ReadPlainBytes(entry.path(), plain)) << entry.path();
      ASSERT_TRUE(ReadBytes(root_ / name, english)) << name << " has no English picture";
      EXPECT_NE(plain, english) << entry.path() << " is the English picture";
    }
  }
  EXPECT_GT(seen, 0) << "no language has a picture of its own";
}

TEST_F(ArtTree, StructureGivesEveryControlItsStates) {
  for (int n : kPushButtons) {
    if (const Loaded* l = Get(But(n))) {
      EXPECT_GE(l->S(), 3) << But(n);
    }
  }
  for (const char* f : {"clp/set02/001.clp", "clp/ba.clp", "clp/bd.clp", "clp/be.clp"}) {
    if (const Loaded* l = Get(f)) {
      EXPECT_GE(l->S(), 3) << f;
    }
  }
  for (int n : {7, 18, 24}) {
    if (const Loaded* l = Get(But(n))) {
      EXPECT_TRUE(l->S() == 2 || l->S() == 6) << But(n) << ": S " << l->S();
    }
  }
  // Buttons: the same size in every state, so hover never flickers.
  for (int n : kPushButtons) {
    const Loaded* l = Get(But(n));
    if (!l) continue;
    for (const auto& sequence : l->Sequences()) {
      for (const ClipFrameRecord& r : sequence) {
        EXPECT_EQ(l->info.images[r.image].width, l->clip->width) << But(n);
        EXPECT_EQ(l->info.images[r.image].height, l->clip->height) << But(n);
      }
    }
  }
}

TEST_F(ArtTree, StructureOfSpritesTitlesAndFrames) {
  std::vector<std::string> three = Balls();
  for (const auto& v : {Particles(), Bursts()}) three.insert(three.end(), v.begin(), v.end());
  for (const std::string& f : three) {
    if (const Loaded* l = Get(f)) {
      EXPECT_GE(l->S(), 3) << f;
    }
  }
  for (const std::string& f : kDigits) {
    const Loaded* l = Get(f);
    if (!l) continue;
    ASSERT_EQ(l->S(), 10) << f;
    for (const auto& sequence : l->info.sequences) EXPECT_EQ(sequence.size(), l->info.sequences[0].size()) << f;
  }
  if (const Loaded* l = Get("clp/set02/002.clp")) {
    EXPECT_EQ(l->S(), 1);
    EXPECT_GE(l->Sequences()[0].size(), 5u) << "the board opens on frame 4 of the backing";
  }
  // Titles the game selects by frame: one sequence, every frame stops.
  for (const auto& [file, frames] : {std::pair{"clp/bg1.clp", 2u}, std::pair{"clp/bg4.clp", 3u}}) {
    const Loaded* l = Get(file);
    if (!l) continue;
    EXPECT_EQ(l->S(), 1) << file;
    ASSERT_EQ(l->Sequences()[0].size(), frames) << file;
    for (const ClipFrameRecord& r : l->Sequences()[0]) EXPECT_EQ(r.action, 1) << file;
  }
  for (const char* f : {"clp/bg0.clp", "clp/bg2.clp", "clp/bg3.clp"}) {
    if (const Loaded* l = Get(f)) {
      EXPECT_EQ(l->S(), 1) << f;
    }
  }
  // Opaque pictures: one frame, never keyed.
  std::vector<std::string> opaque = {"clp/bck.clp"};
  for (int n : kUsedFrames) opaque.push_back(Jp(n));
  for (const std::string& f : opaque) {
    const Loaded* l = Get(f);
    if (!l) continue;
    EXPECT_EQ(l->S(), 1) << f;
    ASSERT_EQ(l->Sequences()[0].size(), 1u) << f;
    EXPECT_EQ(l->Sequences()[0][0].key, -2) << f;
  }
  if (const Loaded* l = Get(But(19))) {
    EXPECT_TRUE(l->S() == 0 || l->S() == 1) << "the help track's source";
    EXPECT_EQ(l->info.header.sheetSize, 0u);
  }
}

// Runs a clip the way the board drives it, through the game's own frame
// script: un-stopped at `frame` of `sequence`, one step a tick. True when it
// stops within `limit` steps.
bool StopsWithin(OClip& clip, int sequence, int frame, int limit) {
  clip.SetFrameDuration(100, -1);
  clip.SetFrame(frame, sequence);
  clip.stopped = false;
  for (int step = 0; step < limit; ++step) {
    clip.Tick(100);
    if (clip.stopped) return true;
  }
  return false;
}

int FrameCount(const Loaded& l, int sequence) { return static_cast<int>(l.Sequences()[sequence].size()); }

// Which frames a clip shows over `steps` ticks of its own frame script.
std::vector<int> FramesShown(OClip& clip, int sequence, int frame, int steps) {
  clip.SetFrameDuration(100, -1);
  clip.SetFrame(frame, sequence);
  clip.stopped = false;
  std::vector<int> shown;
  for (int step = 0; step < steps && !clip.stopped; ++step) {
    clip.Tick(100);
    shown.push_back(clip.sequences[sequence]->currentFrame);
  }
  return shown;
}

TEST_F(ArtTree, OrbsPlayWhilePointedAtAndAlwaysComeToRest) {
  for (const std::string& f : Balls()) {
    const Loaded* l = Get(f);
    if (!l || l->S() < 3) continue;
    for (int s = 0; s < 2; ++s) {
      const int count = FrameCount(*l, s);
      EXPECT_GE(count, 2) << f << " sequence " << s;
      // The board writes frame 0's action: stop when the orb should come to
      // rest, which it then does from any frame, on frame 0...
      for (int start = 0; start < count; ++start) {
        OClip clip(*l->clip);
        clip.SetFrameScript(1, 0, 0, 0, s);
        EXPECT_TRUE(StopsWithin(clip, s, start, 2 * count))
            << f << " sequence " << s << " from frame " << start;
        EXPECT_EQ(clip.sequences[s]->currentFrame, 0) << f << " sequence " << s << " from frame " << start;
      }
      // ...advance while the pointer rests on its block: then it plays on,
      // round and round, for as long as the board leaves it so.
      OClip clip(*l->clip);
      clip.SetFrameScript(0, 0, 0, 0, s);
      const std::vector<int> shown = FramesShown(clip, s, 0, 4 * count);
      EXPECT_FALSE(clip.stopped) << f << " sequence " << s << ": the orb under the pointer stops playing";
      for (int frame = 0; frame < count; ++frame) {
        EXPECT_GE(std::count(shown.begin(), shown.end(), frame), 3)
            << f << " sequence " << s << ": frame " << frame << " is not played again and again";
      }
      // Left alone, an orb rests.
      OClip alone(*l->clip);
      EXPECT_TRUE(StopsWithin(alone, s, 0, 2)) << f << " sequence " << s;
    }
    // The opening must stop even when the board forces frame 0 to advance.
    OClip clip(*l->clip);
    clip.SetFrameScript(0, 0, 0, 0, 2);
    EXPECT_TRUE(StopsWithin(clip, 2, 0, 2 * FrameCount(*l, 2))) << f << ": the board would never wake";
  }
}

TEST_F(ArtTree, OrbRestPicturesMatch) {
  for (const std::string& f : Balls()) {
    const Loaded* l = Get(f);
    if (!l || l->S() < 3) continue;
    const auto sequences = l->Sequences();
    const int rest = sequences[0][0].image;
    EXPECT_EQ(sequences[1][0].image, rest) << f << ": lively frame 0 is not the rest picture";
    EXPECT_EQ(sequences[2].back().image, rest) << f << ": the opening does not end at rest";
    EXPECT_LE(l->clip->width, 44) << f;
    EXPECT_LE(l->clip->height, 44) << f;
  }
}

TEST_F(ArtTree, BackingComesToRestFromEveryFrame) {
  const Loaded* l = Get("clp/set02/002.clp");
  if (!l) return;
  const int count = FrameCount(*l, 0);
  for (int forced : {0, 1}) {
    for (int start = 0; start < count; ++start) {
      OClip clip(*l->clip);
      clip.SetFrameScript(forced, 0, 0, 0, 0);
      EXPECT_TRUE(StopsWithin(clip, 0, start, 2 * count)) << "from frame " << start << " action " << forced;
    }
  }
  // The calm effect freezes backings on frames 0-3: all one picture.
  const auto& frames = l->Sequences()[0];
  for (int i = 1; i < 4; ++i) EXPECT_EQ(frames[i].image, frames[0].image) << "frame " << i;
}

TEST_F(ArtTree, BurstsSettleInTheTray) {
  for (const std::string& f : Bursts()) {
    const Loaded* l = Get(f);
    if (!l) continue;
    for (int s = 0; s < l->S(); ++s) {
      OClip clip(*l->clip);
      EXPECT_TRUE(StopsWithin(clip, s, 0, 2 * FrameCount(*l, s))) << f << " sequence " << s;
    }
    EXPECT_LE(l->clip->width, 65) << f;
    EXPECT_LE(l->clip->height, 80) << f;
  }
}

TEST_F(ArtTree, DigitsRollIntoPlaceAndStop) {
  for (const std::string& f : kDigits) {
    const Loaded* l = Get(f);
    if (!l || l->S() != 10) continue;
    for (int k = 0; k < 10; ++k) {
      const int count = FrameCount(*l, k);
      ASSERT_GE(count, 2) << f;
      EXPECT_EQ(l->info.sequences[k].back().action, 1) << f << " digit " << k;
      for (int start = 0; start <= count - 2; ++start) {
        OClip clip(*l->clip);
        ASSERT_TRUE(StopsWithin(clip, k, start, 2 * count)) << f << " digit " << k << " from " << start;
        EXPECT_EQ(clip.currentSequence, k);
        EXPECT_EQ(clip.sequences[k]->currentFrame, count - 1) << f << " digit " << k << " from " << start;
      }
    }
    EXPECT_LE(l->clip->width, 28) << f;
    EXPECT_LE(l->clip->height, 20) << f;
  }
}

TEST_F(ArtTree, NoClipExpiresOrJumpsIntoAnotherSequence) {
  for (const std::string& f : AllClips()) {
    const Loaded* l = Get(f);
    if (!l) continue;
    const auto sequences = l->Sequences();
    for (size_t s = 0; s < sequences.size(); ++s) {
      for (size_t i = 0; i < sequences[s].size(); ++i) {
        const ClipFrameRecord& r = sequences[s][i];
        EXPECT_NE(r.action, 2) << f << " sequence " << s << " frame " << i << " expires its clip";
        if (r.action == 3) {
          EXPECT_TRUE(r.arg2 == -1 || r.arg2 == static_cast<int>(s)) << f << " sequence " << s << " frame " << i;
        }
        if (r.action == 4) {
          EXPECT_TRUE(r.arg2 == 1000 || r.arg2 == -1 || r.arg2 == static_cast<int>(s))
              << f << " sequence " << s << " frame " << i;
        }
      }
    }
  }
}

// Sprites lie over other pictures: each frame needs a plane or a key.
TEST_F(ArtTree, SpritesHaveAPlaneOrAKey) {
  std::vector<std::string> opaque = {"clp/bck.clp", "clp/i1.clp", "clp/jp3.clp", "clp/jp8.clp",
                                     "clp/but10.clp", "clp/but11.clp", "clp/but19.clp"};
  for (int n : kUsedFrames) opaque.push_back(Jp(n));
  for (const std::string& f : AllClips()) {
    if (std::find(opaque.begin(), opaque.end(), f) != opaque.end()) continue;
    const Loaded* l = Get(f);
    if (!l) continue;
    for (const auto& sequence : l->Sequences()) {
      for (const ClipFrameRecord& r : sequence) {
        EXPECT_TRUE(graphics::ClipKindHasPlane(l->info.images[r.image].kind) || r.key != -2)
            << f << ": image " << r.image << " would be drawn as a rectangle";
      }
    }
  }
}

// Pixel-exact buttons are hit where a pixel is not the key: every
// see-through pixel must be exactly the key, no visible one may be.
TEST_F(ArtTree, PixelExactButtonsHaveCleanKeys) {
  for (int n : kPixelExact) {
    const Loaded* l = Get(But(n));
    if (!l) continue;
    for (const auto& sequence : l->Sequences()) {
      for (const ClipFrameRecord& r : sequence) {
        const int32_t kind = l->info.images[r.image].kind;
        EXPECT_FALSE(graphics::ClipKindIsJpeg(kind)) << But(n) << ": JPEG noise breaks the key";
        ASSERT_GE(r.key, 0) << But(n) << ": wants an explicit key colour";
        ASSERT_LE(r.key, 0xFFFFFF) << But(n);
      }
    }
    // The decoded images as the game holds them.
    std::vector<const OBitmap*> images;
    for (const auto& child : l->clip->sequences) {
      for (const auto& frame : child->frames) images.push_back(frame.get());
    }
    for (const OBitmap* image : images) {
      const graphics::Color key = l->Sequences()[0][0].key;
      int keyed = 0, visible = 0;
      for (int y = 0; y < image->Height(); ++y) {
        const uint8_t* plane = image->Plane() ? const_cast<OBitmap*>(image)->PlaneRow(y) : nullptr;
        for (int x = 0; x < image->Width(); ++x) {
          const bool isKey = image->PixelAt(x, y) == key;
          if (plane && plane[x] == 255) {
            EXPECT_TRUE(isKey) << But(n) << ": see-through pixel (" << x << "," << y << ") is not the key";
          } else if (plane) {
            EXPECT_FALSE(isKey) << But(n) << ": visible pixel (" << x << "," << y << ") equals the key";
          }
          (isKey ? keyed : visible)++;
        }
      }
      EXPECT_GT(visible, 0) << But(n);
    }
  }
}

TEST_F(ArtTree, LayoutOfTheGameScreen) {
  for (int n : {16, 3, 23, 17, 4}) EXPECT_GE(Height(But(n)), 25) << But(n) << " is clickable only below y 10";
  EXPECT_LE(Width(But(16)), 58);
  EXPECT_LE(Width(But(3)), 34);
  EXPECT_LE(Width(But(23)), 34);
  EXPECT_LE(Width(But(17)), 35);
  EXPECT_LE(Width(But(4)), 35);
  EXPECT_LE(Height(But(0)), 52);
  EXPECT_LE(Width(But(0)), 174);
  EXPECT_LE(Height(But(21)), 52);
  EXPECT_LE(Height(But(1)), 48);
  EXPECT_LE(Height(But(6)), 85);
  EXPECT_TRUE(Height(But(2)) <= 28 || Width(But(2)) <= 63) << "more-games button meets the action button";
  EXPECT_LE(Height(But(20)), 35);
  EXPECT_LE(Width(But(20)), 167);
  if (626 + Width(But(2)) >= 690 || 633 + Width(But(20)) >= 690) {
    EXPECT_LE(Height("clp/set02/001.clp"), 44) << "action button meets the home-page button";
  }
  EXPECT_LE(Height("clp/bg4.clp"), 22);
  EXPECT_LE(Width("clp/bg4.clp"), 150);
  EXPECT_LE(Height("clp/bg3.clp"), 55);
  EXPECT_LE(Width("clp/bg3.clp"), 345);
  EXPECT_LE(Height("clp/bg2.clp"), 55);
  EXPECT_LE(Width("clp/bg2.clp"), 250);
  EXPECT_LE(630 + 6 * Width("clp/num.clp"), 800) << "the sixth score digit leaves the screen";
  for (const std::string& f : Particles()) EXPECT_LE(std::max(Width(f), Height(f)), 16) << f;
  EXPECT_EQ(Width(Jp(9)), 800);
  EXPECT_EQ(Height(Jp(9)), 600);
  // The more-puzzles button hangs under the score panel: a strip of the
  // background parts them. The panel's lit bottom edge is the brightest
  // row of the column at x 630 between the digits and the button.
  if (const Loaded* l = Get(Jp(9))) {
    const OBitmap* screen = l->clip->sequences.empty() ? l->clip->frames[0].get() : l->clip->sequences[0]->frames[0].get();
    const int buttonTop = 491 + Visible(But(2)).top;
    auto brightness = [&](int y) {
      const graphics::Color c = screen->PixelAt(630, y);
      return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    };
    int edge = 470;
    for (int y = 470; y < buttonTop; ++y) {
      if (brightness(y) > brightness(edge)) edge = y;
    }
    EXPECT_GE(buttonTop - edge, 6) << "more puzzles touches the score panel (its edge at y " << edge << ")";
  }
  // The full-screen button is pixel-exact: it needs visible pixels below
  // the drag strip.
  if (const Loaded* l = Get(But(17))) {
    const OBitmap* image = l->clip->sequences.empty() ? l->clip->frames[0].get() : l->clip->sequences[0]->frames[0].get();
    const graphics::Color key = l->Sequences()[0][0].key;
    bool below = false;
    for (int y = 11; y < image->Height() && !below; ++y) {
      for (int x = 0; x < image->Width(); ++x) below = below || image->PixelAt(x, y) != key;
    }
    EXPECT_TRUE(below);
  }
}

TEST_F(ArtTree, LayoutOfTheDialogs) {
  const int h7 = Height(But(7)), h24 = Height(But(24)), h18 = Height(But(18));
  const int w12 = Width(But(12)), h12 = Height(But(12)), w13 = Width(But(13)), h13 = Height(But(13));
  EXPECT_LT(h7, h24) << "autosave box meets the effect radio";
  EXPECT_LT(h24, 40) << "difficulty radios overlap";
  EXPECT_LT(h18, 40);
  EXPECT_LT(h7, 45);
  EXPECT_GE(Height(But(5)), 42) << "the typed name would be clipped";
  EXPECT_LT(Height(But(8)) + Height(But(9)) + Height(But(15)), 262) << "no travel for the help's thumb";
  EXPECT_LE(h12, 65);
  EXPECT_TRUE(w13 < 120 || h13 < 35) << "no meets yes";
  EXPECT_LE(h13, 100);
  EXPECT_LT(Width(But(14)), 238);
  EXPECT_GT(Width(But(19)), 0);
  for (int n : kUsedFrames) {
    if (n == 9) continue;
    EXPECT_LE(Width(Jp(n)), 580) << Jp(n);
    EXPECT_LE(Height(Jp(n)), 595) << Jp(n);
  }
  // Help.
  EXPECT_GT(Height(Jp(0)), 357 + Height(But(22)) + Height(But(8)) + Height(But(9)));
  // Options.
  const int fw1 = Width(Jp(1)), fh1 = Height(Jp(1));
  EXPECT_GT(fh1, 3 * h24 + h12 + 380);
  EXPECT_GT(fw1 + 5, w12 + w13 + 40);
  EXPECT_GT(fw1, 270);
  EXPECT_GT(fw1, 120 + 5 * Width(But(7)));
  EXPECT_GT(fw1, 120 + 5 * Width(But(18)));
  // Top ten.
  EXPECT_GT(Height(Jp(2)), 366 + std::max(Height(But(14)), Height(But(22))));
  EXPECT_LE(258 + Width(But(22)), Width(Jp(2)));
  // Confirmations: yes at (120, H - 70), the no picture at (0, H - 105).
  // What the player sees of no must stand inside the frame, clear of its
  // left edge, level with yes and apart from it; the rest of the picture
  // is see-through (and takes no clicks, the button being pixel-exact).
  const Box yes = Visible(But(12)), no = Visible(But(13));
  ASSERT_LE(no.left, no.right) << "nothing of the no button is visible";
  for (int n : {4, 5, 7}) {
    SCOPED_TRACE(Jp(n));
    const int fw = Width(Jp(n)), fh = Height(Jp(n)), H = fh + 5;
    EXPECT_LE(120 + w12, fw);
    const int yesTop = H - 70 + yes.top, yesBottom = H - 70 + yes.bottom;
    const int noLeft = no.left, noRight = no.right;
    const int noTop = H - 105 + no.top, noBottom = H - 105 + no.bottom;
    EXPECT_GE(noLeft, 6) << "no stands on the frame's left edge";
    EXPECT_LT(noRight, fw - 6);
    EXPECT_LT(noBottom, fh - 6) << "no hangs out of the frame's bottom";
    EXPECT_EQ(noTop, yesTop) << "no is not level with yes";
    EXPECT_EQ(noBottom, yesBottom) << "no is not level with yes";
    EXPECT_TRUE(noRight + 6 < 120 + yes.left || 120 + yes.right + 6 < noLeft) << "no and yes meet";
  }
  // Options: OK at (20, H - h12 - 20), Cancel's picture by its bottom at
  // the right, so both buttons stand on one line.
  EXPECT_EQ(Height(Jp(1)) + 5 - h12 - 20 + yes.top, Height(Jp(1)) + 5 - h13 - 20 + no.top)
      << "Cancel is not level with OK in the options";
  // Game over.
  const int fw6 = Width(Jp(6)), fh6 = Height(Jp(6)), wd = Width("clp/num.clp"), hd = Height("clp/num.clp");
  EXPECT_GT(fw6, std::max({210 + 6 * wd, Width("clp/bg0.clp"), Width(But(5)), Width("clp/bg1.clp")}));
  EXPECT_GT(fh6 - 10 - h12, std::max(210 + Height("clp/bg0.clp"), 260 + Height(But(5))));
  EXPECT_GT(fh6 - 40 - h12, 150 + hd);
  EXPECT_EQ((Width("clp/bg0.clp") - Width(But(5))) % 2, 0) << "the name field would sit half a pixel off";
  EXPECT_LT(210 + Height("clp/bg0.clp"), fh6 + 5 - h12 - 15) << "name panel meets OK";
  EXPECT_LE(Height("clp/bg1.clp"), 50);
  // The plate behind the game-over score frames its six digits (ten
  // pixels apart) with a margin all round.
  EXPECT_GT(Width("clp/plate.clp"), 6 * wd + 5 * 10 + 8);
  EXPECT_GT(Height("clp/plate.clp"), hd + 8);
  EXPECT_LT(150 + (hd + Height("clp/plate.clp")) / 2, 210) << "the plate reaches the name panel";
  // Top ten: the difficulty's name between the headings, above the first
  // row; the new entry's mark (at x 14, 3 above its row) inside the frame
  // and clear of the neighbouring rows' text (rows 30 apart, 26 high).
  EXPECT_LE(Width("clp/bg4.clp"), Width(Jp(2)) - 40);
  EXPECT_LE(42 + Height("clp/bg4.clp"), 65);
  EXPECT_LE(14 + Width("clp/mark.clp"), Width(Jp(2)) - 6);
  EXPECT_LE(Height("clp/mark.clp"), 30 + 3) << "the mark reaches the next row's name";
}

TEST_F(ArtTree, LayoutOfTheIntroAndTheFarewellScreen) {
  EXPECT_EQ(Width("clp/i1.clp"), 400);
  EXPECT_EQ(Height("clp/i1.clp"), 400);
  EXPECT_EQ(Width("clp/bck.clp"), 800);
  EXPECT_EQ(Height("clp/bck.clp"), 600);
  const int wba = Width("clp/ba.clp"), hba = Height("clp/ba.clp");
  const int wbd = Width("clp/bd.clp"), hbd = Height("clp/bd.clp");
  EXPECT_LE(hba, 55);
  EXPECT_LE(hbd, 55);
  EXPECT_LE(wba + 5 + wbd, 361) << "an offer's buttons reach the next offer";
  EXPECT_TRUE((hba <= 31 && hbd <= 31) || (wba + 5 + wbd < 324 && Width("clp/be.clp") < 115))
      << "the exit button meets the first row of offers";
  // The offers' buttons start at the screen's left edge (x 0) and reach
  // towards its right and bottom: what shows of them keeps off the edges.
  constexpr int kEdge = 4;
  const Box about = Visible("clp/ba.clp"), install = Visible("clp/bd.clp");
  EXPECT_GE(about.left, kEdge) << "About touches the window's left edge";
  EXPECT_LE(439 + wba + 5 + install.right, 800 - 1 - kEdge) << "Install touches the right edge";
  EXPECT_LE(544 + std::max(about.bottom, install.bottom), 600 - 1 - kEdge) << "the buttons touch the bottom";
}

TEST_F(ArtTree, NoWhiteInTheScrollTrackAndNoKeyColourInTheIntro) {
  if (const Loaded* l = Get(But(19))) {
    const OBitmap* first = l->clip->sequences.empty() ? l->clip->frames[0].get() : l->clip->sequences[0]->frames[0].get();
    for (int y = 0; y < first->Height(); ++y) {
      for (int x = 0; x < first->Width(); ++x) {
        ASSERT_NE(first->PixelAt(x, y), 0xFFFFFF) << "white at (" << x << "," << y << ") of the track source";
      }
    }
  }
  if (const Loaded* l = Get("clp/i1.clp")) {
    const auto& frames = l->clip->sequences.empty() ? l->clip->frames : l->clip->sequences[0]->frames;
    for (const auto& frame : frames) {
      if (frame->Plane()) continue;  // a plane makes drawing ignore the key
      for (int y = 0; y < frame->Height(); ++y) {
        for (int x = 0; x < frame->Width(); ++x) {
          ASSERT_NE(frame->PixelAt(x, y), 0x004129) << "grey speck at (" << x << "," << y << ") of the intro";
        }
      }
    }
  }
}

}  // namespace
