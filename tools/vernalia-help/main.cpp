// vernalia-help: the help text outside the game.
//
//   pages DATA_DIR HELP OUT_DIR [--key KEY] [--language CODE]
//       lays HELP out as the help dialog does for the art of DATA_DIR and
//       draws it page by page into OUT_DIR/page_NN.png; prints one JSON line
//   html DATA_DIR HELP OUT_DIR [--css NAME] [--puzzles PAGE] [--alt FILE]
//        [--depfile FILE] [--language CODE] [--shared FOLDER]
//       writes OUT_DIR/index.html from the same source and every picture it
//       shows as OUT_DIR/NAME.png, described by the "NAME: TEXT" lines of
//       the --alt file; the depfile names the picture files read. With
//       --shared, a picture the language has no clip of its own for is the
//       one in FOLDER (relative to the page: the English manual's) and is
//       not written again
//   translate DATA_DIR HELP OUT_FILE --language CODE [--encipher KEY]
//       writes the help in that language as the game reads it (enciphered
//       with KEY when given): each paragraph the catalogue translates
//       replaced, the others left in English
//   pot HELP ALT_FILE OUT_POT
//       writes the template of the help's paragraphs and the picture
//       descriptions for translators, each entry naming its file as given
//
// HELP is the marked-up source, or the enciphered file with --key.
// --language CODE speaks the language of DATA_DIR/locale/CODE: its
// catalogue translates the text and its own pictures replace the English
// ones. Exit status 0 on success, 1 on a file that cannot be read or
// written or a language without a catalogue, 2 on wrong usage.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "help_book.h"
#include "locale/catalogue.h"
#include "locale/data_file.h"
#include "locale/language.h"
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
    "usage: vernalia-help pages DATA_DIR HELP OUT_DIR [--key KEY] [--language CODE]\n"
    "       vernalia-help html DATA_DIR HELP OUT_DIR [--css NAME] [--puzzles PAGE] [--alt FILE] [--depfile FILE]\n"
    "                          [--language CODE] [--shared FOLDER]\n"
    "       vernalia-help translate DATA_DIR HELP OUT_FILE --language CODE [--encipher KEY]\n"
    "       vernalia-help pot HELP ALT_FILE OUT_POT\n";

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
  std::string language, shared, encipher;
  bool languageGiven = false;
};

bool Parse(int argc, char** argv, Options& o) {
  std::vector<std::string_view> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--key" || a == "--css" || a == "--puzzles" || a == "--shared" || a == "--encipher") {
      if (i + 1 >= argc) return false;
      std::string& value = a == "--key"       ? o.key
                           : a == "--css"     ? o.css
                           : a == "--puzzles" ? o.puzzles
                           : a == "--shared"  ? o.shared
                                              : o.encipher;
      value = argv[++i];
    } else if (a == "--language") {
      if (i + 1 >= argc) return false;
      o.language = argv[++i];
      o.languageGiven = true;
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
  // "en" is the English of the source, which needs no catalogue.
  if (o.language == "en") o.language.clear();
  if (o.languageGiven && !o.language.empty() && !locale::IsLanguageCode(o.language)) return false;
  const bool pageOptions = o.css == "vernalia.css" && o.puzzles == "puzzles.html" && o.depfile.empty() &&
                           o.alt.empty() && o.shared.empty();
  if (o.command == "pages") return pageOptions && o.encipher.empty();
  if (o.command == "html") return o.key.empty() && o.encipher.empty();
  if (o.command == "translate") return pageOptions && o.key.empty() && o.languageGiven;
  if (o.command == "pot") return pageOptions && o.key.empty() && o.encipher.empty() && !o.languageGiven;
  return false;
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
  if (!o.language.empty() && !locale::UseLanguage(".", o.language)) {
    return Fail((o.data / "locale" / o.language).string(), "no catalogue of that language");
  }
  return kSuccess;
}

