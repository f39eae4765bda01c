// Describing clip files through the game's own reader, and exporting their
// images as PNG files (the transparency plane becomes the alpha channel).
//
// The description is the file as stored: image sizes and kinds, the sheet,
// every frame record untouched. "ok" and the clip's width and height come
// from loading the file exactly as the game does. A damaged file is
// described as far as its structure could be read.
#include "clip_commands.h"

#include "png_rows.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "graphics/clip_file.h"
#include "store/files.h"

namespace data_tool {
namespace {

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

std::string Describe(const graphics::ClipFileInfo& info, const graphics::OClip& clip, bool ok) {
  std::string line = ok ? "{\"ok\": true" : "{\"ok\": false";
  line += ", \"width\": " + std::to_string(clip.width);
  line += ", \"height\": " + std::to_string(clip.height);
  line += ", \"images\": [";
  for (size_t i = 0; i < info.images.size(); ++i) {
    const graphics::ClipImageBlock& image = info.images[i];
    if (i) line += ", ";
    line.append("[").append(std::to_string(image.width)).append(", ").append(std::to_string(image.height));
    line.append(", ").append(std::to_string(image.kind)).append("]");
  }
  line += "], \"sheet\": [" + std::to_string(info.header.SheetWidth()) + ", " +
          std::to_string(info.header.SheetHeight()) + "], \"sequences\": [";
  for (size_t k = 0; k < info.sequences.size(); ++k) {
    if (k) line += ", ";
    line += "[";
    for (size_t j = 0; j < info.sequences[k].size(); ++j) {
      const graphics::ClipFrameRecord& r = info.sequences[k][j];
      if (j) line += ", ";
      line += "[";
      const int32_t values[] = {r.x, r.y, r.image, r.key, r.action, r.arg1, r.arg2};
      for (size_t v = 0; v < std::size(values); ++v) {
        if (v) line += ", ";
        line += std::to_string(values[v]);
      }
      line += "]";
    }
    line += "]";
  }
  line += "]}";
  return line;
}

// Red, green, blue and alpha rows, top first, ready for libpng.
std::vector<uint8_t> RgbaRows(graphics::OBitmap& image) {
  const int width = image.Width(), height = image.Height();
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  uint8_t* out = rgba.data();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = image.PixelRow(y);
    const uint8_t* plane = image.PlaneRow(y);
    for (int x = 0; x < width; ++x, out += 4) {
      out[0] = row[3 * x + 2];
      out[1] = row[3 * x + 1];
      out[2] = row[3 * x + 0];
      out[3] = plane ? static_cast<uint8_t>(255 - plane[x]) : 255;
    }
  }
  return rgba;
}

bool WritePng(const std::filesystem::path& path, graphics::OBitmap& image) {
  std::vector<uint8_t> rgba = RgbaRows(image);
  std::vector<png_bytep> rows(static_cast<size_t>(image.Height()));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = rgba.data() + y * 4 * image.Width();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), "wb"),
                                                       &std::fclose);
  if (!file) return false;
  if (!tool_png::WritePngRows(file.get(), rows.data(), image.Width(), image.Height(), true)) return false;
  return std::fclose(file.release()) == 0;
}

std::string ImageFileName(size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "image_%03zu.png", index);
  return name;
}

// Every image that decodes, as DIR/image_NNN.png; false when a file cannot
// be written (the name goes to `failed`).
bool ExportImages(std::span<const uint8_t> file, const graphics::ClipFileInfo& info,
                  const std::filesystem::path& dir, std::string& failed) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::vector<uint8_t> scratch;
  for (size_t i = 0; i < info.images.size(); ++i) {
    graphics::OBitmap image;
    if (!graphics::DecodeClipImage(file, info.images[i], nullptr, image, scratch)) continue;
    const std::filesystem::path path = dir / ImageFileName(i);
    if (!WritePng(path, image)) {
      failed = path.string();
      return false;
    }
  }
  return true;
}

}  // namespace

int RunClip(Args args) {
  std::string_view fileArg, exportDir;
  bool exporting = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--export") {
      if (i + 1 >= args.size() || exporting) return WrongUsage("--export needs one DIR");
      exporting = true;
      exportDir = args[++i];
    } else if (fileArg.empty() && !args[i].empty()) {
      fileArg = args[i];
    } else {
      return WrongUsage("clip takes FILE [--export DIR]");
    }
  }
  if (fileArg.empty()) return WrongUsage("clip takes FILE [--export DIR]");

  const std::string path(fileArg);
  std::string bytes;
  if (!store::ReadFileBytes(path, bytes)) return Fail(path, "cannot read the file");
  std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // A compressed clip (another language's picture) is described as the
  // plain file it holds.
  std::vector<uint8_t> inflated;
  if (graphics::ClipFileIsCompressed(file)) {
    if (!graphics::InflateClipFile(file, inflated)) return Fail(path, "the compressed clip is damaged");
    file = inflated;
  }
  graphics::ClipFileInfo info;
  const bool sound = graphics::ReadClipFileInfo(file, info);
  graphics::OClip clip;
  const bool loaded = clip.LoadFromMemory(file);
  // Libjpeg's messages about damaged images have gone to standard error;
  // the JSON line stays alone on standard output.
  PrintLine(Describe(info, clip, sound && loaded));

  if (exporting) {
    std::string failed;
    if (!ExportImages(file, info, std::filesystem::path(std::string(exportDir)), failed)) {
      return Fail(failed, "cannot write the image");
    }
  }
  return kSuccess;
}

}  // namespace data_tool
