// Checks on the help the data build wrote, in English and in every
// language with a catalogue: the enciphered text the help dialog reads and
// the HTML manual made from the same source. Each catches a fault a player
// would see: "Invalid file" in the help box, a stray character inside a
// word, a red square or NO_SUCH_PICTURE instead of a picture, a layout that
// never ends, prose cut up by an unknown or lost tag, a scoring table that
// disagrees with the game it describes, or a manual whose links lead
// nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/rules.h"
#include "data_tree.h"
#include "graphics/clip.h"
#include "help_book.h"
#include "locale/catalogue.h"
#include "locale/data_file.h"
#include "platform/charset.h"
#include "store/config.h"
#include "store/enciphered.h"
#include "store/files.h"
#include "store/keys.h"
#include "text/scroll_text.h"

namespace {

namespace fs = std::filesystem;

// The help's pictures are found from the folder the game runs in.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() {
    std::error_code ec;
    fs::current_path(previous_, ec);
  }

 private:
  fs::path previous_;
};

// Names as the folder lists them, so that a case difference shows even on
// a file system that ignores case.
bool HasExactPath(const fs::path& root, const fs::path& relative) {
  fs::path at = root;
  for (const fs::path& part : relative) {
    bool found = false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(at, ec)) {
      if (entry.path().filename() == part) found = true;
    }
    if (!found) return false;
    at /= part;
  }
  return true;
}

// Runs of white space as one space, as the reader sees the text.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t';
    if (space && !out.empty() && out.back() == ' ') continue;
    out += space ? ' ' : c;
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `pattern` at `at` in `text`, where every "#" is a whole number;
// the numbers in order, or nothing when the text does not follow it.
std::optional<std::vector<int>> NumbersAt(const std::string& text, size_t at, std::string_view pattern) {
  std::vector<int> numbers;
  for (char p : pattern) {
    if (p != '#') {
      if (at >= text.size() || text[at] != p) return std::nullopt;
      ++at;
      continue;
    }
    if (at >= text.size() || !IsDigit(text[at])) return std::nullopt;
    int n = 0;
    while (at < text.size() && IsDigit(text[at]) && n < 1000000) n = n * 10 + (text[at++] - '0');
    numbers.push_back(n);
  }
  return numbers;
}

// Every place where `pattern` starts on a whole number or on its own text.
std::vector<std::vector<int>> AllNumbers(const std::string& text, std::string_view pattern) {
  std::vector<std::vector<int>> found;
  for (size_t at = 0; at < text.size(); ++at) {
    if (at > 0 && IsDigit(text[at - 1]) && pattern[0] == '#') continue;
    if (auto numbers = NumbersAt(text, at, pattern)) found.push_back(*numbers);
  }
  return found;
}

bool AllOf(std::string_view text, std::string_view allowed) {
  return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

// The tags with a name, a number or a path in them.
bool IsKnownFormedTag(const std::string& tag) {
  constexpr std::string_view kName = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::string_view t(tag);
  if (t.size() < 3 || t.back() != '>') return false;
  const std::string_view body = t.substr(1, t.size() - 2);
  if (body.rfind("font_size_", 0) == 0) return AllOf(body.substr(10), "0123456789") && body[10] != '0';
  if (body.rfind("add_clip_", 0) == 0) {
    const std::string_view rest = body.substr(9);
    const size_t underscore = rest.find('_');
    return underscore != std::string_view::npos && AllOf(rest.substr(0, underscore), kName) &&
           AllOf(rest.substr(underscore + 1), "abcdefghijklmnopqrstuvwxyz0123456789/._");
  }
  for (std::string_view prefix : {"pic_up_", "pic_down_", "pic_center_"}) {
    if (body.rfind(prefix, 0) == 0) return AllOf(body.substr(prefix.size()), kName);
  }
  return false;
}

// Every language the build translates the help into: one for each
// catalogue of data/po.
std::vector<std::string> TranslatedLanguages() {
  std::vector<std::string> codes;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(VERNALIA_SOURCE_DIR) / "data/po", ec)) {
    if (entry.path().extension() == ".po") codes.push_back(entry.path().stem().string());
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

// English ("") and the others.
std::vector<std::string> HelpLanguages() {
  std::vector<std::string> codes = TranslatedLanguages();
  codes.insert(codes.begin(), "");
  return codes;
}

std::string LanguageCaseName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param.empty() ? std::string("en") : info.param;
}

