// A data file in the language spoken, and the English one wherever the
// language has none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "locale/data_file.h"

namespace fs = std::filesystem;

namespace {

TEST(DataFile, TheLanguagesFileWhereItHasOneElseTheEnglishOne) {
  const char* base = std::getenv("VERNALIA_TEST_TMP");
  const fs::path folder = fs::path(base ? base : fs::temp_directory_path().string()) / "data_file";
  fs::remove_all(folder);
  for (const char* file : {"clp/but0.clp", "clp/bck.clp", "Vernalia.hhh", "locale/de/clp/but0.clp",
                           "locale/de/Vernalia.hhh", "locale/fr/clp/bck.clp"}) {
    fs::create_directories((folder / file).parent_path());
    std::ofstream(folder / file) << file;
  }
  fs::create_directories(folder / "locale/de/clp/set02");  // a folder is no file
  const fs::path before = fs::current_path();
  fs::current_path(folder);

  const struct {
    const char* path;
    const char* language;
    fs::path expected;
  } cases[] = {
      {"clp/but0.clp", "de", "locale/de/clp/but0.clp"},
      {"Vernalia.hhh", "de", "locale/de/Vernalia.hhh"},
      {"clp/bck.clp", "de", "clp/bck.clp"},  // not translated: English
      {"clp/bck.clp", "fr", "locale/fr/clp/bck.clp"},
      {"clp/but0.clp", "fr", "clp/but0.clp"},
      {"clp/but0.clp", "", "clp/but0.clp"},  // English looks nowhere else
      {"clp/but0.clp", "es", "clp/but0.clp"},
      {"clp/set02", "de", "clp/set02"},
      {"clp/missing.clp", "de", "clp/missing.clp"},
      {"../data_file/clp/but0.clp", "de", "../data_file/clp/but0.clp"},
      {"", "de", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(locale::DataFileFor(c.path, c.language), c.expected) << c.path << " in '" << c.language << "'";
  }
  const fs::path absolute = folder / "clp/but0.clp";
  EXPECT_EQ(locale::DataFileFor(absolute, "de"), absolute);
  // Tools look into the folder from outside, with the same answers.
  fs::current_path(before);
  for (const auto& c : cases) {
    EXPECT_EQ(locale::DataFileIn(folder, c.path, c.language), c.expected) << "from outside: " << c.path;
  }
  fs::remove_all(folder);
}

}  // namespace
