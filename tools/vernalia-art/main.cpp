// vernalia-art: makes the game's pictures. `build` renders the SVG sources
// of data/art/ as their recipes say and writes the clip files; `preview`
// composes the built pictures into the screens the player sees.
//
// Exit status: 0 success, 1 a file could not be read, rendered or written
// (one line on standard error names it and the reason), 2 wrong usage.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "assemble.h"
#include "colour.h"
#include "preview.h"
#include "recipe.h"
#include "render.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kWrongUsage = 2;

constexpr char kUsage[] =
    "usage:\n"
    "  vernalia-art build RECIPE... --out DATA_DIR [--defs DEFS.svg] [--png DIR]\n"
    "                     [--depfile FILE --stamp FILE]\n"
    "                     [--translated ART_DIR WORDS_DIR LANGUAGE] [--keep-frames DIR]\n"
    "      render the recipes' clips into DATA_DIR (and every image as PNG into DIR);\n"
    "      translated: sources under ART_DIR are read from WORDS_DIR where it has\n"
    "      them, and only clips whose words differ from the English are written\n"
    "      (gzip-compressed); --keep-frames: the English build keeps its frames\n"
    "      with words in DIR, and a translated build draws only around the\n"
    "      changed words of the frames it finds there\n"
    "  vernalia-art preview DATA_DIR OUT_DIR [--language CODE]\n"
    "      compose the screens and a contact sheet of every clip as PNG files\n"
    "      (with a language: its own pictures where it has them)\n"
    "  vernalia-art distinct --min DE CLIP... [--stamp FILE]\n"
    "      fail when the rest colours of two clips differ by less than DE (CIEDE2000)\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "vernalia-art: %s\n", message.c_str());
  return kFailure;
}

int WrongUsage(const std::string& reason) {
  std::fprintf(stderr, "vernalia-art: %s\n%s", reason.c_str(), kUsage);
  return kWrongUsage;
}

std::string Escaped(const std::filesystem::path& path) {
  std::string out;
  for (char c : path.string()) {
    if (c == ' ' || c == '#' || c == ':') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// Without --defs, the defs.svg of the recipe's folder or the nearest folder
// above it.
std::filesystem::path NearestDefs(const std::filesystem::path& recipe) {
  for (std::filesystem::path dir = recipe.parent_path();; dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / "defs.svg")) return dir / "defs.svg";
    if (dir == dir.root_path() || dir.empty()) return {};
  }
}