// The digits of a text, number by number, in order of size: a translation
// may move a number in its sentence but never change it.
std::vector<int> NumbersIn(std::string_view text) {
  std::vector<int> numbers;
  const std::string prose = help_book::ProseOf(text);
  for (size_t at = 0; at < prose.size();) {
    if (!IsDigit(prose[at])) {
      ++at;
      continue;
    }
    int n = 0;
    while (at < prose.size() && IsDigit(prose[at]) && n < 1000000000) n = n * 10 + (prose[at++] - '0');
    numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

class HelpFile : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    root_ = test_data::DataTree();
    if (root_.empty()) GTEST_SKIP() << "this build makes no data tree";
    if (!fs::is_directory(root_)) GTEST_SKIP() << "the data tree " << root_ << " has not been built";
    language_ = GetParam();
    ASSERT_TRUE(store::ReadFileBytes(fs::path(VERNALIA_SOURCE_DIR) / "data/help.txt", source_));
    // The language as the game speaks it: its catalogue, and its own
    // pictures where it has them.
    ASSERT_TRUE(locale::UseLanguage(root_, language_)) << "no catalogue of " << language_;
    ASSERT_TRUE(store::ReadEncipheredFile(root_ / Folder() / help_book::kHelpFileName, help_, store::kHelpKey))
        << Folder() / help_book::kHelpFileName
        << " does not decipher with the help key: the dialog would show only \"Invalid file\"";
    InFolder inData(root_);
    std::string problem;
    ASSERT_TRUE(help_book::TextAreaOf(".", area_, problem)) << problem;
  }

  void TearDown() override { locale::UseLanguage(root_, ""); }

  // Where the language's help lies in the data tree.
  fs::path Folder() const { return language_.empty() ? fs::path() : fs::path("locale") / language_; }

  fs::path root_;
  std::string language_;
  std::string source_;  // data/help.txt
  std::string help_;
  help_book::TextArea area_;
};

INSTANTIATE_TEST_SUITE_P(Languages, HelpFile, ::testing::ValuesIn(HelpLanguages()), LanguageCaseName);

// The same for the translations alone.
class HelpTranslation : public HelpFile {};

INSTANTIATE_TEST_SUITE_P(Languages, HelpTranslation, ::testing::ValuesIn(TranslatedLanguages()), LanguageCaseName);

TEST_P(HelpFile, IsTheCurrentSourceInTheGamesTextWithoutCarriageReturns) {
  if (language_.empty()) {
    EXPECT_EQ(help_, source_) << "Vernalia.hhh is older than data/help.txt";
  } else {
    const std::string expected =
        help_book::TranslateHelp(source_, [](const std::string& english) { return locale::Tr(english); });
    EXPECT_TRUE(help_ == expected) << Folder() / help_book::kHelpFileName
                                   << " is older than data/help.txt or the catalogue";
  }
  for (size_t i = 0; i < help_.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(help_[i]);
    ASSERT_NE(c, '\r') << "carriage return at byte " << i << " would sit inside a word";
    // English is plain ASCII; a translation may use the game's letters
    // beyond it (Windows-1252), never a control character.
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F && (c < 0x7F || !language_.empty())))
        << "byte " << int(c) << " at " << i;
  }
}

