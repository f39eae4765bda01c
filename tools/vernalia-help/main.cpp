// vernalia-help: the help text outside the game.
//
//   pages DATA_DIR HELP OUT_DIR [--key KEY]
//       lays HELP out as the help dialog does for the art of DATA_DIR and
//       draws it page by page into OUT_DIR/page_NN.png; prints one JSON line
//   html DATA_DIR HELP OUT_DIR [--css NAME] [--puzzles PAGE] [--alt FILE]
//        [--depfile FILE]
//       writes OUT_DIR/index.html from the same source and every picture it
//       shows as OUT_DIR/NAME.png, described by the "NAME: TEXT" lines of
//       the --alt file; the depfile names the picture files read
//
// HELP is the marked-up source, or the enciphered file with --key.
// Exit status 0 on success, 1 on a file that cannot be read or written,
// 2 on wrong usage.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "help_book.h"
#include "platform/system.h"
#include "store/enciphered.h"
#include "store/files.h"
#include "text/scroll_text.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kWrongUsage = 2;

constexpr char kUsage[] =
    "usage: vernalia-help pages DATA_DIR HELP OUT_DIR [--key KEY]\n"
    "       vernalia-help html DATA_DIR HELP OUT_DIR [--css NAME] [--puzzles PAGE] [--alt FILE] [--depfile FILE]\n";

int Fail(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "vernalia-help: %s: %s\n", file.c_str(), reason.c_str());
  return kFailure;
}

int WrongUsage() {
  std::fputs(kUsage, stderr);
  return kWrongUsage;
}

struct Options {
  std::string command;
  fs::path data, help, out;
  std::string key, css = "vernalia.css", puzzles = "puzzles.html";
  fs::path depfile, alt;
};

bool Parse(int argc, char** argv, Options& o) {
  std::vector<std::string_view> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--key" || a == "--css" || a == "--puzzles") {
      if (i + 1 >= argc) return false;
      (a == "--key" ? o.key : a == "--css" ? o.css : o.puzzles) = argv[++i];
    } else if (a == "--depfile" || a == "--alt") {
      if (i + 1 >= argc) return false;
      (a == "--alt" ? o.alt : o.depfile) = argv[++i];
    } else {
      plain.push_back(a);
    }
  }
  if (plain.size() != 4) return false;
  o.command = plain[0];
  o.data = plain[1];
  o.help = plain[2];
  o.out = plain[3];
  if (o.command == "pages") return o.css == "vernalia.css" && o.puzzles == "puzzles.html" && o.depfile.empty() && o.alt.empty();
  return o.command == "html" && o.key.empty();
}

// Reads the source, enters the data folder (pictures are found from there,
// as the game finds them) and makes the output folder.
int Prepare(Options& o, std::string& markup) {
  std::string bytes;
  if (!store::ReadFileBytes(o.help, bytes)) return Fail(o.help.string(), "cannot read the file");
  markup = bytes;
  if (!o.key.empty() && !store::DecipherFileBytes(bytes, markup, o.key)) {
    return Fail(o.help.string(), "damaged file or wrong key");
  }
  std::error_code ec;
  o.out = fs::absolute(o.out, ec);
  if (!o.depfile.empty()) o.depfile = fs::absolute(o.depfile, ec);
  if (!o.alt.empty()) o.alt = fs::absolute(o.alt, ec);
  fs::create_directories(o.out, ec);
  if (ec) return Fail(o.out.string(), "cannot make the folder");
  fs::current_path(o.data, ec);
  if (ec) return Fail(o.data.string(), "cannot enter the data folder");
  return kSuccess;
}

int Pages(Options& o) {
  std::string markup;
  if (const int status = Prepare(o, markup)) return status;
  help_book::TextArea area;
  std::string problem;
  if (!help_book::TextAreaOf(".", area, problem)) return Fail(o.data.string(), problem);

  const graphics::TextStyle style = help_book::HelpStyle();
  text::AScrollText box(&style, 0, 0, area.width, area.height, "", text::kAlignJustify, true, 0x000000);
  box.ParseText(help_book::AsShownText(markup), text::kAlignJustify, false);
  const int total = box.TotalTextHeight();
  int pages = 0;
  for (int top = 0; top < total; top += area.height) {
    box.RenderText(top, true);
    const graphics::OBitmap* bitmap = box.TextBitmap();
    std::vector<uint32_t> pixels(static_cast<size_t>(area.width) * area.height);
    for (int y = 0; y < area.height; ++y) {
      for (int x = 0; x < area.width; ++x) {
        pixels[static_cast<size_t>(y) * area.width + x] = static_cast<uint32_t>(bitmap->PixelAt(x, y));
      }
    }
    char name[32];
    std::snprintf(name, sizeof name, "page_%02d.png", ++pages);
    if (!platform::WritePng((o.out / name).string(), pixels.data(), area.width, area.width, area.height)) {
      return Fail((o.out / name).string(), "cannot write the picture");
    }
  }
  std::printf("{\"width\": %d, \"height\": %d, \"lines\": %d, \"text_height\": %d, \"pictures\": %d, \"pages\": %d}\n",
              area.width, area.height, box.LineCount(), total, box.PictureCount(), pages);
  return kSuccess;
}

int Html(Options& o) {
  std::string markup;
  if (const int status = Prepare(o, markup)) return status;
  // Every input is read before any work, so a bad one is the only thing said.
  std::string altText;
  if (!o.alt.empty() && !store::ReadFileBytes(o.alt, altText)) return Fail(o.alt.string(), "cannot read the file");
  // The pictures exactly as the help shows them: laid out by the game's
  // own text code, which loads them.
  const graphics::TextStyle style = help_book::HelpStyle();
  text::AScrollText box(&style, 0, 0, 1, 1, "", text::kAlignJustify, true, 0x000000);
  box.ParseText(help_book::AsShownText(markup), text::kAlignJustify, false);
  for (const help_book::PictureDefinition& d : help_book::PictureDefinitions(markup)) {
    const graphics::OBitmap* picture = box.Picture(d.name);
    if (!picture) continue;
    const fs::path png = o.out / (d.name + ".png");
    if (!help_book::WritePicturePng(*picture, png)) return Fail(png.string(), "cannot write the picture");
  }
  if (!o.depfile.empty()) {
    // Make's syntax: spaces in names are escaped.
    auto quoted = [](const fs::path& path) {
      std::string out;
      for (char c : path.generic_string()) out += c == ' ' ? std::string("\\ ") : std::string(1, c);
      return out;
    };
    std::string rule = quoted(o.out / "index.html") + ":";
    for (const help_book::PictureDefinition& d : help_book::PictureDefinitions(markup)) {
      rule.append(" ").append(quoted(fs::absolute(d.path)));
    }
    rule += "\n";
    if (!store::ReplaceFile(o.depfile, rule)) return Fail(o.depfile.string(), "cannot write the file");
  }
  const std::string page =
      help_book::ToHtml(markup, "Vernalia: how to play", o.css, o.puzzles, help_book::ReadAltTexts(altText));
  const fs::path index = o.out / "index.html";
  if (!store::ReplaceFile(index, page)) return Fail(index.string(), "cannot write the page");
  return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return WrongUsage();
  return o.command == "pages" ? Pages(o) : Html(o);
}
