// A headless shell: the window procedure with a window that exists only as a
// message queue, the device that draws nothing, and a clock the test moves.
#pragma once
#include <gtest/gtest.h>

#include "app.h"
#include "objects.h"
#include "pl_gfx.h"
#include "pl_input.h"
#include "pl_window.h"

extern int32_t app_ended;

namespace shell_test {

inline uint64_t& fake_now() {
  static uint64_t now = 1000;
  return now;
}
inline uint64_t fake_clock() { return fake_now(); }

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_now() = 1000;
    pl_set_test_clock(fake_clock);
    app_headless = 1;
    app_ended = 0;
    hwndApp = pl_window_create("t", "t", MainWndProc, 640, 480, PL_WINDOW_HEADLESS);
    ASSERT_NE(hwndApp, nullptr);
    pl_keys_clear();
    oldinput1 = oldinput2 = 0;
    joyconv1 = joyconv2 = 0;
    runmode = _rstate{};
    global_pause = 0;
    chatsw = 0;
    devlostsw = 0;
    drawableflag = 1;
    p1object.dir = 1;
    p2object.dir = -1;
    ASSERT_TRUE(Initinput(nullptr, hwndApp, &DIinput));
  }
  void TearDown() override {
    tick_handlers = default_tick_handlers;
    ReleaseDInput(&DIinput);
    app_release_device();
    pl_window_shutdown();
    pl_set_test_clock(nullptr);
    app_headless = 0;
  }
  // One tick as the message loop delivers it: poll, then the timer message.
  void tick() {
    ReadKey(&DIinput);
    MainWndProc(hwndApp, PL_WM_TIMER, 1, 0);
  }
  void key(int code, bool down) { pl_key_set(code, down ? 1 : 0); }
};

}  // namespace shell_test
