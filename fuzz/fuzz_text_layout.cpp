// Any bytes as marked-up text. The first two bytes choose the box width and
// the alignment code; the rest is laid out, laid out again appended, and
// drawn by line and by pixel. The working folder holds pictures the markup
// can name: sound ones, damaged ones, a folder, and the input itself (so
// mutated bytes reach the picture loaders too). The layout must end (the
// fuzzer's time-out catches loops) and its lines must add up.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/clip_writer.h"
#include "graphics/jpeg.h"
#include "text/scroll_text.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A scratch folder with the pictures, made the working folder once.
void PreparePictures() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/fuzz_text_layout.XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) std::abort();
  fs::current_path(dir);

  std::vector<uint8_t> bgr(16 * 12 * 3);
  for (size_t i = 0; i < bgr.size(); ++i) bgr[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> jpeg;
  if (!graphics::EncodeJpeg(bgr.data(), 16, 12, 16 * 3, 90, jpeg)) std::abort();
  WriteFile("good.jpg", jpeg);
  WriteFile("cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));

  graphics::ClipDescription clip;
  graphics::ClipWriterImage image;
  image.width = 9;
  image.height = 7;
  image.kind = graphics::kClipKindRaw;
  image.pixels.assign(9 * 7 * 3, 0x40);
  clip.images = {image, image};
  clip.sequences = {{{0, 0, 0, -2, 0, 0, 0}}, {{0, 0, 1, -2, 0, 0, 0}}};
  std::vector<uint8_t> bytes;
  if (!graphics::BuildClipBytes(clip, bytes)) std::abort();
  WriteFile("good.clp", bytes);
  WriteFile("cut.clp", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
  fs::create_directories("folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PreparePictures();
  if (size < 2) return 0;
  const int width = 1 + data[0] * 2;
  const int alignment = data[1] % 6;
  const std::string markup(reinterpret_cast<const char*>(data + 2), size - 2);
  WriteFile("input.bin", std::vector<uint8_t>(data + 2, data + size));

  text::AScrollText box(nullptr, 0, 0, width, 120, "", alignment, (data[1] & 8) != 0, 0);
  box.ParseText(markup, alignment, false);
  box.ParseText(markup, alignment, true);
  int total = 0;
  for (const auto& line : box.Lines()) {
    for (const auto& word : line->words) {
      if (!word) __builtin_trap();
    }
    total += line->height + box.lineSpacing;
  }
  if (total != box.TotalTextHeight()) __builtin_trap();
  const int visible = box.VisibleLineCount(0);
  if (visible < 0 || (box.LineCount() > 0 && visible >= box.LineCount())) __builtin_trap();
  box.RenderText(0, false);
  box.RenderText(box.LineCount() / 2, false);
  box.RenderText(total / 3 + 1, true);
  box.ClearText();
  return 0;
}