int RunBuild(const std::vector<std::string_view>& args) {
  std::vector<std::filesystem::path> recipes;
  std::filesystem::path out, defs, png, depfile, stamp, artRoot, wordsRoot, frames;
  std::string language;
  bool defsGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    auto value = [&](std::filesystem::path& target) {
      if (i + 1 >= args.size()) return false;
      target = std::string(args[++i]);
      return true;
    };
    if (args[i] == "--out") {
      if (!value(out)) return WrongUsage("--out wants a folder");
    } else if (args[i] == "--defs") {
      if (!value(defs)) return WrongUsage("--defs wants a file");
      defsGiven = true;
    } else if (args[i] == "--png") {
      if (!value(png)) return WrongUsage("--png wants a folder");
    } else if (args[i] == "--depfile") {
      if (!value(depfile)) return WrongUsage("--depfile wants a file");
    } else if (args[i] == "--stamp") {
      if (!value(stamp)) return WrongUsage("--stamp wants a file");
    } else if (args[i] == "--keep-frames") {
      if (!value(frames)) return WrongUsage("--keep-frames wants a folder");
    } else if (args[i] == "--translated") {
      if (i + 3 >= args.size()) return WrongUsage("--translated wants ART_DIR WORDS_DIR LANGUAGE");
      artRoot = std::filesystem::absolute(std::string(args[++i])).lexically_normal();
      wordsRoot = std::filesystem::absolute(std::string(args[++i])).lexically_normal();
      language = std::string(args[++i]);
    } else if (args[i].starts_with("--")) {
      return WrongUsage("unknown option " + std::string(args[i]));
    } else {
      recipes.emplace_back(std::string(args[i]));
    }
  }
  if (recipes.empty() || out.empty()) return WrongUsage("build wants recipes and --out");
  if (depfile.empty() != stamp.empty()) return WrongUsage("--depfile and --stamp go together");

  std::set<std::filesystem::path> read;
  std::vector<std::filesystem::path> written;
  for (const std::filesystem::path& recipeFile : recipes) {
    const std::filesystem::path absolute = std::filesystem::absolute(recipeFile);
    std::ifstream in(absolute, std::ios::binary);
    if (!in) return Fail(recipeFile.string() + ": cannot read");
    std::ostringstream text;
    text << in.rdbuf();
    read.insert(absolute);
    std::vector<art::ClipRecipe> clips;
    std::string error;
    if (!art::ParseRecipe(text.str(), absolute, clips, error)) return Fail(error);
    art::SvgRenderer renderer(defsGiven ? std::filesystem::absolute(defs) : NearestDefs(absolute));
    if (!wordsRoot.empty()) renderer.Translate(artRoot, wordsRoot, language);
    if (!frames.empty()) {
      // A folder per recipe, where its English build keeps exactly the
      // frames it drew this time. (Frames are found by what they show, so
      // two recipes sharing a folder could only cost time.)
      const std::filesystem::path folder =
          frames / (absolute.parent_path().filename().string() + "_" + absolute.stem().string());
      if (wordsRoot.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
      }
      renderer.KeepFrames(folder);
    }
    for (const art::ClipRecipe& clip : clips) {
      const std::filesystem::path target = out / clip.output;
      std::error_code ec;
      // A picture without words, or whose words this language leaves as
      // they are in English, is the English picture: the game falls back
      // to that file, so none is written (and one an earlier build wrote
      // goes).
      if (!wordsRoot.empty()) {
        bool translated = false;
        for (const auto& sequence : clip.sequences) {
          for (const art::FrameSpec& frame : sequence) {
            bool differs = false;
            if (!renderer.TranslationDiffers(frame.render.svg, differs, error)) {
              return Fail("clip " + clip.output + ": " + clip.recipeFile.string() + ":" + std::to_string(frame.line) +
                          ": " + error);
            }
            translated = translated || differs;
          }
        }
        if (!translated) {
          std::filesystem::remove(target, ec);
          continue;
        }
      }
      art::AssembledClip assembled;
      if (!art::AssembleClip(clip, renderer, assembled, error)) {
        return Fail(wordsRoot.empty() ? error : "clip " + clip.output + ": " + error);
      }
      std::filesystem::create_directories(target.parent_path(), ec);
      // Another language's pictures are stored compressed, to keep what
      // each language adds small; the English ones stay plain.
      const graphics::ClipStorage storage =
          wordsRoot.empty() ? graphics::ClipStorage::kPlain : graphics::ClipStorage::kCompressed;
      if (!graphics::WriteClipFile(target, assembled.description, &error, storage)) {
        return Fail(clip.Where() + ": " + target.string() + ": " + error);
      }
      written.push_back(std::filesystem::absolute(target));
      if (!png.empty()) {
        std::filesystem::create_directories(png, ec);
        std::string stem = clip.output;
        for (char& c : stem) {
          if (c == '/') c = '_';
        }
        for (size_t k = 0; k < assembled.pictures.size(); ++k) {
          char suffix[32];
          std::snprintf(suffix, sizeof suffix, "_%03zu.png", k);
          const std::filesystem::path file = png / (stem + suffix);
          if (!art::WritePng(file.string(), assembled.pictures[k])) return Fail(file.string() + ": cannot write");
        }
      }
    }
    read.insert(renderer.FilesRead().begin(), renderer.FilesRead().end());
  }

  if (!depfile.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(depfile.parent_path(), ec);
    std::filesystem::create_directories(stamp.parent_path(), ec);
    std::ofstream dep(depfile, std::ios::binary | std::ios::trunc);
    dep << Escaped(stamp) << ":";
    for (const auto& file : read) dep << " \\\n  " << Escaped(file);
    dep << "\n";
    // The stamp lists what the recipes wrote, so that the build can notice
    // a clip file that has gone and run the recipe again.
    std::ofstream touch(stamp, std::ios::binary | std::ios::trunc);
    for (const auto& file : written) touch << file.string() << "\n";
    if (!dep || !touch) return Fail(depfile.string() + ": cannot write the dependency list");
  }
  return kSuccess;
}

