// Keys the host reports when the window gains the focus. With two games on one
// desktop (a network game tried on one machine), the Escape that closes one
// hands the focus to the other while the key is still down; the host then
// reports that held key to the other window as a press, which must not quit it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "pl_input.h"
#include "pl_window.h"

namespace {

int escapes;
int f12s;
intptr_t record(void*, uint32_t message, uintptr_t wparam, intptr_t) {
  if (message == PL_WM_KEYDOWN && wparam == PL_VK_ESCAPE) escapes++;
  if (message == PL_WM_KEYDOWN && wparam == PL_VK_F12) f12s++;
  return 0;
}

void drain() {
  pl_msg msg;
  while (pl_peek_message(&msg, 1)) {
    if (msg.message == PL_WM_TIMER || msg.message == PL_WM_QUIT) continue;
    pl_dispatch_message(&msg);
  }
}

bool held(int code) {
  uint8_t state[256];
  return pl_keyboard_read(state) == 0 && (state[code] & 0x80) != 0;
}

class WindowFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    win = pl_window_create("t", "t", record, 640, 480, 0);
    ASSERT_NE(win, nullptr);
    if (!pl_window_test_push_focus_gained()) GTEST_SKIP() << "no host window here";
    usleep(60 * 1000);
    drain();
    pl_keys_clear();
    escapes = f12s = 0;
  }
  void TearDown() override { pl_window_shutdown(); }
  void* win = nullptr;
};

TEST_F(WindowFocus, AKeyAlreadyDownWhenTheFocusComesIsHeldButNotPressed) {
  ASSERT_TRUE(pl_window_test_push_focus_gained());
  ASSERT_TRUE(pl_window_test_push_key_down(PL_K_ESCAPE));
  ASSERT_TRUE(pl_window_test_push_key_down(PL_K_F12));
  drain();
  EXPECT_EQ(escapes, 0) << "the game must not quit";
  EXPECT_EQ(f12s, 0) << "nor pause";
  EXPECT_TRUE(held(PL_K_ESCAPE));
  EXPECT_TRUE(held(PL_K_F12));
}

TEST_F(WindowFocus, APressAMomentAfterTheFocusCounts) {
  ASSERT_TRUE(pl_window_test_push_focus_gained());
  drain();
  usleep(60 * 1000);
  ASSERT_TRUE(pl_window_test_push_key_down(PL_K_ESCAPE));
  drain();
  EXPECT_EQ(escapes, 1);
}

TEST_F(WindowFocus, APressWithNoFocusChangeCounts) {
  ASSERT_TRUE(pl_window_test_push_key_down(PL_K_F12));
  ASSERT_TRUE(pl_window_test_push_key_down(PL_K_ESCAPE));
  drain();
  EXPECT_EQ(f12s, 1);
  EXPECT_EQ(escapes, 1);
}

TEST_F(WindowFocus, ATapTheHostReportsBetweenTwoReadsIsHeldForOneRead) {
  ASSERT_FALSE(held(PL_K_A));
  ASSERT_TRUE(pl_window_test_push_key_down(PL_K_A));
  ASSERT_TRUE(pl_window_test_push_key_up(PL_K_A));
  drain();
  EXPECT_TRUE(held(PL_K_A)) << "the read after the tap";
  EXPECT_FALSE(held(PL_K_A)) << "and only that one";
}

}  // namespace
