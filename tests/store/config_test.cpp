// The configuration tree: its text notation read quirk for quirk, the text
// it writes, and the typed getters and setters.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "case_names.h"
#include "store/config.h"

namespace store {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Copies the entries in the order the tree holds them, so comparisons check order as well as
// content. Expected lists must therefore be in byte order of the keys.
Entries EntriesOf(const OConfig& config) {
  return Entries(config.GetEntries().begin(), config.GetEntries().end());
}

struct ParseCase {
  const char* name;
  std::string text;
  bool ok;
  // Checked even when ok is false: entries stored before the point of failure stay in the tree.
  Entries entries;
};

// Keeps a test's name readable in the output.
std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.name; }

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, EntriesAndResult) {
  const ParseCase& c = GetParam();
  OConfig config;
  config.SetInt("left.over", 1);  // parsing starts from an empty tree
  EXPECT_EQ(config.ParseText(c.text), c.ok);
  EXPECT_EQ(config.Failed(), !c.ok);
  EXPECT_EQ(EntriesOf(config), c.entries);
}

// Ends right at a closing brace, which makes the parse fail although the entry is stored. One line
// feed after it is enough for success.
const std::string kNested = "Game = {\n\tOptions = {\n\t\tSound=1\n\t}\n}";

// A group name with a dot adds two components to the path, but its brace removes one: after a.b =
// { and its closing brace the path is a, so y=2 is stored as a.y. In a quoted value the
// backslashes before a quote decide what it does: after two of them the quote ends the value,
// after three it is part of the value.
INSTANTIATE_TEST_SUITE_P(
    Store, Parse,
    testing::Values(
        ParseCase{"empty", "", true, {}},
        ParseCase{"only blanks and comments", "  \n\t// a comment\n  // another", true, {}},
        ParseCase{"bare value at the very end", "a=1", true, {{"a", "1"}}},
        ParseCase{"nested groups ending in a brace", kNested, false, {{"Game.Options.Sound", "1"}}},
        ParseCase{"same text with a line feed", kNested + "\n", true, {{"Game.Options.Sound", "1"}}},
        ParseCase{"brace with no open group", "a=1\n}\nb=2\n", false, {{"a", "1"}}},
        ParseCase{"group left open", "g = {\n a=1\n", true, {{"g.a", "1"}}},
        ParseCase{"bare value ends at a brace", "g={a=5}\n", true, {{"g.a", "5"}}},
        ParseCase{"equals then brace stores empty", "g={a=}\n", true, {{"g.a", ""}}},
        ParseCase{"two braces close two groups", "g={\nh={\nx=1\n}}\ny=2\n", true,
                  {{"g.h.x", "1"}, {"y", "2"}}},
        ParseCase{"characters before a brace form a key", "a}=1\n", true, {{"a}", "1"}}},
        ParseCase{"dotted group closes one component", "a.b = {\nx=1\n}\ny=2\n", true,
                  {{"a.b.x", "1"}, {"a.y", "2"}}},
        ParseCase{"dotted key inside a group", "Game = {\n Options.Sound=1\n}\n", true,
                  {{"Game.Options.Sound", "1"}}},
        ParseCase{"flat and nested spellings, later wins",
                  "Game.Options.Sound=1\nGame = {\n Options = {\n  Sound=2\n }\n}\n", true,
                  {{"Game.Options.Sound", "2"}}},
        ParseCase{"later key replaces earlier", "a=1\na=2\n", true, {{"a", "2"}}},
        ParseCase{"equals as last character", "a=", false, {}},
        ParseCase{"equals then one blank at the end", "a= ", true, {{"a", ""}}},
        ParseCase{"equals then only a comment", "a=//c", false, {}},
        ParseCase{"key with nothing after it", "a=1\nb", false, {{"a", "1"}}},
        ParseCase{"key not followed by equals", "a b=1\n", false, {}},
        ParseCase{"empty key ends reading", "a=1\n=5\nb=2\n", true, {{"a", "1"}}},
        ParseCase{"group brace as last character", "g={", false, {}},
        ParseCase{"group brace then a comment to the end", "a={//c", true, {}},
        ParseCase{"group brace, comment, nothing more", "x=1\ng={ // open", true, {{"x", "1"}}},
        ParseCase{"comment after a bare value is part of it", "a=1//c\n", true, {{"a", "1//c"}}},
        ParseCase{"comments between statements", "// head\na = // why\n 3 // three\n", true,
                  {{"a", "3"}}},
        ParseCase{"quote after two backslashes ends the value", "a=\"x\\\\\" b=2\n", true,
                  {{"a", "\"x\\\\\""}, {"b", "2"}}},
        ParseCase{"quote after three backslashes does not", "a=\"x\\\\\\\"y\"\n", true,
                  {{"a", "\"x\\\\\\\"y\""}}},
        ParseCase{"quoted value over lines keeps slashes", "a=\"one\n// two\"\n", true,
                  {{"a", "\"one\n// two\""}}},
        ParseCase{"unterminated quote gets its quote", "a=\"abc", true, {{"a", "\"abc\""}}},
        ParseCase{"bracket value takes everything to the bracket", "a=[1 2\n}3]\n", true,
                  {{"a", "[1 2\n}3]"}}},
        ParseCase{"unterminated bracket gets its bracket", "a=[1 2", true, {{"a", "[1 2]"}}},
        ParseCase{"list keeps only its segments", "l = {\n [1,2],\n [3 4]\n}\n", true,
                  {{"l", "{[1,2][3 4]}"}}},
        ParseCase{"list with a comment between segments", "l={[1] // c ]\n[2]}\nm=1\n", true,
                  {{"l", "{[1][2]}"}, {"m", "1"}}},
        ParseCase{"list ending the text is lost", "a=1\nl={[1][2]}", false, {{"a", "1"}}},
        ParseCase{"list never closed", "l={[1][2]\n", false, {}},
        ParseCase{"NUL and CR are blanks", std::string("a=1\0b=2\r\nc=3\r\n", 15), true,
                  {{"a", "1"}, {"b", "2"}, {"c", "3"}}}),
    case_names::ByName());

