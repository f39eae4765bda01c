// The high-score table: the order of records, the record lines it reads,
// and the table text it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/scores.h"

namespace store {
namespace {

// The best-first walk as "score date name code" strings.
std::vector<std::string> Walk(const TScoresTable& table) {
  std::vector<std::string> rows;
  // Best() is walked front to back and each record is flattened to one string, so a single
  // comparison checks order, score, date, name and code together. The raw code is printed last, so
  // an empty field shows up as nothing between two blanks.
  for (const auto& [score, rec] : table.Best()) {
    rows.push_back(std::to_string(score) + " " + rec.date + " " + rec.name + " " + rec.code);
  }
  return rows;
}

TEST(ScoresTable, BestFirstAndEqualScoresNewestFirst) {
  TScoresTable table;
  table.AddRow("01-01-24\tAnn\t0\t50");
  table.AddRow("02-01-24\tBob\t0\t70");
  table.AddRow("03-01-24\tCid\t0\t50");
  table.AddRow("04-01-24\tDee\t0\t-5");
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"70 02-01-24 Bob 0", "50 03-01-24 Cid 0",
                                                   "50 01-01-24 Ann 0", "-5 04-01-24 Dee 0"}));
}

// WriteRows puts the newest of equal scores first, while ReadRows adds line by line, so the last
// line read counts as the newest. A, B, C are therefore written as C, B, A and walk as A, B, C
// after reading. Only a second write and read gives the first order back.
TEST(ScoresTable, EqualScoresReverseAndRestoreOverTwoCycles) {
  TScoresTable table;
  table.AddRow("d\tA\t0\t5");
  table.AddRow("d\tB\t0\t5");
  table.AddRow("d\tC\t0\t5");
  const std::string first = table.WriteRows();
  EXPECT_EQ(first, "d\tC\t0\t5\nd\tB\t0\t5\nd\tA\t0\t5\n");

  TScoresTable once;
  once.ReadRows(first);
  EXPECT_EQ(Walk(once), (std::vector<std::string>{"5 d A 0", "5 d B 0", "5 d C 0"}));

  TScoresTable twice;
  twice.ReadRows(once.WriteRows());
  EXPECT_EQ(Walk(twice), Walk(table));
}

TEST(ScoresTable, TenPerNameAndCategoryAreWritten) {
  TScoresTable table;
  // Twelve rows from 10 to 120 for one name and category are two over the limit of ten. The rows
  // for Ann in category 2 and for Bob have counters of their own, so 10 + 1 + 1 = 12 rows reach
  // the text.
  for (int i = 1; i <= 12; ++i) table.AddRow("d\tAnn\t1\t" + std::to_string(i * 10));
  table.AddRow("d\tAnn\t2\t5");
  table.AddRow("d\tBob\t1\t7");
  const std::string text = table.WriteRows();

  TScoresTable read;
  read.ReadRows(text);
  EXPECT_EQ(read.Size(), 12u);
  std::vector<std::string> rows = Walk(read);
  EXPECT_EQ(rows.front(), "120 d Ann 1");
  EXPECT_EQ(rows[9], "30 d Ann 1");  // 10 and 20 were dropped
  EXPECT_EQ(rows[10], "7 d Bob 1");
  EXPECT_EQ(rows[11], "5 d Ann 2");
  EXPECT_EQ(table.Size(), 14u);  // all stay in memory
}

TEST(ScoresTable, WriteLimitCountsNameAndCodeRunTogether) {
  // "Al" in category "12" and "Al1" in category "2" share one counter.
  TScoresTable table;
  // Name and code joined give "Al12" for both loops, so the twelve rows meet one limit and ten are
  // written. Separate counters would let all twelve through, as neither group has more than six.
  for (int i = 0; i < 6; ++i) table.AddRow("d\tAl\t12\t" + std::to_string(100 + i));
  for (int i = 0; i < 6; ++i) table.AddRow("d\tAl1\t2\t" + std::to_string(i));
  TScoresTable read;
  read.ReadRows(table.WriteRows());
  EXPECT_EQ(read.Size(), 10u);
}

