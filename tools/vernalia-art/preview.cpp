// Previews of the built pictures, composed the way the game places them:
// clip files read by the game's loader, frames drawn by the game's blitter
// (planes, keys and all), positions and formulas of the screens and
// dialogs. A missing or broken clip is reported and left out; everything
// else is still drawn, so a half-built tree can be looked at too.
#include "preview.h"

#include "png_rows.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "graphics/scale.h"
#include "locale/data_file.h"
#include "store/enciphered.h"
#include "store/keys.h"
#include "text/scroll_text.h"

namespace art {
namespace {

using graphics::OBitmap;
using graphics::OClip;

// Loads each clip at most once and owns it for the whole run. Pointers from Get stay good as long
// as the Library lives, because the map holds each clip behind its own unique_ptr and nothing is
// ever erased; later insertions don't move the clips.
class Library {
 public:
  Library(std::filesystem::path dataDir, std::string language)
      : dataDir_(std::move(dataDir)), language_(std::move(language)) {}
  const std::filesystem::path& DataDir() const { return dataDir_; }
  // Where the file at `path` (relative to the data folder) is read from:
  // the language's own where it has one.
  std::filesystem::path File(const std::filesystem::path& path) const {
    return dataDir_ / locale::DataFileIn(dataDir_, path, language_);
  }

  // The clip at `path` (relative to the data folder); null when it does not
  // load (reported once).
  const OClip* Get(const std::string& path) {
    // A stored null counts as a hit too: a path that failed before returns null here without
    // another load, which is what keeps the message to one per path.
    auto it = clips_.find(path);
    if (it != clips_.end()) return it->second.get();
    auto clip = std::make_unique<OClip>();
    // The language's own picture where it has one, as the game finds it.
    if (!clip->Load(File(path))) {
      std::fprintf(stderr, "vernalia-art: preview: %s: missing or not a valid clip\n", path.c_str());
      clip.reset();
    }
    // Stores the result even when it is null, then hands out a plain pointer; the map keeps
    // ownership.
    return (clips_[path] = std::move(clip)).get();
  }

 private:
  std::filesystem::path dataDir_;
  std::string language_;
  std::map<std::string, std::unique_ptr<OClip>> clips_;
};

// A clip without sequences counts as one, matching FramesOf, which then returns the clip's own
// frame list. Loops over the count therefore need no special case.
int SequenceCount(const OClip& clip) {
  return clip.sequences.empty() ? 1 : static_cast<int>(clip.sequences.size());
}

// Sequence numbers outside the range are clamped, so -1 gives the first and 9 of 3 gives the last.
// The result refers into the clip, so the clip must outlive its use.
const std::vector<std::unique_ptr<OBitmap>>& FramesOf(const OClip& clip, int sequence) {
  if (clip.sequences.empty()) return clip.frames;
  return clip.sequences[std::clamp(sequence, 0, static_cast<int>(clip.sequences.size()) - 1)]->frames;
}

// Returns null for a missing clip or an empty frame list, and otherwise always picks some frame: a
// negative number means the last one, and a number past the end is clamped to the last as well.
const OBitmap* FrameOf(const OClip* clip, int sequence, int frame) {
  if (!clip) return nullptr;
  const auto& frames = FramesOf(*clip, sequence);
  if (frames.empty()) return nullptr;
  if (frame < 0) frame = static_cast<int>(frames.size()) - 1;
  return frames[std::clamp(frame, 0, static_cast<int>(frames.size()) - 1)].get();
}

// Draws frame `frame` (-1: the last) of sequence `sequence` at (x, y).
void Put(OBitmap& canvas, const OClip* clip, int x, int y, int sequence = 0, int frame = 0) {
  const OBitmap* bitmap = FrameOf(clip, sequence, frame);
  if (bitmap) canvas.Blit(bitmap, x + bitmap->xOffset, y + bitmap->yOffset);
}

// The fallback stands in for the size of a clip that did not load, so the controls placed relative
// to it still land in sensible spots.
int W(const OClip* clip, int fallback = 0) { return clip ? clip->width : fallback; }
int H(const OClip* clip, int fallback = 0) { return clip ? clip->height : fallback; }

// Darkens a rectangle the way a dialog's drop shadow does.
void Shade(OBitmap& canvas, int left, int top, int width, int height) {
  // Both loops are cut to the canvas, so a rectangle partly or wholly outside it is allowed.
  for (int y = std::max(0, top); y < std::min(canvas.Height(), top + height); ++y) {
    for (int x = std::max(0, left); x < std::min(canvas.Width(), left + width); ++x) {
      const graphics::Color c = canvas.PixelAt(x, y);
      // Scales one colour channel to about half and puts it back in its place: 200 becomes 200 *
      // 130 / 256 = 101. Masking to eight bits first keeps the neighbouring channels out of the
      // product.
      auto ch = [&](int shift) { return (((c >> shift) & 0xFF) * 130 / 256) << shift; };
      canvas.SetPixel(x, y, ch(16) | ch(8) | ch(0));
    }
  }
}

// Writes the canvas as three bytes per pixel, red first. `error` must be empty on entry, since the
// result is judged by it as well: a write that went through but whose fclose failed, for instance
// on a full disk, still returns false.
bool SavePng(const OBitmap& canvas, const std::filesystem::path& path, std::string& error) {
  const int w = canvas.Width(), h = canvas.Height();
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const graphics::Color c = canvas.PixelAt(x, y);
      // Rows follow each other without padding. On a canvas 800 wide, pixel (2, 1) starts at byte
      // (1 * 800 + 2) * 3 = 2406.
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(c >> 16);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c);
    }
  }
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  // The row pointers point into `rgb`, so that buffer must neither be resized nor go away before
  // the rows are written.
  for (int y = 0; y < h; ++y) rows[y] = &rgb[static_cast<size_t>(y) * w * 3];
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const bool ok = file && tool_png::WritePngRows(file, rows.data(), w, h, false);
  if (file && std::fclose(file) != 0) error = path.string() + ": cannot write";
  if (!ok) error = path.string() + ": cannot write";
  return ok && error.empty();
}