TEST(WriteText, GroupsAndEntryLines) {
  OConfig config;
  // Sound and Table share the prefix Game, so the writer closes Options but keeps Game open before
  // it starts Scores. An empty text is stored as a pair of quotes.
  config.SetInt("Game.Options.Sound", 1);
  config.SetText("Game.Scores.Table", "");
  EXPECT_EQ(config.WriteText(),
            "Game = {\n"
            "\tOptions = {\n"
            "\t\tSound=1\n"
            "\t}\n"
            "\tScores = {\n"
            "\t\tTable=\"\"\n"
            "\t}\n"
            "}\n");
}

TEST(WriteText, EmptyTreeWritesNothing) {
  OConfig config;
  EXPECT_EQ(config.WriteText(), "");
}

TEST(WriteText, KeysInByteOrder) {
  OConfig config;
  // Keys compare as unsigned bytes: Z (0x5A) comes before a (0x61), and 0xE9 comes last. The dot
  // (0x2E) sorts before letters, which keeps the keys of group a together ahead of ab. Here a is
  // both a value and a group, so it is written twice, as a line and as a braced group.
  for (const char* key : {"b", "a.b", "\xE9t\xE9", "a", "Z", "a.a.x", "ab"}) config.SetInt(key, 0);
  std::vector<std::string> keys;
  for (const auto& [key, value] : config.GetEntries()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Z", "a", "a.a.x", "a.b", "ab", "b", "\xE9t\xE9"}));
  EXPECT_EQ(config.WriteText(),
            "Z=0\na=0\na = {\n\ta = {\n\t\tx=0\n\t}\n\tb=0\n}\nab=0\nb=0\n\xE9t\xE9=0\n");
}

TEST(WriteText, ReadsBackToTheSameEntries) {
  OConfig config;
  ASSERT_TRUE(config.ParseText("list = {\n  [1 2],\n  [3]\n}\n"));
  config.SetInt("Game.Options.Level", 2);
  config.SetInt("Game.Options.Score", -100);
  config.SetText("Game.Options.PlayerName", std::string("a \"b\"\t\\c\n\0d\r", 13));
  const int32_t cells[] = {1, 2, 3};
  config.SetIntList("xgenericex_novice.levels", cells, ',');
  // A value that is itself configuration text: its braces, tab and line feeds have to come back as
  // characters of one quoted value and not be read as a group.
  config.SetText("savedgame", "board = {\n\tcells=[1 2]\n}\n");
  config.SetInt("z", 7);

  OConfig again;
  ASSERT_TRUE(again.ParseText(config.WriteText()));
  EXPECT_EQ(EntriesOf(again), EntriesOf(config));
  EXPECT_EQ(again.GetEntries().size(), 7u);
}

TEST(WriteText, ClearsTheFailureFlag) {
  OConfig config;
  // A lookup raises the flag and writing resets it, so a caller that cares about a lookup must ask
  // Failed before calling WriteText.
  config.GetInt("missing", 0);
  ASSERT_TRUE(config.Failed());
  config.WriteText();
  EXPECT_FALSE(config.Failed());
}

// ---------------------------------------------------------------------------
// Getters

OConfig WithValue(const std::string& value) {
  // The value passes through the parser and is stored as written, quotes and brackets included,
  // which is the form the getters work on.
  OConfig config;
  EXPECT_TRUE(config.ParseText("k=" + value + "\n")) << value;
  return config;
}

TEST(GetInt, Forms) {
  struct Case {
    std::string value;
    int32_t expected;
  };
  // Reading stops at the first character that does not fit, and text without a leading number
  // gives 0, not the default. Numbers out of range stop at a limit: decimal at INT_MAX or INT_MIN,
  // hex at 0xFFFFFFFF, which as int32_t is -1.
  const Case cases[] = {
      {"0x1F", 31},        {"0x1f", 31},
      {"12abc", 12},       {"\"5\"", 0},
      {"[3]", 0},          {"-7", -7},
      {"+8", 8},           {"abc", 0},
      {"0x", -99},         {"0xg", -99},  // "0x" with no digit: the default
      {"0X1F", 0},         {"0xFFFFFFFF", -1},
      {"0x123456789", -1}, {"2147483647", INT_MAX},
      {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    OConfig config = WithValue(c.value);
    EXPECT_EQ(config.GetInt("k", -99), c.expected) << c.value;
    EXPECT_FALSE(config.Failed());
  }
  OConfig config = WithValue("\" 5\"");
  EXPECT_EQ(config.GetInt("missing", 42), 42);
  EXPECT_TRUE(config.Failed());
  // The key exists, so 42 is not used. The stored value begins with a quote, not a digit, and
  // reads as 0.
  EXPECT_EQ(config.GetInt("k", 42), 0);
  EXPECT_FALSE(config.Failed());
}

TEST(GetReal, Forms) {
  struct Case {
    std::string value;
    double expected;
  };
  // The longest valid start counts: 1e drops its unfinished exponent, and 3.0.1 stops at the
  // second point. Hex and inf give 0, although strtod would read 0x10 as 16 and inf as infinity.
  const Case cases[] = {{"1.5", 1.5},   {"-2.5e2x", -250.0}, {".5", 0.5}, {"1e", 1.0},
                        {"3.0.1", 3.0}, {"abc", 0.0},        {"-", 0.0},  {"0x10", 0.0},
                        {"inf", 0.0},   {"7", 7.0}};
  for (const Case& c : cases) {
    OConfig config = WithValue(c.value);
    EXPECT_DOUBLE_EQ(config.GetReal("k", -1.0), c.expected) << c.value;
  }
  OConfig config;
  EXPECT_DOUBLE_EQ(config.GetReal("missing", 2.25), 2.25);
  EXPECT_TRUE(config.Failed());
}

TEST(GetIntList, Separators) {
  struct Case {
    std::string value;
    char separator;
    std::vector<int32_t> expected;
  };
  // The first and last character are dropped, whether brackets or quotes, and the rest is cut at
  // the separator. Empty pieces are skipped, while a piece with no number counts as 0: [1, 2,x,-3]
  // gives 1, 2, 0, -3, with the blank before 2 passed over.
  const Case cases[] = {
      {"[3  7 11]", ' ', {3, 7, 11}},
      {"[]", ' ', {}},
      {"[1,,2,]", ',', {1, 2}},
      {"[,5]", ',', {5}},
      {"[1, 2,x,-3]", ',', {1, 2, 0, -3}},
      {"\"4;5\"", ';', {4, 5}},
      {"[1 2]", ',', {1}},  // a blank ends the number
      {"x", ',', {}},
  };
  for (const Case& c : cases) {
    OConfig config = WithValue(c.value);
    EXPECT_EQ(config.GetIntList("k", c.separator), c.expected) << c.value;
    EXPECT_FALSE(config.Failed());
  }
  OConfig config;
  EXPECT_TRUE(config.GetIntList("missing", ',').empty());
  EXPECT_TRUE(config.Failed());
}

TEST(SetIntList, StoredForms) {
  OConfig config;
  config.SetIntList("none", {}, ' ');
  const int32_t one[] = {4};
  config.SetIntList("one", one, ' ');
  const int32_t three[] = {1, -2, 3};
  config.SetIntList("three", three, ',');
  EXPECT_EQ(EntriesOf(config), (Entries{{"none", "[]"}, {"one", "[4]"}, {"three", "[1,-2,3]"}}));
  EXPECT_EQ(config.GetIntList("three", ','), (std::vector<int32_t>{1, -2, 3}));
}

TEST(SetText, EscapesExactlyTheSpecialCharacters) {
  OConfig config;
  config.SetText("k", std::string("q\"t\tn\nz\0b\\r\r.", 13));
  // Quote, tab, line feed, NUL and backslash turn into two characters each. The carriage return
  // stays as it is.
  EXPECT_EQ(config.GetEntries().at("k"), std::string("\"q\\\"t\\tn\\nz\\0b\\\\r\r.\""));
}

TEST(SetText, EveryByteComesBack) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string texts[] = {"", "plain", all, "\\", "\\\\n", "\"", "ends with \\", all + all};
  for (const std::string& text : texts) {
    OConfig config;
    config.SetText("k", text);
    // The std::string default selects the string form. A plain literal would select the array
    // form, whose C string ends at the first NUL.
    EXPECT_EQ(config.GetText("k", std::string("default")), text);
    EXPECT_FALSE(config.Failed());
    // And through the written text, as the settings file carries it.
    OConfig reread;
    ASSERT_TRUE(reread.ParseText(config.WriteText()));
    EXPECT_EQ(reread.GetText("k", std::string()), text);
  }
}

TEST(GetText, Decoding) {
  struct Case {
    std::string value;
    std::string expected;
  };
  // Escapes are decoded from left to right, each known one taking the character after its
  // backslash. In \\n the first backslash takes the second, so the n stays a letter and no line
  // feed results.
  const Case cases[] = {
      {"\"a\\qb\"", "a\\qb"},     // unknown escape keeps its backslash
      {"\"\\\\n\"", "\\n"},       // an escaped backslash, then a plain n
      {"\"a\\\\\\nb\"", "a\\\nb"},
      {"\"\"", ""},
      {"x", ""},                  // shorter than two characters
      {"12", ""},                 // a bare value loses its first and last character
      {"123", "2"},
  };
  for (const Case& c : cases) {
    OConfig config = WithValue(c.value);
    EXPECT_EQ(config.GetText("k", std::string("default")), c.expected) << c.value;
  }
  OConfig config;
  EXPECT_EQ(config.GetText("missing", std::string("fallback")), "fallback");
  EXPECT_TRUE(config.Failed());
}

TEST(GetText, CharacterArrayForm) {
  OConfig config = WithValue("\"ab\\0cd\"");
  // The caller owns the array. The escape \0 decodes to a NUL, so read as a C string the text ends
  // after ab.
  std::unique_ptr<char[]> text = config.GetText("k", "default");
  EXPECT_STREQ(text.get(), "ab");
  EXPECT_FALSE(config.Failed());

  EXPECT_STREQ(config.GetText("missing", "default").get(), "default");
  EXPECT_TRUE(config.Failed());
  // The cast makes the null pointer a const char*, which selects the array form; a null default
  // then gives an empty string.
  EXPECT_STREQ(config.GetText("missing", static_cast<const char*>(nullptr)).get(), "");
}

TEST(Getters, FlagFollowsTheLastLookup) {
  OConfig config = WithValue("1");
  config.GetInt("missing", 0);
  EXPECT_TRUE(config.Failed());
  config.SetInt("other", 3);  // setters leave the flag alone
  EXPECT_TRUE(config.Failed());
  config.GetText("k", std::string());
  EXPECT_FALSE(config.Failed());
  config.Clear();
  // Clear removed k, so the lookup that found it before now gives the default and raises the flag.
  EXPECT_EQ(config.GetInt("k", 5), 5);
  EXPECT_TRUE(config.Failed());
}

}  // namespace
}  // namespace store
