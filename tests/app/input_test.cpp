// The input word from keyboard and pads, and the button configuration files.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file_limit.h"
#include "net.h"
#include "shell_fixture.h"

using shell_test::Shell;

namespace {

// Drives ReadKey and GetInput directly, without the tick or the window's timer message. The tests
// set keys or virtual pad states, read once, and compare each player's word: 0x01 down, 0x02 up,
// 0x04 back, 0x08 forward, and 0x10 to 0x80 for the four buttons.
class Input : public Shell {
 protected:
  // Polls first, since GetInput builds its words from what ReadKey took in. Both facings default
  // to 1, so player 2 is not mirrored here, although the Shell fixture sets p2object.dir to -1.
  void words(int32_t* w1, int32_t* w2, int32_t dir1 = 1, int32_t dir2 = 1) {
    ReadKey(&DIinput);
    GetInput(w1, dir1, w2, dir2);
  }
};

TEST_F(Input, KeyboardButtonsCountOnThePressDirectionsWhileHeld) {
  int32_t w1, w2;
  key(PL_K_A, true);
  key(PL_K_V, true);
  words(&w1, &w2);
  EXPECT_EQ(w1, 0x10 | 0x01);
  words(&w1, &w2);
  EXPECT_EQ(w1, 0x01);  // A still held: no new press
  key(PL_K_A, false);
  // This read takes in the release; it lets the press that follows count as a new one.
  words(&w1, &w2);
  key(PL_K_A, true);
  words(&w1, &w2);
  EXPECT_EQ(w1, 0x11);  // released and pressed again
}

TEST_F(Input, AKeyTappedBetweenTwoReadsCountsAsHeldForOneRead) {
  // Events come between the reads (+ key down, - key up, 0 the focus lost);
  // the words of the read after them and of the read after that.
  enum { FOCUS_LOST = 0 };
  struct Case {
    const char* what;
    std::vector<int> before;  // events before the first read
    std::vector<int> between; // events between the first and the second read
    int32_t first, second;
  } cases[] = {
      {"a button tapped", {+PL_K_A, -PL_K_A}, {}, 0x10, 0},
      {"a direction tapped", {+PL_K_F, -PL_K_F}, {}, 0x04, 0},
      {"tapped twice", {+PL_K_A, -PL_K_A, +PL_K_A, -PL_K_A}, {}, 0x10, 0},
      {"tapped, then pressed to stay", {+PL_K_F, -PL_K_F, +PL_K_F}, {}, 0x04, 0x04},
      {"held over both reads", {+PL_K_F}, {}, 0x04, 0x04},
      {"held, released after the first read", {+PL_K_F}, {-PL_K_F}, 0x04, 0},
      {"held, then tapped again", {+PL_K_F}, {-PL_K_F, +PL_K_F, -PL_K_F}, 0x04, 0x04},
      {"tapped, then the focus lost", {+PL_K_A, -PL_K_A, FOCUS_LOST}, {}, 0, 0},
  };
  auto play = [this](const std::vector<int>& events) {
    for (int e : events) {
      if (e == FOCUS_LOST) pl_keys_clear();
      else key(e > 0 ? e : -e, e > 0);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pl_keys_clear();
    int32_t w1, w2;
    words(&w1, &w2);  // a read with nothing pending
    // The press latch outlives the row before. With button 1 still latched, the next row that taps
    // A would show no press.
    oldinput1 = 0;
    play(c.before);
    words(&w1, &w2);
    EXPECT_EQ(w1, c.first);
    play(c.between);
    words(&w1, &w2);
    EXPECT_EQ(w1, c.second);
  }
}

TEST_F(Input, OppositeDirectionsAndFacing) {
  // Left and right are screen directions on the keys but back and forward in the word, so dir
  // swaps 0x04 and 0x08. In the last row F and H cancel whatever the facing, and only T's 0x02 is
  // left.
  struct Case {
    std::vector<int> keys;
    int32_t dir;
    int32_t want1;
  } cases[] = {
      {{PL_K_F, PL_K_H}, 1, 0},            // left and right cancel
      {{PL_K_T, PL_K_V}, 1, 0x03},         // up and down both stay
      {{PL_K_H}, 1, 0x08},                 // right is forward facing right
      {{PL_K_H}, -1, 0x04},                // ... and back facing left
      {{PL_K_F}, -1, 0x08},
      {{PL_K_F, PL_K_H, PL_K_T}, -1, 0x02},
  };
  for (const Case& c : cases) {
    // Directions are read by level, so clearing the keys is enough between rows and no latch needs
    // resetting.
    pl_keys_clear();
    for (int k : c.keys) key(k, true);
    int32_t w1, w2;
    words(&w1, &w2, c.dir, 1);
    EXPECT_EQ(w1, c.want1);
  }
}

TEST_F(Input, Player2KeysIncludingTheColonStandIn) {
  struct Case {
    int key;
    int32_t bit;
  } cases[] = {{PL_K_UP, 0x02}, {PL_K_DOWN, 0x01}, {PL_K_LEFT, 0x04}, {PL_K_RIGHT, 0x08},
               {PL_K_SEMICOLON, 0x10}, {PL_K_COLON, 0x20}, {PL_K_PERIOD, 0x40}, {PL_K_SLASH, 0x80}};
  for (const Case& c : cases) {
    pl_keys_clear();
    oldinput2 = 0;
    key(c.key, true);
    int32_t w1, w2;
    // Player 2's facing is passed as 1, so the right arrow reads as 0x08; with -1 it would be
    // 0x04.
    words(&w1, &w2, 1, 1);
    EXPECT_EQ(w2, c.bit) << c.key;
    EXPECT_EQ(w1, 0);
  }
}

TEST_F(Input, NoKeyReadsDownAfterTheWindowLosesTheFocus) {
  int32_t w1, w2;
  key(PL_K_H, true);
  words(&w1, &w2);
  ASSERT_EQ(w1, 0x08);
  // No key-up for H is ever sent, so the zeros below can only come from the focus change dropping
  // the held key.
  pl_window_set_focus(0);
  words(&w1, &w2);
  EXPECT_EQ(w1, 0);
  // The release happened in another window: back here the key is up.
  pl_window_set_focus(1);
  words(&w1, &w2);
  EXPECT_EQ(w1, 0);
}

class Pads : public Input {
 protected:
  void SetUp() override {
    Input::SetUp();
    // Shell's SetUp has already opened the input, before the virtual pad existed. It is released
    // here and opened again below so that the pad is found.
    ReleaseDInput(&DIinput);
    pad = pl_joy_test_attach(2, 8);
    // A skip leaves SetUp at once, but gtest still runs TearDown, which then releases an input
    // that is already released.
    if (pad < 0) GTEST_SKIP() << "no virtual joysticks";
    // Pad 1 is our virtual pad, whichever pads this machine lists first.
    pl_joy_test_virtual_only(1);
    ASSERT_TRUE(Initinput(nullptr, hwndApp, &DIinput));
    ASSERT_EQ(usable_joy_num, 1);
  }
  void TearDown() override {
    ReleaseDInput(&DIinput);
    pl_joy_test_virtual_only(0);
    pl_joy_test_detach_all();
    // The button map is a global that a test may change, so the identity map is put back for the
    // tests that follow.
    p1joybutton = {{0, 1, 2, 3}};
    Input::TearDown();
  }
  // A raw axis value that the layer scales to exactly `want`.
  static int raw_for(int want) {
    for (int raw = -32768; raw <= 32767; raw++)
      if (pl_joy_scale_axis(raw) == want) return raw;
    // Reached only when no 16-bit raw value scales to the wanted one.
    return 0;
  }
  int pad = -1;
};

TEST_F(Pads, AxisDeadZoneIsStrictAt500) {
  // The dead zone includes 500 itself: 500 gives nothing, 501 gives forward. Positive y is down,
  // so (1000, -1000) gives 0x08 | 0x02 = 0x0A.
  struct Case {
    int x, y;
    int32_t want;
  } cases[] = {{500, 0, 0}, {501, 0, 0x08}, {-500, 0, 0}, {-501, 0, 0x04},
               {0, 501, 0x01}, {0, -501, 0x02}, {1000, -1000, 0x0A}};
  for (const Case& c : cases) {
    pl_joy_test_set_axis(0, 0, raw_for(c.x));
    pl_joy_test_set_axis(0, 1, raw_for(c.y));
    int32_t w1, w2;
    words(&w1, &w2);
    EXPECT_EQ(w1, c.want) << c.x << "," << c.y;
  }
}

TEST_F(Pads, HeldPadButtonEveryTickAndTheButtonMap) {
  // Entry i names the pad button that plays game button i. Pad button 2 is in entry 0 and gives
  // 0x10, pad button 0 is in entry 1 and gives 0x20, and pad buttons 1 and 3 give 0x40 and 0x80.
  p1joybutton = {{2, 0, 1, 3}};
  int32_t w1, w2;
  pl_joy_test_set_button(0, 2, 1);
  words(&w1, &w2);
  EXPECT_EQ(w1, 0x10);
  words(&w1, &w2);
  EXPECT_EQ(w1, 0x10);  // level-triggered
  pl_joy_test_set_button(0, 2, 0);
  pl_joy_test_set_button(0, 0, 1);
  words(&w1, &w2);
  EXPECT_EQ(w1, 0x20);
  // The state array is indexed by the pad's own button number, not by the mapped one: pad button 0
  // sets element 0 though it plays game button 2.
  EXPECT_EQ(p1joybuttonstate[0], 1);
  pl_joy_test_set_button(0, 0, 0);
  pl_joy_test_set_button(0, 1, 1);
  pl_joy_test_set_button(0, 3, 1);
  words(&w1, &w2);
  EXPECT_EQ(w1, 0x40 | 0x80);
}

TEST_F(Pads, PadLeftWithKeyboardRightCancel) {
  int32_t w1, w2;
  // The cancelling applies to pad and keyboard together: full left on the axis and H for right
  // leave neither bit.
  pl_joy_test_set_axis(0, 0, -32768);
  key(PL_K_H, true);
  words(&w1, &w2);
  EXPECT_EQ(w1 & 0x0C, 0);
}

TEST_F(Pads, NetworkRemapSendsPad1ToSide2OffTheHost) {
  // Pressed once and held through all the rows; pad buttons are level-triggered, so every read
  // reports it again.
  pl_joy_test_set_button(0, 0, 1);
  int32_t w1, w2;
  struct Case {
    int32_t netplay, mode;
    int32_t want1, want2;
  } cases[] = {
      {0, 0, 0x10, 0}, {0, 1, 0x10, 0},   // not a network game: no remap
      {1, 0, 0, 0x10},                    // before a session: not the host
      {1, 1, 0, 0x10},                    // joined: pad 1 plays side 2
      {1, 2, 0x10, 0},                    // hosting: pad 1 plays side 1
  };
  for (const Case& c : cases) {
    runmode.netplay = c.netplay;
    netmode = c.mode;
    words(&w1, &w2);
    EXPECT_EQ(w1, c.want1) << c.netplay << "/" << c.mode;
    EXPECT_EQ(w2, c.want2) << c.netplay << "/" << c.mode;
  }
  runmode.netplay = 0;
  // Shell's SetUp resets runmode but not netmode, so a value left here would reach later tests.
  netmode = 0;
}

// --- button files --------------------------------------------------------------

class ButtonFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tv_buttons_XXXXXX";
    // mkdtemp writes the final name into its argument, which is why tmpl is a writable array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = dir + "/b.dat";
  }
  void TearDown() override {
    unlink(path.c_str());
    // rmdir removes only an empty folder, so b.dat has to go first.
    rmdir(dir.c_str());
  }
  void write(const std::vector<unsigned char>& bytes) {
    FILE* fp = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), fp);
    fclose(fp);
  }
  std::string dir, path;
};

