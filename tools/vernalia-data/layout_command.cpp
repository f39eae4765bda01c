// Lays a text out exactly as the game's text boxes do and prints the lines
// and words with their measured sizes. The text starts in the text boxes'
// default style at the chosen point size and weight; pictures are looked
// up from the text file's folder, as the game looks them up from its own.
#include "layout_command.h"

#include "png_rows.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "graphics/bitmap.h"
#include "json.h"
#include "store/enciphered.h"
#include "store/files.h"
#include "text/scroll_text.h"

namespace data_tool {
namespace {

// Reads a marked-up text, deciphers it if a key is given, lays it out in an AScrollText box and
// prints the result as one JSON line, with a PNG on request. ParseOptions settles the arguments
// before any file is touched. RunLayout then reads the text and fixes the output path before it
// changes the working directory, because relative paths mean something else afterwards. The box
// must have parsed the text before Describe asks for its lines and styles, and must have rendered
// before WritePng gets its bitmap.
constexpr char kUsageLine[] =
    "layout takes --width W [--size PT] [--bold] [--align CODE] [--key KEY] FILE "
    "[--render OUT.png --height H]";

// The largest box the preview draws: far beyond any screen.
constexpr int kMaxBoxSide = 16384;

// The optionals tell an option that was not given from one that was; width and file have no usable
// default, so ParseOptions insists on them.
struct Options {
  int width = 0;
  int size = 16;
  bool bold = false;
  int align = text::kAlignJustify;
  std::optional<std::string> key;
  std::string file;
  std::optional<std::string> render;
  int height = 0;
};

// The whole argument must be a number: "12px" stops at the p, so ptr is not end and it is refused.
// Minus signs are accepted, a leading plus or space is not, and a number too large for int fails
// through ec.
bool ReadInt(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Empty on success, else what is wrong.
std::string ParseOptions(Args args, Options& o) {
  bool haveWidth = false, haveHeight = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--bold") {
      o.bold = true;
    } else if (a == "--width" || a == "--size" || a == "--align" || a == "--height") {
      int value = 0;
      // hasValue is tested first, so args[i + 1] is never read past the end. The value is taken
      // whatever it looks like, which lets "--size -12" through as a number.
      if (!hasValue || !ReadInt(args[i + 1], value)) return std::string(a) + " needs a number";
      ++i;
      if (a == "--width") {
        if (value <= 0 || value > kMaxBoxSide) return "--width must be 1 to 16384";
        o.width = value;
        haveWidth = true;
      } else if (a == "--size") {
        // Only 0 is refused; a negative size is passed on to the text style as it is.
        if (value == 0) return "--size must not be 0";
        o.size = value;
      } else if (a == "--align") {
        if (value < 0 || value > 5) return "--align must be 0 to 5";
        o.align = value;
      } else {
        if (value <= 0 || value > kMaxBoxSide) return "--height must be 1 to 16384";
        o.height = value;
        haveHeight = true;
      }
    } else if (a == "--key" || a == "--render") {
      if (!hasValue) return std::string(a) + " needs a value";
      (a == "--key" ? o.key : o.render) = std::string(args[++i]);
      // Only the first eight characters take part; fewer make a key the
      // game never uses.
      if (a == "--key" && o.key->size() < 8) return "KEY has at least eight characters";
    } else if (o.file.empty() && !a.empty() && a[0] != '-') {
      o.file = std::string(a);
    } else {
      return kUsageLine;
    }
  }
  if (!haveWidth || o.file.empty()) return kUsageLine;
  // Either option without the other is refused, so RunLayout can use o.height whenever o.render is
  // set.
  if (o.render.has_value() != haveHeight) return "--render and --height go together";
  return {};
}

std::string Bool(bool value) { return value ? "true" : "false"; }

// Joins the two parts of the JSON: a word whose style has size 16 and flags 0 finds its measures
// under "16:0" in "spaces" and "w_heights".
std::string StyleKey(const graphics::TextStyle& style) {
  return std::to_string(style.pointSize) + ":" + std::to_string(style.flags);
}

std::string WordJson(text::AScrollText& box, const text::AScrollWord& word) {
  std::string out = "{\"text\": " + JsonString(word.text);
  out += ", \"w\": " + std::to_string(word.width);
  out += ", \"h\": " + std::to_string(word.height);
  // The space width is not taken from the word but measured by the box for the word's own style,
  // so it can differ within a line.
  out += ", \"space\": " + std::to_string(box.SpaceWidth(word.style));
  out += ", \"pic\": " + Bool(word.picture);
  out += ", \"style\": {\"size\": " + std::to_string(word.style.pointSize) +
         ", \"flags\": " + std::to_string(word.style.flags) + "}";
  out += ", \"shadow\": " + Bool(word.shadow);
  out += ", \"inverse\": " + Bool(word.inverse) + "}";
  return out;
}

std::string Describe(text::AScrollText& box) {
  std::string out = "{\"lines\": [";
  bool firstLine = true;
  for (const auto& line : box.Lines()) {
    if (!firstLine) out += ", ";
    firstLine = false;
    out += "{\"width\": " + std::to_string(line->width);
    out += ", \"height\": " + std::to_string(line->height);
    out += ", \"align\": " + std::to_string(line->alignment);
    out += ", \"valign\": " + std::to_string(line->vAlignment);
    out += ", \"shorter\": " + Bool(line->pictureShorter);
    out += ", \"indent\": " + std::to_string(line->indent);
    out += ", \"gap\": " + std::to_string(line->gap);
    out += ", \"words\": [";
    for (size_t i = 0; i < line->words.size(); ++i) {
      if (i) out += ", ";
      out += WordJson(box, *line->words[i]);
    }
    out += "]}";
  }
  // Styles by size and flags, as the words name them.
  std::map<std::string, std::pair<int, int>> styles;
  // Keeps the order in which the styles were first met; the map alone would give them sorted as
  // strings, with "16:0" before "9:0".
  std::vector<std::string> order;
  for (const graphics::TextStyle& style : box.StylesOfLastParse()) {
    const std::string key = StyleKey(style);
    // Styles that agree in size and flags share one entry, measured from the first of them.
    if (styles.count(key)) continue;
    styles[key] = {box.SpaceWidth(style), box.LineHeightOf(style)};
    order.push_back(key);
  }
  out += "], \"spaces\": {";
  for (size_t i = 0; i < order.size(); ++i) {
    out += (i ? ", " : "") + JsonString(order[i]) + ": " + std::to_string(styles[order[i]].first);
  }
  out += "}, \"w_heights\": {";
  for (size_t i = 0; i < order.size(); ++i) {
    out += (i ? ", " : "") + JsonString(order[i]) + ": " + std::to_string(styles[order[i]].second);
  }
  out += "}}";
  return out;
}

bool WritePng(const std::filesystem::path& path, const graphics::OBitmap& image) {
  const int width = image.Width(), height = image.Height();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = image.PixelRow(y);
    uint8_t* out = rgb.data() + static_cast<size_t>(y) * width * 3;
    rows[y] = out;
    // The bitmap holds blue first and the PNG wants red first, so the outer bytes change places. A
    // row without pixels is skipped and stays black, as the vector starts out zeroed.
    for (int x = 0; x < width && in; ++x) {
      out[3 * x + 0] = in[3 * x + 2];
      out[3 * x + 1] = in[3 * x + 1];
      out[3 * x + 2] = in[3 * x + 0];
    }
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), "wb"),
                                                       &std::fclose);
  if (!file) return false;
  if (!tool_png::WritePngRows(file.get(), rows.data(), width, height, false)) return false;
  // Buffered bytes may reach the disk only now, so the result of closing decides success.
  // release() keeps the unique_ptr from closing the file a second time; on the earlier return it
  // does the closing.
  return std::fclose(file.release()) == 0;
}

}  // namespace