// Text settings travel through the shared current style, not through arguments. It is reset to its
// defaults first so nothing is left over from earlier text, and it keeps these values after the
// call.
void Label(OBitmap& canvas, const std::string& text, int x, int y, graphics::Color ink, graphics::Color back) {
  graphics::TextStyle& style = graphics::CurrentTextStyle();
  style = graphics::TextStyle{};
  style.textColor = ink;
  style.backColor = back;
  style.pointSize = 9;
  std::snprintf(style.faceName, sizeof style.faceName, "%s", "Arial");
  canvas.DrawText(text, x, y);
}

// What the game shows while a game is on: the screen picture, its
// controls, a full board, blossoms in the tray, a score.
struct GameScene {
  bool paused = false;
  bool sparkle = false;  // a few petals in flight and one orb lively
  bool assisted = false; // undo or a hint was used: the mark by the score
};

// Starts with a fresh 800 x 600 canvas, so one bitmap can serve picture after picture. Later Puts
// cover earlier ones, which makes the order of the calls the stacking order.
void DrawGame(Library& lib, OBitmap& canvas, const GameScene& scene) {
  canvas.Create(800, 600, 0x000000);
  Put(canvas, lib.Get("clp/jp9.clp"), 0, 0);
  const struct { const char* file; int x, y; } kControls[] = {
      {"clp/but16.clp", 600, 0}, {"clp/but3.clp", 659, 0},   {"clp/but23.clp", 694, 0},
      {"clp/but17.clp", 729, 0}, {"clp/but4.clp", 765, 0},   {"clp/but0.clp", 626, 40},
      {"clp/but21.clp", 626, 93}, {"clp/but1.clp", 626, 146}, {"clp/but6.clp", 626, 195},
      {"clp/but2.clp", 626, 491}, {"clp/set02/001.clp", 690, 520}, {"clp/but20.clp", 633, 565},
  };
  // Blossoms first (they lie deepest), then the score, then the buttons.
  std::mt19937 gen(7);
  // The fixed seed repeats the same heap on each run. Every blossom takes four numbers: colour, x,
  // y and sequence. The petals further down go on with the same generator, so an extra draw here
  // would move them too.
  for (int i = 0; i < 14; ++i) {
    const int colour = 1 + static_cast<int>(gen() % 7);
    char file[32];
    // Colours 1 to 7 become files 004 to 010.
    std::snprintf(file, sizeof file, "clp/set02/%03d.clp", colour + 3);
    const int x = 605 + static_cast<int>(gen() % 131), y = 285 + static_cast<int>(gen() % 76);
    Put(canvas, lib.Get(file), x, y, static_cast<int>(gen() % 3), 0);
  }
  const OClip* digits = lib.Get("clp/num.clp");
  const char* score = "004250";
  // The digit chooses the sequence and -1 its last frame, so '4' shows the end of sequence 4.
  // Digits overlap by three pixels: at the fallback width of 22 they stand 19 apart, at 645, 664
  // and on to 740.
  for (int i = 0; i < 6; ++i) Put(canvas, digits, 645 + i * (W(digits, 22) - 3), 448, score[i] - '0', -1);
  Put(canvas, lib.Get("clp/bg4.clp"), 650, 468, 0, 1);
  if (scene.assisted) Put(canvas, lib.Get("clp/assisted.clp"), 609, 420);
  for (const auto& c : kControls) Put(canvas, lib.Get(c.file), c.x, c.y, 0, 0);

  // The board: 12 x 11 cells of 44 at (68, 48), seven colours in play.
  const OClip* backing = lib.Get("clp/set02/002.clp");
  // The board has a generator of its own, so it stays the same in all scenes, whatever is drawn
  // from the other one.
  std::mt19937 board(3);
  for (int row = 0; row < 11; ++row) {
    for (int col = 0; col < 12; ++col) {
      // Column 5 of row 4, for example, starts at 68 + 220 = 288 and 48 + 176 = 224.
      const int x = 68 + col * 44, y = 48 + row * 44;
      const int colour = 1 + static_cast<int>(board() % 7);
      char file[32];
      std::snprintf(file, sizeof file, "clp/set01/%03d.clp", colour);
      Put(canvas, backing, x, y, 0, 0);
      // Columns 5 and 6 of row 4 show frame 4 of sequence 1; the other cells show the first frame
      // of sequence 0. The random colour is taken before this test, so the colours don't depend on
      // the scene.
      const bool lively = scene.sparkle && row == 4 && (col == 5 || col == 6);
      Put(canvas, lib.Get(file), x, y, lively ? 1 : 0, lively ? 4 : 0);
    }
  }
  if (scene.sparkle) {
    for (int i = 0; i < 18; ++i) {
      char file[32];
      // Gives files 009 to 015, following on the orbs' own 001 to 007.
      std::snprintf(file, sizeof file, "clp/set01/%03d.clp", 8 + 1 + static_cast<int>(gen() % 7));
      // Scatters the petals over x 250 to 369 and y 180 to 269, around the two lively cells.
      Put(canvas, lib.Get(file), 250 + static_cast<int>(gen() % 120), 180 + static_cast<int>(gen() % 90),
          static_cast<int>(gen() % 3), static_cast<int>(gen() % 4));
    }
  }
  // Both pictures lie below the board, whose last row ends at 48 + 11 * 44 = 532.
  if (scene.paused) {
    Put(canvas, lib.Get("clp/bg3.clp"), 10, 545);
    Put(canvas, lib.Get("clp/bg2.clp"), 355, 545);
  }
}