// Only the number of fields decides whether a line is a record: three fields, five fields and a
// blank line are dropped. A score that is no number reads as 0, and three tabs alone make a record
// of empty fields, which walks as "0" and three blanks. It comes before "word" because it was read
// later.
TEST(ScoresTable, MalformedLinesAreIgnored) {
  TScoresTable table;
  table.ReadRows(
      "d\tthree\tfields\n"
      "d\tfive\t0\t1\textra\n"
      "\n"
      "d\tgood\t0\t12\n"
      "d\tword\t0\tmany\n"
      "\t\t\t\n");
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"12 d good 0", "0   ", "0 d word 0"}));
}

TEST(ScoresTable, LastLineWithoutLineFeed) {
  TScoresTable table;
  // The end of the text closes a line just as a line feed does. The two-digit score shows that its
  // last digit is not lost.
  table.ReadRows("d\tA\t0\t1\nd\tB\t0\t23");
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"23 d B 0", "1 d A 0"}));
}

TEST(ScoresTable, CarriageReturnsChangeNothing) {
  TScoresTable unix, dos;
  unix.ReadRows("d\tA\t0\t1\nd\tB\t2\t23\n");
  dos.ReadRows("d\tA\t0\t1\r\nd\tB\t2\t23\r\n");
  EXPECT_EQ(Walk(dos), Walk(unix));
  EXPECT_EQ(dos.WriteRows(), unix.WriteRows());
}

// A carriage return in a middle field stays part of the code, so the tolerance for CRLF text must
// not become a filter that AddRow applies to every field.
TEST(ScoresTable, AddRowKeepsCarriageReturnInItsField) {
  TScoresTable table;
  table.AddRow("d\tA\t1\r\t9");
  EXPECT_EQ(table.Best().begin()->second.code, "1\r");
}

TEST(ScoresTable, RightAlignedScoreIsWrittenPlain) {
  TScoresTable table;
  table.AddRow("01-02-24\tAnn\t0\t    345");
  EXPECT_EQ(table.WriteRows(), "01-02-24\tAnn\t0\t345\n");
}

// The code is compared as whole text, not as a number or a prefix: both "1" rows go, while "10"
// and " 1" stay. The rest share one score and so walk newest first.
TEST(ScoresTable, RemoveCategoryMatchesWholeCode) {
  TScoresTable table;
  for (const char* code : {"0", "1", "2", "10", "1", " 1"}) {
    table.AddRow(std::string("d\tA\t") + code + "\t1");
  }
  table.RemoveCategory("1");
  std::vector<std::string> codes;
  for (const auto& [score, rec] : table.Best()) codes.push_back(rec.code);
  EXPECT_EQ(codes, (std::vector<std::string>{" 1", "10", "2", "0"}));
}

// ReadRows adds to the rows already there. A caller that wants just the rows of the text has to
// call ClearRows first.
TEST(ScoresTable, ClearRowsAndReadRowsAdds) {
  TScoresTable table;
  table.AddRow("d\tA\t0\t1");
  table.ReadRows("d\tB\t0\t2\n");
  EXPECT_EQ(table.Size(), 2u);
  table.ClearRows();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.WriteRows(), "");
}

