// The lobby and the chat panels drawn through real GL from the built data tree,
// for a person to look at (TV_SHOTS_DIR/net).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app.h"
#include "net.h"
#include "pl_gfx.h"
#include "pl_net.h"
#include "pl_window.h"
#include "render.h"
#include "stagerec.h"

namespace {

class LobbyPicture : public ::testing::Test {
 protected:
  char old_cwd[1024] = {};
  static char token;

  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(chdir(TV_DATA_DIR), 0);
    if (!pl_window_create("lobby", "lobby", nullptr, 640, 480, 0) ||
        !pl_gfx_create(PL_GFX_GL, 640, 480))
      GTEST_SKIP() << "no GL here";
    pl_lock_init(&global_cs);
    pD3D = pD3DDevice = &token;
    drawableflag = 1;
    app_set_matrices();
    InitTexture();
    InitTextureSub();
    initsprite(systemsprite, SPRITE_TABLE_SIZE);
    ASSERT_EQ(loadspritesrc("system\\sprite.txt", systemsprite, SPRITE_TABLE_SIZE, pTexture,
                            TEXBASE_SYSTEM), 0);
    ASSERT_TRUE(loadfont("system\\font.png", 0));
    InitFont();
    runmode = _rstate{};
    runmode.mode = RUN_LOBBY;
    runmode.netplay = 1;
  }
  void TearDown() override {
    close_network();
    freesprite(systemsprite, SPRITE_TABLE_SIZE);
    ReleaseFont();
    ASSERT_EQ(chdir(old_cwd), 0);
  }
  void shot(const char* name) {
    std::string dir = TV_SHOTS_DIR;
    mkdir(dir.c_str(), 0755);
    dir += "/net";
    mkdir(dir.c_str(), 0755);
    EXPECT_EQ(pl_gfx_save_png((dir + "/" + name).c_str()), 1);
  }
};
char LobbyPicture::token;

TEST_F(LobbyPicture, MenuThenChatOverTheLobby) {
  network_draw(0, 0, &stage);  // set-up
  for (int i = 0; i < 20; i++) network_draw(0, 0, &stage);
  EXPECT_EQ(stage.work[2], 1);  // faded in
  shot("lobby_menu.png");
  network_draw(0x01, 0, &stage);
  shot("lobby_client.png");
  // Back from a game whose peer went: the line under the choice says so.
  net_left_notice = 1;
  network_draw(0, 0, &stage);
  shot("lobby_peer_left.png");
  net_left_notice = 0;

  // A session in the headless form, so the chat has names and stays open.
  ASSERT_EQ(pl_net_fake_session(lp8p, 11, nullptr, 22, "\x8e\x8e\x8d\x87", nullptr, nullptr), 1);
  netmode = 2;
  chatsw = 1;
  runmode.chat_ime_opened = 0;
  network_draw(0, 0, &stage);  // the chat sets itself up
  ime_ring_add("VAZIVARAV\x81\x46hello");
  ime_ring_add("\x8e\x8e\x8d\x87\x81\x46\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd");  // in kana
  pl_ime_set_text(PL_GCS_RESULTSTR, "good game ");
  IME_compo(PL_GCS_RESULTSTR);
  pl_ime_set_text(PL_GCS_COMPSTR, "\xe3\x81\x8b\xe3\x81\xaa");
  IME_compo(PL_GCS_COMPSTR);
  network_draw(0, 0, &stage);
  shot("lobby_chat.png");
  EXPECT_EQ(runmode.chat_ime_opened, 1);
  EXPECT_STREQ(ime_get_string(), "good game \x82\xa9\x82\xc8");
  chatsw = 0;
  netmode = 0;
}

}  // namespace
