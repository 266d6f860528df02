// Scripts-and-paths files: the record pairs, the speed factors, the grammar's
// failures and the checks on numbers and counts that come from the file.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <string.h>

#include <string>

#include "gamedata.h"
#include "objects.h"

namespace {

// A script line with every column given: cancel, sprite, damage, hit_wait,
// attack, hitstop, react, loop, next, hit_next, loop_next, land_next, path,
// apath, pose, vdx, vdy, overlay, durability, sdx, sdy, spawn, 4 reserved,
// status, next_script, throw_damage, stun, voice.
const char* kLine =
    "16 7 12 5 STHC 4 3 2 1 -2 3 -4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 JPSI 19 20 21 22";

// The tests load into the program's global tables, so these are emptied before and after each
// test. In clear, freeapath has to come before the memset of p1apath, which would otherwise wipe
// the pointers to the blocks still to be freed.
class PathFile : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    freescript(p1script, SCRIPT_TABLE_SIZE);
    freeapath(p1apath, SCRIPT_TABLE_SIZE);
    freescript(vsc_script, VSC_SCRIPT_TABLE_SIZE);
    freeapath(vsc_apath, VSC_SCRIPT_TABLE_SIZE);
    memset(p1path, 0, sizeof p1path);
    memset(p1apath, 0, sizeof p1apath);
    memset(p1tl, 0, sizeof p1tl);
  }
  static int32_t load(const std::string& text) {
    return loadpath_mem(text.data(), text.size(), p1path, p1apath, p1script, p1tl);
  }
  // The count is written as given and need not match the number of lines, which lets tests declare
  // too many, too few or none.
  static std::string script(int n, int count, const std::string& lines) {
    return "#SCRIPT " + std::to_string(n) + "\n" + std::to_string(count) + "\n" + lines +
           "#SCRIPTEND\n";
  }
};

TEST_F(PathFile, ScriptLineFillsTheEvenRecordAndItsOddTwin) {
  // One line makes two records, so p1script_frames counts 2 where p1tl, which counts lines, has 1.
  ASSERT_EQ(0, load(script(3, 1, std::string(kLine) + "\n") + "#ALLPATHEND\n"));
  ASSERT_NE(nullptr, p1script[3]);
  EXPECT_EQ(2, p1script_frames[3]);
  EXPECT_EQ(1, p1tl[3]);
  const _SCRIPT& e = p1script[3][0];
  const _SCRIPT& o = p1script[3][1];
  // Jumps are given in lines and stored in records: line n becomes 2n in the even record and 2n +
  // 1 in the odd one, so -2 turns into -4 and -3, and a jump from either half lands on the same
  // half of its target. hit_wait 5 becomes 10 and 9, one less in the twin. Damage, throw damage,
  // voice and the attack bits stand in the even record only; the twin has 0, 0, -1 and plain NP
  // (0x1).
  struct { const char* name; int32_t even, odd, want_even, want_odd; } rows[] = {
      {"cancel_level", e.cancel_level, o.cancel_level, 16, 16},
      {"sprite", e.sprite, o.sprite, 7, 7},
      {"damage", e.damage, o.damage, 12, 0},
      {"hit_wait", e.hit_wait, o.hit_wait, 10, 9},
      {"attack", e.attack, o.attack, 0x82, 0x1},
      {"hitstop", e.hitstop, o.hitstop, 8, 8},
      {"react_level", e.react_level, o.react_level, 3, 3},
      {"loop_count", e.loop_count, o.loop_count, 2, 2},
      {"next", e.next, o.next, 2, 3},
      {"hit_next", e.hit_next, o.hit_next, -4, -3},
      {"loop_next", e.loop_next, o.loop_next, 6, 7},
      {"land_next", e.land_next, o.land_next, -8, -7},
      {"path_no", e.path_no, o.path_no, 5, 5},
      {"apath_no", e.apath_no, o.apath_no, 6, 6},
      {"victim_pose", e.victim_pose, o.victim_pose, 7, 7},
      {"victim_dx", e.victim_dx, o.victim_dx, 8, 8},
      {"victim_dy", e.victim_dy, o.victim_dy, 9, 9},
      {"overlay_sprite", e.overlay_sprite, o.overlay_sprite, 10, 10},
      {"spawn_durability", e.spawn_durability, o.spawn_durability, 11, 11},
      {"spawn_dx", e.spawn_dx, o.spawn_dx, 12, 12},
      {"spawn_dy", e.spawn_dy, o.spawn_dy, 13, 13},
      {"spawn_no", e.spawn_no, o.spawn_no, 14, 14},
      {"reserved1", e.reserved1, o.reserved1, 15, 15},
      {"reserved2", e.reserved2, o.reserved2, 16, 16},
      {"reserved3", e.reserved3, o.reserved3, 17, 17},
      {"reserved4", e.reserved4, o.reserved4, 18, 18},
      {"status", e.status, o.status, 0xC, 0xC},
      {"next_script", e.next_script, o.next_script, 19, 19},
      {"throw_damage", e.throw_damage, o.throw_damage, 20, 0},
      {"stun", e.stun, o.stun, 21, 21},
      {"voice", e.voice, o.voice, 22, -1},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.want_even, r.even) << r.name;
    EXPECT_EQ(r.want_odd, r.odd) << r.name;
  }
}

