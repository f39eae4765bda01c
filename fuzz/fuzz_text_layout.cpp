// Any bytes as marked-up text. The first two bytes choose the box width and
// the alignment code; the rest is laid out, laid out again appended, and
// drawn by line and by pixel. A scratch folder holds pictures the markup
// can name: sound ones, damaged ones, a folder, and the input itself (so
// mutated bytes reach the picture loaders too). The layout must end (the
// fuzzer's time-out catches loops) and its lines must add up.
//
// The markup names its pictures relative to the working folder, so each
// input runs inside the scratch folder and the working folder is given
// back after it (the fuzzer writes its corpus and artifacts relative to
// the folder it was started in). The scratch folder goes at exit.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/clip_writer.h"
#include "graphics/jpeg.h"
#include "text/scroll_text.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

fs::path g_startFolder;
fs::path g_scratch;

void RemoveScratch() {
  std::error_code ec;
  fs::current_path(g_startFolder, ec);
  fs::remove_all(g_scratch, ec);
}

void PreparePictures() {
  std::error_code ec;
  g_startFolder = fs::current_path(ec);
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  const std::string pattern = (base / "fuzz_text_layout.XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) std::abort();
  g_scratch = name.data();
  std::atexit(RemoveScratch);
  fs::current_path(g_scratch);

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
  fs::current_path(g_startFolder);
}

// A crash inside an input happens in the scratch folder: unless told
// otherwise, the fuzzer is asked to keep what it writes then in the folder
// it was started in.
void KeepArtifactsHere(int* argc, char*** argv) {
  static std::vector<char*> args;
  static std::string prefix;
  for (int i = 0; i < *argc; ++i) {
    if (std::string_view((*argv)[i]).starts_with("-artifact_prefix=")) return;
  }
  prefix = "-artifact_prefix=" + (g_startFolder / "").string();
  args.assign(*argv, *argv + *argc);
  args.push_back(prefix.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  PreparePictures();
  KeepArtifactsHere(argc, argv);
  return 0;
}

namespace {

void LayOut(const uint8_t* data, size_t size) {
  graphics::CurrentTextStyle() = graphics::TextStyle{};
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::error_code ec;
  fs::current_path(g_scratch, ec);
  if (ec) std::abort();
  LayOut(data, size);
  fs::current_path(g_startFolder, ec);
  return 0;
}
