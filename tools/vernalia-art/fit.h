// Whether the words of a translated picture fit where the English ones
// sit: each <text> of the translated SVG against the same <text> of the
// English one, measured by librsvg with the shared definitions in place.
#pragma once

#include <string>

namespace art {

// Both documents with their definitions already put in, the same elements
// in the same order (msgfmt keeps the structure of the template). False
// with the first text too wide for its box in `error`:
// "text 'Y' in language Z is N px wide, the box holds M px".
bool CheckTextFit(const std::string& english, const std::string& translated, const std::string& language,
                  std::string& error);

// Whether every <text> of the translated document says what the same text
// of the English one says (the words as the reader sees them, character
// references decoded): such a picture is the English picture.
bool SameWords(const std::string& english, const std::string& translated);

}  // namespace art
