// The art tool's pieces: the recipe parser (families, variables, runs of
// frames, actions, refusals), the interpolation of numbers in parameter
// values, the SVG text surgery, the turning of rendered pictures into clip
// images (planes, keys, mattes), one real rendering, and the colour
// difference that keeps the ball colours apart.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assemble.h"
#include "colour.h"
#include "fit.h"
#include "preview.h"
#include "recipe.h"
#include "render.h"
#include "svg_text.h"
#include "graphics/clip_writer.h"

// The tests that draw text go through librsvg, whose font caches
// (fontconfig's) live as long as the process: the sanitizer build must not
// count them, as tools/lsan-font-caches.supp says for the tools.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using art::ClipRecipe;

// Parses recipe text as if it stood in /art/test.recipe; that path gives sources their folder
// (board/ball.svg becomes /art/board/ball.svg) and messages their prefix. A refused recipe comes
// back as an empty list whatever the parser had collected by then, so callers can tell a refusal
// by emptiness. `error`, when given, is overwritten on success too.
std::vector<ClipRecipe> Parse(const std::string& text, std::string* error = nullptr) {
  std::vector<ClipRecipe> clips;
  std::string e;
  const bool ok = art::ParseRecipe(text, "/art/test.recipe", clips, e);
  if (error) *error = e;
  if (!ok) clips.clear();
  return clips;
}

// The clip comes out once per `each` line, in the order of those lines. $n fills the output path
// and $c the override, while ${DIR} from `let` is shared by the family, so the second clip gets
// 002.clp together with url(#orb-2).
TEST(ArtRecipe, FamilyMakesOneClipPerEachLineWithItsVariables) {
  const auto clips = Parse(
      "let DIR=board\n"
      "clip clp/set01/$n.clp   # a family\n"
      "each n=001 c=1\n"
      "each n=002 c=2\n"
      "source ${DIR}/ball.svg\n"
      "size 44 44\n"
      "key 0xFF00FF\n"
      "set body.fill=url(#orb-$c)\n"
      "frame\n");
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].output, "clp/set01/001.clp");
  EXPECT_EQ(clips[1].output, "clp/set01/002.clp");
  // No `sequence` line comes before the frame, so the parser has to open the first sequence by
  // itself.
  ASSERT_EQ(clips[1].sequences.size(), 1u);
  const art::RenderParams& render = clips[1].sequences[0][0].render;
  EXPECT_EQ(render.svg, std::filesystem::path("/art/board/ball.svg"));
  ASSERT_EQ(render.overrides.size(), 1u);
  EXPECT_EQ(render.overrides[0].first, "body.fill");
  EXPECT_EQ(render.overrides[0].second, "url(#orb-2)") << "a # inside a word is no comment";
  EXPECT_EQ(clips[1].key, 0xFF00FF);
  // The recipe has no `kind` line, so this is the default kind.
  EXPECT_EQ(clips[1].kind, art::ImageKind::kPlane);
}

// The first sequence holds one frame three times, the second a run of three followed by a single
// frame, hence the sizes 3 and 4. An action written on a run lands on its last frame; the ones
// before keep action 0, otherwise the run would stop or jump before it had played.
TEST(ArtRecipe, RunsOfFramesInterpolateAndEndWithTheirAction) {
  const auto clips = Parse(
      "clip clp/a.clp\n"
      "source a.svg\n"
      "size 10 10\n"
      "sequence\n"
      "frame repeat=3 action=gotostop\n"
      "sequence\n"
      "frames 3 scale=0..1 glint.cx=\"translate(2..4, 0)\" action=stop\n"
      "frame action=goto a1=2\n");
  ASSERT_EQ(clips.size(), 1u);
  const auto& s = clips[0].sequences;
  ASSERT_EQ(s.size(), 2u);
  ASSERT_EQ(s[0].size(), 3u);
  EXPECT_EQ(s[0][0].action, 0) << "held copies advance";
  EXPECT_EQ(s[0][2].action, 4);
  // No a1 is written on this frame, so the first argument falls back to 0.
  EXPECT_EQ(s[0][2].arg1, 0);
  EXPECT_EQ(s[0][2].arg2, 1000) << "go to and stop stays in its own sequence";
  ASSERT_EQ(s[1].size(), 4u);
  // A run of three is sampled at 0, 0.5 and 1, so both ends of a range are reached: scale 0..1
  // gives 0, 0.5 and 1, and the 2..4 inside translate() gives 3 in the middle frame.
  EXPECT_DOUBLE_EQ(s[1][0].render.scale, 0);
  EXPECT_DOUBLE_EQ(s[1][1].render.scale, 0.5);
  EXPECT_DOUBLE_EQ(s[1][2].render.scale, 1);
  EXPECT_EQ(s[1][1].render.overrides[0].second, "translate(3, 0)");
  EXPECT_EQ(s[1][1].action, 0);
  EXPECT_EQ(s[1][2].action, 1);
  EXPECT_EQ(s[1][3].action, 3);
  EXPECT_EQ(s[1][3].arg1, 2);
  // The second argument that means "this sequence" depends on the action: -1 for goto here, 1000
  // for gotostop above.
  EXPECT_EQ(s[1][3].arg2, -1) << "go to stays in its own sequence";
}