// Each paragraph of the catalogue keeps the tags of the English one, in
// their order, and its numbers; it stays one paragraph; and the game can
// draw it (else the help would show it in English).
TEST_P(HelpTranslation, KeepsEveryTagAndNumberOfItsParagraphs) {
  int translated = 0;
  for (const help_book::Chunk& chunk : help_book::HelpChunks(source_)) {
    if (!chunk.translatable) continue;
    const std::string text = locale::TrUtf8(chunk.text);
    const std::string start = chunk.text.substr(0, std::min<size_t>(chunk.text.size(), 50));
    if (text == chunk.text) continue;
    ++translated;
    EXPECT_EQ(help_book::TagsOf(text), help_book::TagsOf(chunk.text)) << "the tags of \"" << start << "...\"";
    EXPECT_EQ(NumbersIn(text), NumbersIn(chunk.text)) << "the numbers of \"" << start << "...\"";
    const auto chunks = help_book::HelpChunks(text);
    EXPECT_TRUE(chunks.size() == 1 && chunks[0].text == text)
        << "the translation of \"" << start << "...\" is not one paragraph";
    EXPECT_EQ(locale::Tr(chunk.text), platform::Utf8ToGameText(text))
        << "the translation of \"" << start << "...\" holds a letter the game cannot draw";
  }
  EXPECT_GT(translated, 0) << "the catalogue translates nothing of the help";
  std::string altText;
  ASSERT_TRUE(store::ReadFileBytes(fs::path(VERNALIA_SOURCE_DIR) / "data/doc/pictures.txt", altText));
  for (const std::string& alt : help_book::AltTextSegments(altText)) {
    EXPECT_NE(locale::TrUtf8(alt), alt) << "the picture description \"" << alt << "\" is not translated";
  }
}

TEST_P(HelpFile, EveryTagIsKnownAndNoAngleBracketIsLeftInTheProse) {
  const std::set<std::string> known = {"<br>", "<tab>", "<b>", "</b>", "<i>", "</i>", "<u>", "</u>",
                                       "<normal>", "<sh>", "</sh>", "</font_size>", "<inverse>",
                                       "<left>", "<justify>", "<center>", "<left_clip>", "<right>",
                                       "<right_clip>"};
  const std::string text = help_book::AsShownText(help_);
  for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
    const size_t close = text.find('>', open);
    if (close == std::string::npos) break;
    const std::string tag = text.substr(open, close - open + 1);
    EXPECT_TRUE(known.count(tag) || IsKnownFormedTag(tag)) << "unknown tag " << tag;
  }
  const std::string prose = help_book::ProseOf(help_);
  EXPECT_EQ(prose.find_first_of("<>"), std::string::npos)
      << "literal angle bracket near: " << prose.substr(prose.find_first_of("<>") - std::min<size_t>(30, prose.find_first_of("<>")), 60);
  // The test key that ends a game at once is not for players.
  EXPECT_EQ(prose.find("F7"), std::string::npos);
}

TEST_P(HelpFile, PicturesAreDefinedOnceBeforeUseLoadAndFitTheBox) {
  const auto definitions = help_book::PictureDefinitions(help_);
  const auto references = help_book::PictureReferences(help_);
  ASSERT_FALSE(definitions.empty());
  std::map<std::string, size_t> definedAt;
  for (const auto& d : definitions) {
    EXPECT_TRUE(definedAt.emplace(d.name, d.offset).second) << d.name << " defined twice";
    EXPECT_TRUE(d.clip) << d.name << ": pictures come from the game's clip files";
    EXPECT_TRUE(HasExactPath(root_, d.path)) << d.path << " is not in the data tree with this exact case";
    graphics::OClip clip;
    EXPECT_TRUE(clip.Load(root_ / d.path)) << d.path << " does not load: the help would show a red square";
    const fs::path own = locale::DataFileIn(root_, d.path, language_);
    if (own != fs::path(d.path)) {
      EXPECT_TRUE(HasExactPath(root_, own)) << own << " is not in the data tree with this exact case";
      EXPECT_TRUE(clip.Load(root_ / own)) << own << " does not load: the help would show a red square";
    }
  }
  for (const auto& r : references) {
    const auto it = definedAt.find(r.name);
    ASSERT_NE(it, definedAt.end()) << r.name << " is never defined: the help would show NO_SUCH_PICTURE";
    EXPECT_LT(it->second, r.offset) << r.name << " is used before it is defined";
  }

  // The text laid out in the dialog's box by the game's own code.
  InFolder inData(root_);
  const graphics::TextStyle style = help_book::HelpStyle();
  text::AScrollText box(&style, 0, 0, area_.width, area_.height, "", text::kAlignJustify, true, 0x000000);
  box.ParseText(help_book::AsShownText(help_), text::kAlignJustify, false);
  EXPECT_EQ(box.PictureCount(), static_cast<int>(definitions.size()));
  for (const auto& d : definitions) {
    const graphics::OBitmap* picture = box.Picture(d.name);
    ASSERT_NE(picture, nullptr) << d.name;
    EXPECT_LT(picture->Width(), area_.width - 5) << d.name << " is too wide for the help box";
  }
  for (const auto& line : box.Lines()) {
    for (const auto& word : line->words) {
      EXPECT_NE(word->text, "NO_SUCH_PICTURE");
      EXPECT_LE(word->width, area_.width) << "\"" << word->text << "\" would be cut at the right edge";
    }
  }
  // A few pages, not a book: the whole file is laid out at start-up.
  EXPECT_GT(box.TotalTextHeight(), area_.height);
  EXPECT_LT(box.TotalTextHeight(), 40 * area_.height);
}