// Every column stored doubled (hit_wait, hitstop and the four jumps) takes the
// largest value whose double and twin fit an int, and refuses one more.
TEST_F(PathFile, EveryDoubledColumnIsCheckedAtItsLimit) {
  // column counts from 1 in the order of the script line, and twin is what the odd record adds to
  // the doubled value.
  struct { const char* name; int column; int32_t _SCRIPT::*field; int twin; } cols[] = {
      {"hit_wait", 4, &_SCRIPT::hit_wait, -1}, {"hitstop", 6, &_SCRIPT::hitstop, 0},
      {"next", 9, &_SCRIPT::next, 1},          {"hit_next", 10, &_SCRIPT::hit_next, 1},
      {"loop_next", 11, &_SCRIPT::loop_next, 1}, {"land_next", 12, &_SCRIPT::land_next, 1},
  };
  // Builds a line of 31 harmless values with one replaced, so a refusal can only come from the
  // column under test.
  auto line_with = [](int column, const std::string& v) {
    std::string cells[31] = {"0", "0", "0", "0", "NP", "0", "0", "0", "0", "0", "0", "0", "-1",
                             "-1", "-1", "0", "0", "0", "0", "0", "0", "-1", "0", "0", "0", "0",
                             "ST", "0", "0", "0", "-1"};
    cells[column - 1] = v;
    std::string s;
    for (const std::string& c : cells) s += c + " ";
    return s + "\n";
  };
  for (const auto& c : cols) {
    // 1073741823 doubled is 2147483646, and the twin's + 1 reaches exactly the highest int. One
    // more doubles to 2147483648, which does not fit. The limit is the same on the negative side
    // for every column: -1073741824 doubles to the lowest int, where only hit_wait's twin would
    // overflow, yet the jumps and hitstop refuse it too.
    for (int32_t v : {1073741823, -1073741823, 1073741824, -1073741824}) {
      clear();
      const bool fits = v != 1073741824 && v != -1073741824;
      // hit_wait's twin is 2v - 1: at -1073741823 that is the lowest int but one.
      const int r = load(script(8, 1, line_with(c.column, std::to_string(v))) + "#ALLPATHEND\n");
      EXPECT_EQ(fits ? 0 : -1, r) << c.name << " " << v;
      // A refused value has no stored result to compare, and the null check keeps a failed load
      // from crashing the test.
      if (!fits || !p1script[8]) continue;
      EXPECT_EQ(2 * v, p1script[8][0].*c.field) << c.name;
      EXPECT_EQ(2 * v + c.twin, p1script[8][1].*c.field) << c.name;
    }
  }
}

// A path section of several lines: each rewrites the same path, the last stands.
TEST_F(PathFile, SeveralLinesInAPathSectionLeaveTheLast) {
  ASSERT_EQ(0, load("#PATH 2\n1 14 -28\n0 7 7\n1 0 14\n#PATHEND\n#ALLPATHEND\n"));
  EXPECT_EQ(1, p1path[2].keep_vx);
  EXPECT_EQ(0.0f, p1path[2].vx);
  EXPECT_EQ(15.0f, p1path[2].vy);  // 14 * 1.5 / 1.4
  EXPECT_EQ(0.0f, p1path[3].vy);   // the next entry untouched
}