// The help in the language spoken: as the game draws it, or as UTF-8.
std::string Translated(const std::string& markup, bool gameText) {
  if (locale::CurrentLanguage().empty()) return markup;
  return help_book::TranslateHelp(markup, [gameText](const std::string& english) {
    return gameText ? locale::Tr(english) : locale::TrUtf8(english);
  });
}

int Pages(Options& o) {
  std::string markup;
  if (const int status = Prepare(o, markup)) return status;
  help_book::TextArea area;
  std::string problem;
  if (!help_book::TextAreaOf(".", area, problem)) return Fail(o.data.string(), problem);

  const graphics::TextStyle style = help_book::HelpStyle();
  text::AScrollText box(&style, 0, 0, area.width, area.height, "", text::kAlignJustify, true, 0x000000);
  box.ParseText(help_book::AsShownText(Translated(markup, true)), text::kAlignJustify, false);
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
  // own text code, which loads them (a language's own where it has one).
  const graphics::TextStyle style = help_book::HelpStyle();
  text::AScrollText box(&style, 0, 0, 1, 1, "", text::kAlignJustify, true, 0x000000);
  box.ParseText(help_book::AsShownText(markup), text::kAlignJustify, false);
  help_book::PageOptions page;
  page.css = o.css;
  page.puzzles = o.puzzles;
  page.language = locale::CurrentLanguage().empty() ? "en" : locale::CurrentLanguage();
  std::replace(page.language.begin(), page.language.end(), '_', '-');
  for (const help_book::PictureDefinition& d : help_book::PictureDefinitions(markup)) {
    const graphics::OBitmap* picture = box.Picture(d.name);
    if (!picture) continue;
    // A picture without words is the same in every language: one file.
    if (!o.shared.empty() && locale::DataFile(d.path) == fs::path(d.path)) {
      page.shared[d.name] = o.shared;
      continue;
    }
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
      rule.append(" ").append(quoted(fs::absolute(locale::DataFile(d.path))));
    }
    rule += "\n";
    if (!store::ReplaceFile(o.depfile, rule)) return Fail(o.depfile.string(), "cannot write the file");
  }
  for (const auto& [name, english] : help_book::ReadAltTexts(altText)) page.alt[name] = locale::TrUtf8(english);
  const std::string html = help_book::ToHtml(Translated(markup, false), page);
  const fs::path index = o.out / "index.html";
  if (!store::ReplaceFile(index, html)) return Fail(index.string(), "cannot write the page");
  return kSuccess;
}

int Translate(Options& o) {
  const fs::path out = fs::absolute(o.out);
  o.out = out.parent_path();
  std::string markup;
  if (const int status = Prepare(o, markup)) return status;
  const std::string text = Translated(markup, true);
  const bool written = o.encipher.empty() ? store::ReplaceFile(out, text)
                                          : store::ReplaceFile(out, store::EncipherFileBytes(text, o.encipher));
  if (!written) return Fail(out.string(), "cannot write the file");
  return kSuccess;
}

// The words are: pot HELP ALT_FILE OUT_POT.
int Template(const Options& o) {
  const fs::path& helpFile = o.data;
  const fs::path& altFile = o.help;
  std::string help, alt;
  if (!store::ReadFileBytes(helpFile, help)) return Fail(helpFile.string(), "cannot read the file");
  if (!store::ReadFileBytes(altFile, alt)) return Fail(altFile.string(), "cannot read the file");
  // Each entry names its file as the command line did.
  const std::string pot =
      help_book::HelpTemplate(help, helpFile.generic_string(), alt, altFile.generic_string());
  if (!store::ReplaceFile(o.out, pot)) return Fail(o.out.string(), "cannot write the file");
  return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return WrongUsage();
  if (o.command == "pot") return Template(o);
  if (o.command == "translate") return Translate(o);
  return o.command == "pages" ? Pages(o) : Html(o);
}
