// Any text as an art recipe and as an SVG source: the parser refuses or
// accepts it without crashing (an accepted recipe has a size and frames in
// every sequence), and the SVG surgery never reads or writes out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "recipe.h"
#include "svg_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<art::ClipRecipe> clips;
  std::string error;
  if (art::ParseRecipe(text, "/fuzz/recipe", clips, error)) {
    for (const art::ClipRecipe& clip : clips) {
      if (clip.width < 1 || clip.height < 1 || clip.sequences.empty()) std::abort();
      for (const auto& sequence : clip.sequences) {
        if (sequence.empty()) std::abort();
        for (const art::FrameSpec& frame : sequence) {
          if (frame.action == 2) std::abort();
        }
      }
    }
  }
  art::InterpolateValue(text, 0.5);

  std::string defs;
  art::ExtractDefs(text, defs, error);
  std::string svg = text;
  art::InjectDefs(svg, "<defs><g id=\"shared\"/></defs>", error);
  for (const char* target : {"a.x", "a.text", "b.fill", "shared.text"}) {
    std::string copy = text;
    art::ApplyOverride(copy, target, "v\"<&", error);
  }
  return 0;
}