// The help's scroll track as the game makes it: the first picture of the
// track button stretched to 260 rows, in a keyed border.
void DrawHelpTrack(Library& lib, OBitmap& canvas, int x, int y) {
  const OBitmap* first = FrameOf(lib.Get("clp/but19.clp"), 0, 0);
  if (!first) return;
  // Only the height changes. The scaled bitmap is a temporary owned here, and when scaling yields
  // nothing the track is simply left out.
  auto track = graphics::ScaleBitmap(*first, first->Width(), 260);
  if (track) canvas.Blit(track.get(), x, y);
}

// The first page of the help text, laid out and drawn by the game's own
// text code with the help's style (pictures it names are read from the
// data folder, as the game reads them from its working folder).
void DrawHelpText(Library& lib, OBitmap& canvas, int x, int y, int width, int height) {
  std::string markup;
  // Must come before the change of working folder: the data folder may be a relative path, which
  // would no longer lead to the file afterwards. Returning here also leaves the working folder
  // untouched.
  if (!store::ReadEncipheredFile(lib.File("Vernalia.hhh"), markup, store::kHelpKey)) {
    std::fprintf(stderr, "vernalia-art: preview: Vernalia.hhh: missing or not deciphered\n");
    return;
  }
  // The help's file view reads line feeds as spaces: only "<br>" breaks.
  std::replace(markup.begin(), markup.end(), '\n', ' ');
  std::error_code ec;
  const std::filesystem::path before = std::filesystem::current_path(ec);
  // The working folder belongs to the whole process, so it is put back at the end; a relative
  // output folder would otherwise be looked for inside the data folder. No path from `lib` should
  // be used in between. The error_code forms keep a failure from throwing.
  std::filesystem::current_path(lib.DataDir(), ec);
  graphics::TextStyle style;
  style.textColor = 0x00FF00;
  style.backColor = 0x001400;
  style.pointSize = 14;
  std::snprintf(style.faceName, sizeof style.faceName, "%s", "Times new roman");
  // The box is laid out at (0, 0) in a bitmap of its own; the position on the canvas comes in only
  // with the final Blit.
  text::AScrollText box(&style, 0, 0, width, height, "", text::kAlignJustify, true, 0x000000);
  box.ParseText(markup, text::kAlignJustify, false);
  box.RenderText(0, false);
  if (box.TextBitmap() && box.TextBitmap()->HasPixels()) canvas.Blit(box.TextBitmap(), x, y);
  std::filesystem::current_path(before, ec);
}

