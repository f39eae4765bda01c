// Checks on the interface pictures of the built data tree (dialog frames,
// buttons, intro) that the general clip checks leave out, in English and in
// every language's twins of them: the places where the game writes its own
// text must carry the exact background colour its text bitmaps are keyed
// with, or every glyph gets a dark halo; a pixel-exact button must keep one
// silhouette in all its states, or the pointer flickers between hover and
// normal at the edge; and a twin must have the English clip's frames at the
// English sizes, since the dialogs are laid out on those. The options frame
// also quotes how many colours each difficulty deals and how large a group
// must be, which must stay what the shipped configuration says, in every
// language's words. A language draws only the pictures whose words differ
// from the English: a clip without a twin is read in English, as the game
// reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "case_names.h"
#include "data_tree.h"
#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "locale/catalogue.h"
#include "locale/data_file.h"
#include "store/config.h"
#include "store/enciphered.h"
#include "store/keys.h"

namespace {

namespace fs = std::filesystem;
using graphics::Color;
using graphics::OBitmap;
using graphics::OClip;

// A language and its words for the sizes of groups the options frame quotes.
struct Language {
  std::string name;  // the case's name
  std::string code;  // the catalogue's; empty for English
  std::string groupsOfThree;
  std::string groupsOfFour;
};

const Language kLanguages[] = {
    {"en", "", "three", "four"},
    {"de", "de", "Dreier", "Vierer"},
    {"fr", "fr", "trois", "quatre"},
    {"es", "es", "tres", "cuatro"},
    {"pt_BR", "pt_BR", "tr\u00eas", "quatro"},
};

class InterfaceArt : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    root_ = test_data::DataTree();
    if (root_.empty()) GTEST_SKIP() << "this build makes no data tree";
    if (!fs::is_directory(root_ / "clp")) GTEST_SKIP() << "the pictures of " << root_ << " have not been built";
    // The game reads a language's pictures relative to the data folder.
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
    ASSERT_TRUE(locale::UseLanguage(".", GetParam().code)) << "no catalogue for " << GetParam().name;
  }

  void TearDown() override {
    locale::UseLanguage(".", "");
    if (!oldCwd_.empty()) fs::current_path(oldCwd_);
  }

  // The clip as the game loads it in the language (its twin, or the English
  // one); fails the test when it does not load.
  bool Load(const std::string& name, OClip& clip) {
    const bool ok = clip.Load(name);
    EXPECT_TRUE(ok) << GetParam().name << ": " << name << " does not load";
    return ok;
  }

  fs::path root_;
  fs::path oldCwd_;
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

TEST_P(InterfaceArt, TextTheGameWritesLiesOnItsKeyColour) {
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
  EXPECT_EQ(Strays(*Pictures(help)[0], helpText, 0x001400, kJpegTolerance), 0) << GetParam().name << ": help text area is not #001400";

  // Top ten: ten name cells and ten score cells.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Strays(*Pictures(top)[0], {20, 65 + 30 * i, 182, 26}, 0x001E00, kJpegTolerance), 0) << GetParam().name << ": name row " << i;
    EXPECT_EQ(Strays(*Pictures(top)[0], {250, 65 + 30 * i, 138, 16}, 0x001E00, kJpegTolerance), 0) << GetParam().name << ": score row " << i;
  }

  // The name field: raw pictures, so exact, in every state.
  for (const OBitmap* state : Pictures(edit)) {
    EXPECT_EQ(Strays(*state, {15, 15, edit.width - 30, edit.height - 22}, 0x002800, 0), 0) << GetParam().name << ": name field well";
  }

  // The intro's version line, right-aligned in x 13..380 from y 365 down.
  for (const OBitmap* frame : Pictures(intro)) {
    EXPECT_EQ(Strays(*frame, {13, 365, 367, intro.height - 365}, 0x003A00, kJpegTolerance), 0) << GetParam().name << ": intro version strip";
  }
}

TEST_P(InterfaceArt, PixelExactButtonsKeepOneSilhouette) {
  for (int n : {0, 1, 2, 6, 12, 13, 14, 17, 20, 21, 22}) {
    const std::string name = "clp/but" + std::to_string(n) + ".clp";
    OClip clip;
    if (!Load(name, clip)) continue;
    const std::vector<const OBitmap*> states = Pictures(clip);
    ASSERT_FALSE(states.empty()) << GetParam().name << ": " << name;
    const Color key = states[0]->colorKey;
    for (size_t s = 1; s < states.size(); ++s) {
      int differ = 0;
      for (int y = 0; y < states[0]->Height(); ++y) {
        for (int x = 0; x < states[0]->Width(); ++x) {
          differ += (states[0]->PixelAt(x, y) == key) != (states[s]->PixelAt(x, y) == key);
        }
      }
      EXPECT_EQ(differ, 0) << GetParam().name << ": " << name << ": state " << s << " changes the clickable shape";
    }
  }
}