TEST_F(PathFile, SpeedsAreMultipliedThenDividedInSinglePrecision) {
  // The two kinds of path have different divisors: #PATH speeds are multiplied by 1.5 and divided
  // by 1.4, #APATH speeds by 1.5 and 1.2.
  ASSERT_EQ(0, load("#PATH 2\n1 14 -28\n#PATHEND\n"
                    "#APATH 4\n2 0\n12 8 1 0 0\n8 -8 0 0 0\n#APATHEND\n#ALLPATHEND\n"));
  EXPECT_EQ(1, p1path[2].keep_vx);
  EXPECT_EQ(15.0f, p1path[2].vx);
  EXPECT_EQ(-30.0f, p1path[2].vy);
  ASSERT_NE(nullptr, p1apath[4].steps);
  EXPECT_EQ(2, p1apath[4].count);
  // The comparison is exact, so the order and the precision of the two operations matter. 1.2f
  // lies slightly above 1.2, and 18 / 1.2f rounds to the float just below 15, while 12 / 1.2f in
  // the next line still rounds to 10.
  EXPECT_EQ(14.999999f, p1apath[4].steps[0].vx);  // 18 / 1.2f, not 12 * 1.25
  EXPECT_EQ(10.0f, p1apath[4].steps[0].vy);
  EXPECT_EQ(1, p1apath[4].steps[0].next);
  EXPECT_EQ(10.0f, p1apath[4].steps[1].vx);
  EXPECT_EQ(-10.0f, p1apath[4].steps[1].vy);
  // the second half of the array is room, zero-filled
  EXPECT_EQ(0.0f, p1apath[4].steps[3].vx);
  EXPECT_EQ(0, p1apath[4].steps[3].next);
}

TEST_F(PathFile, ShortAndLongSectionsAndUntouchedEntries) {
  std::string two = std::string(kLine) + "\n" + kLine + "\n";
  std::string four = two + two;
  // Line four has sprite 99: it rewrites the last pair.
  std::string four_last = two + kLine + "\n" +
      "0 99 0 0 NP 0 0 0 0 0 0 0 -1 -1 -1 0 0 0 0 0 0 -1 0 0 0 0 ST 0 0 0 -1 trailing text\n";
  // The declared count, not the lines present, sets the size of the block: 3 lines give 6 records
  // in both scripts. Script 1 leaves its last pair unfilled; script 2 has a line too many, which
  // must not be written past the block.
  ASSERT_EQ(0, load(script(1, 3, two) + script(2, 3, four_last) + "#ALLPATHEND\n"));
  EXPECT_EQ(6, p1script_frames[1]);
  EXPECT_EQ(7, p1script[1][2].sprite);
  EXPECT_EQ(0, p1script[1][4].sprite);  // records 4 and 5 unfilled
  // A filled odd record would have voice -1, so the 0 shows that the pair was not written at all.
  EXPECT_EQ(0, p1script[1][5].voice);
  EXPECT_EQ(99, p1script[2][4].sprite);
  EXPECT_EQ(-1, p1script[2][5].voice);

  // Only the end word, and an empty section: nothing changes.
  _SCRIPT* before = p1script[2];
  EXPECT_EQ(0, load("#ALLPATHEND\n"));
  EXPECT_EQ(0, load("#SCRIPT 2\n#SCRIPTEND\n#APATH 2\n#APATHEND\n#ALLPATHEND\n"));
  // The same pointer means that an empty section neither frees nor replaces the block. Allocation
  // has to wait until the count has been read.
  EXPECT_EQ(before, p1script[2]);
  EXPECT_EQ(99, p1script[2][4].sprite);
  EXPECT_EQ(nullptr, p1apath[2].steps);
}

TEST_F(PathFile, GrammarFailuresKeepEarlierSections) {
  // A whole path and a whole script stand ahead of every bad tail. Their values afterwards show
  // that a failure stops the load without undoing finished sections.
  const std::string good = "#PATH 0\n0 1.4 0\n#PATHEND\n" + script(0, 1, std::string(kLine) + "\n");
  struct { const char* name; std::string tail; } cases[] = {
      {"blank-only line in a section", "#SCRIPT 5\n1\n   \n#SCRIPTEND\n#ALLPATHEND\n"},
      {"keyword with a trailing blank", "#SCRIPT 5\n1\n#SCRIPTEND \n#ALLPATHEND\n"},
      {"missing end word", "#PATH 6\n0 1 1\n#PATHEND\n"},
      {"nested keyword", "#PATH 6\n#SCRIPT 5\n#PATHEND\n#ALLPATHEND\n"},
      {"stray line in a stepped path", "#APATH 6\n1 0\n1 1 0 0 0\nfoo\n#APATHEND\n#ALLPATHEND\n"},
      {"script line short of values", "#SCRIPT 5\n1\n1 2 3 4 NP 5\n#SCRIPTEND\n#ALLPATHEND\n"},
      {"header without its keep flag", "#APATH 6\n3\n#APATHEND\n#ALLPATHEND\n"},
  };
  for (const auto& c : cases) {
    clear();
    EXPECT_EQ(-1, load(good + c.tail)) << c.name;
    // 1.4 * 1.5 / 1.4, the speed from the good part.
    EXPECT_EQ(1.5f, p1path[0].vx) << c.name;
    ASSERT_NE(nullptr, p1script[0]) << c.name;
    EXPECT_EQ(7, p1script[0][0].sprite) << c.name;
  }
}