TEST_P(HelpFile, QuotedRulesAndScoresEqualTheConfiguration) {
  std::string plain;
  ASSERT_TRUE(store::ReadEncipheredFile(root_ / "vernalia.cfg", plain, store::kConfigKey));
  store::OConfig config;
  ASSERT_TRUE(config.ParseText(plain));
  const std::string prose = Squeezed(help_book::ProseOf(help_));

  struct Difficulty {
    const char* title;
    const char* group;
  };
  std::map<std::string, board::BoardSettings> settings;
  for (const Difficulty& d : {Difficulty{"Novice", "xgenericex_novice"}, Difficulty{"Expert", "xgenericex_expert"},
                              Difficulty{"Master", "xgenericex_master"}}) {
    const board::BoardSettings s = board::ReadBoardSettings(config, d.group, 1);
    settings[d.title] = s;
    // The words around the numbers are English; the translations are held
    // to the English numbers paragraph by paragraph (below).
    if (!language_.empty()) continue;
    const auto rows = AllNumbers(prose, std::string(d.title) +
                                            ": # colours, groups of # or more. A group scores # points, "
                                            "plus # for every ball beyond #");
    ASSERT_EQ(rows.size(), 1u) << "one scoring line for " << d.title;
    const std::vector<int>& m = rows[0];
    // Balls are dealt in colours 1 to colors - 1.
    EXPECT_EQ(m[0], s.colorCount - 1) << d.title << " colours";
    EXPECT_EQ(m[1], s.groupSize) << d.title << " group size";
    EXPECT_EQ(m[2], s.startScore) << d.title << " start score";
    EXPECT_EQ(m[3], s.scoreStep) << d.title << " score step";
    EXPECT_EQ(m[4], s.groupSize) << d.title << " extra balls";
  }

  // The eighth colour, pearl white, is dealt only where colors - 1 reaches 8.
  if (prose.find("pearl-white crescent grows in the Expert garden only") != std::string::npos) {
    EXPECT_LT(settings["Novice"].colorCount - 1, 8);
    EXPECT_GE(settings["Expert"].colorCount - 1, 8);
    EXPECT_LT(settings["Master"].colorCount - 1, 8);
  }

  // The worked example is on Novice: every sum uses its numbers, adds up,
  // and the total it announces is the sum of its steps.
  const board::BoardSettings& novice = settings["Novice"];
  int total = 0, steps = 0;
  for (const std::vector<int>& m : AllNumbers(prose, "# + # x (# + #) = #")) {
    const int start = m[0], step = m[1], extra = m[2], round = m[3], sum = m[4];
    EXPECT_EQ(start, novice.startScore) << "example step " << steps;
    EXPECT_EQ(step, novice.scoreStep) << "example step " << steps;
    EXPECT_EQ(sum, start + step * (extra + round)) << "example step " << steps;
    EXPECT_EQ(round, steps) << "the rounds of the example follow each other from 0";
    total += sum;
    ++steps;
  }
  EXPECT_GE(steps, 2) << "the worked example is missing";
  if (language_.empty()) {
    const auto announced = AllNumbers(prose, "One turn, # points");
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0][0], total);
    return;
  }
  // Paragraph by paragraph, the numbers of the English help it stands for.
  const auto english = help_book::HelpChunks(source_);
  const auto here = help_book::HelpChunks(help_);
  ASSERT_EQ(here.size(), english.size()) << "a translated paragraph is cut in two or joined to another";
  for (size_t i = 0; i < here.size(); ++i) {
    EXPECT_EQ(NumbersIn(here[i].text), NumbersIn(english[i].text))
        << "paragraph " << i << ": \"" << here[i].text.substr(0, 50) << "...\"";
  }
}