// Two writers of one file, each starting from the same base table: what
// the other one changed since comes in, what this one changed stays.
TEST(ScoresTable, MergeChangesKeepsBothWritersChanges) {
  struct Case {
    const char* name;
    const char* base;
    const char* ours;    // this writer's table when it saves
    const char* theirs;  // the file the other writer saved meanwhile
    std::vector<std::string> want;
  } cases[] = {
      {"each_adds_one", "d\tOld\t0\t10\n", "d\tOld\t0\t10\nd\tUs\t0\t30\n",
       "d\tOld\t0\t10\nd\tThem\t0\t20\n", {"30 d Us 0", "20 d Them 0", "10 d Old 0"}},
      {"both_add_the_same_record", "", "d\tAnn\t0\t5\n", "d\tAnn\t0\t5\n",
       {"5 d Ann 0", "5 d Ann 0"}},
      {"they_cleared_a_category", "d\tOld\t0\t10\nd\tKeep\t1\t10\n",
       "d\tOld\t0\t10\nd\tKeep\t1\t10\nd\tUs\t0\t30\n", "USD\tNOBODY\t0\t0\nd\tKeep\t1\t10\n",
       {"30 d Us 0", "10 d Keep 1", "0 USD NOBODY 0"}},
      {"we_cleared_a_category", "d\tOld\t0\t10\n", "", "d\tOld\t0\t10\nd\tThem\t0\t20\n",
       {"20 d Them 0"}},
      {"a_removed_record_goes_once", "d\tTwin\t0\t7\nd\tTwin\t0\t7\n",
       "d\tTwin\t0\t7\nd\tTwin\t0\t7\n", "d\tTwin\t0\t7\n", {"7 d Twin 0"}},
      {"nothing_changed_there", "d\tOld\t0\t10\n", "d\tUs\t0\t30\nd\tOld\t0\t10\n",
       "d\tOld\t0\t10\n", {"30 d Us 0", "10 d Old 0"}},
      {"same_score_other_date_is_another_record", "a\tAnn\t0\t5\n", "a\tAnn\t0\t5\n",
       "b\tAnn\t0\t5\n", {"5 b Ann 0"}},
  };
  for (const Case& c : cases) {
    TScoresTable base, ours, theirs;
    base.ReadRows(c.base);
    ours.ReadRows(c.ours);
    theirs.ReadRows(c.theirs);
    // The step from base to theirs is applied to ours, counting equal records one by one. With two
    // Twins in base and one in theirs, one was removed, so ours goes from two to one. With no Ann
    // in base and one in theirs, one was added, so ours goes from one to two. A record that is in
    // both base and theirs is no change there, so its absence from ours stands.
    ours.MergeChanges(base, theirs);
    EXPECT_EQ(Walk(ours), c.want) << c.name;
  }
}

// The base is empty, so Them is an addition by the other writer. It is added after Us was, and the
// newest of equal scores walks first.
TEST(ScoresTable, MergedRecordsGoAfterOwnRecordsOfTheSameScore) {
  TScoresTable base, ours, theirs;
  ours.AddRow("d\tUs\t0\t50");
  theirs.AddRow("d\tThem\t0\t50");
  ours.MergeChanges(base, theirs);
  EXPECT_EQ(Walk(ours), (std::vector<std::string>{"50 d Them 0", "50 d Us 0"}))
      << "the merged record counts as the newer one";
}

// Names are bytes of the game's text (Windows-1252): accented letters, the
// euro sign and marks that are separators elsewhere (0x85 is a line break in
// Latin-1's C1 range, 0xA0 a no-break space) stay inside their field.
TEST(ScoresTable, AccentedNamesComeBackByteForByte) {
  // "Gon\xE7" and "alves" are separate literals because a hex escape takes in every hex digit that
  // follows, and the "a" would become part of it.
  const std::vector<std::string> names = {
      "J\xFCrgen \xD1o\xF1o \xC9lise", "Fran\xE7oise C\x9Cur", "Jo\xE3o Gon\xE7" "alves",
      "\x80 \x85 \xA0 \xFF", "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB"};
  TScoresTable table;
  for (size_t i = 0; i < names.size(); ++i) {
    // The scores fall from 100 by one per name, so the best-first walk meets the names in list
    // order. The loop at the end, which compares by index, depends on that.
    table.AddRow("1-2-2024\t" + names[i] + "\t0\t" + std::to_string(100 - static_cast<int>(i)));
  }
  TScoresTable again;
  again.ReadRows(table.WriteRows());
  EXPECT_EQ(Walk(again), Walk(table));
  ASSERT_EQ(again.Size(), names.size());
  size_t i = 0;
  for (const auto& [score, rec] : again.Best()) EXPECT_EQ(rec.name, names[i++]);
}

}  // namespace
}  // namespace store