// One line of text as the game draws it: glyph cells on the area's key
// colour, keyed, over a shadow of the same text in black.
void GameText(OBitmap& canvas, const std::string& line, int x, int y, int width, int height,
              graphics::Color back, int shadow, bool bold, bool right) {
  // The first pass draws the black shadow, moved right and down by `shadow`; the second draws the
  // green text over it at the exact position. The other way round, the shadow would cover the
  // text.
  for (int pass = 0; pass < 2; ++pass) {
    OBitmap cells;
    // The cell is filled with the colour that later becomes its key, so only the glyphs reach the
    // canvas. `back` must therefore differ from both text colours.
    cells.Create(width, height, back);
    graphics::TextStyle& style = graphics::CurrentTextStyle();
    style = graphics::TextStyle{};
    style.textColor = pass == 0 ? 0x000000 : 0x00FF00;
    style.backColor = back;
    style.pointSize = 14;
    style.flags = bold ? graphics::kTextBold : 0;
    std::snprintf(style.faceName, sizeof style.faceName, "%s", "Times new roman");
    int w = 0, h = 0;
    // Measuring needs the style set above, bold included. Right alignment starts the text at width
    // - w: a score 60 wide in a band of 138 starts at 78.
    cells.MeasureText(line, w, h);
    cells.DrawText(line, right ? width - w : 0, 0);
    cells.SetColorKey(back);
    const int offset = pass == 0 ? shadow : 0;
    canvas.Blit(&cells, x + offset, y + offset);
  }
}

// A dialog centred over the board area the way the game places it: frame
// image at (x, y), its drop shadow, then the controls `fill` draws with
// frame coordinates.
using Controls = std::function<void(const std::function<void(const char*, int, int, int, int)>& put, int W, int H)>;

