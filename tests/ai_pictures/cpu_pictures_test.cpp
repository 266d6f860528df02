// Computer against computer drawn through real GL: vidu and zore fight on the
// first stage and a few frames are written for a person to look at. The fight
// itself is checked by the computer-against-computer match test; here every
// frame must draw, and both sides must have moved and landed a hit.
#include <gtest/gtest.h>

#include <string>

#include "../match_pictures/picture_fixture.h"
#include "ai.h"

namespace {

class CpuPictures : public mdraw::PictureFrame {
 protected:
  void save(const char* name) {
    std::string dir = std::string(TV_SHOTS_DIR);
    mkdir(dir.c_str(), 0755);
    dir += "/ai";
    mkdir(dir.c_str(), 0755);
    EXPECT_EQ(pl_gfx_save_png((dir + "/" + name).c_str()), 1);
  }
};

TEST_F(CpuPictures, VersusTheComputerBothSides) {
  ASSERT_EQ(loadcontrol("char\\vidu\\key.txt", p1key, CONT_IN_USE), 0);
  ASSERT_EQ(loadcontrol("char\\zore\\key.txt", p2key, CONT_IN_USE), 0);
  stage.p1_chara = 0;
  stage.p2_chara = 1;
  stage.p1_control = stage.p2_control = 2;
  Init_AI(0, 1);
  Init_AI(1, 2);
  set_rand(5);
  const int32_t x1 = p1object.xpos, x2 = p2object.xpos;
  bool hit1 = false, hit2 = false;
  const int shots[] = {60, 250, 500, 900, 1400};
  size_t next = 0;
  for (int t = 1; t <= 6000 && runmode.mode == RUN_FIGHT && !(t > 1400 && hit1 && hit2); t++) {
    const float hp1 = p1object.hp, hp2 = p2object.hp;
    fight_versus_main(0, 0);
    hit1 |= p2object.hp < hp2;
    hit2 |= p1object.hp < hp1;
    ASSERT_EQ(fight_draw(&stage, p1object.hp, p2object.hp), 1);
    capture_pos(p1cap, &p1capindex, &p1object);
    capture_pos(p2cap, &p2capindex, &p2object);
    if (next < sizeof shots / sizeof shots[0] && t == shots[next]) {
      save(("cpu_vidu_zore_" + std::to_string(t) + ".png").c_str());
      next++;
    }
  }
  EXPECT_NE(p1object.xpos, x1);
  EXPECT_NE(p2object.xpos, x2);
  EXPECT_TRUE(hit1);
  EXPECT_TRUE(hit2);
}

}  // namespace
