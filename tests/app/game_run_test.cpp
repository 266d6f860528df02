// The whole program started in the real data tree, as play.sh starts it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "app.h"
#include "pl_window.h"
#include "render.h"
#include "stagerec.h"

namespace {

int ticks;
bool title_then_escape(int32_t, int32_t, _STAGETYPE*) {
  // A few title ticks, then the player presses Escape.
  if (++ticks == 5) pl_post_message(PL_WM_KEYDOWN, PL_VK_ESCAPE, 0);
  int r = frame_begin();
  if (r > 0) frame_end();
  return true;
}

TEST(GameRun, StartsInTheDataTreeReachesTheTitleAndQuitsOnEscape) {
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(TV_DATA_DIR), 0) << "the data tree is built with the game";
  app_headless = 1;
  ticks = 0;
  tick_handlers = default_tick_handlers;
  tick_handlers.title = title_then_escape;
  testing::internal::CaptureStderr();
  int code = WinMain(nullptr, nullptr, "", 1);
  std::string err = testing::internal::GetCapturedStderr();
  tick_handlers = default_tick_handlers;
  app_headless = 0;
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(code, 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(runmode.mode, RUN_TITLE);
  // Shutdown released what start-up loaded.
  EXPECT_EQ(pTexture[0], nullptr);
  EXPECT_EQ(systemsprite[37].body, nullptr);
}

}  // namespace
