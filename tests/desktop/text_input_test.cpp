// The game's character set at the edge to the desktop: text input and the
// clipboard's UTF-8 becoming bytes of game text (Windows-1252), Alt
// shortcuts told from AltGr letters, the way back for the font renderer, and
// which bytes the game's faces draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace {

using platform::kCharRefused;

struct InputCase {
  const char* name;
  std::string utf8;
  bool alt;
  std::vector<int> chars;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class TextInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(TextInput, BecomesCharacterMessages) {
  const InputCase& c = GetParam();
  EXPECT_EQ(platform::TextInputChars(c.utf8, c.alt), c.chars);
  // The headless backend makes the same messages of it.
  headless::Reset();
  headless::SetKeyDown(platform::kKeyAlt, c.alt);
  headless::PushText(c.utf8);
  std::vector<int> pushed;
  platform::Event e;
  while (platform::PollEvent(e)) {
    EXPECT_EQ(e.type, platform::EventType::Char);
    pushed.push_back(e.ch);
  }
  EXPECT_EQ(pushed, c.chars);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextInput,
    ::testing::Values(
        InputCase{"ascii", "Ann 2", false, {'A', 'n', 'n', ' ', '2'}},
        InputCase{"german", "J\u00FCrgen \u00DF", false, {'J', 0xFC, 'r', 'g', 'e', 'n', ' ', 0xDF}},
        InputCase{"spanish", "\u00D1o\u00F1o \u00BF", false, {0xD1, 'o', 0xF1, 'o', ' ', 0xBF}},
        InputCase{"french", "\u00C9lise C\u0153ur \u0178", false,
                  {0xC9, 'l', 'i', 's', 'e', ' ', 'C', 0x9C, 'u', 'r', ' ', 0x9F}},
        InputCase{"portuguese", "Jo\u00E3o Gon\u00E7alves", false,
                  {'J', 'o', 0xE3, 'o', ' ', 'G', 'o', 'n', 0xE7, 'a', 'l', 'v', 'e', 's'}},
        InputCase{"euro", "\u20AC", false, {0x80}},
        // Letters the game's text cannot hold are refused, not lost.
        InputCase{"polish", "\u0141ucja", false, {kCharRefused, 'u', 'c', 'j', 'a'}},
        InputCase{"emoji", "\U0001F600", false, {kCharRefused}},
        InputCase{"combining_accent", "e\u0301", false, {'e', kCharRefused}},
        InputCase{"c1_control", "\xC2\x85", false, {kCharRefused}},
        InputCase{"cut_sequence", "a\xC3", false, {'a', kCharRefused}},
        InputCase{"stray_continuation", "\x80", false, {kCharRefused}},
        InputCase{"overlong_space", "\xC0\xA0", false, {kCharRefused}},
        // Controls come as keys, not as text.
        InputCase{"controls", "a\tb\nc\x7F", false, {'a', 'b', 'c'}},
        // Under Alt, the key of a shortcut gives nothing; what AltGr or
        // Option composed is typed.
        InputCase{"alt_letter", "a", true, {}},
        InputCase{"alt_shift_letter", "A", true, {}},
        InputCase{"alt_digit", "7", true, {}},
        InputCase{"altgr_at", "@", true, {'@'}},
        InputCase{"altgr_braces", "{", true, {'{'}},
        InputCase{"altgr_close_brace", "}", true, {'}'}},
        InputCase{"altgr_euro", "\u20AC", true, {0x80}},
        InputCase{"option_e_acute", "\u00E9", true, {0xE9}},
        InputCase{"altgr_polish", "\u0105", true, {kCharRefused}},
        InputCase{"input_method_word", "ab", true, {'a', 'b'}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every byte that stands for a character comes back from its UTF-8 as the
// same byte; the unassigned ones and controls do not pass as text.
TEST(GameText, EveryCharacterSurvivesTheTripThroughUtf8) {
  const std::vector<int> unassigned = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
  for (int b = 0x20; b <= 0xFF; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string back = platform::Utf8ToGameText(platform::GameTextToUtf8(byte));
    const bool assigned =
        b != 0x7F && std::find(unassigned.begin(), unassigned.end(), b) == unassigned.end();
    if (assigned) {
      EXPECT_EQ(back, byte) << std::hex << b;
    } else if (b != 0x7F) {
      EXPECT_EQ(back, std::string(1, static_cast<char>(kCharRefused))) << std::hex << b;
    }
  }
  EXPECT_EQ(platform::GameTextToUtf8("\x80\x9C\xE9"), "\u20AC\u0153\u00E9");
}

// The faces the game draws with have a glyph for every character of its
// text; controls, DEL and unassigned bytes are never drawable.
TEST(GameText, GameFacesDrawEveryCharacter) {
  for (const char* face : {"Times new roman", "times new roman", "Arial", "Courier New"}) {
    platform::FontRequest font;
    font.face = face;
    font.pixelHeight = 17;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(platform::MeasureText(font, "x", w, h)) << "no face for " << face;
    for (int b = 0; b <= 0xFF; ++b) {
      const bool character = b >= 0x20 && b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F &&
                             b != 0x90 && b != 0x9D;
      EXPECT_EQ(platform::CanDrawChar(font, static_cast<unsigned char>(b)), character)
          << face << " " << std::hex << b;
    }
  }
}

}  // namespace
