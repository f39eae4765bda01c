// The catalogues: the German one the build compiles, and small ones made
// here for what a catalogue can get wrong (a letter the game's text cannot
// hold, a damaged file, a folder without one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data_tree.h"
#include "locale/catalogue.h"

namespace fs = std::filesystem;

namespace {

// Switches the locale functions between a scratch folder, the build's data tree and English, and
// compares what they return for known texts. In most tests MakeCatalogue first compiles PO text to
// where the lookup expects it, then UseLanguage or StartLanguage selects it and Tr or TrUtf8 reads
// it. The same UTF-8 key serves both calls: Tr answers in the game's one-byte text, TrUtf8 in
// UTF-8. The selected language outlives a test, so the fixture returns to English each time.
constexpr char kCascade[] = "Cascade \u00D7%d";

class Catalogue : public testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("VERNALIA_TEST_TMP");
    // The test's name is part of the path, so two tests never share a folder, even when they run
    // at the same time.
    folder_ = fs::path(base ? base : fs::temp_directory_path().string()) /
              ("catalogue_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Leftovers of an aborted run would otherwise show up as extra languages or catalogues.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    locale::UseLanguage(folder_, "");
    std::error_code error;
    // The overload with an error code does not throw, so a failed clean-up does not fail the test.
    fs::remove_all(folder_, error);
  }

