// The data tree the whole-game tests read: the one this build writes next
// to the game, or the one the environment variable VERNALIA_TEST_DATA_DIR
// names, so that a build without the game (or a sanitizer build that should
// not draw the pictures again) can borrow another build's tree. Empty when
// there is neither; the tests then skip themselves, which scripts/test.sh
// counts as a failure.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace test_data {

inline std::filesystem::path DataTree() {
  if (const char* named = std::getenv("VERNALIA_TEST_DATA_DIR"); named && *named) return named;
  return VERNALIA_TEST_DATA_TREE;
}

}  // namespace test_data
