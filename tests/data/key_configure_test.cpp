// Command lists and configure files: where each value goes, what is dropped,
// and how the loaders fail.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "gamedata.h"

namespace {

// 41 values: dx, dy, level, level_eq, script, status word, cost, two dropped
// values, then four words per step (min, max, key, mask); step 2 ends.
std::string command(int script_no, const char* status = "STSI", bool ends = true) {
  std::string s = "12.5 -3 40 -1 " + std::to_string(script_no) + " " + status + " 50 777 888";
  for (int st = 0; st < 8; st++) {
    // 65535 in the key column is the end marker. With ends set to false none of the eight steps
    // has one, which the loader refuses.
    int key = st == 2 && ends ? 65535 : 0x10 * (st + 1);
    s += " " + std::to_string(st) + " " + std::to_string(10 + st) + " " + std::to_string(key) +
         " " + std::to_string(0xF0 + st);
  }
  return s + "\n";
}

// Filling the table with 0x5A bytes before a load tells three states apart afterwards: an entry
// holding a command, an entry the loader emptied (need_status -1) and an entry it did not touch
// (0x5A5A5A5A).
class KeyFile : public ::testing::Test {
 protected:
  void SetUp() override { memset(table, 0x5A, sizeof table); }
  int32_t load(const std::string& text) {
    return loadcontrol_mem(text.data(), text.size(), table, CONT_IN_USE);
  }
  _CONT table[CONT_TABLE_SIZE];
};

TEST_F(KeyFile, CommandLineMapsItsValues) {
  // The comment line and the empty line between the commands are skipped and take no entry, so the
  // second command lands in table[1].
  ASSERT_EQ(0, load("#CONTROL\n; a comment\n" + command(7) + "\n" + command(8, "XXYY") +
                    "#ALLCONTROLEND\n"));
  const _CONT& c = table[0];
  EXPECT_EQ(12.5f, c.max_dx);
  EXPECT_EQ(-3.0f, c.max_dy);
  EXPECT_EQ(40, c.level);
  EXPECT_EQ(-1, c.level_eq);
  EXPECT_EQ(7, c.script_no);
  EXPECT_EQ(0x6, c.need_status);
  EXPECT_EQ(50.0f, c.cost);
  EXPECT_EQ(0, c.step);
  EXPECT_EQ(0, c.timer);
  // The steps after the end marker in step 2 are stored like the others; the marker does not cut
  // the copying short.
  for (int s = 0; s < 8; s++) {
    EXPECT_EQ(s, c.min_wait[s]);
    EXPECT_EQ(10 + s, c.max_wait[s]);
    EXPECT_EQ(s == 2 ? 65535 : 0x10 * (s + 1), c.key_value[s]);
    EXPECT_EQ(0xF0 + s, c.key_mask[s]);
  }
  // 0 is a real command without a status condition, while -1 marks an empty entry, so the two must
  // not be mixed up.
  EXPECT_EQ(0, table[1].need_status);  // unknown pairs only: no bits required
  EXPECT_EQ(-1, table[2].need_status);
  EXPECT_EQ(-1, table[254].need_status);
  EXPECT_EQ(0x5A5A5A5A, table[255].need_status);  // the entry past those in use is never emptied
}

TEST_F(KeyFile, FailuresKeepTheCommandsBefore) {
  std::string forty = command(9);
  // The erase also takes the line's newline, which is why one is added again below.
  forty.erase(forty.rfind(' '));  // drop the last value
  forty += "\n";
  std::string big = command(5);
  // The blanks around 40 make the search hit the level column, the first place where that text
  // occurs.
  big.replace(big.find(" 40 "), 4, " 99999999999 ");
  struct { const char* name; std::string text; } cases[] = {
      {"40 values", "#CONTROL\n" + command(3) + forty + "#ALLCONTROLEND\n"},
      {"a second #CONTROL", "#CONTROL\n" + command(3) + "#CONTROL\n#ALLCONTROLEND\n"},
      {"a line of blanks", "#CONTROL\n" + command(3) + "  \n#ALLCONTROLEND\n"},
      {"no end marker in the eight steps",
       "#CONTROL\n" + command(3) + command(4, "ST", false) + "#ALLCONTROLEND\n"},
      {"value beyond int", "#CONTROL\n" + command(3) + big + "#ALLCONTROLEND\n"},
      {"no end word", "#CONTROL\n" + command(3)},
  };
  for (const auto& c : cases) {
    // Refills the table by hand, since the fixture does it only once per test and the command left
    // by one case would satisfy the checks of the next.
    SetUp();
    EXPECT_EQ(-1, load(c.text)) << c.name;
    EXPECT_EQ(3, table[0].script_no) << c.name;
    // A refused command leaves its entry empty, not half filled.
    EXPECT_EQ(-1, table[1].need_status) << c.name;
  }
}

TEST_F(KeyFile, A256thCommandIsRefusedAndAMissingFileEmptiesTheList) {
  std::string text = "#CONTROL\n";
  // Script numbers repeat after 200, so the last usable entry, 254, must hold 254 - 200 = 54. The
  // command with i = 255 finds no room: the load fails, but the 255 before it stay.
  for (int i = 0; i < 256; i++) text += command(i % 200);
  EXPECT_EQ(-1, load(text + "#ALLCONTROLEND\n"));
  EXPECT_EQ(54, table[254].script_no);
  EXPECT_EQ(0x5A5A5A5A, table[255].need_status);

  // The table is still full from the load above, so the -1 values below prove that the list is
  // emptied even when the file cannot be opened.
  EXPECT_EQ(-1, loadcontrol("/nonexistent/key.txt", table, CONT_IN_USE));
  EXPECT_EQ(-1, table[0].need_status);
  EXPECT_EQ(-1, table[254].need_status);
  EXPECT_EQ(0, load("#CONTROL\n#ALLCONTROLEND\n"));
}

class ConfigureFile : public ::testing::Test {
 protected:
  void SetUp() override { memset(&cfg, 0, sizeof cfg); }
  int32_t load(const std::string& text) {
    return loadconfigure_mem(text.data(), text.size(), &cfg);
  }
  // Ten numbers counting up from base, so a cell's expected value is base plus its column.
  static std::string row(int base) {
    std::string s;
    for (int i = 0; i < 10; i++) s += std::to_string(base + i) + " ";
    return s + "\n";
  }
  _CONFIGURE cfg;
};

TEST_F(ConfigureFile, SectionsFillTheirTables) {
  // The text mixes in input that must be passed over: an end word with no open section, lines
  // after a table's last row, even malformed ones, and words after the tenth parameter.
  std::string path_rows;
  for (int r = 0; r < 10; r++) path_rows += row(r * 10);
  std::string text = "#PATHTABLEEND\n#PATHTABLE\n" + path_rows + "malformed eleventh\n" +
                     row(999) + "#PATHTABLEEND\n" +
                     "#DAMAGETABLE\n" + row(1) + row(11) + row(21) + row(31) + "not read\n" +
                     "#DAMAGETABLEEND\n" +
                     "#CUTINTABLE\n" + row(100) + row(200) + "#CUTINTABLEEND\n" +
                     "#PARAMETERS\n128 100.5 25 1 2 3 4 5 6 7 extra\n#PARAMETERSEND\n" +
                     "#DAMAGETABLE\n" + row(500) + "#DAMAGETABLEEND\n#CONFIGUREEND\n";
  ASSERT_EQ(0, load(text));
  EXPECT_EQ(0, cfg.path_table[0][0]);
  EXPECT_EQ(99, cfg.path_table[9][9]);
  // Row 6, column 2 holds 6 * 10 + 2; swapped indexes would give 26.
  EXPECT_EQ(62, cfg.path_table[6][2]);
  EXPECT_EQ(500, cfg.damage_table[0][0]);  // re-opened: restarts at row 0
  EXPECT_EQ(509, cfg.damage_table[0][9]);
  // Re-opening the section wrote row 0 only. Rows 1 to 3 keep the first pass: 11 + 9 = 20 here, 31
  // + 9 = 40 in the last.
  EXPECT_EQ(20, cfg.damage_table[1][9]);
  EXPECT_EQ(40, cfg.damage_table[3][9]);
  EXPECT_EQ(200, cfg.cutin_table[0]);  // the second line stands
  EXPECT_EQ(209, cfg.cutin_table[9]);
  EXPECT_EQ(128.0f, cfg.hp_disp_start);
  EXPECT_EQ(100.5f, cfg.gauge_max);
  EXPECT_EQ(25.0f, cfg.gauge_disp_start);
}

TEST_F(ConfigureFile, FailuresKeepWhatCameBefore) {
  struct { const char* name; std::string tail; } cases[] = {
      {"parameters with 9 values", "#PARAMETERS\n1 2 3 4 5 6 7 8 9\n#CONFIGUREEND\n"},
      {"short cut-in row", "#CUTINTABLE\n1 2 3\n#CONFIGUREEND\n"},
      {"end word of another section", "#DAMAGETABLE\n#CUTINTABLEEND\n#CONFIGUREEND\n"},
      {"no end word", "#CUTINTABLE\n" + row(300)},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_EQ(-1, load("#PATHTABLE\n" + row(7) + "#PATHTABLEEND\n" + c.tail)) << c.name;
    EXPECT_EQ(16, cfg.path_table[0][9]) << c.name;
  }
  // Relies on the loop's last case being the one without an end word, as SetUp clears cfg before
  // each case.
  EXPECT_EQ(300, cfg.cutin_table[0]);  // stored before the file ended
  EXPECT_EQ(-1, loadconfigure("/nonexistent/configure.txt", &cfg));
}

}  // namespace
