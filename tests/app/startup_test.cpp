// Start-up and shutdown of the whole program in a folder of the test's own.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app.h"
#include "pl_window.h"

namespace {

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tv_start_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    ASSERT_EQ(mkdir((root + "/system").c_str(), 0755), 0);
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    app_headless = 1;
  }
  void TearDown() override {
    app_headless = 0;
    ASSERT_EQ(chdir(cwd), 0);
    std::string cmd = "rm -rf '" + root + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string read(const char* rel) {
    FILE* fp = fopen((root + "/" + rel).c_str(), "rb");
    if (!fp) return "<missing>";
    char buf[64];
    size_t n = fread(buf, 1, sizeof buf, fp);
    fclose(fp);
    return std::string(buf, n);
  }
  std::string root;
  char cwd[1024];
};

TEST_F(Startup, MissingFilesEndTheProgramWithAFailureCodeAndDefaultButtonFiles) {
  testing::internal::CaptureStderr();
  int code = WinMain(nullptr, nullptr, "", 1);
  std::string err = testing::internal::GetCapturedStderr();
  // No bitmap font, sprite set or shared scripts here: each is named once.
  EXPECT_NE(code, 0);
  EXPECT_NE(err.find("system\\font.png"), std::string::npos) << err;
  EXPECT_NE(err.find("system\\sprite.txt"), std::string::npos) << err;
  EXPECT_NE(err.find("effect\\tobipath.txt"), std::string::npos) << err;
  const std::string def("\0\0\0\0\1\0\0\0\2\0\0\0\3\0\0\0", 16);
  EXPECT_EQ(read("system/button1.dat"), def);
  EXPECT_EQ(read("system/button2.dat"), def);
  EXPECT_EQ(pl_window_handle(), nullptr);
  EXPECT_EQ(pD3DDevice, nullptr);
}

TEST_F(Startup, AButtonFileWithAnUnusableIndexIsReplacedByTheDefault) {
  FILE* fp = fopen("system/button1.dat", "wb");
  const unsigned char bad[16] = {40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  fwrite(bad, 1, 16, fp);
  fclose(fp);
  const unsigned char mine[16] = {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  fp = fopen("system/button2.dat", "wb");
  fwrite(mine, 1, 16, fp);
  fclose(fp);
  testing::internal::CaptureStderr();
  WinMain(nullptr, nullptr, "", 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read("system/button1.dat"), std::string("\0\0\0\0\1\0\0\0\2\0\0\0\3\0\0\0", 16));
  EXPECT_EQ(read("system/button2.dat"), std::string((const char*)mine, 16));
  EXPECT_EQ(p2joybutton.button[0], 3);
}

// The four fixed transforms of start-up (and of every device reset), against
// values worked out by hand: left-handed, row vectors, y down the screen.
TEST(StartupTransforms, WorldViewStageCameraAndProjection) {
  app_set_matrices();
  const float world_want[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, -1, 0, 1}};
  const float view_want[4][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 2, 1}};
  // Eye (0, -0.5, 2) looking at (0, 0, -2): the axis tips up by atan(0.5 / 4).
  const float zy = 0.12403473f, zz = -0.99227788f;
  const float map_want[4][4] = {{1, 0, 0, 0},
                                {0, zz, zy, 0},
                                {0, -zy, zz, 0},
                                {0, -0.24806947f, 2.04657313f, 1}};
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      SCOPED_TRACE(testing::Message() << i << "," << j);
      EXPECT_EQ(world.m[i][j], world_want[i][j]);
      EXPECT_EQ(view.m[i][j] + 0.0f, view_want[i][j]);
      EXPECT_NEAR(mapcamera.m[i][j], map_want[i][j], 1e-6);
    }
  EXPECT_EQ(proj.m[0][0], 0x1.bb67cap+0f);  // field of view 1.0471967, not pi/3
  EXPECT_EQ(proj.m[2][3], 1.0f);
}

}  // namespace

// A player without a display (or without GL) is told what is missing and what
// to set or install, in a line or two, and the program ends with code 1.
TEST(StartupWithoutDisplay, SaysWhatIsMissingAndWhatToSet) {
  const std::string game = std::string(TV_DATA_DIR) + "/../tovalune";
  if (access(game.c_str(), X_OK) != 0) GTEST_SKIP() << "no game binary beside the data tree";
  char tmpl[] = "/tmp/tv_nodisp_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string err_file = std::string(tmpl) + "/err.txt";
  const std::string cmd = "cd '" TV_DATA_DIR "' && SDL_VIDEODRIVER=no-such-driver '" + game +
                          "' 2>'" + err_file + "' >/dev/null";
  int status = system(cmd.c_str());
  FILE* fp = fopen(err_file.c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  char buf[2048];
  size_t n = fread(buf, 1, sizeof buf - 1, fp);
  fclose(fp);
  buf[n] = 0;
  std::string err(buf);
  ASSERT_EQ(system(("rm -rf '" + std::string(tmpl) + "'").c_str()), 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(err.find("cannot open the window"), std::string::npos) << err;
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  EXPECT_NE(err.find("DISPLAY"), std::string::npos) << err;
  int lines = 0;
  for (char c : err) lines += c == '\n';
  EXPECT_LE(lines, 2) << err;
}