TEST(ArtRecipe, FaultsNameTheLine) {
  const struct {
    const char* text;
    const char* reason;
  } kCases[] = {
      {"size 1 1\n", ":1: expected 'clip'"},
      {"clip a.clp\nsource a.svg\nsize 4 4\nframe action=2\n", ":4: action 2 (expire) is never allowed"},
      {"clip a.clp\nsource a.svg\nsize 4 4\nframe action=expire\n", ":4: unknown action"},
      {"clip a.clp\nsource a.svg\nsize 4 4\nshine on\nframe\n", ":4: unknown directive"},
      {"clip a.clp\nsource a.svg\nframe\n", ":1: a.clp: the clip has no size"},
      {"clip a.clp\nsource a.svg\nsize 4 4\n", "the clip has no frame"},
      {"clip $out\nsize 4 4\nframe\n", ":1: unknown variable $out"},
      {"clip ../a.clp\nsize 4 4\nframe svg=a.svg\n", "inside the data folder"},
      {"clip a.clp\nsize 4 4\nkind gif\nframe\n", ":3: kind is"},
      {"clip a.clp\nsize 0 4\nframe\n", ":2: size wants"},
      {"clip a.clp\nsize 4 4\nframe\n", ":3: no source"},
      {"clip a.clp\nsource a.svg\nsize 4 4\nframe scale=big\n", ":4: scale wants a number"},
      {"clip a.clp\nsource a.svg\nsize 4 4\nframe \"x=1\n", ":4: unbalanced double quote"},
      {"clip a.clp\nsource a.svg\nsize 4 4\nsequence\nsequence\nframe\n", "a sequence has no frame"},
      {"# nothing\n", "no clip in this recipe"},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_TRUE(Parse(c.text, &error).empty()) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    // rfind with start position 0 can match at the very beginning and nowhere else, so this checks
    // that the message opens with the recipe's path.
    EXPECT_EQ(error.rfind("/art/test.recipe", 0), 0u) << error;
  }
}

// The stretches of a chain share t evenly: in 1..1.04..1, t 0.5 lands on the middle value 1.04,
// and t 0.25 is half way along the first stretch, 1.02. Several ranges in one value move together,
// so 11..29 and 9..13 at 0.5 give 20 and 11. A number joined to a letter, as in the path data
// h1..2, is no range and stays as written. A t past the end is held at the last value, which is
// why 2 gives 10.
TEST(ArtRecipe, InterpolatesChainsOfNumbersOnly) {
  const struct {
    const char* value;
    double t;
    const char* want;
  } kCases[] = {
      {"0..1", 0.5, "0.5"},
      {"1..1.04..1", 0.5, "1.04"},
      {"1..1.04..1", 0.25, "1.02"},
      {"-50..0", 1, "0"},
      {"rotate(0..90,6,6)", 0.5, "rotate(45,6,6)"},
      {"translate(11..29,9..13)", 0.5, "translate(20,11)"},
      {"url(#orb-1)", 0.5, "url(#orb-1)"},
      {"h1..2", 0.5, "h1..2"},
      {"3", 0.5, "3"},
      {"0..10", 2, "10"},
  };
  // The result is compared as text, so the way numbers are written counts as well: 0.5 without
  // trailing zeros and 0 without a decimal point.
  for (const auto& c : kCases) EXPECT_EQ(art::InterpolateValue(c.value, c.t), c.want) << c.value << " at " << c.t;
}