// Draws over what is already on the canvas. When the frame clip is missing nothing is drawn, and
// the picture shows just the game behind it.
void DrawDialog(Library& lib, OBitmap& canvas, const char* frameFile, const Controls& fill) {
  const OClip* frame = lib.Get(frameFile);
  if (!frame) return;
  // Both sizes include five pixels of shadow. A frame of 400 x 300 gives w = 405 and h = 305,
  // hence x = 180 / 2 + 60 = 150 and y = 295 / 2 = 147. `fill` receives these enlarged sizes too,
  // so controls placed from the right or bottom edge count the shadow in.
  const int w = frame->width + 5, h = frame->height + 5;
  const int x = (585 - w) / 2 + 60, y = (600 - h) / 2;
  Shade(canvas, x + 5, y + h - 5, w - 5, 5);
  // Ends where the bottom strip begins, at y + h - 5, so the corner is not darkened twice.
  Shade(canvas, x + w - 5, y + 5, 5, h - 10);
  Put(canvas, frame, x, y);
  // Moves dialog coordinates to canvas coordinates. A few names are no clip files but stand for
  // content drawn by code; they are tested first, and everything else is looked up as a clip. A
  // new name of this kind needs its branch before the last one, or it is reported as a missing
  // clip.
  fill([&](const char* file, int cx, int cy, int sequence, int index) {
    const std::string name = file;
    if (name == "help-track") {
      DrawHelpTrack(lib, canvas, x + cx, y + cy);
    } else if (name == "top-ten-rows") {
      // Sample entries. The rows have fixed places in the dialog, so the position passed to `put`
      // is not used here.
      const char* names[] = {"Rowan", "Ivy", "Hazel", "Juniper", "Fern", "Clover", "Sage", "Willow", "Aster", "Linden"};
      const int scores[] = {18450, 15230, 12880, 11040, 9620, 8150, 6430, 5210, 3980, 2460};
      for (int i = 0; i < 10; ++i) {
        GameText(canvas, names[i], x + 20, y + 65 + 30 * i, 182, 26, 0x001E00, 2, i == 0, false);
        char score[16];
        std::snprintf(score, sizeof score, "%8d", scores[i]);
        GameText(canvas, score, x + 250, y + 65 + 30 * i, 138, 16, 0x001E00, 2, i == 0, true);
      }
    } else if (name == "statistics-values") {
      // Three difficulties side by side, a few daily gardens below.
      const char* values[8][3] = {{"42", "17", "3"},     {"30", "12", "1"},      {"4", "2", "0"},
                                  {"21480", "15230", "9650"}, {"12874", "9031", "9650"}, {"6", "5", "3"},
                                  {"212", "168", "95"},  {"14:07", "6:42", "0:51"}};
      // Left edges of the three bands, each 68 wide with six pixels between them.
      const int columns[3] = {172, 246, 320};
      // Centred in a band as the game's centred text is.
      auto centred = [&](const char* line, int column, int top) {
        // Serves only for measuring, so one pixel is enough. The face and size set below must
        // match those GameText uses, or the text would sit off centre.
        OBitmap measure;
        measure.Create(1, 1, 0);
        graphics::TextStyle& style = graphics::CurrentTextStyle();
        style = graphics::TextStyle{};
        style.pointSize = 14;
        std::snprintf(style.faceName, sizeof style.faceName, "%s", "Times new roman");
        int tw = 0, th = 0;
        measure.MeasureText(line, tw, th);
        // A text 28 wide in the middle column starts at 246 + (68 - 28) / 2 = 266. The cell is
        // four pixels wider than the measured text.
        GameText(canvas, line, x + columns[column] + (68 - tw) / 2, top, tw + 4, 20, 0x001E00, 2, false,
                 false);
      };
      for (int row = 0; row < 8; ++row) {
        for (int c = 0; c < 3; ++c) centred(values[row][c], c, y + 66 + 26 * row);
      }
      const char* dates[3] = {"2026-01-05", "2026-01-04", "2026-01-02"};
      const char* daily[3][3] = {{"1840", "-", "-"}, {"2210", "1530", "-"}, {"-", "990", "-"}};
      for (int row = 0; row < 3; ++row) {
        GameText(canvas, dates[row], x + 20, y + 299 + 26 * row, 140, 20, 0x001E00, 2, false, false);
        for (int c = 0; c < 3; ++c) centred(daily[row][c], c, y + 299 + 26 * row);
      }
    } else if (name == "help-text") {
      // Here the last two arguments of `put` are not sequence and frame but the width and height
      // of the text area.
      DrawHelpText(lib, canvas, x + cx, y + cy, sequence, index);
    } else {
      Put(canvas, lib.Get(file), x + cx, y + cy, sequence, index);
    }
  }, w, h);
}

// `name` becomes the name of the PNG and `frame` is the clip drawn as the dialog's background.
// Both are bare pointers, filled from string literals that live as long as the program.
struct Named {
  const char* name;
  const char* frame;
  Controls controls;
};

