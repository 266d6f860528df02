// In a network game each machine's keys drive only its own side: the other
// side is the peer's and moves by its messages alone.
#include "net.h"
#include "shell_fixture.h"
#include "stagerec.h"

using shell_test::Shell;

namespace {

int32_t seen1, seen2;
bool r_pselect(int32_t a, int32_t b, _STAGETYPE*) { seen1 = a; seen2 = b; return true; }
bool r_lobby(int32_t a, int32_t b, _STAGETYPE*) { seen1 = a; seen2 = b; return true; }
bool r_title(int32_t a, int32_t b, _STAGETYPE*) { seen1 = a; seen2 = b; return true; }
void r_fight(int32_t a, int32_t b) { seen1 = a; seen2 = b; }
int32_t r_draw(_STAGETYPE*, float, float) { return 1; }
void r_capture(_CAPTURETYPE*, int32_t*, _OBJECT*) {}

class NetKeys : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    tick_handlers.pselect = r_pselect;
    tick_handlers.lobby = r_lobby;
    tick_handlers.title = r_title;
    tick_handlers.fight_main = r_fight;
    tick_handlers.fight_draw = r_draw;
    tick_handlers.capture = r_capture;
  }
  void TearDown() override {
    netmode = 0;
    Shell::TearDown();
  }
  // Both sides' button 1 pressed on this tick.
  void both_buttons() {
    key(0x1E, false);
    key(0x27, false);
    tick();
    key(0x1E, true);
    key(0x27, true);
    tick();
  }
};

TEST_F(NetKeys, EachMachineDrivesOnlyItsOwnSide) {
  struct Row {
    int32_t netplay, netmode, mode;
    int32_t want1, want2;
  } rows[] = {
      {1, 2, RUN_SELECT, 0x10, 0},  // host: side 1 only
      {1, 1, RUN_SELECT, 0, 0x10},  // joiner: side 2 only
      {1, 2, RUN_FIGHT, 0x10, 0},
      {1, 1, RUN_FIGHT, 0, 0x10},
      {1, 0, RUN_SELECT, 0x10, 0x10},  // no session yet
      {1, 2, RUN_LOBBY, 0x10, 0x10},   // the lobby takes both alike
      {0, 2, RUN_SELECT, 0x10, 0x10},  // a local game after a network one
      // Back on the title from the lobby the network stays up and the flag
      // set, but nobody plays a side there: both players' keys work the menu.
      {1, 1, RUN_TITLE, 0x10, 0x10},
      {1, 2, RUN_TITLE, 0x10, 0x10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.netplay << " " << r.netmode << " " << r.mode);
    runmode.netplay = r.netplay;
    netmode = r.netmode;
    runmode.mode = r.mode;
    seen1 = seen2 = -1;
    both_buttons();
    EXPECT_EQ(seen1 & 0x10, r.want1);
    EXPECT_EQ(seen2 & 0x10, r.want2);
  }
}

}  // namespace