// The element "ab" begins with the id being looked for and has a cx of its own, so a search by
// prefix would change it; it must come out untouched. All overrides are applied to the same
// string, one after the other, and the finished text is checked at the end.
TEST(ArtSvgText, OverridesHitTheNamedElementOnly) {
  std::string svg =
      "<svg viewBox=\"0 0 4 4\">\n"
      "<circle id=\"ab\" cx=\"1\" dx=\"5\"/>\n"
      "<circle id=\"a\" dx=\"5\" cx=\"1\"/>\n"
      "<text id=\"t\" x=\"0\">7</text>\n"
      "</svg>";
  std::string error;
  // An attribute the element already has is changed where it stands, leaving its neighbours in
  // order.
  ASSERT_TRUE(art::ApplyOverride(svg, "a.cx", "3", error)) << error;
  // An attribute the element lacks is added at the end of its tag, before the closing slash.
  ASSERT_TRUE(art::ApplyOverride(svg, "a.fill", "url(#g)", error)) << error;
  // The name `text` stands for the words between the tags and not for an attribute.
  ASSERT_TRUE(art::ApplyOverride(svg, "t.text", "8", error)) << error;
  // The value ends up between double quotes, so its own quotes must be written as &quot; or they
  // would end the attribute early.
  ASSERT_TRUE(art::ApplyOverride(svg, "t.title", "a \"quote\"", error)) << error;
  EXPECT_NE(svg.find("<circle id=\"ab\" cx=\"1\" dx=\"5\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<circle id=\"a\" dx=\"5\" cx=\"3\" fill=\"url(#g)\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">8</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("title=\"a &quot;quote&quot;\""), std::string::npos) << svg;
  EXPECT_FALSE(art::ApplyOverride(svg, "missing.cx", "1", error));
  EXPECT_NE(error.find("no element with id \"missing\""), std::string::npos);
  EXPECT_FALSE(art::ApplyOverride(svg, "ab.text", "1", error)) << "an empty element has no text";
  // Without a dot the target cannot be split into an id and an attribute name.
  EXPECT_FALSE(art::ApplyOverride(svg, "nodot", "1", error));
}

// The two calls form a pair: ExtractDefs lifts the definitions out of a shared file and leaves its
// drawing (the swatch) behind, then InjectDefs puts them into a picture that refers to them by id.
TEST(ArtSvgText, SharedDefinitionsGoInAfterTheRootTag) {
  std::string defs, error;
  // The comment in front mentions <defs> in words, so a plain search for the first such tag would
  // start in the wrong place.
  ASSERT_TRUE(art::ExtractDefs("<!-- every <defs> here --><svg><defs><linearGradient id=\"g\"/></defs>"
                               "<rect id=\"swatch\"/></svg>",
                               defs, error));
  EXPECT_EQ(defs, "<defs><linearGradient id=\"g\"/></defs>\n");
  // The XML declaration comes before the root, so the insertion point has to follow the svg tag
  // and not simply the first tag in the text.
  std::string svg = "<?xml version=\"1.0\"?>\n<svg width=\"4\" viewBox=\"0 0 4 4\"><rect fill=\"url(#g)\"/></svg>";
  ASSERT_TRUE(art::InjectDefs(svg, defs, error)) << error;
  EXPECT_NE(svg.find("viewBox=\"0 0 4 4\">\n<defs><linearGradient"), std::string::npos) << svg;
  // The picture has an element called g already. Two elements with one id would leave url(#g)
  // ambiguous, so the clash is refused and the message names the id.
  std::string clash = "<svg><rect id=\"g\"/></svg>";
  EXPECT_FALSE(art::InjectDefs(clash, defs, error));
  EXPECT_NE(error.find("id \"g\" is already defined"), std::string::npos);
  // A self-closing root has no inside where definitions could go.
  std::string none = "<svg/>";
  EXPECT_FALSE(art::InjectDefs(none, defs, error));
  // A defs element that is never closed is an error, not a definition running to the end of the
  // file.
  EXPECT_FALSE(art::ExtractDefs("<svg><defs>", defs, error));
}

// Part of a picture is the document with a narrower viewBox, in the
// document's own units; a root librsvg would fit with margins is refused.
TEST(ArtSvgText, CropRootNarrowsTheViewBoxToThePart) {
  // Every case cuts out the 200 by 100 part at (100, 50) of a picture drawn at width by height.
  // The new viewBox is that part scaled by units per drawn pixel. With 400 by 300 units drawn at
  // 800 by 600 the factor is 0.5, so x is 10 + 100 * 0.5 = 60, y is 20 + 50 * 0.5 = 45 and the
  // size is 100 by 50. With 40 by 30 units the factor is 0.05, which gives 5, 2.5, 10 and 5.
  struct Case {
    const char* name;
    const char* root;
    int width, height;
    const char* expected;  // nullptr: refused
  } const cases[] = {
      {"pixels", R"(<svg width="800" height="600" stroke-width="2" viewBox="0 0 800 600">)", 800, 600,
       R"(<svg stroke-width="2" width="200" height="100" viewBox="100 50 200 100">)"},
      {"own units and commas", R"(<svg viewBox="10,20,400,300" width="800" height="600">)", 800, 600,
       R"(<svg width="200" height="100" viewBox="60 45 100 50">)"},
      {"drawn larger", R"(<svg width="40" height="30" viewBox="0 0 40 30">)", 800, 600,
       R"(<svg width="200" height="100" viewBox="5 2.5 10 5">)"},
      {"no viewBox", R"(<svg width="800" height="600">)", 800, 600, nullptr},
      {"other shape", R"(<svg viewBox="0 0 800 800">)", 800, 600, nullptr},
      {"own fitting", R"(<svg viewBox="0 0 800 600" preserveAspectRatio="xMinYMin slice">)", 800, 600, nullptr},
      {"broken viewBox", R"(<svg viewBox="0 0 800">)", 800, 600, nullptr},
  };
  for (const Case& c : cases) {
    // The comment before the root has an <svg> in words, which must not be taken for the root tag.
    std::string svg = std::string("<?xml version=\"1.0\"?>\n<!-- a <svg> in words -->\n") + c.root +
                      "<rect width=\"8\"/></svg>";
    const bool cropped = art::CropRoot(svg, c.width, c.height, 100, 50, 200, 100);
    EXPECT_EQ(cropped, c.expected != nullptr) << c.name;
    if (c.expected) {
      // The match runs on into the rect, so it also shows that the content after the root tag
      // keeps its own width.
      EXPECT_NE(svg.find(std::string(c.expected) + "<rect width=\"8\"/>"), std::string::npos) << c.name << ": " << svg;
    }
  }
}

// A text with xml:lang directly after an English one is its twin. The twin's words move into the
// English element, which keeps its own attributes such as x, class and id, and the twin itself is
// removed. A text without a twin, the 7 here, stays as it is.
TEST(ArtSvgText, TranslatedTwinsTakeThePlaceOfTheEnglishWords) {
  std::string svg =
      "<svg><g class=\"label\">\n"
      "  <text x=\"1\" class=\"caption\">New game</text>\n"
      "  <text xml:lang=\"de\">Neues Spiel</text>\n"
      "  <text x=\"2\">7</text>\n"
      "  <text id=\"b\"><tspan>Top</tspan> ten</text>\n"
      "  <text xml:lang=\"de\">Bestenliste</text>\n"
      "</g></svg>";
  std::string error;
  ASSERT_TRUE(art::FoldTranslatedTexts(svg, "de", error)) << error;
  // The whole document is compared, so a line left blank by a removed twin would show. The tspan
  // around "Top" goes as well, because the twin's words replace the entire content and not just
  // the plain letters.
  EXPECT_EQ(svg,
            "<svg><g class=\"label\">\n"
            "  <text x=\"1\" class=\"caption\">Neues Spiel</text>\n"
            "  <text x=\"2\">7</text>\n"
            "  <text id=\"b\">Bestenliste</text>\n"
            "</g></svg>");
  // This twin comes after a rect, so there are no English words for it to replace; it is reported
  // instead of being dropped silently.
  std::string stray = "<svg><rect/><text xml:lang=\"fr\">Jeu</text></svg>";
  EXPECT_FALSE(art::FoldTranslatedTexts(stray, "fr", error));
  EXPECT_NE(error.find("follows no text"), std::string::npos) << error;
}

// One pixel each: opaque red, half-covered red, transparent, opaque in the
// key colour. Premultiplied, as the renderer gives them.
art::RgbaImage FourPixels() {
  art::RgbaImage picture;
  picture.width = 4;
  picture.height = 1;
  // Four bytes per pixel, red first and alpha last. The half-covered red has 128 in both red and
  // alpha because the colour is already multiplied by its coverage. The last pixel is the very
  // magenta that the tests below use as the key.
  picture.pixels = {255, 0, 0, 255, 128, 0, 0, 128, 0, 0, 0, 0, 255, 0, 255, 255};
  return picture;
}

// A recipe of the same 4 by 1 size as FourPixels(). It has no sequences, since MakeImage is handed
// its picture directly, and the threshold keeps its default unless a test sets it.
ClipRecipe Recipe(art::ImageKind kind, int32_t key, uint32_t matte) {
  ClipRecipe recipe;
  recipe.width = 4;
  recipe.height = 1;
  recipe.kind = kind;
  recipe.key = key;
  recipe.matte = matte;
  return recipe;
}

// Blue, green, red of pixel i.
uint32_t Rgb(const graphics::ClipWriterImage& image, int i) {
  // The bytes are stored blue first; putting them back together as 0xRRGGBB lets expected values
  // be written like the keys and mattes of a recipe.
  return image.pixels[i * 3 + 2] << 16 | image.pixels[i * 3 + 1] << 8 | image.pixels[i * 3];
}

TEST(ArtImages, PlanesKeepStraightColourAndPaintHolesWithTheKey) {
  const auto image = art::MakeImage(Recipe(art::ImageKind::kPlane, 0xFF00FF, 0), FourPixels());
  EXPECT_EQ(image.kind, graphics::kClipKindRawPlane);
  // The plane holds transparency, the reverse of alpha: alpha 255, 128, 0 and 255 turn into 0,
  // 127, 255 and 0.
  EXPECT_EQ(image.plane, (std::vector<uint8_t>{0, 127, 255, 0}));
  EXPECT_EQ(Rgb(image, 0), 0xFF0000u);
  // The colour is divided by its alpha again, 128 * 255 / 128 = 255. Left multiplied, the edge
  // would be darkened a second time when the plane is applied.
  EXPECT_EQ(Rgb(image, 1), 0xFF0000u) << "straight colour under a half-transparent pixel";
  EXPECT_EQ(Rgb(image, 2), 0xFF00FFu) << "a see-through pixel is exactly the key";
  // The opaque magenta has its blue lowered by one, from 0xFF to 0xFE. The eye does not see it,
  // but at the exact key value the pixel would be taken for a hole.
  EXPECT_EQ(Rgb(image, 3), 0xFF00FEu) << "a visible pixel never equals the key";
}

TEST(ArtImages, RawKeyedImagesBlendEdgesOntoTheMatte) {
  auto recipe = Recipe(art::ImageKind::kRaw, 0xFF00FF, 0x0000FF);
  // Without a plane a pixel is either the key or solid, and the threshold on alpha decides which.
  // Alpha 128 is above 100, so the half-covered red is mixed with the blue matte: red 128 is 0x80,
  // and blue 255 * 127 / 255 = 127 is 0x7F.
  recipe.threshold = 100;
  const auto image = art::MakeImage(recipe, FourPixels());
  EXPECT_EQ(image.kind, graphics::kClipKindRaw);
  EXPECT_TRUE(image.plane.empty());
  EXPECT_EQ(Rgb(image, 0), 0xFF0000u);
  EXPECT_EQ(Rgb(image, 1), 0x80007Fu) << "half red over the blue matte";
  EXPECT_EQ(Rgb(image, 2), 0xFF00FFu);
  EXPECT_EQ(Rgb(image, 3), 0xFF00FEu);
  // Now alpha 128 lies below the limit, and the same pixel turns into the key instead of being
  // mixed.
  recipe.threshold = 200;
  EXPECT_EQ(Rgb(art::MakeImage(recipe, FourPixels()), 1), 0xFF00FFu) << "below the threshold: the key";
}

TEST(ArtImages, JpegPicturesAreOpaqueOverTheMatte) {
  // The key -2 stands for no key. The empty pixel therefore shows the bare matte, and the opaque
  // magenta passes unchanged where a keyed image would have moved it to 0xFF00FE.
  const auto image = art::MakeImage(Recipe(art::ImageKind::kJpeg, -2, 0x102030), FourPixels());
  EXPECT_EQ(image.kind, graphics::kClipKindJpeg);
  EXPECT_EQ(Rgb(image, 2), 0x102030u);
  EXPECT_EQ(Rgb(image, 3), 0xFF00FFu) << "no key, nothing to avoid";
}

#ifndef VERNALIA_ART_NO_RENDER
// librsvg and the reduction together: a shape edge half way through a pixel
// gives half coverage, shared definitions resolve, overrides apply, and
// identical pictures share one image.
TEST(ArtRender, SupersampledEdgesAndSharedPictures) {
  const std::filesystem::path dir = std::filesystem::path(std::getenv("VERNALIA_TEST_TMP")) / "art_render";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "defs.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"><defs>"
                                     "<linearGradient id=\"ink\"><stop offset=\"0\" stop-color=\"#00FF00\"/>"
                                     "</linearGradient></defs></svg>";
  // The bar is 1.5 pixels wide, so its right edge cuts the second pixel in half. The ghost covers
  // the whole picture at opacity 0, which gives the recipe something to move without changing what
  // is seen.
  std::ofstream(dir / "bar.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\" "
                                    "viewBox=\"0 0 4 2\"><rect id=\"bar\" width=\"1.5\" height=\"2\" "
                                    "fill=\"url(#ink)\"/><rect id=\"ghost\" width=\"4\" height=\"2\" "
                                    "opacity=\"0\"/></svg>";
  std::string error;
  std::vector<ClipRecipe> clips;
  ASSERT_TRUE(art::ParseRecipe("clip clp/bar.clp\nsource bar.svg\nsize 4 2\n"
                               "frame\nframe ghost.x=1\nframe bar.width=3\n",
                               dir / "bar.recipe", clips, error))
      << error;
  art::SvgRenderer renderer(dir / "defs.svg");
  art::AssembledClip assembled;
  ASSERT_TRUE(art::AssembleClip(clips[0], renderer, assembled, error)) << error;
  // Three frames give two pictures: moving the ghost renders the same pixels as the first frame
  // and shares image 0, while bar.width=3 makes image 1.
  ASSERT_EQ(assembled.pictures.size(), 2u) << "an invisible change makes no new image";
  const auto& px = assembled.pictures[0].pixels;
  // The green comes from the gradient "ink", which is defined in defs.svg and not in bar.svg, so
  // this byte also shows that the shared definitions were found.
  EXPECT_EQ(px[1], 255);
  EXPECT_EQ(px[3], 255);
  // The fourth byte of a pixel is its alpha, so 4 + 3 is the alpha of the second pixel: half of
  // 255, rounded up to 128.
  EXPECT_EQ(px[4 + 3], 128) << "half the second pixel is covered";
  EXPECT_EQ(px[8 + 3], 0);
  const auto& records = assembled.description.sequences[0];
  EXPECT_EQ(records[0].image, records[1].image);
  EXPECT_EQ(records[2].image, 1);
  EXPECT_TRUE(graphics::CheckClipDescription(assembled.description, &error)) << error;
  // The source is listed under its full path, which the parser built from the folder of
  // bar.recipe.
  EXPECT_EQ(renderer.FilesRead().count(dir / "bar.svg"), 1u);
}

// The room of a translated text: what the English took, or up to the
// picture's edges (4 px kept clear) on the side its anchor lets it grow,
// never beyond data-room. The words are measured by librsvg with a real font.
TEST(ArtFit, WiderWordsMustStayInTheirBox) {
  // The English and the translated picture come from the same template and the same attributes, so
  // they differ in their words and in nothing else.
  auto picture = [](const std::string& attributes, const std::string& words) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"30\" viewBox=\"0 0 200 30\">"
           "<text " + attributes + " y=\"20\" font-family=\"Liberation Sans\" font-size=\"15px\">" + words +
           "</text></svg>";
  };
  struct Case {
    const char* attributes;
    const char* words;
    bool fits;
    const char* shown = nullptr;  // the words in the message, when not as written
  };
  // With 4 px kept clear in a 200 px picture, a text starting at x 10 may reach 196, which is 186
  // px. One centred at 100 has 96 px on either side, 192 in all, but centred at 150 the nearer
  // right edge leaves 46 on either side, so 92 px, and the same words no longer fit. Ending at 190
  // it can grow to the left instead. A data-room of 60 overrules the free space there would be
  // from x 10.
  const Case cases[] = {
      {"x=\"10\"", "Neues Spiel", true},
      {"x=\"10\"", "Ein sehr langer Text, der nicht passen kann", false},
      {"x=\"10\"", "Sch&#xF6;n &amp; lang, viel zu lang f&#252;r diesen Platz", false,
       "Sch\u00f6n & lang, viel zu lang f\u00fcr diesen Platz"},
      {"x=\"100\" text-anchor=\"middle\"", "Neues Spiel, mehr", true},
      {"x=\"150\" text-anchor=\"middle\"", "Neues Spiel, mehr", false},
      {"x=\"190\" text-anchor=\"end\"", "Neues Spiel, mehr", true},
      {"x=\"10\" data-room=\"60\"", "Neues Spiel, mehr", false},
      {"x=\"10\" data-room=\"60\"", "Ja", true},
  };
  for (const Case& c : cases) {
    std::string error;
    const bool fits =
        art::CheckTextFit(picture(c.attributes, "New game"), picture(c.attributes, c.words), "de", error);
    EXPECT_EQ(fits, c.fits) << c.attributes << " " << c.words << ": " << error;
    if (!c.fits) {
      // The message quotes the words as a reader sees them, with character references resolved, so
      // &#xF6; must appear as the letter itself.
      EXPECT_NE(error.find(std::string("text '") + (c.shown ? c.shown : c.words) + "' in language de is "),
                std::string::npos)
          << error;
      EXPECT_NE(error.find(" px wide, the box holds "), std::string::npos) << error;
    }
  }
  // A start anchor is told by the words, not by where the first letters'
  // ink begins: "Aceptar" from x 47 runs out of a 100 px button whatever
  // the "O" and the "A" do.
  auto button = [](const std::string& words) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"40\" viewBox=\"0 0 100 40\">"
           "<text x=\"47\" y=\"25\" font-family=\"Liberation Sans\" font-size=\"16px\">" + words +
           "</text></svg>";
  };
  std::string error;
  // From x 47 to the 4 px margin of a 100 px picture there are 49 px, enough for "Vale" and too
  // few for "Aceptar".
  EXPECT_FALSE(art::CheckTextFit(button("OK"), button("Aceptar"), "es", error));
  EXPECT_TRUE(art::CheckTextFit(button("OK"), button("Vale"), "es", error)) << error;

  // A button's words stay inside its face (the element "body"), even where
  // the picture around it would leave them room: the face here ends 30 px
  // before the picture's edge, as a button drawn under a neighbour does.
  auto face = [](const std::string& words) {
    // The group's shift has to be counted: the rect runs from 1 to 98 in its own units, which
    // translate(2 0) moves to 3 and 100 in a picture 130 wide.
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="130" height="40" viewBox="0 0 130 40">)svg"
           R"svg(<g transform="translate(2 0)"><rect id="body" x="1" y="1" width="97" height="36"/>)svg"
           R"svg(<text x="30" y="25" font-family="Liberation Sans" font-size="16px">)svg" + words +
           "</text></g></svg>";
  };
  EXPECT_TRUE(art::CheckTextFit(face("About"), face("Sobre"), "pt_BR", error)) << error;
  // The words start at x 32 after the shift. Measured against the picture's margin alone they
  // would have 94 px and pass; the end of the face at 100 is what refuses them.
  EXPECT_FALSE(art::CheckTextFit(face("About"), face("Acerca de"), "es", error));
  EXPECT_NE(error.find("text 'Acerca de' in language es"), std::string::npos) << error;
}