// Only builds the list; the clip sizes are looked up when a dialog is drawn. The control lambdas
// copy the helpers `w` and `h`, which are gone once this returns, and reach the library by
// reference, so it must outlive the list.
std::vector<Named> Dialogs(Library& lib) {
  auto w = [&](const char* f, int d) { return W(lib.Get(f), d); };
  auto h = [&](const char* f, int d) { return H(lib.Get(f), d); };
  std::vector<Named> list;
  list.push_back({"dialog-help", "clp/jp0.clp", [&, w, h](auto put, int W, int H) {
    // The scroll column is the track button's width plus two and ends 19 before the right edge.
    // Its parts are centred in it, from top to bottom: one arrow at 70, the track, then the other
    // arrow 262 below the start of the track.
    const int tw = w("clp/but19.clp", 20) + 2;
    const int tx = W - 19 - tw, h8 = h("clp/but8.clp", 20), h9 = h("clp/but9.clp", 20);
    put("help-track", tx, 70 + h8, 0, 0);
    // The last two numbers are the text area's size. Its right edge, 35 + W - 58 - tw, stays four
    // pixels short of the track at W - 19 - tw; its height leaves five pixels free at each end of
    // the scroll column.
    put("help-text", 35, 75, W - 58 - tw, 262 + h8 + h9 - 10);
    put("clp/but8.clp", tx + (tw - w("clp/but8.clp", 20)) / 2, 70, 0, 0);
    put("clp/but15.clp", tx + (tw - w("clp/but15.clp", 20)) / 2, 70 + h8, 0, 0);
    put("clp/but9.clp", tx + (tw - w("clp/but9.clp", 20)) / 2, 70 + h8 + 262, 0, 0);
    put("clp/but22.clp", (W - w("clp/but22.clp", 100)) / 2, H - h("clp/but22.clp", 40) - 30, 0, 0);
  }});
  list.push_back({"dialog-options", "clp/jp1.clp", [&, w, h](auto put, int W, int H) {
    const int h24 = h("clp/but24.clp", 28), w7 = w("clp/but7.clp", 24), w18 = w("clp/but18.clp", 24);
    const int h12 = h("clp/but12.clp", 40);
    // Throughout this dialog sequence 1 shows an entry that is on and 0 one that is off. Here the
    // first of three is chosen; the rows of five below stand at three, four and two.
    for (int i = 0; i < 3; ++i) put("clp/but24.clp", 80, 75 + 40 * i, i == 0 ? 1 : 0, 0);
    for (int i = 0; i < 5; ++i) put("clp/but18.clp", 120 + i * w18, 212, i <= 2 ? 1 : 0, 0);
    put("clp/but7.clp", 6, 252, 1, 0);
    for (int i = 0; i < 5; ++i) put("clp/but7.clp", 120 + i * w7, 252, i <= 3 ? 1 : 0, 0);
    put("clp/but7.clp", 6, 297, 1, 0);
    for (int i = 0; i < 5; ++i) put("clp/but7.clp", 120 + i * w7, 297, i <= 1 ? 1 : 0, 0);
    put("clp/but7.clp", 6, 360, 1, 0);
    // These two stack under the button at 360 by the height of the picture: with the fallback of
    // 28 they stand at 388 and 421.
    put("clp/but24.clp", 30, h24 + 360, 1, 0);
    put("clp/but24.clp", 30, 2 * h24 + 365, 0, 0);
    put("clp/but12.clp", 20, H - h12 - 20, 0, 0);
    put("clp/but13.clp", W - w("clp/but13.clp", 100) - 20, H - h("clp/but13.clp", 40) - 20, 2, 0);
  }});
  list.push_back({"dialog-topten", "clp/jp2.clp", [&, w, h](auto put, int W, int H) {
    put("clp/bg4.clp", (W - w("clp/bg4.clp", 140)) / 2, 42, 0, 1);
    put("clp/mark.clp", 14, 65 + 30 * 3 - 3, 0, 0);  // a game just entered the fourth row
    put("top-ten-rows", 0, 0, 0, 0);
    put("clp/but14.clp", 20, H - h("clp/but14.clp", 40) - 10, 0, 0);
    // Centred between the buttons on either side, in the stretch from 140 to 258: a picture 110
    // wide starts at (398 - 110) / 2 = 144.
    put("clp/statistics-page.clp", (140 + 258 - w("clp/statistics-page.clp", 110)) / 2,
        H - h("clp/statistics-page.clp", 40) - 10, 0, 0);
    put("clp/but22.clp", 258, H - h("clp/but22.clp", 40) - 10, 0, 0);
  }});
  list.push_back({"dialog-statistics", "clp/jp2.clp", [&, w, h](auto put, int, int H) {
    // Uses the same frame as the top ten, so this picture has to go over it before the values are
    // drawn.
    put("clp/statistics.clp", 0, 0, 0, 0);
    put("statistics-values", 0, 0, 0, 0);
    put("clp/but14.clp", 20, H - h("clp/but14.clp", 40) - 10, 0, 0);
    put("clp/topten-page.clp", (140 + 258 - w("clp/topten-page.clp", 110)) / 2,
        H - h("clp/topten-page.clp", 40) - 10, 2, 0);
    put("clp/but22.clp", 258, H - h("clp/but22.clp", 40) - 10, 0, 0);
  }});
  for (const auto& [name, file] : {std::pair{"dialog-clear", "clp/jp4.clp"}, std::pair{"dialog-quit", "clp/jp5.clp"},
                                   std::pair{"dialog-restart", "clp/jp7.clp"},
                                   std::pair{"dialog-clear-statistics", "clp/clear-statistics.clp"}}) {
    // These four differ only in frame and name. The positions depend on the height alone, so the
    // lambda captures nothing.
    list.push_back({name, file, [](auto put, int, int H) {
      put("clp/but12.clp", 120, H - 70, 0, 0);
      put("clp/but13.clp", 0, H - 105, 0, 0);
    }});
  }
  // Makes the controls for one variant of the dialog. Both flags are copied into the returned
  // lambda, because the parameters are gone by the time it runs.
  auto gameOver = [&, w, h](bool record, bool assisted = false) {
    return [&, w, h, record, assisted](auto put, int W, int H) {
      if (assisted) put("clp/assisted.clp", (W - w("clp/assisted.clp", 64)) / 2, 200, 0, 0);
      const int wd = w("clp/num.clp", 22), h12 = h("clp/but12.clp", 40);
      put("clp/bg1.clp", (W - w("clp/bg1.clp", 380)) / 2, 90, 0, record ? 1 : 0);
      const char* score = record ? "012480" : "004250";
      const int digitsX = record ? 160 : 85, digitsY = record ? 140 : 150;
      // Six digits with five gaps of ten: at a width of 22 that is 6 * 22 + 50 = 182. The plate is
      // centred on this span and may be wider: 206 starts twelve pixels left of the digits. It
      // goes first so that the digits lie on it.
      const int span = 6 * wd + 50, hd = h("clp/num.clp", 20);
      put("clp/plate.clp", digitsX + (span - w("clp/plate.clp", 206)) / 2,
          digitsY + (hd - h("clp/plate.clp", 36)) / 2, 0, 0);
      for (int i = 0; i < 6; ++i) {
        put("clp/num.clp", (record ? 160 : 85) + i * (wd + 10), record ? 140 : 150, score[i] - '0', -1);
      }
      if (record) {
        put("clp/bg0.clp", (W - w("clp/bg0.clp", 360)) / 2, 210, 0, 0);
        put("clp/but5.clp", (W - w("clp/but5.clp", 300)) / 2, 260, 0, 0);
      }
      put("clp/but12.clp", (W - w("clp/but12.clp", 100)) / 2, H - h12 - (record ? 15 : 45), 0, 0);
    };
  };
  list.push_back({"dialog-gameover", "clp/jp6.clp", gameOver(false)});
  list.push_back({"dialog-gameover-record", "clp/jp6.clp", gameOver(true)});
  list.push_back({"dialog-gameover-assisted", "clp/jp6.clp", gameOver(false, true)});
  return list;
}