TEST_F(PathFile, NumbersAndCountsFromTheFileAreChecked) {
  // Each file would put something outside a table or overflow a value.
  struct { const char* name; const char* text; } cases[] = {
      {"script number past the table", "#SCRIPT 255\n1\n"},
      {"negative script number", "#SCRIPT -1\n1\n"},
      {"script number beyond int", "#SCRIPT 4294967305\n1\n"},
      {"path number past the table", "#PATH 255\n0 1 1\n"},
      {"stepped path number past the table", "#APATH 300\n1 0\n"},
      {"count 0", "#SCRIPT 9\n0\n"},
      {"negative count", "#SCRIPT 9\n-3\n"},
      {"count whose doubling overflows", "#SCRIPT 9\n1073741824\n"},
      {"step count 0", "#APATH 9\n0 0\n"},
      {"negative step count", "#APATH 9\n-2 1\n"},
      {"huge step count", "#APATH 9\n2147483647 0\n"},
      {"number beyond int", "#SCRIPT 9\n99999999999\n"},
      {"jump whose doubling overflows",
       "#SCRIPT 8\n1\n0 0 0 0 NP 0 0 0 1073741824 0 0 0 -1 -1 -1 0 0 0 0 0 0 -1 0 0 0 0 NP 0 0 0 -1\n"},
      {"negative hit_wait whose twin overflows",
       "#SCRIPT 8\n1\n0 0 0 -1073741824 NP 0 0 0 0 0 0 0 -1 -1 -1 0 0 0 0 0 0 -1 0 0 0 0 NP 0 0 0 -1\n"},
  };
  for (const auto& c : cases) {
    clear();
    // Entry 9 gets known contents first, because most of the cases name it. A loader that freed or
    // resized the entry before checking the count would lose the 42, the 2 records or the line
    // count 5.
    ASSERT_NE(nullptr, script_alloc(p1script, 9, 1));
    p1script[9][0].sprite = 42;
    p1tl[9] = 5;
    // The end words complete the file, so a failure comes from the number and not from a missing
    // ending.
    std::string text = std::string(c.text) + "#SCRIPTEND\n#ALLPATHEND\n";
    EXPECT_EQ(-1, load(text)) << c.name;
    EXPECT_EQ(42, p1script[9][0].sprite) << c.name;
    EXPECT_EQ(2, p1script_frames[9]) << c.name;
    EXPECT_EQ(5, p1tl[9]) << c.name;
    EXPECT_EQ(nullptr, p1apath[9].steps) << c.name;
    // A refused script line leaves its new block as allocated: zero.
    if (p1script[8]) {
      EXPECT_EQ(0, p1script[8][0].next) << c.name;
    }
  }
  // The story-scene set has one entry more; tables that are none of ours are refused.
  const std::string scene = "#SCRIPT 255\n1\n#SCRIPTEND\n#ALLPATHEND\n";
  // Number 255, refused for the player's tables above, is valid here, so the limit must follow
  // from the table passed in.
  EXPECT_EQ(0, loadpath_mem(scene.data(), scene.size(), vsc_path, vsc_apath, vsc_script, vsc_tl));
  EXPECT_EQ(2, vsc_script_frames[255]);
  _SCRIPT* mine[255] = {};
  // The text is just the end word, which loads without error into a known set, so the -1 is caused
  // by the unknown script table alone. A null line-count table is no reason to refuse: the test
  // that reads from disk passes one and succeeds.
  EXPECT_EQ(-1, loadpath_mem("#ALLPATHEND\n", 12, p1path, p1apath, mine, nullptr));
}

