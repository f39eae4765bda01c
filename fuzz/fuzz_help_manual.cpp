// Any marked-up text through the manual's reader: the picture definitions
// and references, the prose and the HTML page, which must never carry a
// character from the text into a tag unescaped.
#include <cstdint>
#include <string>
#include <string_view>

#include "help_book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& d : help_book::PictureDefinitions(text)) {
    if (d.offset >= size || d.name.find('_') != std::string::npos) __builtin_trap();
  }
  for (const auto& r : help_book::PictureReferences(text)) {
    if (r.offset >= size) __builtin_trap();
  }
  help_book::ProseOf(text);
  const std::string page = help_book::ToHtml(text, "t", "s.css", "p.html");
  // Everything the text brings lies between tags the page writes itself:
  // no "<script" can appear unless the text could open a tag.
  if (page.find("<script") != std::string::npos) __builtin_trap();
  return 0;
}