int RunLayout(Args args) {
  Options o;
  const std::string wrong = ParseOptions(args, o);
  if (!wrong.empty()) return WrongUsage(wrong);

  std::string bytes;
  if (!store::ReadFileBytes(o.file, bytes)) return Fail(o.file, "cannot read the file");
  std::string markup = bytes;
  if (o.key && !store::DecipherFileBytes(bytes, markup, *o.key)) {
    return Fail(o.file, "damaged file or wrong key (length or checksum check failed)");
  }

  std::error_code ec;
  std::filesystem::path out;
  // Made absolute while the caller's folder is still the current one; after the change below, a
  // relative OUT would land beside the text file.
  if (o.render) out = std::filesystem::absolute(*o.render, ec);
  const std::filesystem::path folder = std::filesystem::path(o.file).parent_path();
  // A bare file name such as help.txt has an empty parent path: the text is already in the current
  // folder, so there is nothing to enter.
  if (!folder.empty()) {
    std::filesystem::current_path(folder, ec);
    if (ec) return Fail(o.file, "cannot enter the file's folder");
  }

  graphics::TextStyle style = text::AScrollText::DefaultStyle();
  style.pointSize = o.size;
  // Replaces the default style's flags instead of adding to them, so without --bold the text
  // starts with none.
  style.flags = o.bold ? graphics::kTextBold : 0;
  text::AScrollText box(&style, 0, 0, o.width, o.render ? o.height : 1, "", o.align, false,
                        0x000000);
  box.ParseText(markup, o.align, false);
  // Printed before any drawing, so the JSON line comes out even when the picture fails and the
  // exit status says so.
  const std::string line = Describe(box);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);

  if (o.render) {
    box.RenderText(0, false);
    if (!box.TextBitmap() || !box.TextBitmap()->HasPixels()) {
      return Fail(out.string(), "no memory for a picture of this size");
    }
    if (!WritePng(out, *box.TextBitmap())) return Fail(out.string(), "cannot write the picture");
  }
  return kSuccess;
}

}  // namespace data_tool