// A short file may not ask for gigabytes: all scripts of one file share one
// budget of lines, all stepped paths one budget of steps.
TEST_F(PathFile, OneFileAsksForABoundedTotalOfLinesAndSteps) {
  // The budget is charged with the declared counts, as these sections contain no lines at all.
  // PATH_FILE_LINES_MAX / 4 + 1 lines would be accepted in one script; the fourth such script
  // takes the sum past the limit.
  struct { const char* name; int32_t each, sections; bool ok; } scripts[] = {
      {"the whole budget in one script", PATH_FILE_LINES_MAX, 1, true},
      {"the whole budget in four scripts", PATH_FILE_LINES_MAX / 4, 4, true},
      {"one line past it over four scripts", PATH_FILE_LINES_MAX / 4 + 1, 4, false},
      {"the biggest script in every entry", SCRIPT_LINES_MAX, 255, false},
  };
  for (const auto& c : scripts) {
    clear();
    std::string text;
    for (int n = 0; n < c.sections; n++) text += script(n, c.each, "");
    text += "#ALLPATHEND\n";
    EXPECT_EQ(c.ok ? 0 : -1, load(text)) << c.name;
    int64_t records = 0;
    for (int n = 0; n < SCRIPT_TABLE_SIZE; n++) records += p1script_frames[n];
    // Each line takes two records, hence the factor 2. The sum must hold after a refused file too,
    // so the section that goes past the budget may not be allocated first and rejected afterwards.
    EXPECT_LE(records, 2 * (int64_t)PATH_FILE_LINES_MAX) << c.name;
    // What came before the section that went past stays.
    if (!c.ok) {
      EXPECT_EQ(2 * c.each, p1script_frames[0]) << c.name;
    }
  }
  // Steps have a budget of their own, tested in the same way: the headers declare counts and no
  // step lines follow.
  struct { const char* name; int32_t each, sections; bool ok; } apaths[] = {
      {"the whole budget in two paths", PATH_FILE_STEPS_MAX / 2, 2, true},
      {"one step past it", PATH_FILE_STEPS_MAX / 2 + 1, 2, false},
      {"the biggest path in every entry", APATH_STEPS_MAX, 255, false},
  };
  for (const auto& c : apaths) {
    clear();
    std::string text;
    for (int n = 0; n < c.sections; n++)
      text += "#APATH " + std::to_string(n) + "\n" + std::to_string(c.each) + " 0\n#APATHEND\n";
    text += "#ALLPATHEND\n";
    EXPECT_EQ(c.ok ? 0 : -1, load(text)) << c.name;
    int64_t steps = 0;
    // Counts only entries that own a block, so a count without steps would not add to the total.
    for (int n = 0; n < SCRIPT_TABLE_SIZE; n++) steps += p1apath[n].steps ? p1apath[n].count : 0;
    EXPECT_LE(steps, (int64_t)PATH_FILE_STEPS_MAX) << c.name;
  }
}

TEST_F(PathFile, CrlfReadsAsLf) {
  std::string lf = "; comment\n#PATH 1\n1 14 -28\n#PATHEND\n\n#APATH 1\n1 1\n12 8 1 2 3\n"
                   "#APATHEND\n" + script(1, 2, std::string(kLine) + "\n" + kLine + "\n") +
                   "#ALLPATHEND\n";
  std::string crlf;
  // Turns each newline into a carriage return and newline, which also puts a carriage return on
  // the empty line and after the keywords, where text left at the end of the line would be an
  // error.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_EQ(0, load(lf));
  // Copies have to be taken before clear, which frees the step and script blocks that the table
  // entries point to.
  _PATH path = p1path[1];
  _APATHSTEP step = p1apath[1].steps[0];
  // Two lines, so four records.
  _SCRIPT recs[4];
  memcpy(recs, p1script[1], sizeof recs);
  clear();
  ASSERT_EQ(0, load(crlf));
  EXPECT_EQ(0, memcmp(&path, &p1path[1], sizeof path));
  EXPECT_EQ(0, memcmp(&step, &p1apath[1].steps[0], sizeof step));
  EXPECT_EQ(0, memcmp(recs, p1script[1], sizeof recs));
}

TEST_F(PathFile, ReadsFromDiskAndFailsOnAMissingFile) {
  // mkdtemp replaces the X letters in place, so the name has to be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/tv_pathXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  std::string name = std::string(dir) + "/path.txt";
  FILE* f = fopen(name.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fputs("#PATH 3\n0 -14 0\n#PATHEND\n#ALLPATHEND\n", f);
  fclose(f);
  // The line-count table is optional here; null is passed and the load still succeeds.
  EXPECT_EQ(0, loadpath(name.c_str(), p1path, p1apath, p1script, nullptr));
  EXPECT_EQ(-15.0f, p1path[3].vx);
  // The directory was created by this test, so the name is sure not to exist in it.
  EXPECT_EQ(-1, loadpath((std::string(dir) + "/none.txt").c_str(), p1path, p1apath, p1script,
                         nullptr));
  // The file goes first, since rmdir removes only an empty directory.
  remove(name.c_str());
  rmdir(dir);
}

}  // namespace
