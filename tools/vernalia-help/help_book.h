// The help text outside the game: where the help dialog's text box sits
// and how large it is for the art in a data tree, the text laid out
// exactly as the dialog lays it out, and the same marked-up source turned
// into an HTML page with its pictures as PNG files.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/bitmap.h"

namespace help_book {

// The file the game reads the help from (enciphered with store::kHelpKey).
inline constexpr char kHelpFileName[] = "Vernalia.hhh";

// The text area of the help dialog: the dialog is its frame plus a 5-pixel
// shadow strip, the view is 48 pixels narrower than the dialog, the track
// is the scroll button's width, the buttons sit above and below a
// 260-pixel track, and the text keeps a margin of 5 on every side.
struct TextArea {
  int width = 0;
  int height = 0;
};

// The text area for the art of the data tree at `dataDir`; false (and
// `problem` says why) when a picture it depends on does not load.
bool TextAreaOf(const std::filesystem::path& dataDir, TextArea& area, std::string& problem);

// The style the help text starts in.
graphics::TextStyle HelpStyle();

// Line feeds do not break lines in the help; they are spaces.
std::string AsShownText(std::string_view markup);

// One "<add_clip_" or "<add_jpeg_" definition of the source, in order.
struct PictureDefinition {
  std::string name;
  std::string path;
  bool clip = true;
  size_t offset = 0;  // where the tag starts in the source
};
std::vector<PictureDefinition> PictureDefinitions(std::string_view markup);

// One "<pic_up_", "<pic_down_" or "<pic_center_" reference, in order.
struct PictureReference {
  std::string name;
  size_t offset = 0;
};
std::vector<PictureReference> PictureReferences(std::string_view markup);

// The words of the text with every tag taken out, as a reader sees them.
std::string ProseOf(std::string_view markup);

// What each picture shows, for readers who do not see it: lines of
// "NAME: TEXT"; empty lines and lines starting with "#" are skipped.
using AltTexts = std::map<std::string, std::string, std::less<>>;
AltTexts ReadAltTexts(std::string_view text);

// The page: `markup` as HTML, pictures referenced as NAME.png beside it
// with their `alt` texts, the style sheet `css` beside it, a link to
// `puzzles` in the header.
std::string ToHtml(std::string_view markup, std::string_view title, std::string_view css,
                   std::string_view puzzles, const AltTexts& alt = {});

// The page of one language: its words come with the markup, the few of the
// page around it (contents, links, footer) from the catalogue spoken
// (locale::TrUtf8). A picture named in `shared` is the English manual's
// file in that folder (relative to the page) rather than one beside it.
struct PageOptions {
  std::string language = "en";  // the page's lang attribute (BCP 47)
  std::string css = "vernalia.css";
  std::string puzzles = "puzzles.html";
  AltTexts alt;
  std::map<std::string, std::string, std::less<>> shared;  // picture name -> folder
};
std::string ToHtml(std::string_view markup, const PageOptions& options);

// The translatable units of the help: its paragraphs. The file is cut at
// runs of blank lines (empty or only white space); a chunk is its lines
// joined by line feeds, exactly as written. A chunk is for translators
// unless it holds no letter once its tags are taken out (the block of
// picture definitions).
struct Chunk {
  size_t offset = 0;  // where it starts in the file
  std::string text;
  bool translatable = false;
};
std::vector<Chunk> HelpChunks(std::string_view help);

// The help with each translatable chunk replaced by `translate` of it.
using Translator = std::function<std::string(const std::string&)>;
std::string TranslateHelp(std::string_view help, const Translator& translate);

// The texts of the picture descriptions, in the file's order.
std::vector<std::string> AltTextSegments(std::string_view text);

// The tags of a text in order, as written ("<b>", "<pic_center_ball1>").
std::vector<std::string> TagsOf(std::string_view text);

// A gettext template of the help's paragraphs and the picture
// descriptions, each entry with the file it comes from as its comment; a
// text both files hold is one entry.
std::string HelpTemplate(std::string_view help, std::string_view helpName, std::string_view alt,
                         std::string_view altName);

// Writes `picture` as it lands on any background: its key, plane and
// transparency become the PNG's alpha channel.
bool WritePicturePng(const graphics::OBitmap& picture, const std::filesystem::path& path);

}  // namespace help_book