// The colours of the board must be told apart without their symbols: the
// mean colour of each clip at rest against every other's.
int RunDistinct(const std::vector<std::string_view>& args) {
  std::vector<std::filesystem::path> clips;
  std::filesystem::path stamp;
  double minimum = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--min" && i + 1 < args.size()) {
      char* end = nullptr;
      const std::string text(args[++i]);
      minimum = std::strtod(text.c_str(), &end);
      if (end == text.c_str() || *end != '\0' || minimum < 0) return WrongUsage("--min wants a difference");
    } else if (args[i] == "--stamp" && i + 1 < args.size()) {
      stamp = std::string(args[++i]);
    } else if (args[i].starts_with("--")) {
      return WrongUsage("unknown option " + std::string(args[i]));
    } else {
      clips.emplace_back(std::string(args[i]));
    }
  }
  if (minimum < 0 || clips.size() < 2) return WrongUsage("distinct wants --min and two clips or more");
  std::vector<art::Lab> colours(clips.size());
  std::string error;
  for (size_t i = 0; i < clips.size(); ++i) {
    if (!art::RestColour(clips[i], colours[i], error)) return Fail(error);
  }
  const art::ClosestPair closest = art::Closest(colours);
  char line[512];
  std::snprintf(line, sizeof line, "smallest colour difference %.1f (CIEDE2000), between %s and %s",
                closest.difference, clips[closest.first].filename().string().c_str(),
                clips[closest.second].filename().string().c_str());
  if (closest.difference < minimum) {
    return Fail(std::string(line) + ", below " + std::to_string(static_cast<int>(minimum)));
  }
  std::printf("vernalia-art: %s\n", line);
  if (!stamp.empty()) {
    std::ofstream touch(stamp, std::ios::binary | std::ios::trunc);
    touch << line << "\n";
    if (!touch) return Fail(stamp.string() + ": cannot write");
  }
  return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  // librsvg and cairo allocate and free a picture-sized surface for every
  // group with a filter or opacity. By default glibc maps each one fresh
  // and hands it back at once, so most of the drawing time went to the
  // kernel clearing new pages; keeping freed memory for the next surface
  // makes a recipe about twice as fast.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return WrongUsage("no command given");
  const std::vector<std::string_view> rest(args.begin() + 1, args.end());
  if (args[0] == "build") return RunBuild(rest);
  if (args[0] == "preview") {
    std::vector<std::string> folders;
    std::string language;
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == "--language") {
        if (i + 1 >= rest.size()) return WrongUsage("--language wants a code");
        language = std::string(rest[++i]);
      } else if (rest[i].starts_with("--")) {
        return WrongUsage("unknown option " + std::string(rest[i]));
      } else {
        folders.emplace_back(rest[i]);
      }
    }
    if (folders.size() != 2) return WrongUsage("preview wants DATA_DIR OUT_DIR");
    std::string error;
    if (!art::WritePreviews(folders[0], folders[1], language, error)) return Fail(error);
    return kSuccess;
  }
  if (args[0] == "distinct") return RunDistinct(rest);
  return WrongUsage("unknown command '" + std::string(args[0]) + "'");
}
