// Start-up and shutdown of the whole program in a folder of the test's own.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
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

}  // namespace
