// Checks on the interface pictures of the built data tree (dialog frames,
// buttons, intro) that the general clip checks leave out: the places where
// the game writes its own text must carry the exact background colour its
// text bitmaps are keyed with, or every glyph gets a dark halo; and a
// pixel-exact button must keep one silhouette in all its states, or the
// pointer flickers between hover and normal at the edge. The options frame
// also quotes how many colours each difficulty deals and how large a group
// must be, which must stay what the shipped configuration says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data_tree.h"
#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "store/config.h"
#include "store/enciphered.h"
#include "store/keys.h"

namespace {

namespace fs = std::filesystem;
using graphics::Color;
using graphics::OBitmap;
using graphics::OClip;

class InterfaceArt : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_data::DataTree();
    if (root_.empty()) GTEST_SKIP() << "this build makes no data tree";
    if (!fs::is_directory(root_ / "clp")) GTEST_SKIP() << "the pictures of " << root_ << " have not been built";
  }

  // The clip as the game loads it; fails the test when it does not load.
  bool Load(const std::string& name, OClip& clip) {
    const bool ok = clip.Load(root_ / name);
    EXPECT_TRUE(ok) << name << " does not load";
    return ok;
  }

  fs::path root_;
};

// The picture of every frame of every sequence, in order.
std::vector<const OBitmap*> Pictures(const OClip& clip) {
  std::vector<const OBitmap*> out;
  for (const auto& frame : clip.frames) out.push_back(frame.get());
  for (const auto& sequence : clip.sequences) {
    for (const auto& frame : sequence->frames) out.push_back(frame.get());
  }
  return out;
}

// JPEG-coded frames come back a few steps off their drawn colour next to
// sharp edges; four steps on a glyph's fringe cannot be seen.
constexpr int kJpegTolerance = 4;

struct Area {
  int x, y, w, h;
};

// How many pixels of `area` stray from `colour` by more than `tolerance` in
// any channel.
int Strays(const OBitmap& image, const Area& area, Color colour, int tolerance) {
  int strays = 0;
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) {
      const Color c = image.PixelAt(x, y);
      for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > tolerance) {
          ++strays;
          break;
        }
      }
    }
  }
  return strays;
}

TEST_F(InterfaceArt, TextTheGameWritesLiesOnItsKeyColour) {
  OClip help, top, edit, intro, track, up, down;
  if (!Load("clp/jp0.clp", help) || !Load("clp/jp2.clp", top) || !Load("clp/but5.clp", edit) ||
      !Load("clp/i1.clp", intro) || !Load("clp/but19.clp", track) || !Load("clp/but8.clp", up) ||
      !Load("clp/but9.clp", down)) {
    return;
  }
  // Help: the text area of the scrolling view, for the larger of its two
  // layouts (scroll buttons outside the track).
  const int dialogWidth = help.width + 5;
  const int trackWidth = track.width + 2;
  const Area helpText{35, 75, dialogWidth - 58 - trackWidth, 262 + up.height + down.height - 10};
  EXPECT_EQ(Strays(*Pictures(help)[0], helpText, 0x001400, kJpegTolerance), 0) << "help text area is not #001400";

  // Top ten: ten name cells and ten score cells.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Strays(*Pictures(top)[0], {20, 65 + 30 * i, 182, 26}, 0x001E00, kJpegTolerance), 0) << "name row " << i;
    EXPECT_EQ(Strays(*Pictures(top)[0], {250, 65 + 30 * i, 138, 16}, 0x001E00, kJpegTolerance), 0) << "score row " << i;
  }

  // The name field: raw pictures, so exact, in every state.
  for (const OBitmap* state : Pictures(edit)) {
    EXPECT_EQ(Strays(*state, {15, 15, edit.width - 30, edit.height - 22}, 0x002800, 0), 0) << "name field well";
  }

  // The intro's version line, right-aligned in x 13..380 from y 365 down.
  for (const OBitmap* frame : Pictures(intro)) {
    EXPECT_EQ(Strays(*frame, {13, 365, 367, intro.height - 365}, 0x003A00, kJpegTolerance), 0) << "intro version strip";
  }
}

TEST_F(InterfaceArt, PixelExactButtonsKeepOneSilhouette) {
  for (int n : {0, 1, 2, 6, 12, 13, 14, 17, 20, 21, 22}) {
    const std::string name = "clp/but" + std::to_string(n) + ".clp";
    OClip clip;
    if (!Load(name, clip)) continue;
    const std::vector<const OBitmap*> states = Pictures(clip);
    ASSERT_FALSE(states.empty()) << name;
    const Color key = states[0]->colorKey;
    for (size_t s = 1; s < states.size(); ++s) {
      int differ = 0;
      for (int y = 0; y < states[0]->Height(); ++y) {
        for (int x = 0; x < states[0]->Width(); ++x) {
          differ += (states[0]->PixelAt(x, y) == key) != (states[s]->PixelAt(x, y) == key);
        }
      }
      EXPECT_EQ(differ, 0) << name << ": state " << s << " changes the clickable shape";
    }
  }
}

TEST_F(InterfaceArt, OptionsFrameQuotesTheShippedRules) {
  // What the options frame paints beside novice, expert and master.
  const struct {
    const char* group;
    int coloursInPlay;
    int groupSize;
  } kQuoted[] = {{"xgenericex_novice", 7, 3}, {"xgenericex_expert", 8, 3}, {"xgenericex_master", 7, 4}};
  // The configuration's own checks report a missing or broken file.
  if (!fs::exists(root_ / "vernalia.cfg")) GTEST_SKIP() << "no configuration in " << root_;
  std::string plain;
  ASSERT_TRUE(store::ReadEncipheredFile(root_ / "vernalia.cfg", plain, store::kConfigKey));
  store::OConfig config;
  ASSERT_TRUE(config.ParseText(plain));
  for (const auto& q : kQuoted) {
    // Colour 0 is the neutral orb, never dealt: `colors` counts it too.
    EXPECT_EQ(config.GetInt(std::string(q.group) + ".colors", 0) - 1, q.coloursInPlay)
        << q.group << ": the options frame says " << q.coloursInPlay << " colours";
    EXPECT_EQ(config.GetInt(std::string(q.group) + ".linelen", 0), q.groupSize)
        << q.group << ": the options frame says groups of " << q.groupSize;
  }
}

}  // namespace