// Lays out each value low byte first, whatever the machine's byte order. The unsigned cast makes
// -1 come out as four 0xFF bytes.
std::vector<unsigned char> le(std::vector<int32_t> v) {
  std::vector<unsigned char> out;
  for (int32_t x : v)
    for (int i = 0; i < 4; i++) out.push_back((unsigned char)((uint32_t)x >> (8 * i)));
  return out;
}

TEST_F(ButtonFiles, ReadTable) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool ok;
    // The record expected after the load, also when it fails. Ten bytes hold two whole values and
    // half of a third, so 5 and 6 arrive and the last two entries keep their 9s. An index out of
    // range is refused but still stored, so a caller must heed the result.
    _BUTTONCONF want;
  } cases[] = {
      {"16 bytes", le({2, 0, 1, 3}), true, {{2, 0, 1, 3}}},
      {"20 bytes reads the first 16", le({3, 2, 1, 0, 9}), true, {{3, 2, 1, 0}}},
      {"10 bytes", [] { auto b = le({5, 6, 7, 8}); b.resize(10); return b; }(), false, {{5, 6, 9, 9}}},
      {"index 32", le({0, 1, 32, 3}), false, {{0, 1, 32, 3}}},
      {"index -1", le({-1, 1, 2, 3}), false, {{-1, 1, 2, 3}}},
  };
  for (const Case& c : cases) {
    write(c.bytes);
    _BUTTONCONF rec = {{9, 9, 9, 9}};
    EXPECT_EQ(loadbuttonconfig(path.c_str(), &rec), c.ok) << c.name;
    EXPECT_EQ(memcmp(&rec, &c.want, sizeof rec), 0) << c.name;
  }
  unlink(path.c_str());
  _BUTTONCONF rec = {{9, 9, 9, 9}};
  EXPECT_FALSE(loadbuttonconfig(path.c_str(), &rec));
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> v;
  DIR* d = opendir(dir.c_str());
  // An unreadable folder gives an empty list, which fails the comparison with b.dat.
  if (!d) return v;
  while (dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) v.push_back(e->d_name);
  closedir(d);
  return v;
}