void DrawIntro(Library& lib, OBitmap& canvas) {
  const OClip* intro = lib.Get("clp/i1.clp");
  const int count = intro ? static_cast<int>(FramesOf(*intro, 0).size()) : 0;
  // Six moments of the intro side by side, the last one its final picture.
  canvas.Create(6 * 410 - 10, 400, 0x202020);
  for (int k = 0; k < 6; ++k) {
    OBitmap panel(400, 400);
    panel.Create(400, 400, 0xC8C8C8);
    // Spreads the panels evenly from first to last frame: 51 frames give 0, 10, 20, 30, 40 and 50,
    // while a single frame shows in all six. A missing or empty clip leaves bare panels with the
    // label.
    if (count > 0) Put(panel, intro, 0, 0, 0, k == 5 ? count - 1 : k * (count - 1) / 5);
    Label(panel, "Version 1.0", 323, 366, 0x00FF00, 0x003A00);
    canvas.Blit(&panel, k * 410, 0);
  }
}

void DrawFarewell(Library& lib, OBitmap& canvas) {
  canvas.Create(800, 600, 0x000000);
  Put(canvas, lib.Get("clp/bck.clp"), 0, 0);
  // The second picture of each offer stands five pixels right of the first, so its place depends
  // on the first one's width: with the fallback of 150 it starts 155 further right.
  const int wba = W(lib.Get("clp/ba.clp"), 150);
  const int offers[4][2] = {{0, 248}, {439, 248}, {0, 544}, {439, 544}};
  for (const auto& o : offers) {
    Put(canvas, lib.Get("clp/ba.clp"), o[0], o[1]);
    Put(canvas, lib.Get("clp/bd.clp"), o[0] + wba + 5, o[1]);
  }
  Put(canvas, lib.Get("clp/be.clp"), 324, 280);
}

