// `vernalia-data layout`, end to end: the exact JSON line for a small text,
// a page that uses every tag (with pictures found from the text's folder)
// drawn to a PNG, enciphered input, and the exit statuses.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "store/enciphered.h"
#include "store/keys.h"
#include "text_fixtures.h"

namespace text_test {
namespace {

struct ToolRun {
  // Stays -1 when the tool did not exit by itself, for instance when a signal ended it, so a crash
  // matches neither 0, 1 nor 2.
  int status = -1;
  std::string out;
};

// Runs the real program through the shell and collects what it printed. The arguments go into the
// command as they are, so a caller quotes paths with Q. Error output goes to a file of its own,
// which keeps the JSON exact enough to compare.
ToolRun Layout(const std::string& arguments, const fs::path& dir) {
  const fs::path out = dir / "stdout.txt";
  const std::string command = std::string("\"") + VERNALIA_DATA_TOOL + "\" layout " + arguments +
                              " >\"" + out.string() + "\" 2>\"" + (dir / "stderr.txt").string() + "\"";
  ToolRun run;
  const int raw = std::system(command.c_str());
  // On POSIX systems std::system returns a wait status, not the exit status itself, so it has to
  // be unpacked first.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  run.out = text.str();
  return run;
}

// Keeps a path with spaces together as one argument when the shell splits the command.
std::string Q(const fs::path& path) { return "\"" + path.string() + "\""; }

// Width and height of a PNG file; false when it is none.
bool PngSize(const fs::path& path, int& width, int& height) {
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  // libpng reports an error by jumping back to this point with a value other than 0. The block is
  // then skipped, ok is still false because it is set last, and the clean-up below runs on both
  // ways.
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_read_info(png, info);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return ok;
}

// Everything the markup offers, on one page.
const char kSamplePage[] =
    "<add_jpeg_photo_pics/photo.jpg><add_clip_gem_gem.clp>"
    "<center><b><font_size_20>A page with every tag</font_size></b><br>"
    "<justify>Plain words, <b>bold</b>, <i>italic</i>, <u>underlined</u>, <b><i>bold italic "
    "<normal>and plain again. <sh>Shadowed words</sh> stand out, <inverse>inverse "
    "words<inverse> swap their colours, and <font_size_24>big</font_size> words grow.<br>"
    "<tab>A tab opens this paragraph. A gem on the bottom <pic_down_gem> of its line, a photo "
    "centred <pic_center_photo> on its line and a gem on top <pic_up_gem> of its line, then "
    "more words to fill the lines that follow with text.<br>"
    "<left>A left aligned paragraph that wraps onto a second line here.<br>"
    "<right>A right aligned paragraph that wraps onto a second line too.<br>"
    "<left_clip>A clipped paragraph that runs on past the right edge and never wraps at all.<br>"
    "<right_clip>Right clipped.<br>"
    "<justify>A missing picture <pic_up_nowhere> shows its placeholder, an unknown tag "
    "<blink> shows itself.";

class LayoutTool : public InScratchDir {};

TEST_F(LayoutTool, PrintsLinesAndWordsAsJson) {
  WriteBytes("two.txt", "ab <b>cd");
  const ToolRun run = Layout("--width 300 two.txt", dir);
  ASSERT_EQ(run.status, 0) << run.out;

  // Widths and heights are measured with the same styles the tool should use, not written as
  // numbers, because they depend on the font. The test fixes how they are combined.
  graphics::TextStyle plain = text::AScrollText::DefaultStyle();
  plain.flags = 0;
  graphics::TextStyle bold = plain;
  bold.flags = 1;
  const int s = MeasuredWidth(plain, " "), sb = MeasuredWidth(bold, " ");
  const int h = MeasuredHeight(plain, "W"), hb = MeasuredHeight(bold, "W");
  const int wab = MeasuredWidth(plain, "ab"), wcd = MeasuredWidth(bold, "cd");
  // A line is as high as its highest word, and the bold W may differ from the plain one.
  const std::string n = std::to_string(std::max(h, hb));
  auto word = [](const std::string& text, int w, int h, int space, int flags) {
    return "{\"text\": \"" + text + "\", \"w\": " + std::to_string(w) + ", \"h\": " +
           std::to_string(h) + ", \"space\": " + std::to_string(space) +
           ", \"pic\": false, \"style\": {\"size\": 16, \"flags\": " + std::to_string(flags) +
           "}, \"shadow\": false, \"inverse\": false}";
  };
  // The line's width counts the space after the last word too: ab, plain space, cd, bold space.
  // That last space appears again as the gap. The keys under spaces and w_heights are size and
  // flags, so 16:1 is bold at size 16.
  const std::string expected =
      "{\"lines\": [{\"width\": " + std::to_string(wab + s + wcd + sb) + ", \"height\": " + n +
      ", \"align\": 1, \"valign\": 2, \"shorter\": false, \"indent\": 0, \"gap\": " +
      std::to_string(sb) + ", \"words\": [" + word("ab", wab, h, s, 0) + ", " +
      word("cd", wcd, hb, sb, 1) + "]}], \"spaces\": {\"16:0\": " + std::to_string(s) +
      ", \"16:1\": " + std::to_string(sb) + "}, \"w_heights\": {\"16:0\": " + std::to_string(h) +
      ", \"16:1\": " + std::to_string(hb) + "}}\n";
  EXPECT_EQ(run.out, expected);

  // With --bold the text starts bold, so its space is listed under 12:1 even before the tag in the
  // text.
  const ToolRun boldStart = Layout("--width 300 --size 12 --bold --align 3 two.txt", dir);
  EXPECT_NE(boldStart.out.find("\"align\": 3"), std::string::npos);
  EXPECT_NE(boldStart.out.find("\"spaces\": {\"12:1\": "), std::string::npos) << boldStart.out;
}

TEST_F(LayoutTool, RendersAPageWithEveryTag) {
  // The pictures lie beside the text in page, not in the folder the test runs in, so they are
  // found only if names are looked up from the text's own folder.
  WriteJpeg("page/pics/photo.jpg", 48, 36, 0x2080D0);
  WriteClip("page/gem.clp", 24, 24, {{0xC02060}});
  WriteBytes("page/sample.txt", kSamplePage);
  const ToolRun run = Layout("--width 400 " + Q(dir / "page/sample.txt") + " --render " +
                                 Q(dir / "sample.png") + " --height 420",
                             dir);
  ASSERT_EQ(run.status, 0) << run.out;
  // Each piece is the trace of a tag: the gem with its real size, the placeholder for the missing
  // picture, the unknown tag printed as text, and 20:1 from the size 20 heading inside bold.
  for (const char* piece : {"\"text\": \"gem\", \"w\": 24, \"h\": 24", "\"pic\": true",
                            "\"text\": \"NO_SUCH_PICTURE\"", "\"text\": \"<blink>\"",
                            "\"shadow\": true", "\"inverse\": true", "\"align\": 5",
                            "\"24:0\": ", "\"20:1\": "}) {
    EXPECT_NE(run.out.find(piece), std::string::npos) << piece;
  }
  int width = 0, height = 0;
  ASSERT_TRUE(PngSize(dir / "sample.png", width, height));
  // The picture has the size asked for on the command line, however much or little of it the text
  // fills.
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 420);
}

TEST_F(LayoutTool, DeciphersWithTheKey) {
  ASSERT_TRUE(store::WriteEncipheredFile("help.hhh", "hello", store::kHelpKey));
  const ToolRun run = Layout(std::string("--width 200 --key ") + store::kHelpKey + " help.hhh", dir);
  EXPECT_EQ(run.status, 0);
  // The plain word can appear in the output only if the tool deciphered the file before laying it
  // out.
  EXPECT_NE(run.out.find("\"text\": \"hello\""), std::string::npos) << run.out;
}

TEST_F(LayoutTool, ExitStatuses) {
  WriteBytes("a.txt", "a");
  ASSERT_TRUE(store::WriteEncipheredFile("help.hhh", "hello", store::kHelpKey));
  // Status 2 is for a command line that is refused, status 1 for a proper one that fails in the
  // work. So --render and --height are refused without each other, and the key \"short\" gives 2
  // while WrongKey1 gives 1, failing only on the file.
  const std::pair<const char*, int> cases[] = {
      {"a.txt", 2},
      {"--width 0 a.txt", 2},
      {"--width 100 --align 9 a.txt", 2},
      {"--width 100 --size 0 a.txt", 2},
      {"--width 100 a.txt --render out.png", 2},
      {"--width 100 a.txt --height 10", 2},
      {"--width 100 --key short a.txt", 2},
      {"--width 100 a.txt b.txt", 2},
      {"--width 100 missing.txt", 1},
      {"--width 100 --key WrongKey1 help.hhh", 1},
      {"--width 100 a.txt --render no/such/folder/out.png --height 10", 1},
  };
  for (const auto& [arguments, status] : cases) {
    const ToolRun run = Layout(arguments, dir);
    EXPECT_EQ(run.status, status) << arguments;
    // A refused command line must leave standard output empty, so a caller reading JSON gets none.
    // For status 1 the output is not checked.
    if (status == 2) {
      EXPECT_EQ(run.out, "") << arguments;
    }
  }
}

}  // namespace
}  // namespace text_test
