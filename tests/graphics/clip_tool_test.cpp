// `vernalia-data clip`, end to end: clip files made with the writer, the
// JSON line the tool prints for them, and the PNG files it exports.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clip_fixtures.h"

namespace clip_test {
namespace {

namespace fs = std::filesystem;

// Runs the built command-line tool through the shell and checks what its caller would see: the
// exit status, the JSON on standard output and the exported PNG files. A test takes a scratch
// directory, has Write encode a clip description to disk and passes the quoted path to Tool, which
// hands back a ToolRun. Exported pictures are decoded by ReadPng and compared with the description
// they came from.
struct ToolRun {
  int status = -1;
  std::string out;
};

// `vernalia-data clip ARGUMENTS`, its exit status and standard output.
ToolRun Tool(const std::string& arguments, const fs::path& dir) {
  const fs::path out = dir / "stdout.txt";
  // Arguments go in as they are, so callers wrap paths in Quoted, or a space would split them.
  // Standard error gets its own file, which keeps messages out of the compared JSON.
  const std::string command = std::string("\"") + VERNALIA_DATA_TOOL + "\" clip " + arguments + " >\"" +
                              out.string() + "\" 2>\"" + (dir / "stderr.txt").string() + "\"";
  ToolRun run;
  // The raw std::system value encodes the exit code differently per platform, so the tests compare
  // it only with zero.
  run.status = std::system(command.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  run.out = text.str();
  return run;
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

fs::path Write(const fs::path& dir, const std::string& name, const ClipDescription& description) {
  const std::vector<uint8_t> bytes = Build(description);
  // The stream is a temporary, closed at the end of this statement, so the bytes are written out
  // before the tool opens the path.
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return dir / name;
}

ClipDescription Sprite() {
  ClipDescription description;
  description.images = {PatternImage(3, 2, 1, graphics::kClipKindRawPlane), PatternImage(4, 5, 2),
                 SmoothImage(8, 8, graphics::kClipKindJpeg)};
  // 15 is the three widths side by side, 3 + 4 + 8, and 8 is the tallest height.
  description.sheetWidth = 15;
  description.sheetHeight = 8;
  // The tool prints a frame's last two arguments first: the frame ending in 1, -2 comes out as [1,
  // -2, 0, 16711935, 0, 0, 0], where 16711935 is 0xFF00FF. A key left out prints as -2.
  description.sequences = {{Frame(0, 0xFF00FF, 0, 0, 0, 1, -2)}, {Frame(2, -2, 4, 0, 1000), Frame(0)}};
  return description;
}

TEST(ClipTool, DescribesTheFileAsStored) {
  const fs::path dir = ScratchDir();
  const ToolRun run = Tool(Quoted(Write(dir, "sprite.clp", Sprite())), dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"ok\": true, \"width\": 8, \"height\": 8, \"images\": [[3, 2, 4], [4, 5, 0], "
            "[8, 8, 10]], \"sheet\": [15, 8], \"sequences\": [[[1, -2, 0, 16711935, 0, 0, 0]], "
            "[[0, 0, 2, -2, 4, 0, 1000], [0, 0, 0, -2, 0, 0, 0]]]}\n");
}

TEST(ClipTool, FilesWithoutSequencesOrSheet) {
  const fs::path dir = ScratchDir();
  ClipDescription description;
  description.images = {SolidImage(2, 3, 0, 0)};
  const ToolRun run = Tool(Quoted(Write(dir, "plain.clp", description)), dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"ok\": true, \"width\": 2, \"height\": 3, \"images\": [[2, 3, 0]], "
            "\"sheet\": [0, 0], \"sequences\": []}\n");
}

TEST(ClipTool, DamagedFilesAreDescribedAsFarAsTheyGo) {
  const fs::path dir = ScratchDir();
  ClipDescription description;
  description.images = {SolidImage(2, 3, 0, 0)};
  // Frame(4) names an image the file lacks, since image 0 is its only one. The output keeps that
  // frame and stops there: the second sequence is not listed, and the status is still 0.
  description.sequences = {{Frame(0), Frame(4)}, {Frame(0)}};
  ToolRun run = Tool(Quoted(Write(dir, "bad.clp", description)), dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"ok\": false, \"width\": 2, \"height\": 3, \"images\": [[2, 3, 0]], "
            "\"sheet\": [0, 0], \"sequences\": [[[0, 0, 0, -2, 0, 0, 0], "
            "[0, 0, 4, -2, 0, 0, 0]]]}\n");

  std::ofstream(dir / "text.clp") << "not a clip file at all, just some text";
  run = Tool(Quoted(dir / "text.clp"), dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"ok\": false, \"width\": 0, \"height\": 0, \"images\": [], \"sheet\": [0, 0], "
            "\"sequences\": []}\n");
}

TEST(ClipTool, WrongUseAndMissingFilesFail) {
  const fs::path dir = ScratchDir();
  EXPECT_NE(Tool("", dir).status, 0);
  EXPECT_NE(Tool("a.clp b.clp", dir).status, 0);
  EXPECT_NE(Tool("a.clp --export", dir).status, 0);
  const ToolRun missing = Tool(Quoted(dir / "missing.clp"), dir);
  EXPECT_NE(missing.status, 0);
  EXPECT_EQ(missing.out, "");
}

// The PNG as red, green, blue, alpha rows.
std::vector<uint8_t> ReadPng(const fs::path& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) return {};
  // The format must be set before PNG_IMAGE_SIZE, which derives the buffer size from it: a 3 by 2
  // picture needs 4 * 3 * 2 = 24 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  // The sizes are written only after a full read. A failed one leaves them unchanged, and since
  // successive pictures here differ in width, the callers' width assertions stop before indexing
  // an empty vector.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

TEST(ClipTool, ExportsEveryImageWithThePlaneAsAlpha) {
  const fs::path dir = ScratchDir();
  const ClipDescription description = Sprite();
  const ToolRun run = Tool(Quoted(Write(dir, "sprite.clp", description)) + " --export " + Quoted(dir / "png"), dir);
  ASSERT_EQ(run.status, 0);
  int width = 0, height = 0;
  std::vector<uint8_t> rgba = ReadPng(dir / "png" / "image_000.png", width, height);
  ASSERT_EQ(width, 3);
  ASSERT_EQ(height, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const uint8_t* p = &rgba[4 * (y * 3 + x)];
      const Color c = PixelOf(description.images[0], x, y);
      EXPECT_EQ(p[0], (c >> 16) & 0xFF);
      EXPECT_EQ(p[1], (c >> 8) & 0xFF);
      EXPECT_EQ(p[2], c & 0xFF);
      // The plane stores transparency, the inverse of PNG alpha: 0 becomes 255 and 100 becomes
      // 155.
      EXPECT_EQ(p[3], 255 - description.images[0].plane[y * 3 + x]);
    }
  }
  rgba = ReadPng(dir / "png" / "image_001.png", width, height);
  ASSERT_EQ(width, 4);
  EXPECT_EQ(rgba[3], 255);  // no plane: opaque
  rgba = ReadPng(dir / "png" / "image_002.png", width, height);
  ASSERT_EQ(width, 8);
  // JPEG is lossy, hence the tolerance: 192 to 208 passes.
  EXPECT_NEAR(rgba[0], 200, 8);  // the JPEG-coded picture's red
}

}  // namespace
}  // namespace clip_test