TEST_P(HelpFile, ManualPagesStandAloneWithEveryPicture) {
  const fs::path doc = root_ / Folder() / "doc";
  const fs::path englishDoc = root_ / "doc";
  std::string index, puzzles, css;
  ASSERT_TRUE(store::ReadFileBytes(doc / "index.html", index));
  ASSERT_TRUE(store::ReadFileBytes(englishDoc / "puzzles.html", puzzles));
  ASSERT_TRUE(store::ReadFileBytes(englishDoc / "vernalia.css", css));
  std::string altText;
  ASSERT_TRUE(store::ReadFileBytes(fs::path(VERNALIA_SOURCE_DIR) / "data/doc/pictures.txt", altText));
  const help_book::AltTexts alt = help_book::ReadAltTexts(altText);
  // Compared whole but reported briefly: the page is long.
  if (language_.empty()) {
    EXPECT_TRUE(index == help_book::ToHtml(help_, "Vernalia: how to play", "vernalia.css", "puzzles.html", alt))
        << "doc/index.html is older than the help or its picture descriptions";
  } else {
    // The language's page shares the English one's style sheet, page on
    // more puzzles and pictures without words.
    help_book::PageOptions page;
    page.language = language_;
    std::replace(page.language.begin(), page.language.end(), '_', '-');
    page.css = "../../../doc/vernalia.css";
    page.puzzles = "../../../doc/puzzles.html";
    for (const auto& [name, english] : alt) page.alt[name] = locale::TrUtf8(english);
    for (const auto& d : help_book::PictureDefinitions(source_)) {
      if (locale::DataFileIn(root_, d.path, language_) == fs::path(d.path)) page.shared[d.name] = "../../../doc";
    }
    const std::string markup =
        help_book::TranslateHelp(source_, [](const std::string& english) { return locale::TrUtf8(english); });
    EXPECT_TRUE(index == help_book::ToHtml(markup, page))
        << Folder() / "doc/index.html" << " is older than the help, its picture descriptions or the catalogue";
    EXPECT_NE(index.find("<html lang=\"" + page.language + "\">"), std::string::npos);
  }

  // Every file a page loads or links to is in the data tree's manual
  // folders: the pages work offline and from any folder.
  for (const auto& [page, folder] : {std::pair{&index, doc}, std::pair{&puzzles, englishDoc}}) {
    for (size_t at = page->find("=\""); at != std::string::npos; at = page->find("=\"", at + 1)) {
      const bool link = (at >= 3 && page->compare(at - 3, 3, "src") == 0) ||
                        (at >= 4 && page->compare(at - 4, 4, "href") == 0);
      if (!link) continue;
      const size_t end = page->find_first_of("\"#", at + 2);
      const std::string target = page->substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
      if (target.empty()) continue;
      EXPECT_TRUE(fs::is_regular_file(folder / target)) << target;
      EXPECT_EQ(target.find(':'), std::string::npos) << target;
      const fs::path inTree = fs::relative(fs::weakly_canonical(folder / target), fs::weakly_canonical(root_));
      EXPECT_FALSE(inTree.empty() || *inTree.begin() == "..") << target << " leaves the data tree";
    }
  }
  EXPECT_EQ(css.find("url("), std::string::npos) << "the style sheet must not fetch anything";
  for (const auto& r : help_book::PictureReferences(help_)) {
    // Beside the page when the language draws it itself, else the English one.
    EXPECT_TRUE(fs::is_regular_file(doc / (r.name + ".png")) || fs::is_regular_file(englishDoc / (r.name + ".png")))
        << r.name;
    const auto text = alt.find(r.name);
    EXPECT_TRUE(text != alt.end() && !text->second.empty()) << r.name << " is not described in data/doc/pictures.txt";
  }
  for (const char* id : {"swell-foop", "five-or-more", "klickety", "sgt-puzzles"}) {
    EXPECT_NE(puzzles.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
    EXPECT_NE(puzzles.find(std::string("sudo apt install ") + id), std::string::npos) << id;
  }
}

}  // namespace