// A translated source stands in for the English one; a text too wide for
// its place stops the clip with a message naming the words.
TEST(ArtFit, TranslatedSourcesAreDrawnAndChecked) {
  const std::filesystem::path dir = std::filesystem::path(std::getenv("VERNALIA_TEST_TMP")) / "art_translated";
  std::filesystem::create_directories(dir / "art");
  std::filesystem::create_directories(dir / "de");
  // The head leaves its text and svg elements open, so each file written with it appends its own
  // words and the closing tags.
  const std::string head =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"20\" viewBox=\"0 0 60 20\">"
      "<text x=\"30\" y=\"15\" text-anchor=\"middle\" font-family=\"Liberation Sans\" font-size=\"12px\">";
  std::ofstream(dir / "art" / "ok.svg") << head << "OK</text></svg>";
  std::ofstream(dir / "art" / "plain.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" "
                                             "height=\"20\" viewBox=\"0 0 60 20\"><rect width=\"9\" "
                                             "height=\"9\"/></svg>";
  // The translated file holds the English words followed by their German twin, the arrangement
  // that FoldTranslatedTexts expects. There is no plain.svg in this folder.
  std::ofstream(dir / "de" / "ok.svg") << head << "OK</text>\n<text xml:lang=\"de\">Jawohl</text></svg>";
  std::string error;
  std::vector<ClipRecipe> clips;
  ASSERT_TRUE(art::ParseRecipe("clip clp/ok.clp\nsource ok.svg\nsize 60 20\nframe\n"
                               "clip clp/plain.clp\nsource plain.svg\nsize 60 20\nframe\n",
                               dir / "art" / "test.recipe", clips, error))
      << error;
  art::SvgRenderer renderer("");
  // Sources below the first folder are looked up under the same name in the second. That finds
  // ok.svg, while plain.svg has no counterpart and stays English.
  renderer.Translate(dir / "art", dir / "de", "de");
  EXPECT_TRUE(renderer.HasTranslation(clips[0].sequences[0][0].render.svg));
  EXPECT_FALSE(renderer.HasTranslation(clips[1].sequences[0][0].render.svg));
  bool differs = false;
  ASSERT_TRUE(renderer.TranslationDiffers(clips[0].sequences[0][0].render.svg, differs, error)) << error;
  EXPECT_TRUE(differs);
  // Having no translation is not a failure: the call succeeds. `differs` still holds true from the
  // check above, so the false below shows that it is written in this case too.
  ASSERT_TRUE(renderer.TranslationDiffers(clips[1].sequences[0][0].render.svg, differs, error)) << error;
  EXPECT_FALSE(differs);
  art::AssembledClip assembled;
  ASSERT_TRUE(art::AssembleClip(clips[0], renderer, assembled, error)) << error;
  // The German file was read during assembly, so the clip was drawn from it and not from the
  // English source.
  EXPECT_EQ(renderer.FilesRead().count(dir / "de" / "ok.svg"), 1u);

  // A language that keeps the English words draws the English picture.
  std::ofstream(dir / "de" / "ok.svg", std::ios::trunc)
      << head << "OK</text>\n<text xml:lang=\"de\">&#x4F;K</text></svg>";
  // A new renderer cannot carry over anything from the ok.svg that has just been overwritten. The
  // new German text spells its O as &#x4F;, which reads as the same "OK".
  art::SvgRenderer same("");
  same.Translate(dir / "art", dir / "de", "de");
  ASSERT_TRUE(same.TranslationDiffers(clips[0].sequences[0][0].render.svg, differs, error)) << error;
  EXPECT_FALSE(differs);

  // Centred at 30 in a 60 px picture, the text has 26 px on either side after the margin, 52 in
  // all, which is too little for these words at 12 px. The assembly must fail rather than draw
  // them cut off.
  std::ofstream(dir / "de" / "ok.svg", std::ios::trunc)
      << head << "OK</text>\n<text xml:lang=\"de\">Selbstverstaendlich gern</text></svg>";
  art::SvgRenderer again("");
  again.Translate(dir / "art", dir / "de", "de");
  EXPECT_FALSE(art::AssembleClip(clips[0], again, assembled, error));
  EXPECT_NE(error.find("text 'Selbstverstaendlich gern' in language de is "), std::string::npos) << error;
}
// A large translated frame is the kept English frame with only the
// neighbourhood of its changed words drawn again: the same picture as
// drawing it whole (within the rounding of a shifted gradient), and the
// kept frame really is what stands everywhere else. A frame that cannot be
// found, or is not all there, is drawn whole.
TEST(ArtRender, TranslatedFramesAreDrawnOverTheKeptEnglishOnes) {
  const std::filesystem::path dir = std::filesystem::path(std::getenv("VERNALIA_TEST_TMP")) / "art_kept";
  // Frames kept by an earlier run would be picked up again and would also upset the count of files
  // further down.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "art");
  std::filesystem::create_directories(dir / "de");
  // The upper text sits in a blurred group together with a circle, so changing its words alters
  // pixels beyond the letters, and the part drawn again has to reach that far. The gradient fills
  // the whole page, so a part drawn on its own must still meet its surroundings without a seam.
  const auto page = [](const std::string& top, const std::string& bottom) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"400\" viewBox=\"0 0 400 400\">"
           "<defs><linearGradient id=\"sky\" x2=\"0.3\" y2=\"1\"><stop offset=\"0\" stop-color=\"#123456\"/>"
           "<stop offset=\"1\" stop-color=\"#a0c080\"/></linearGradient>"
           "<filter id=\"soft\"><feGaussianBlur stdDeviation=\"2\"/></filter></defs>"
           "<rect width=\"400\" height=\"400\" fill=\"url(#sky)\"/>"
           "<rect x=\"150\" y=\"150\" width=\"100\" height=\"100\" fill=\"#fff\"/>"
           "<g filter=\"url(#soft)\"><circle cx=\"60\" cy=\"50\" r=\"20\" fill=\"#f80\"/>"
           "<text x=\"100\" y=\"60\" text-anchor=\"middle\" font-family=\"Liberation Sans\" font-size=\"20px\">" +
           top + "</text></g><text x=\"300\" y=\"360\" text-anchor=\"middle\" font-family=\"Liberation Sans\" "
           "font-size=\"20px\">" + bottom + "</text></svg>";
  };
  std::ofstream(dir / "art" / "page.svg") << page("Hello", "Goodbye");
  // The arguments are pasted in as markup: each closes the English text and opens its German twin,
  // whose end tag then comes from page() itself.
  std::ofstream(dir / "de" / "page.svg") << page("Hello</text><text xml:lang=\"de\">Hallo", "Goodbye</text><text xml:lang=\"de\">Tschau");
  std::string error;
  std::vector<ClipRecipe> clips;
  ASSERT_TRUE(art::ParseRecipe("clip clp/page.clp\nsource page.svg\nsize 400 400\nframe\nframe scale=0.5\n",
                               dir / "art" / "page.recipe", clips, error))
      << error;
  const std::filesystem::path kept = dir / "kept";
  // Each call uses a new renderer, so a frame can pass from one call to the next through the files
  // in `kept` and in no other way. `keep` switches the use of that folder, `translated` the German
  // sources.
  const auto draw = [&](bool translated, bool keep, art::AssembledClip& out) {
    art::SvgRenderer renderer("");
    if (translated) renderer.Translate(dir / "art", dir / "de", "de");
    if (keep) renderer.KeepFrames(kept);
    std::string e;
    EXPECT_TRUE(art::AssembleClip(clips[0], renderer, out, e)) << e;
  };
  art::AssembledClip english, whole, over;
  // The English drawing has to come first, because it is what fills the folder of kept frames that
  // the translated drawing builds on.
  draw(false, true, english);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kept)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u) << "the frame moved as a whole is not kept";
  // Drawn without the kept frames, this is the reference that the combined picture is measured
  // against.
  draw(true, false, whole);
  draw(true, true, over);
  ASSERT_EQ(whole.pictures.size(), 2u);
  ASSERT_EQ(over.pictures.size(), 2u);
  // The largest difference between two bytes at the same place, in whichever channel. Pictures of
  // unequal size give 256, more than two bytes can differ, so they fail the upper limits below.
  const auto largestDifference = [](const art::RgbaImage& a, const art::RgbaImage& b) {
    int most = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) most = std::max(most, std::abs(a.pixels[i] - b.pixels[i]));
    return a.pixels.size() == b.pixels.size() ? most : 256;
  };
  EXPECT_LE(largestDifference(whole.pictures[0], over.pictures[0]), 2);
  // The scaled frame has no kept version, so it is drawn whole in both runs and must agree to the
  // last byte.
  EXPECT_EQ(largestDifference(whole.pictures[1], over.pictures[1]), 0);
  EXPECT_GT(largestDifference(english.pictures[0], whole.pictures[0]), 64) << "the words did change";

  // A mark in the kept frame, far from the words, shows through.
  const size_t centre = (200 * 400 + 200) * 4;
  // A kept frame is read as bare pixels, 400 * 400 * 4 = 640000 bytes, so an offset in the file is
  // the same offset in the picture.
  std::vector<char> bytes(400 * 400 * 4);
  std::ifstream(files[0], std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The red byte of a white pixel is 255, so a 7 in the finished picture can have come from
  // nowhere but this file.
  bytes[centre] = 7;
  std::ofstream(files[0], std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  draw(true, true, over);
  EXPECT_EQ(over.pictures[0].pixels[centre], 7);

  // Cut short, it is not used.
  std::ofstream(files[0], std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 4));
  draw(true, true, over);
  // The file is one pixel short but still carries the mark, so a difference of 0 from the
  // reference shows that none of it was used.
  EXPECT_EQ(largestDifference(whole.pictures[0], over.pictures[0]), 0);
}