TEST_P(InterfaceArt, OptionsFrameQuotesTheShippedRules) {
  // What the options frame paints beside novice, expert and master: the
  // English words of its picture, drawn in the language's words.
  const struct {
    const char* group;
    int coloursInPlay;
    int groupSize;
    const char* english;
  } kQuoted[] = {{"xgenericex_novice", 7, 3, "7 colours, groups of three"},
                 {"xgenericex_expert", 8, 3, "8 colours, groups of three"},
                 {"xgenericex_master", 7, 4, "7 colours, groups of four"}};
  // The configuration's own checks report a missing or broken file.
  if (!fs::exists(root_ / "vernalia.cfg")) GTEST_SKIP() << "no configuration in " << root_;
  std::string plain;
  ASSERT_TRUE(store::ReadEncipheredFile(root_ / "vernalia.cfg", plain, store::kConfigKey));
  store::OConfig config;
  ASSERT_TRUE(config.ParseText(plain));
  const Language& language = GetParam();
  for (const auto& q : kQuoted) {
    // Colour 0 is the neutral orb, never dealt: `colors` counts it too.
    EXPECT_EQ(config.GetInt(std::string(q.group) + ".colors", 0) - 1, q.coloursInPlay)
        << q.group << ": the options frame says " << q.coloursInPlay << " colours";
    EXPECT_EQ(config.GetInt(std::string(q.group) + ".linelen", 0), q.groupSize)
        << q.group << ": the options frame says groups of " << q.groupSize;
    const std::string words = locale::TrUtf8(q.english);
    const std::string& size = q.groupSize == 3 ? language.groupsOfThree : language.groupsOfFour;
    EXPECT_EQ(words.rfind(std::to_string(q.coloursInPlay) + " ", 0), 0u)
        << language.name << ": \"" << words << "\" does not open with the " << q.coloursInPlay << " colours";
    EXPECT_NE(words.find(size), std::string::npos)
        << language.name << ": \"" << words << "\" does not say groups of " << q.groupSize << " (" << size << ")";
  }
  // Those words are drawn in the language's own options frame.
  if (!language.code.empty()) {
    EXPECT_NE(locale::DataFileFor("clp/jp1.clp", language.code), fs::path("clp/jp1.clp"))
        << language.name << " has no options frame of its own";
  }
}

// Every clip of the data tree, in the language: the game reads it (a twin,
// or the English clip where the language draws none), and a twin has the
// English clip's frames and sequences at the English sizes.
TEST_P(InterfaceArt, TwinsKeepTheEnglishShape) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "clp")) {
    if (entry.is_regular_file() && entry.path().extension() == ".clp") {
      names.push_back(fs::relative(entry.path(), root_).generic_string());
    }
  }
  ASSERT_FALSE(names.empty());
  int twins = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(GetParam().name + ": " + name);
    OClip english;
    ASSERT_TRUE(english.Load(root_ / name)) << "the English clip does not load";
    OClip own;
    if (!Load(name, own)) continue;
    if (!GetParam().code.empty() && locale::DataFileFor(name, GetParam().code) != fs::path(name)) ++twins;
    EXPECT_EQ(own.width, english.width);
    EXPECT_EQ(own.height, english.height);
    ASSERT_EQ(own.frames.size(), english.frames.size());
    ASSERT_EQ(own.sequences.size(), english.sequences.size());
    const std::vector<const OBitmap*> ours = Pictures(own);
    const std::vector<const OBitmap*> theirs = Pictures(english);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(ours[i]->Width(), theirs[i]->Width()) << "picture " << i;
      EXPECT_EQ(ours[i]->Height(), theirs[i]->Height()) << "picture " << i;
      EXPECT_EQ(ours[i]->xOffset, theirs[i]->xOffset) << "picture " << i;
      EXPECT_EQ(ours[i]->yOffset, theirs[i]->yOffset) << "picture " << i;
    }
  }
  if (!GetParam().code.empty()) {
    EXPECT_GT(twins, 0) << GetParam().name << " draws no picture of its own";
  }
}

// Every picture a language draws of its own loads with the game's loader
// and stands in for an English clip of the same name.
TEST_P(InterfaceArt, EveryTwinLoads) {
  if (GetParam().code.empty()) return;  // English has no twins
  const fs::path folder = root_ / "locale" / GetParam().code / "clp";
  ASSERT_TRUE(fs::is_directory(folder)) << GetParam().name << " draws no pictures";
  int loaded = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const fs::path name = fs::path("clp") / fs::relative(entry.path(), folder);
    SCOPED_TRACE(GetParam().name + ": " + name.generic_string());
    EXPECT_TRUE(fs::is_regular_file(root_ / name)) << "no English clip of that name";
    OClip clip;
    EXPECT_TRUE(clip.Load(entry.path())) << "does not load";
    EXPECT_TRUE(!clip.frames.empty() || !clip.sequences.empty()) << "has no pictures";
    ++loaded;
  }
  EXPECT_GT(loaded, 0) << GetParam().name << " draws no pictures";
}

INSTANTIATE_TEST_SUITE_P(Languages, InterfaceArt, testing::ValuesIn(kLanguages), case_names::ByName());

}  // namespace
