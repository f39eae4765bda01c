// The manual's reading of the help source, on small texts: what becomes a
// heading, a captioned picture, a key, a line break, and what a page may
// never let through unescaped.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "help_book.h"

namespace {

using help_book::ToHtml;

std::string Main(const std::string& markup) {
  const std::string page = ToHtml(markup, "T", "s.css", "p.html");
  const size_t start = page.find("<main id=\"top\">\n");
  const size_t end = page.find("</main>");
  if (start == std::string::npos || end == std::string::npos) return "";
  return page.substr(start + 16, end - start - 16);
}

TEST(HelpManual, TurnsTheMarkupIntoPageElements) {
  struct Case {
    const char* markup;
    const char* html;
  };
  const Case cases[] = {
      // Line feeds are spaces; "<br>" breaks lines; an empty line ends a paragraph.
      {"one\ntwo<br>three<br><br>four", "<p>one two<br>\nthree</p>\n<p>four</p>\n"},
      // Bold text of 18 points alone in its paragraph is a section heading.
      {"<center><b><font_size_18>The end</font_size></b><br><justify>Text",
       "<h2 id=\"the-end\">The end</h2>\n<p>Text</p>\n"},
      {"<b><font_size_20>Title</font_size></b>", "<h1>Title</h1>\n"},
      // Larger but not bold is not a heading.
      {"<font_size_18>Big</font_size> small", "<p><span style=\"font-size:1.29em\">Big</span> small</p>\n"},
      // Words of one look share their tags; "<inverse>" marks keys.
      {"<b>a b</b> c <inverse>F2<inverse>", "<p><strong>a b</strong> c <kbd>F2</kbd></p>\n"},
      {"<i><u>x</u></i><normal> y", "<p><em><u>x</u></em> y</p>\n"},
      // Alignment of the paragraph as the game closes its lines.
      {"<center>mid<br><left>", "<p class=\"center\">mid</p>\n"},
      // A picture with words after it is captioned; the game's line breaks
      // inside the caption are only spaces here.
      {"<add_clip_p_clp/a.clp><pic_center_p> does it.<br>More.",
       "<div class=\"entry\"><img class=\"float\" src=\"p.png\" alt=\"\"><p>does it.\nMore.</p></div>\n"},
      // A row of pictures stays a row.
      {"<pic_center_a> <pic_center_b>",
       "<p><img class=\"inline\" src=\"a.png\" alt=\"\"> <img class=\"inline\" src=\"b.png\" alt=\"\"></p>\n"},
      // A tag the game does not know shows as text, escaped.
      {"1 <x> 2 & \"3\"", "<p>1 &lt;x&gt; 2 &amp; &quot;3&quot;</p>\n"},
      {"<tab>a", "<p>&emsp;&emsp; a</p>\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Main(c.markup), c.html) << c.markup;
  }
}

TEST(HelpManual, DescribesPicturesForReadersWhoDoNotSeeThem) {
  const help_book::AltTexts alt = help_book::ReadAltTexts("# note: skipped\n\na: A \"b\" & c\nbad line\nb:\n");
  ASSERT_EQ(alt.size(), 2u);
  EXPECT_EQ(alt.at("a"), "A \"b\" & c");
  EXPECT_EQ(alt.at("b"), "");
  const std::string page = ToHtml("<pic_center_a> x", "T", "s.css", "p.html", alt);
  EXPECT_NE(page.find("src=\"a.png\" alt=\"A &quot;b&quot; &amp; c\">"), std::string::npos);
}

TEST(HelpManual, ListsTheSectionsBeforeTheFirstOne) {
  const std::string page = Main("Intro<br><br><b><font_size_18>One</font_size></b><br>a<br><br>"
                                "<b><font_size_18>Two words</font_size></b><br>b");
  const size_t contents = page.find("<nav class=\"contents\">");
  ASSERT_NE(contents, std::string::npos);
  EXPECT_LT(page.find("<p>Intro</p>"), contents);
  EXPECT_LT(contents, page.find("<h2 id=\"one\">"));
  EXPECT_NE(page.find("<a href=\"#two-words\">Two words</a>"), std::string::npos);
}

TEST(HelpManual, FindsDefinitionsReferencesAndProse) {
  const std::string markup =
      "<ADD_CLIP_a_clp/x_y.clp>x<add_jpeg_b_p.jpg><ADD_JPEG_c_q.jpg><add_clip_noname>"
      "<pic_up_a> <pic_down_b>\n<pic_center_c> 1 < 2";
  const auto definitions = help_book::PictureDefinitions(markup);
  ASSERT_EQ(definitions.size(), 2u);  // jpeg tags only in lower case; a name needs its "_"
  EXPECT_EQ(definitions[0].name, "a");
  EXPECT_EQ(definitions[0].path, "clp/x_y.clp");
  EXPECT_TRUE(definitions[0].clip);
  EXPECT_EQ(definitions[1].name, "b");
  EXPECT_FALSE(definitions[1].clip);
  EXPECT_EQ(definitions[0].offset, 0u);

  const auto references = help_book::PictureReferences(markup);
  ASSERT_EQ(references.size(), 3u);
  EXPECT_EQ(references[2].name, "c");
  EXPECT_EQ(markup.compare(references[0].offset, 8, "<pic_up_"), 0);

  // A "<" without a ">" after it stays in the prose, where the checks see it.
  EXPECT_NE(help_book::ProseOf(markup).find("1 < 2"), std::string::npos);
  EXPECT_EQ(help_book::AsShownText("a\nb\n"), "a b ");
}

// What translators get: the paragraphs exactly as written, and nothing
// that has no words in it.
TEST(HelpSegments, CutsTheHelpIntoParagraphsAtBlankLines) {
  struct Case {
    const char* name;
    const char* help;
    std::vector<std::string> segments;
  };
  const Case cases[] = {
      {"lines joined, nothing trimmed inside", "  a <b>b</b> \nc<br>\n\nd\n", {"  a <b>b</b> \nc<br>", "d"}},
      {"white space only is blank too", "a\n \t\n\r\n\nb", {"a", "b"}},
      {"no line feed at the end", "a", {"a"}},
      {"tags and digits only are no paragraph", "<add_clip_a_clp/a.clp>\n<b>7</b>\n\nx <br>", {"x <br>"}},
      {"a letter between tags is one", "<add_clip_a_clp/a.clp>\n<center>Hi", {"<add_clip_a_clp/a.clp>\n<center>Hi"}},
      {"brackets and digits only", "< 2 >\n\n<3", {}},
      {"letters beyond ASCII count", "\xC3\xA9", {"\xC3\xA9"}},
      {"nothing", "\n\n  \n", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> segments;
    for (const help_book::Chunk& chunk : help_book::HelpChunks(c.help)) {
      EXPECT_EQ(std::string(c.help).compare(chunk.offset, chunk.text.size(), chunk.text), 0) << c.name;
      if (chunk.translatable) segments.push_back(chunk.text);
    }
    EXPECT_EQ(segments, c.segments) << c.name;
  }
}

TEST(HelpSegments, ReplacesEachParagraphAndKeepsEverythingBetween) {
  const std::string help = "<add_clip_a_clp/a.clp>\n\n  \nOne\ntwo<br>\n\t\nThree\n";
  auto upper = [](const std::string& english) {
    std::string out;
    for (char c : english) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  };
  EXPECT_EQ(help_book::TranslateHelp(help, upper), "<add_clip_a_clp/a.clp>\n\n  \nONE\nTWO<BR>\n\t\nTHREE\n");
  // A paragraph without a translation comes back as it was.
  EXPECT_EQ(help_book::TranslateHelp(help, [](const std::string& english) { return english; }), help);
}

TEST(HelpSegments, TheTemplateHoldsEachTextOnceWithItsFiles) {
  const std::string help = "<add_clip_a_clp/a.clp>\n\nSay \"hi\" \\ there\nnext<br>\n\nLone\n\nLone\n";
  const std::string alt = "# a comment\na: Lone\nb: A button\nc:\n";
  EXPECT_EQ(help_book::AltTextSegments(alt), (std::vector<std::string>{"Lone", "A button"}));
  const std::string pot = help_book::HelpTemplate(help, "data/help.txt", alt, "data/doc/pictures.txt");
  EXPECT_NE(pot.find("\"Content-Type: text/plain; charset=UTF-8\\n\"\n"), std::string::npos);
  EXPECT_NE(pot.find("\n#. data/help.txt\nmsgid \"\"\n\"Say \\\"hi\\\" \\\\ there\\n\"\n\"next<br>\"\nmsgstr \"\"\n"),
            std::string::npos)
      << pot;
  EXPECT_NE(pot.find("\n#. data/help.txt\n#. data/doc/pictures.txt\nmsgid \"Lone\"\nmsgstr \"\"\n"), std::string::npos)
      << pot;
  EXPECT_NE(pot.find("\n#. data/doc/pictures.txt\nmsgid \"A button\"\n"), std::string::npos) << pot;
  EXPECT_EQ(pot.find("msgid \"Lone\"", pot.find("msgid \"Lone\"") + 1), std::string::npos) << "one entry a text";
  EXPECT_EQ(pot.find("add_clip"), std::string::npos);
}

TEST(HelpSegments, TagsComeInTheirOrderAsWritten) {
  EXPECT_EQ(help_book::TagsOf("<b>a</b> 1 > 0 <pic_center_x><BR>"),
            (std::vector<std::string>{"<b>", "</b>", "<pic_center_x>", "<BR>"}));
}

TEST(HelpManual, ALanguagesPageSharesThePicturesWithoutWords) {
  help_book::PageOptions options;
  options.language = "pt-BR";
  options.css = "../en/s.css";
  options.shared["a"] = "../en";
  options.alt["b"] = "B \xC3\xA9";
  const std::string page = help_book::ToHtml("<pic_center_a> <pic_center_b>", options);
  EXPECT_NE(page.find("<html lang=\"pt-BR\">"), std::string::npos);
  EXPECT_NE(page.find("href=\"../en/s.css\""), std::string::npos);
  EXPECT_NE(page.find("src=\"../en/a.png\" alt=\"\""), std::string::npos);
  EXPECT_NE(page.find("src=\"b.png\" alt=\"B \xC3\xA9\""), std::string::npos);
  // Headings keep their letters in their addresses.
  EXPECT_NE(Main("<b><font_size_18>Bl\xC3\xB6" "cke drehen</font_size></b><br>x")
                .find("<h2 id=\"bl\xC3\xB6" "cke-drehen\">"),
            std::string::npos);
}

}  // namespace
