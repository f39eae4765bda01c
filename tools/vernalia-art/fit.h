// Whether the words of a translated picture fit where the English ones
// sit: each <text> of the translated SVG against the same <text> of the
// English one, measured by librsvg with the shared definitions in place.
#pragma once

#include <string>
#include <vector>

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

// Whether the document has a text with a letter in it (one a catalogue
// may translate).
bool HasWords(const std::string& svg);

// A rectangle in picture pixels.
struct PixelBox {
  double x = 0, y = 0, width = 0, height = 0;
};

// Where the ink of each text that reads differently in the two documents
// lies, in both (the same elements in the same order, as for
// CheckTextFit). Filters are left out: the caller adds their reach. False
// when librsvg cannot measure them.
bool ChangedTextInk(const std::string& english, const std::string& translated, std::vector<PixelBox>& boxes);

}  // namespace art
