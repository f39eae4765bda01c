#!/usr/bin/env bash
# The vernalia-help command line: wrong usage, files it cannot read, the
# manual with its pictures and dependency file, the template for
# translators and the help in a language of a catalogue made here, on a
# data folder made here (pictures that do not load become the red square,
# as in the game); then the pages and the manual of German from the
# build's data tree, which must differ from the English ones.
#   help_tool_test.sh PATH_TO_VERNALIA_HELP SCRATCH_DIR [DATA_TREE]
set -u
tool=$1
dir=$2
tree=${VERNALIA_TEST_DATA_DIR:-${3:-}}
source_data=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../data" && pwd)
accent=$'\xc3\xa9'
source "$(dirname "${BASH_SOURCE[0]}")/../tool_expect.sh"
rm -rf "$dir" && mkdir -p "$dir/data" && cd "$dir" || exit 1

printf '<add_clip_pic_clp/none.clp><b><font_size_18>Title</font_size></b><br>Some <pic_center_pic> text & more.<br>' >help.txt
printf 'pic: A picture\n' >alt.txt

expect 2 "" --
expect 2 "" -- pages data help.txt
expect 2 "" -- html data help.txt out --key QrotKemb
expect 2 "" -- pages data help.txt out --alt alt.txt
expect 2 "" -- print data help.txt out

expect 1 "" -- html data missing.txt out
grep -q "^vernalia-help: missing.txt: cannot read" stderr.txt || fail "missing source: $(cat stderr.txt)"
expect 1 "" -- html no-such-folder help.txt out
expect 1 "" -- html data help.txt out --alt missing-alt.txt
expect 1 "" -- pages data help.txt out --key QrotKemb
grep -q "damaged file or wrong key" stderr.txt || fail "plain text as enciphered: $(cat stderr.txt)"
# No help frame to measure the text area by.
expect 1 "" -- pages data help.txt out

expect 0 "" -- html data help.txt out --alt alt.txt --depfile out/manual.d
[ -s out/index.html ] || fail "html: no index.html"
grep -q '<img class="inline" src="pic.png" alt="A picture">' out/index.html || fail "html: picture not shown"
grep -q 'text &amp; more.' out/index.html || fail "html: text not escaped"
[ -s out/pic.png ] || fail "html: no pic.png"
grep -q "index.html:.*data/clp/none.clp" out/manual.d || fail "depfile: $(cat out/manual.d)"

# The template: each paragraph once, named by its file, the picture
# definitions left out.
printf '<add_clip_pic_clp/none.clp>\n\nA "first" one,\nover two lines.<br>\n \nSecond <pic_center_pic>.\n' >book.txt
expect 0 "" -- pot book.txt alt.txt book.pot
msgcat book.pot >/dev/null 2>&1 || fail "pot: not a catalogue: $(msgcat book.pot 2>&1 | head -3)"
[ "$(grep -c '^msgid ' book.pot)" = 4 ] || fail "pot: wanted the header and 3 entries: $(cat book.pot)"
grep -q '^"A \\"first\\" one,\\n"$' book.pot || fail "pot: first paragraph: $(cat book.pot)"
grep -B1 '^msgid "A picture"' book.pot | grep -q '^#\. alt.txt$' || fail "pot: the description's file"
grep -q 'add_clip' book.pot && fail "pot: the picture definitions are no text"
expect 2 "" -- pot book.txt alt.txt book.pot --language xx

# A catalogue of language xx in the data folder.
mkdir -p data/locale/xx/LC_MESSAGES
sed -e '/^msgid "Second/{n;s/^msgstr ""/msgstr "Zweite <pic_center_pic>."/}' \
      -e '/^msgid "A picture"/{n;s/^msgstr ""/msgstr "Ein Bild '"$accent"'"/}' book.pot >xx.po
msgfmt --check -o data/locale/xx/LC_MESSAGES/vernalia.mo xx.po || fail "catalogue xx: $(cat xx.po)"

expect 0 "" -- translate data book.txt xx/book.txt --language xx
printf '<add_clip_pic_clp/none.clp>\n\nA "first" one,\nover two lines.<br>\n \nZweite <pic_center_pic>.\n' >want.txt
cmp -s xx/book.txt want.txt || fail "translate: $(cat xx/book.txt)"
expect 0 "" -- translate data book.txt xx/book.hhh --language xx --encipher QrotKemb
cmp -s xx/book.hhh xx/book.txt && fail "translate --encipher: the file is plain"
expect 1 "" -- translate data book.txt xx/book.txt --language zz
grep -q "no catalogue" stderr.txt || fail "a language without a catalogue: $(cat stderr.txt)"
expect 2 "" -- translate data book.txt xx/book.txt
expect 2 "" -- html data book.txt xx --language 'x y'

# The manual of xx: its words, its lang, the English picture shared until
# xx has a clip of its own.
expect 0 "" -- html data book.txt xx/doc --language xx --alt alt.txt --css ../../out/vernalia.css --shared ../../out
grep -q '<html lang="xx">' xx/doc/index.html || fail "html xx: lang"
grep -q 'Zweite <img class="inline" src="../../out/pic.png" alt="Ein Bild '"$accent"'">' xx/doc/index.html ||
  fail "html xx: shared picture: $(grep -i zweite xx/doc/index.html)"
grep -q 'href="../../out/vernalia.css"' xx/doc/index.html || fail "html xx: style sheet"
[ -e xx/doc/pic.png ] && fail "html xx: a shared picture written again"
mkdir -p data/locale/xx/clp && printf 'not a clip' >data/locale/xx/clp/none.clp
expect 0 "" -- html data book.txt xx/doc --language xx --alt alt.txt --shared ../../out --depfile xx/manual.d
grep -q 'src="pic.png"' xx/doc/index.html || fail "html xx: its own picture"
[ -s xx/doc/pic.png ] || fail "html xx: its own picture not written"
grep -q "data/locale/xx/clp/none.clp" xx/manual.d || fail "depfile xx: $(cat xx/manual.d)"

# German from the build's data tree, page by page and as a manual.
if [ -n "$tree" ]; then
  "$tool" pages "$tree" "$tree/Vernalia.hhh" en-pages --key QrotKemb >en.json 2>stderr.txt || fail "pages: $(cat stderr.txt)"
  "$tool" pages "$tree" "$tree/Vernalia.hhh" de-pages --key QrotKemb --language de >de.json 2>stderr.txt ||
    fail "pages --language de: $(cat stderr.txt)"
  [ -s de-pages/page_01.png ] || fail "pages --language de: no first page"
  cmp -s en-pages/page_01.png de-pages/page_01.png && fail "pages --language de: the first page is the English one"
  expect 0 "" -- html "$tree" "$source_data/help.txt" de-doc --language de --alt "$source_data/doc/pictures.txt"
  grep -q '<html lang="de">' de-doc/index.html || fail "html --language de: lang"
  grep -q 'Willkommen' de-doc/index.html || fail "html --language de: not German"
else
  echo "no data tree: the German pages are not drawn"
fi

[ "$failures" = 0 ] || exit 1
echo "vernalia-help: all checks passed"
