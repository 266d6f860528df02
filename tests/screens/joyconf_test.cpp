// The key configuration: pad buttons held on a row, the exit with and without
// pads, and the two button files it writes.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "file_limit.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

class KeyConfig : public Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    runmode.mode = RUN_BUTTON_CONFIG;
    runmode.step = 0;
    p1joybutton = {{0, 1, 2, 3}};
    p2joybutton = {{0, 1, 2, 3}};
    // The button files go to a folder of the test's own.
    char tmpl[] = "/tmp/tv_keyconf_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(mkdir((dir_ + "/system").c_str(), 0755), 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    remove((dir_ + "/system/button1.dat").c_str());
    remove((dir_ + "/system/button2.dat").c_str());
    rmdir((dir_ + "/system").c_str());
    rmdir(dir_.c_str());
    p1joybutton = {{0, 1, 2, 3}};
    p2joybutton = {{0, 1, 2, 3}};
    Screens::TearDown();
  }
  void tick(int32_t k1 = 0, int32_t k2 = 0) { joyconf_draw(k1, k2, &stage); }
  static void hold(int32_t* state, std::initializer_list<int> buttons) {
    for (int i = 0; i < 8; i++) state[i] = 0;
    for (int b : buttons) state[b] = 1;
  }
  std::string file(int n) const {
    std::string p = dir_ + "/system/button" + std::to_string(n) + ".dat";
    std::string s;
    FILE* fp = fopen(p.c_str(), "rb");
    if (!fp) return s;
    int c;
    while ((c = fgetc(fp)) != EOF) s.push_back((char)c);
    fclose(fp);
    return s;
  }
  std::string dir_;
};

TEST_F(KeyConfig, TheHighestHeldButtonIsAssignedToTheCursorRow) {
  usable_joy_num = 3;
  tick();
  struct Case {
    int pad, row;
    std::initializer_list<int> held;
    int32_t stored;
    int other;  // the other column's cursor (4 = exit)
  };
  const Case cases[] = {
      {1, 0, {5}, 5, 0},    {1, 1, {1, 6}, 6, 0},  {1, 2, {0, 3, 7}, 7, 0}, {1, 3, {2}, 2, 0},
      {2, 0, {4, 0}, 4, 0}, {2, 3, {7, 6}, 7, 0},
      {1, 2, {4}, 4, 4},    {2, 2, {1}, 1, 4},  // one column on exit: the other still assigns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pad " + std::to_string(c.pad) + " row " + std::to_string(c.row) +
                 " other " + std::to_string(c.other));
    stage.work[c.pad == 1 ? 2 : 3] = c.row;
    stage.work[c.pad == 1 ? 3 : 2] = c.other;
    hold(c.pad == 1 ? p1joybuttonstate : p2joybuttonstate, c.held);
    record();
    tick();
    hold(p1joybuttonstate, {});
    hold(p2joybuttonstate, {});
    const _BUTTONCONF& m = c.pad == 1 ? p1joybutton : p2joybutton;
    EXPECT_EQ(m.button[c.row], c.stored);
    EXPECT_TRUE(drawn_of('s', 70).empty());  // no "recorded" message
    EXPECT_EQ(runmode.mode, RUN_BUTTON_CONFIG);
    tick();
  }
  EXPECT_EQ(p1joybutton.button[0], 5);
  EXPECT_EQ(p1joybutton.button[1], 6);
  EXPECT_EQ(p1joybutton.button[2], 4);
  EXPECT_EQ(p2joybutton.button[1], 1);  // untouched rows stay
  EXPECT_EQ(p2joybutton.button[2], 1);
  EXPECT_EQ(file(1), "");  // nothing saved
  EXPECT_EQ(runmode.mode, RUN_BUTTON_CONFIG);
}