  // Compiles `entries` (PO text after the header) into the catalogue of
  // `code` under the folder.
  void MakeCatalogue(const std::string& code, const std::string& entries) {
    const fs::path messages = folder_ / "locale" / code / "LC_MESSAGES";
    fs::create_directories(messages);
    const fs::path po = folder_ / (code + ".po");
    // The entry with the empty msgid is the PO header; its charset tells msgfmt how to read the
    // letters beyond ASCII. The unnamed stream closes at the end of the statement, so the file is
    // complete before msgfmt opens it.
    std::ofstream(po) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" << entries;
    const std::string command = std::string(VERNALIA_MSGFMT) + " --check -o '" +
                                (messages / "vernalia.mo").string() + "' '" + po.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  fs::path folder_;
};

TEST_F(Catalogue, TheBuildsGermanCatalogueTranslatesIntoTheGamesText) {
  const fs::path tree = test_data::DataTree();
  if (!fs::is_regular_file(tree / "locale/de/LC_MESSAGES/vernalia.mo")) GTEST_SKIP() << "no data tree in " << tree;
  ASSERT_TRUE(locale::UseLanguage(tree, "de"));
  EXPECT_EQ(locale::CurrentLanguage(), "de");
  EXPECT_EQ(locale::Tr("Garden %u"), "Garten %u");
  // The multiplication sign: one byte in the game's text, two in UTF-8.
  EXPECT_EQ(locale::Tr(kCascade), "Kaskade \xD7%d");
  EXPECT_EQ(locale::TrUtf8(kCascade), "Kaskade \u00D7%d");
  EXPECT_EQ(locale::TrUtf8("warning: %1 is missing or damaged; %2"), "Warnung: %1 fehlt oder ist beschädigt; %2");
  EXPECT_EQ(locale::Tr("a text no catalogue has"), "a text no catalogue has");

  // The empty code selects English and succeeds without a catalogue.
  ASSERT_TRUE(locale::UseLanguage(tree, ""));
  EXPECT_EQ(locale::CurrentLanguage(), "");
  EXPECT_EQ(locale::Tr("Garden %u"), "Garden %u");
  // English is converted as well: the sign's two UTF-8 bytes in the key, C3 97, come back as the
  // single byte D7.
  EXPECT_EQ(locale::Tr(kCascade), "Cascade \xD7%d");
  EXPECT_EQ(locale::TrUtf8(kCascade), kCascade);
}

TEST_F(Catalogue, ATranslationTheGamesTextCannotHoldStaysEnglish) {
  MakeCatalogue("xx",
                "msgid \"Cascade \u00D7%d\"\nmsgstr \"Cascata \u00D7%d\"\n\n"
                "msgid \"Hint\"\nmsgstr \"\u0421\u0430\u0434\"\n\n"
                "msgid \"Score\"\nmsgstr \"\u0152uvre \u20AC\"\n");
  ASSERT_TRUE(locale::UseLanguage(folder_, "xx"));
  EXPECT_EQ(locale::Tr(kCascade), "Cascata \xD7%d");
  // One letter without a place in the game's text rejects the whole translation, not just that
  // letter.
  EXPECT_EQ(locale::Tr("Hint"), "Hint");
  EXPECT_EQ(locale::TrUtf8("Hint"), "\u0421\u0430\u0434");  // the terminal takes it
  // Windows-1252's own letters beyond Latin-1 are the game's too.
  EXPECT_EQ(locale::Tr("Score"), "\x8Cuvre \x80");
}

TEST_F(Catalogue, AMissingOrDamagedCatalogueLeavesEnglish) {
  EXPECT_FALSE(locale::UseLanguage(folder_, "de"));
  EXPECT_EQ(locale::CurrentLanguage(), "");
  EXPECT_FALSE(locale::UseLanguage(folder_, "../de"));

  // The last sample gives its length, 12, because it holds zero bytes that would otherwise end the
  // string early.
  for (const std::string& bytes : {std::string(), std::string("\xDE\x12\x04\x95 not a catalogue at all"),
                                  std::string(64, '\xFF'), std::string("\x95\x04\x12\xDE\0\0\0\0\xFF\xFF\xFF\x7F", 12)}) {
    fs::create_directories(folder_ / "locale/de/LC_MESSAGES");
    std::ofstream(folder_ / "locale/de/LC_MESSAGES/vernalia.mo", std::ios::binary) << bytes;
    locale::UseLanguage(folder_, "de");  // either refused or empty: never a crash
    EXPECT_EQ(locale::Tr("Garden %u"), "Garden %u");
  }
}

TEST_F(Catalogue, TheLanguagesAreTheFoldersWithACatalogue) {
  MakeCatalogue("fr", "msgid \"Garden %u\"\nmsgstr \"Jardin %u\"\n");
  MakeCatalogue("de", "msgid \"Garden %u\"\nmsgstr \"Garten %u\"\n");
  MakeCatalogue("pt_BR", "msgid \"Garden %u\"\nmsgstr \"Jardim %u\"\n");
  fs::create_directories(folder_ / "locale/es/LC_MESSAGES");  // nothing in it
  // This folder does hold a vernalia.mo, so the file alone must not be enough to list it.
  fs::create_directories(folder_ / "locale/Not a code/LC_MESSAGES");
  std::ofstream(folder_ / "locale/Not a code/LC_MESSAGES/vernalia.mo") << "x";
  // The result is sorted by code, not in the order the catalogues were made (fr, de, pt_BR).
  EXPECT_EQ(locale::AvailableLanguages(folder_), (std::vector<std::string>{"de", "fr", "pt_BR"}));
  EXPECT_TRUE(locale::AvailableLanguages(folder_ / "nowhere").empty());
}

TEST_F(Catalogue, StartUpChoosesFromTheEnvironmentInTheDataFolder) {
  MakeCatalogue("de", "msgid \"Garden %u\"\nmsgstr \"Garten %u\"\n");
  const fs::path before = fs::current_path();
  // StartLanguage takes no folder: it looks in the working directory.
  fs::current_path(folder_);
  // These three outrank LANG, so a value inherited from the caller's shell would decide the test.
  unsetenv("LANGUAGE");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "de_DE.UTF-8", 1);
  std::string warning;
  EXPECT_EQ(locale::StartLanguage("", warning), "de");
  EXPECT_EQ(warning, "");
  EXPECT_EQ(locale::Tr("Garden %u"), "Garten %u");

  // A language asked for but not found gives English with a warning, not the German that LANG
  // names.
  EXPECT_EQ(locale::StartLanguage("fr", warning), "");
  EXPECT_NE(warning.find("'fr'"), std::string::npos) << warning;
  EXPECT_EQ(locale::Tr("Garden %u"), "Garden %u");

  EXPECT_EQ(locale::StartLanguage("en", warning), "");
  // The string still held the warning about 'fr', so the call must clear it.
  EXPECT_EQ(warning, "");
  unsetenv("LANG");
  // Must come before TearDown deletes the folder that is now the working directory. The checks
  // above are all EXPECT, so a failed one still gets here.
  fs::current_path(before);
}

}  // namespace
