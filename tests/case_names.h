// Readable names for the cases of parameterised tests. ctest lists every
// case under this name, so it must be short, say what the case is and stay
// the same from build to build (GoogleTest's own would print the
// parameter's bytes, heap addresses and padding included).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace case_names {

// Letters and digits kept, every other run of characters one underscore:
// "one colour in play" becomes one_colour_in_play.
inline std::string Identifier(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "empty" : name;
}

// For case tables whose rows carry a `name`.
struct ByName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return Identifier(info.param.name);
  }
};

}  // namespace case_names
