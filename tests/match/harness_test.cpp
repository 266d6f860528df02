// The shared match harness itself: a match starts from the data tree and runs
// through the window procedure with the words the test gives.
#include <gtest/gtest.h>

#include "match_harness.h"
#include "objects.h"
#include "stagerec.h"

namespace {

TEST(MatchHarness, StartsAVersusMatchAndWalksSideOneForward) {
  ASSERT_TRUE(mh_boot(MH_DATA_DIR));
  ASSERT_TRUE(mh_start_versus(0, 4, 1, 1));
  EXPECT_EQ(runmode.mode, RUN_ROUND_INTRO);
  EXPECT_EQ(p1object.xpos, 360);
  EXPECT_EQ(p2object.xpos, 640);
  EXPECT_NE(p1script[0], nullptr);
  EXPECT_NE(p2script[0], nullptr);
  EXPECT_EQ(mh_run_until_mode(RUN_FIGHT, 400), 138) << "the round intro";
  mh_tick(0x08, 0x08);
  EXPECT_EQ(gkey1, 0x08) << "the tick's words are the harness's";
  for (int i = 0; i < 20; i++) mh_tick(0x08, 0);  // forward
  EXPECT_GT(p1object.xpos, 370);
  mh_shutdown();
}

}  // namespace