TEST_F(ButtonFiles, ASaveCutShortKeepsTheOldFileWhole) {
  const struct { const char* what; rlim_t limit; bool ok; std::vector<int32_t> after; } cases[] = {
      {"the disk takes 8 of the 16 bytes", 8, false, {2, 0, 1, 3}},
      {"the disk takes nothing", 1, false, {2, 0, 1, 3}},
      {"the disk takes them all", 0, true, {7, 6, 5, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from the same old file, so what is loaded afterwards shows whether the save
    // replaced it.
    write(le({2, 0, 1, 3}));
    const _BUTTONCONF next = {{7, 6, 5, 4}};
    std::string said;
    EXPECT_EQ(with_file_limit(c.limit, &said,
                              [&] { return savebuttonconfig(path.c_str(), &next); }),
              c.ok);
    // A failed save must name the file in its message, and a successful one must not.
    EXPECT_EQ(said.find(path) != std::string::npos, !c.ok) << said;
    _BUTTONCONF rec = {{9, 9, 9, 9}};
    EXPECT_TRUE(loadbuttonconfig(path.c_str(), &rec));
    EXPECT_EQ(le({rec.button[0], rec.button[1], rec.button[2], rec.button[3]}), le(c.after));
    // Also catches a partly written temporary file left in the folder.
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"b.dat"}) << "nothing left beside it";
  }
}

TEST_F(ButtonFiles, TheDefaultFileIsSixteenLittleEndianBytes) {
  _BUTTONCONF def = {{0, 1, 2, 3}};
  ASSERT_TRUE(savebuttonconfig(path.c_str(), &def));
  FILE* fp = fopen(path.c_str(), "rb");
  // Larger than the expected 16 bytes, so that a file that is too long shows up in n.
  unsigned char buf[32];
  size_t n = fread(buf, 1, sizeof buf, fp);
  fclose(fp);
  const unsigned char want[16] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  ASSERT_EQ(n, 16u);
  EXPECT_EQ(memcmp(buf, want, 16), 0);
  // The save does not create a missing folder; it reports failure.
  EXPECT_FALSE(savebuttonconfig((dir + "/missing/b.dat").c_str(), &def));
}

}  // namespace
