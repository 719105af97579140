/*
 * Checks the player's records for each stage: how a stage is identified and named, how new results
 * are merged in, and how the text file is read and written. StageKey makes the key under which a
 * stage's records are stored, so changed stage files start new records. Record and Join keep the
 * best of each value separately, with the recording tied to the time. ParseProgress gives warnings
 * for bad lines and keeps what it can, and repeated headings of a stage are joined by the same
 * rules.
 */
#include <gtest/gtest.h>

#include <string>

#include "zandolin/formats/Progress.h"

namespace zandolin::formats {
namespace {

// Both have the form StageKey produces, 16 lower-case hex digits, which a heading must have to be
// accepted.
constexpr const char* kKeyA = "0123456789abcdef";
constexpr const char* kKeyB = "fedcba9876543210";

// A cleared stage's records. Fewer frames, more life and fewer hits are better, so the comparisons
// do not all run the same way.
StageProgress Cleared(int32_t frames, int32_t life, int32_t hits, std::string recording = {}) {
  return StageProgress{true, frames, life, hits, std::move(recording)};
}

TEST(StageKey, ChangesWithEitherFileAndWithBytesMovedBetweenThem) {
  const std::string key = StageKey("map", "enemy");
  EXPECT_EQ(key.size(), 16U);
  EXPECT_EQ(key, StageKey("map", "enemy"));
  EXPECT_NE(key, StageKey("map ", "enemy"));
  EXPECT_NE(key, StageKey("map", "enemy\n"));
  // Both pairs join to "abc", so the key must also depend on where the first file ends.
  EXPECT_NE(StageKey("ab", "c"), StageKey("a", "bc"));
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(StageName, TakesTheMapFilesFirstLine) {
  struct Case {
    const char* Text;
    const char* Name;
  };
  // The name is cut at " -- ", and a "Stage N" in front is dropped with its colon. "Stage 12"
  // alone stays whole, since nothing would be left, and "Stagecoach Road" only begins with the
  // same letters.
  const Case cases[] = {
      {"Stage 1 Green Meadow -- next line: gravity x100\n40\n", "Green Meadow"},
      {"Stage 3: Blue Lagoon\r\n40\r\n", "Blue Lagoon"},
      {"\xEF\xBB\xBFStage 12 Ice Cave -- gravity\n", "Ice Cave"},
      {"Castle -- gravity\n", "Castle"},
      {"Stage 12\n", "Stage 12"},
      {"Stagecoach Road\n", "Stagecoach Road"},
      {"  Windy Hill  \n", "Windy Hill"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StageName(c.Text), c.Name) << c.Text;
  }
}

// The values given are frames, life, hits and recording. Record's answer is about the time alone:
// true for a new best, false even when life or hits improve.
TEST(ProgressRecord, KeepsEachBestOnItsOwn) {
  Progress p;
  EXPECT_TRUE(p.Record(kKeyA, {1000, 300, 4, "first.replay"}));
  // Slower, but with more life and fewer hits: those records improve, the
  // time and its recording stay.
  EXPECT_FALSE(p.Record(kKeyA, {1200, 650, 0, "second.replay"}));
  EXPECT_EQ(p.Stages[kKeyA], Cleared(1000, 650, 0, "first.replay"));
  // Faster with less life: the time and its recording change, life stays.
  EXPECT_TRUE(p.Record(kKeyA, {900, 100, 7, "third.replay"}));
  EXPECT_EQ(p.Stages[kKeyA], Cleared(900, 650, 0, "third.replay"));
  // An equal time is no new best.
  EXPECT_FALSE(p.Record(kKeyA, {900, 100, 7, "fourth.replay"}));
  EXPECT_EQ(p.Stages[kKeyA].Recording, "third.replay");
}

TEST(ProgressRecord, TheFirstClearSetsEveryRecordEvenWithNoLifeLeft) {
  Progress p;
  // An uncleared stage holds zeros. Compared with those, 9 hits would not be fewer and the record
  // would stay 0, so the first clear has to be copied whole.
  EXPECT_TRUE(p.Record(kKeyA, {500, 0, 9, ""}));
  EXPECT_EQ(p.Stages[kKeyA], Cleared(500, 0, 9));
  // A recording name that is a path is never kept: the game opens it later.
  Progress q;
  // The clear still counts and Record answers true; only the name is dropped.
  EXPECT_TRUE(q.Record(kKeyA, {500, 10, 0, "../../etc/passwd"}));
  EXPECT_EQ(q.Stages[kKeyA].Recording, "");
}

TEST(ProgressJoin, TakesTheBetterOfEachRecord) {
  Progress ours;
  ours.Stages[kKeyA] = Cleared(1000, 300, 2, "ours.replay");
  Progress theirs;
  theirs.Stages[kKeyA] = Cleared(900, 200, 5, "theirs.replay");
  theirs.Stages[kKeyB] = Cleared(50, 1, 1);
  ours.Join(theirs);
  // 900 beats 1000 and brings its recording along, while our 300 life and 2 hits beat 200 and 5.
  EXPECT_EQ(ours.Stages[kKeyA], Cleared(900, 300, 2, "theirs.replay"));
  EXPECT_EQ(ours.Stages[kKeyB], Cleared(50, 1, 1));
  // The third key has no entry and does not count as cleared.
  EXPECT_EQ(ours.ClearedCount({kKeyA, kKeyB, "0000000000000000"}), 2);

  // A stage never cleared on one side takes the other's records whole, not
  // its own zeros as the fewest hits.
  Progress fresh;
  fresh.Stages[kKeyA] = StageProgress{};
  fresh.Join(theirs);
  EXPECT_EQ(fresh.Stages[kKeyA], theirs.Stages[kKeyA]);
}

TEST(ProgressText, RoundTrips) {
  Progress p;
  p.Stages[kKeyA] = Cleared(1520, 612, 0, "zandolin-2026-12-17-101500.replay");
  // A stage with an entry but no clear must come through the text as well.
  p.Stages[kKeyB] = StageProgress{};
  const ProgressText read = ParseProgress(FormatProgress(p));
  EXPECT_TRUE(read.Warnings.empty());
  EXPECT_FALSE(read.Newer);
  EXPECT_EQ(read.Values, p);
}

TEST(ProgressText, ReadsWhatAPlayerMightWrite) {
  // Mixes CRLF, a lone CR and LF, both comment signs, loose spaces, and a last line without an
  // end. The second stage has a life record but no "cleared" line, which is accepted.
  const std::string text =
      "\xEF\xBB\xBF# kept by hand\r\n"
      "version = 1\r"
      "[stage 0123456789abcdef]\r\n"
      "  cleared = yes  \n"
      "best-frames=77\n"
      "; another comment\n"
      "[ stage   fedcba9876543210 ]\n"
      "best-life = 5";
  const ProgressText read = ParseProgress(text);
  EXPECT_TRUE(read.Warnings.empty()) << read.Warnings.front().Reason;
  // Records the text does not mention keep their zeros.
  EXPECT_EQ(read.Values.Stages.at(kKeyA), (StageProgress{true, 77, 0, 0, ""}));
  EXPECT_EQ(read.Values.Stages.at(kKeyB).BestLife, 5);
}

TEST(ProgressText, BadLinesAreNamedAndSkippedAndTheRestKept) {
  struct Case {
    const char* Line;
    const char* Reason;  // a part of the message
  };
  const Case cases[] = {
      {"best-frames = -4", "not a value for best-frames"},
      {"best-frames = 99999999999", "not a value for best-frames"},
      {"best-frames = 12abc", "not a value for best-frames"},
      {"cleared = maybe", "not a value for cleared"},
      {"recording = ../secret.replay", "not a value for recording"},
      {"recording = .hidden", "not a value for recording"},
      {"speed = 3", "unknown record \"speed\""},
      {"just words", "not a record"},
      {"best-life = 1", "already given on line 3"},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string("version = 1\n[stage ") + kKeyA + "]\nbest-life = 9\n" + c.Line + "\nfewest-hits = 3\n";
    const ProgressText read = ParseProgress(text);
    ASSERT_EQ(read.Warnings.size(), 1U) << c.Line;
    EXPECT_EQ(read.Warnings[0].Line, 4) << c.Line;
    EXPECT_NE(read.Warnings[0].Reason.find(c.Reason), std::string::npos) << read.Warnings[0].Reason;
    const StageProgress& s = read.Values.Stages.at(kKeyA);
    EXPECT_EQ(s.BestLife, 9) << c.Line;
    EXPECT_EQ(s.FewestHits, 3) << c.Line;
  }
}

// The headings are too short, in capitals, of another kind, unclosed or empty. The two records
// below are dropped without warnings of their own, until the next good heading, so there is one
// warning and one stage.
TEST(ProgressText, RecordsUnderABadHeadingBelongToNoStage) {
  for (const char* heading : {"[stage 0123]", "[stage 0123456789ABCDEF]", "[level 0123456789abcdef]",
                              "[stage 0123456789abcdef", "[]"}) {
    const std::string text =
        std::string(heading) + "\ncleared = yes\nbest-frames = 5\n[stage " + kKeyB + "]\ncleared = yes\n";
    const ProgressText read = ParseProgress(text);
    ASSERT_EQ(read.Warnings.size(), 1U) << heading;
    EXPECT_EQ(read.Warnings[0].Line, 1);
    ASSERT_EQ(read.Values.Stages.size(), 1U) << heading;
    EXPECT_TRUE(read.Values.Stages.at(kKeyB).Cleared);
  }
}

TEST(ProgressText, ASecondRecordOfAStageJoinsTheFirst) {
  // Two games that wrote at once, or two files put together by hand.
  const std::string text = std::string("[stage ") + kKeyA +
                           "]\ncleared = yes\nbest-frames = 900\nbest-life = 10\nfewest-hits = 4\n"
                           "recording = slow.replay\n[stage " +
                           kKeyA +
                           "]\ncleared = yes\nbest-frames = 800\nbest-life = 5\nfewest-hits = 6\n"
                           "recording = fast.replay\n";
  const ProgressText read = ParseProgress(text);
  EXPECT_TRUE(read.Warnings.empty());
  // The smaller time, 800, wins with its recording; life 10 and hits 4 come from the first block.
  // The repeated names bring no "already given" warning, as that applies within one heading.
  EXPECT_EQ(read.Values.Stages.at(kKeyA), Cleared(800, 10, 4, "fast.replay"));
}

// Newer lets a caller tell a file from a later format apart from one that is merely empty.
// Versions that are 0, not a number or given twice bring one warning each and do not set the flag.
TEST(ProgressText, ANewerVersionIsTakenAsNothingAndSaidSo) {
  const std::string text = std::string("version = 2\n[stage ") + kKeyA + "]\ncleared = yes\n";
  const ProgressText read = ParseProgress(text);
  EXPECT_TRUE(read.Newer);
  EXPECT_TRUE(read.Values.Stages.empty());
  ASSERT_EQ(read.Warnings.size(), 1U);
  EXPECT_NE(read.Warnings[0].Reason.find("newer version"), std::string::npos);

  for (const char* bad : {"version = 0", "version = one", "version = 1\nversion = 1"}) {
    const ProgressText odd = ParseProgress(bad);
    EXPECT_FALSE(odd.Newer) << bad;
    EXPECT_EQ(odd.Warnings.size(), 1U) << bad;
  }
}

TEST(ProgressText, JunkGivesWarningsNeverAStage) {
  // The length, 22, is passed because the text begins with a zero byte, which would otherwise end
  // it at once.
  const std::string junk("\x00\x01[stage \xff]\n=\n\x7f=\x80\n[[[\n", 22);
  const ProgressText read = ParseProgress(junk);
  EXPECT_TRUE(read.Values.Stages.empty());
  EXPECT_FALSE(read.Warnings.empty());
  for (const ProgressWarning& w : read.Warnings) {
    // Reasons quote the input, so a zero byte copied into one could cut the message short where it
    // is printed.
    EXPECT_EQ(w.Reason.find('\0'), std::string::npos);
  }
}

}  // namespace
}  // namespace zandolin::formats