TEST_F(KeyConfig, AButtonSoundsOnlyWhenItDiffersFromTheLastOneSeenOnEitherPad) {
  usable_joy_num = 3;
  joyoldin = 0;  // as at program start
  struct Row {
    int32_t k1, k2;
    std::initializer_list<int> held1, held2;
    std::vector<int> voices;
  };
  const Row rows[] = {
      {0, 0, {}, {}, {}},        // set-up
      {0x01, 0, {}, {}, {4}},    // column 1 to row 1
      {0, 0, {0}, {}, {}},       // button 0 first: silent
      {0, 0x01, {}, {}, {4}},    // column 2 to row 1
      {0, 0, {}, {0}, {}},       // the other pad's button 0 too
      {0, 0, {5}, {}, {7}},      // a different button sounds
      {0, 0, {5}, {}, {}},       // held on: silent
      {0, 0, {}, {5}, {}},       // the same number on the other pad
      {0, 0, {}, {2, 6}, {7}},   // two held: both new
      {0x02, 0x02, {}, {}, {4}},
  };
  int t = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("row " + std::to_string(t++));
    hold(p1joybuttonstate, r.held1);
    hold(p2joybuttonstate, r.held2);
    hush();
    tick(r.k1, r.k2);
    EXPECT_EQ(heard(), r.voices);
  }
  EXPECT_EQ(p1joybutton.button[1], 5);
  EXPECT_EQ(p2joybutton.button[1], 6);
  EXPECT_EQ(joyoldin, 6);
}