// Every clip under clp/: one block per file, a row per sequence, frames
// left to right, on the dark green the game's panels are made of.
void DrawContactSheet(Library& lib, const std::filesystem::path& dataDir, OBitmap& canvas, bool big) {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error_code form a missing folder gives the end iterator at once, and the sheet simply
  // comes out empty.
  for (auto it = std::filesystem::recursive_directory_iterator(dataDir / "clp", ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file() && it->path().extension() == ".clp") {
      // Forward slashes and a path relative to the data folder give the same form of key as the
      // literals above, so clips loaded for other pictures are reused and failures are not
      // reported again.
      files.push_back(std::filesystem::relative(it->path(), dataDir).generic_string());
    }
  }
  // Directory order is not specified; sorting keeps the sheet in the same order everywhere.
  std::sort(files.begin(), files.end());
  struct Block {
    const OClip* clip;
    std::string name;
  };
  std::vector<Block> blocks;
  for (const std::string& f : files) {
    const OClip* clip = lib.Get(f);
    // Puts each clip that loaded on exactly one of the two sheets: 299 x 100 goes with the small
    // ones, 300 x 20 with the big ones.
    if (clip && ((clip->width >= 300 || clip->height >= 300) == big)) blocks.push_back({clip, f});
  }
  const int width = big ? 1700 : 1400, gap = 4, label = 16;
  // Lay out first to know the height.
  auto layout = [&](OBitmap* target) {
    // Runs twice, first with null to find the height and then to draw. Only the drawing may depend
    // on `target`; any step in x or y that did would make the two runs disagree, and blocks would
    // fall off the sheet.
    int y = 6;
    for (const Block& b : blocks) {
      if (target) Label(*target, b.name, 6, y, 0xE8F6DA, 0x0A3A1E);
      y += label;
      // Sequences follow each other on a row, a wider gap between them.
      int x = 6, rowHeight = 0;
      for (int s = 0; s < SequenceCount(*b.clip); ++s) {
        if (s > 0) x += 10;
        for (const auto& frame : FramesOf(*b.clip, s)) {
          // Breaks the row when the frame would cross the right margin. The x > 6 test lets a
          // frame wider than the sheet stay on a row it starts, where a break would only add an
          // empty one.
          if (x + frame->Width() > width - 6 && x > 6) {
            x = 6;
            y += rowHeight + gap;
            rowHeight = 0;
          }
          if (target) target->Blit(frame.get(), x + frame->xOffset, y + frame->yOffset);
          // Even an empty frame moves on by eight pixels, so it leaves a visible gap.
          x += std::max(frame->Width(), 4) + gap;
          rowHeight = std::max(rowHeight, frame->Height());
        }
      }
      y += rowHeight + gap;
      y += 8;
    }
    return y;
  };
  const int height = layout(nullptr);
  canvas.Create(width, std::max(height, 1), 0x0A3A1E);
  layout(&canvas);
}

}  // namespace

// Stops at the first picture that cannot be written, leaving the earlier ones in place; clips that
// do not load are no failure here. `error` has to come in empty, as SavePng tests it.
bool WritePreviews(const std::string& dataDir, const std::string& outDir, const std::string& language,
                   std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dataDir)) {
    error = dataDir + ": no such data folder";
    return false;
  }
  // An empty language means none. Otherwise it must be a single folder name under locale/, so "de"
  // needs locale/de, while a slash, "." and ".." are refused. This is checked before the output
  // folder is made, so a wrong name leaves nothing behind.
  if (!language.empty() && (language.find('/') != std::string::npos || language == "." || language == ".." ||
                            !std::filesystem::is_directory(std::filesystem::path(dataDir) / "locale" / language))) {
    error = dataDir + ": no language '" + language + "' (no folder locale/" + language + ")";
    return false;
  }
  // The result is not looked at here: if the folder could not be made, the first SavePng fails and
  // names the path.
  std::filesystem::create_directories(outDir, ec);
  Library lib(dataDir, language);
  const std::filesystem::path out(outDir);
  OBitmap canvas;
  DrawGame(lib, canvas, {});
  if (!SavePng(canvas, out / "game.png", error)) return false;
  DrawGame(lib, canvas, {false, true});
  if (!SavePng(canvas, out / "game-lively.png", error)) return false;
  DrawGame(lib, canvas, {true, false});
  if (!SavePng(canvas, out / "game-paused.png", error)) return false;
  DrawGame(lib, canvas, {false, false, true});
  if (!SavePng(canvas, out / "game-assisted.png", error)) return false;
  for (const Named& dialog : Dialogs(lib)) {
    // The game is drawn anew for each dialog, since the one before has painted over the canvas.
    DrawGame(lib, canvas, {});
    DrawDialog(lib, canvas, dialog.frame, dialog.controls);
    if (!SavePng(canvas, out / (std::string(dialog.name) + ".png"), error)) return false;
  }
  DrawIntro(lib, canvas);
  if (!SavePng(canvas, out / "intro.png", error)) return false;
  DrawFarewell(lib, canvas);
  if (!SavePng(canvas, out / "farewell.png", error)) return false;
  DrawContactSheet(lib, dataDir, canvas, false);
  if (!SavePng(canvas, out / "contact-sprites.png", error)) return false;
  DrawContactSheet(lib, dataDir, canvas, true);
  if (!SavePng(canvas, out / "contact-pictures.png", error)) return false;
  return true;
}

}  // namespace art