#endif

// Words as the reader sees them decide whether a translated picture is
// the English one; markup and spelling of characters do not.
TEST(ArtFit, SameWordsComparesEveryTextAsRead) {
  auto svg = [](const std::string& first, const std::string& second) {
    return "<svg><text x=\"1\">" + first + "</text><g><text id=\"b\" class=\"c\">" + second + "</text></g></svg>";
  };
  // Every case is compared with the pair "New game" and "OK". Texts are matched in document order
  // and their number counts, so one missing or one extra makes a difference. References are
  // resolved first: &#x4F;&#75; reads as OK and &#32; as a space. Tags inside a text and the
  // attributes on it are ignored, but upper and lower case are not.
  const struct {
    const char* name;
    std::string translated;
    bool same;
  } cases[] = {
      {"the same document", svg("New game", "OK"), true},
      {"a character reference", svg("New game", "&#x4F;&#75;"), true},
      {"an entity", svg("New&#32;game", "OK"), true},
      {"inner markup", svg("New <tspan>game</tspan>", "OK"), true},
      {"other attributes", "<svg><text y=\"3\">New game</text><text>OK</text></svg>", true},
      {"one text changed", svg("New game", "Jawohl"), false},
      {"the case", svg("New Game", "OK"), false},
      {"a text fewer", "<svg><text>New game</text></svg>", false},
      {"a text more", svg("New game", "OK") + "<text>x</text>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(art::SameWords(svg("New game", "OK"), c.translated), c.same) << c.name;
}

// The pictures of a language are looked at through the game's fallback:
// its own where the data tree has one (stored compressed), the English one
// elsewhere; a language the tree does not have is refused.
TEST(ArtPreview, ALanguageShowsItsOwnPicturesAndTheEnglishElsewhere) {
  const std::filesystem::path dir = std::filesystem::path(std::getenv("VERNALIA_TEST_TMP")) / "art_preview";
  std::filesystem::remove_all(dir);
  // An 8 by 8 clip in a single colour, with one sequence of one frame showing image 0. The
  // parameters run blue, green, red, the byte order of the clip's pixels.
  auto solid = [](uint8_t blue, uint8_t green, uint8_t red) {
    graphics::ClipDescription clip;
    graphics::ClipWriterImage image;
    image.width = 8;
    image.height = 8;
    for (int i = 0; i < 64; ++i) image.pixels.insert(image.pixels.end(), {blue, green, red});
    clip.images.push_back(image);
    clip.sequences = {{{0, 0, 0, -2, 0, 0, 0}}};
    return clip;
  };
  const auto compressed = graphics::ClipStorage::kCompressed;
  std::filesystem::create_directories(dir / "data/clp");
  std::filesystem::create_directories(dir / "data/locale/de/clp");
  // Spanish has a folder but no pictures in it, so the language is known and yet each picture must
  // come from the English tree.
  std::filesystem::create_directories(dir / "data/locale/es");
  // The game screen's background at (0, 0) and its top-right button at (600, 0).
  ASSERT_TRUE(graphics::WriteClipFile(dir / "data/clp/jp9.clp", solid(255, 0, 0)));
  ASSERT_TRUE(graphics::WriteClipFile(dir / "data/clp/but16.clp", solid(0, 255, 0)));
  // The German clip alone is stored compressed, so the previews have to read both ways of storing
  // within one picture.
  ASSERT_TRUE(graphics::WriteClipFile(dir / "data/locale/de/clp/jp9.clp", solid(0, 0, 255), nullptr, compressed));

  // The colour (0xRRGGBB) at (x, y) of a preview picture.
  auto pixel = [](const std::filesystem::path& png, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // A failed read gives -1, which no 0xRRGGBB value can equal, so the comparison fails instead
    // of passing by chance.
    if (!png_image_begin_read_from_file(&image, png.c_str())) return -1;
    // Set after the header has been read, since that step fills in the file's own format. The size
    // of the buffer below is computed from this field, and libpng converts the pixels to three
    // bytes, red first.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return -1;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return p[0] << 16 | p[1] << 8 | p[2];
  };
  // solid() takes blue first, so the English background solid(255, 0, 0) reads back as 0x0000FF
  // and the German solid(0, 0, 255) as 0xFF0000.
  const struct {
    const char* language;
    int background, button;
  } cases[] = {
      {"", 0x0000FF, 0x00FF00},
      {"de", 0xFF0000, 0x00FF00},  // its own background, the English button
      {"es", 0x0000FF, 0x00FF00},  // no pictures of its own
  };
  std::string error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Each language writes to a folder of its own, so a picture left by the case before cannot be
    // read in its place.
    const std::filesystem::path out = dir / (std::string("out-") + c.language);
    ASSERT_TRUE(art::WritePreviews((dir / "data").string(), out.string(), c.language, error)) << error;
    // Both probes lie three pixels inside their 8 by 8 clip, the background's at (0, 0) and the
    // button's at (600, 0).
    EXPECT_EQ(pixel(out / "game.png", 3, 3), c.background);
    EXPECT_EQ(pixel(out / "game.png", 603, 3), c.button);
  }
  // The names ".." and "de/clp" both lead to folders that do exist below data/locale, so checking
  // that the folder is there would not be enough to refuse them.
  for (const char* language : {"fr", "..", "de/clp"}) {
    EXPECT_FALSE(art::WritePreviews((dir / "data").string(), (dir / "out-bad").string(), language, error));
    EXPECT_NE(error.find("no language"), std::string::npos) << error;
  }
  // The refusal comes before anything is written, so not even the output folder has been made.
  EXPECT_FALSE(std::filesystem::exists(dir / "out-bad"));
}

// Pairs from Sharma, Wu and Dalal's test data for CIEDE2000, chosen for the
// parts an implementation gets wrong: the mean hue across 0/360 degrees,
// the hue difference's sign, neutral colours and the blue region's
// rotation term.
TEST(ArtColour, Ciede2000MatchesThePublishedPairs) {
  // The fourth and fifth pairs differ by 0.0002 in a single b value, yet the result jumps from
  // 7.1792 to 7.2195: their hues are almost opposite, and the step takes them from just under to
  // just over 180 degrees apart, which changes the side on which the mean hue is taken.
  const struct {
    art::Lab x, y;
    double expected;
  } kPairs[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
      {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
      {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0009}, 7.1792},
      {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
      {{50.0, -0.001, 2.49}, {50.0, 0.0009, -2.49}, 4.8045},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
      {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
      {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
      {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const auto& p : kPairs) {
    // The expected values are given to four decimals, so rounding alone can account for half of
    // this tolerance.
    EXPECT_NEAR(art::Ciede2000(p.x, p.y), p.expected, 1e-4) << p.x.l << " " << p.x.a << " " << p.x.b;
    EXPECT_NEAR(art::Ciede2000(p.y, p.x), p.expected, 1e-4) << "the difference is symmetric";
  }
}

TEST(ArtColour, SrgbIntoLabAndTheClosestPair) {
  const art::Lab white = art::SrgbToLab(255, 255, 255);
  // White is the top of the lightness scale, and equal channels are neutral, so a and b must both
  // come out as zero.
  EXPECT_NEAR(white.l, 100, 0.01);
  EXPECT_NEAR(white.a, 0, 0.01);
  EXPECT_NEAR(white.b, 0, 0.01);
  // sRGB red under D65: L 53.24, a 80.09, b 67.20.
  const art::Lab red = art::SrgbToLab(255, 0, 0);
  EXPECT_NEAR(red.l, 53.24, 0.05);
  EXPECT_NEAR(red.a, 80.09, 0.05);
  EXPECT_NEAR(red.b, 67.20, 0.05);

  // Four colours in a fixed order: a blue, an orange, a vermillion and a near white. The result
  // refers to them by position in this list, with the smaller index first.
  const std::vector<art::Lab> colours = {art::SrgbToLab(0, 114, 178), art::SrgbToLab(230, 159, 0),
                                         art::SrgbToLab(213, 94, 0), art::SrgbToLab(236, 236, 236)};
  const art::ClosestPair closest = art::Closest(colours);
  EXPECT_EQ(closest.first, 1u);
  EXPECT_EQ(closest.second, 2u) << "orange and vermillion are the closest";
  // Worked out afresh from the two colours instead of written as a number, which ties the reported
  // difference to Ciede2000 itself.
  EXPECT_NEAR(closest.difference, art::Ciede2000(colours[1], colours[2]), 1e-9);
}

}  // namespace