TEST_F(KeyConfig, BothCursorsOnExitAndAButtonSaveSixteenLittleEndianBytesPerPad) {
  usable_joy_num = 3;
  tick();
  p1joybutton = {{7, 0x102, 5, 3}};  // a map from a file may name any of 32 buttons
  p2joybutton = {{1, 2, 3, 31}};
  for (int i = 0; i < 4; i++) {
    hush();
    tick(0x01, 0x01);
    // The move onto exit shows the message, with its voice.
    const std::vector<int> want = i < 3 ? std::vector<int>{4} : std::vector<int>{4, 7};
    EXPECT_EQ(heard(), want) << i;
    hush();
    tick(0, 0);
    EXPECT_TRUE(heard().empty()) << i;  // the message's voice plays once
  }
  EXPECT_EQ(stage.work[2], 4);
  EXPECT_EQ(runmode.mode, RUN_BUTTON_CONFIG);
  record();
  hush();
  tick(0x01, 0x01);  // down again on exit: stays
  EXPECT_EQ(heard(), std::vector<int>{4});
  EXPECT_EQ(stage.work[2], 4);
  EXPECT_EQ(drawn_of('s', 70).size(), 1u);  // the message window
  EXPECT_EQ(file(1), "");
  hold(p2joybuttonstate, {3});
  hush();
  tick();
  EXPECT_EQ(heard(), std::vector<int>{7});
  EXPECT_EQ(runmode.mode, RUN_TITLE);
  EXPECT_EQ(runmode.step, 0);
  const std::string f1 = file(1), f2 = file(2);
  EXPECT_EQ(f1, std::string("\x07\0\0\0\x02\x01\0\0\x05\0\0\0\x03\0\0\0", 16));
  EXPECT_EQ(f2, std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x1f\0\0\0", 16));
}

TEST_F(KeyConfig, WithoutPadsBothCursorsSitOnExitAndAKeyboardButtonSaves) {
  usable_joy_num = 0;
  record();
  hush();
  tick();
  EXPECT_EQ(heard(), std::vector<int>{7});  // the message from the first tick
  EXPECT_EQ(stage.work[2], 4);
  EXPECT_EQ(stage.work[3], 4);
  EXPECT_EQ(drawn_of('s', 70).size(), 1u);
  EXPECT_EQ(drawn_of('s', 90).size(), 2u);  // both columns say "not connected"
  // Both columns dimmed.
  std::vector<Drawn> labels = drawn_of('s', 73);
  ASSERT_EQ(labels.size(), 2u);
  for (const Drawn& d : labels) EXPECT_EQ(d.colour, 0x55FFFFFFu);
  hush();
  tick(0x02, 0x02);  // no pad: the cursors stay parked
  EXPECT_EQ(heard(), std::vector<int>{4});
  EXPECT_EQ(stage.work[2], 4);
  hush();
  tick(0, 0x80);
  EXPECT_EQ(heard(), std::vector<int>{7});
  EXPECT_EQ(runmode.mode, RUN_TITLE);
  EXPECT_EQ(file(1), std::string("\0\0\0\0\x01\0\0\0\x02\0\0\0\x03\0\0\0", 16));
  EXPECT_EQ(file(2).size(), 16u);
}

TEST_F(KeyConfig, ASaveThatFailsKeepsTheOldFilesSaysSoAndStillLeadsToTheTitle) {
  const std::string old1("\x02\0\0\0\0\0\0\0\x01\0\0\0\x03\0\0\0", 16);
  const std::string old2("\x03\0\0\0\x02\0\0\0\x01\0\0\0\0\0\0\0", 16);
  const struct { const char* what; rlim_t limit; bool folder_writable; } cases[] = {
      {"the disk is full after 8 bytes", 8, true},
      {"the folder cannot be written", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    runmode.mode = RUN_BUTTON_CONFIG;
    runmode.step = 0;
    for (int n = 1; n <= 2; n++) {
      FILE* fp = fopen((dir_ + "/system/button" + std::to_string(n) + ".dat").c_str(), "wb");
      ASSERT_NE(fp, nullptr);
      fwrite((n == 1 ? old1 : old2).data(), 1, 16, fp);
      fclose(fp);
    }
    // A read-only folder, even for root: from inside system/, the game's
    // system/ is a plain file, where no file can be made.
    const std::string shadow = dir_ + "/system/system";
    if (!c.folder_writable) {
      ASSERT_EQ(chdir((dir_ + "/system").c_str()), 0);
      fclose(fopen(shadow.c_str(), "wb"));
    }
    usable_joy_num = 0;  // both cursors on the exit
    tick();
    p1joybutton = {{7, 6, 5, 4}};
    std::string said;
    with_file_limit(c.limit, &said, [&] {
      tick(0, 0x80);
      return true;
    });
    EXPECT_EQ(runmode.mode, RUN_TITLE);
    EXPECT_EQ(runmode.step, 0);
    EXPECT_NE(said.find("system\\button1.dat"), std::string::npos) << said;
    EXPECT_NE(said.find("system\\button2.dat"), std::string::npos) << said;
    if (!c.folder_writable) {
      remove(shadow.c_str());
      ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    EXPECT_EQ(file(1), old1);
    EXPECT_EQ(file(2), old2);
  }
}

TEST_F(KeyConfig, ADigitIsDrawnOnlyForTheEightButtonsItHas) {
  usable_joy_num = 1;
  tick();
  p1joybutton = {{12, 1, 9, 8}};  // only row 1 names a button 0..7
  record();
  tick();
  // Column one's digit row sits at y 120 + 80 and 240 + 80.
  int digits = 0;
  for (const Drawn& d : drawn())
    if (d.x <= 300.0f && (d.y == 200.0f || d.y == 320.0f)) {
      EXPECT_EQ(d.sprite, 81) << d.x << "," << d.y;
      digits++;
    }
  EXPECT_EQ(digits, 1);
}

TEST_F(KeyConfig, TheHeaderPulseTurnsAtTheTopAndTheBottom) {
  usable_joy_num = 3;
  std::vector<uint32_t> alpha;
  for (int t = 0; t < 62; t++) {
    record();
    tick();
    std::vector<Drawn> h = drawn_of('s', 91);
    ASSERT_EQ(h.size(), 1u);
    alpha.push_back(h[0].colour >> 24);
  }
  EXPECT_EQ(alpha[0], 8u);
  EXPECT_EQ(alpha[29], 240u);
  EXPECT_EQ(alpha[30], 232u);
  EXPECT_EQ(alpha[58], 8u);
  EXPECT_EQ(alpha[59], 8u);  // down to 0 and up again on one tick
  EXPECT_EQ(alpha[60], 16u);
}

}  // namespace
}  // namespace screens_test
