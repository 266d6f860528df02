// The message handler: which messages it takes, from whom, in which screens,
// and what a taken one writes.
#include <float.h>
#include <math.h>

#include "net_fixture.h"

using net_test::Bytes;
using net_test::NetGame;
using net_test::PEER_ID;
using net_test::SELF_ID;
using net_test::STRANGER_ID;

namespace {

// Offsets of the fighter-state fields, from the wire layout.
enum {
  O_P1HP = 8, O_P2HP = 12, O_PAUSE = 16, O_PLAYER = 24, O_ATTACK = 28, O_XPOS = 36,
  O_VX = 44, O_VY = 48, O_DIR = 52, O_SCRIPT = 56, O_FRAME = 60, O_STEP = 64, O_SPRITE = 68,
  O_YPOS = 40, O_PATH = 72, O_APATH = 76, O_GAUGE = 80, O_MAX = 84, O_SLOT = 88, O_TX = 104,
  O_TY = 108, O_TVX = 112,
  O_TVY = 116, O_TDIR = 120, O_TSCRIPT = 128, O_TFRAME = 132, O_TSTEP = 136, O_TOWNER = 140,
  O_TSPRITE = 144, O_TPATH = 148, O_TAPATH = 152,
};

class Receiver : public NetGame {
 protected:
  void SetUp() override {
    NetGame::SetUp();
    runmode.mode = RUN_FIGHT;
    // The last entry of every table is loaded: scripts of three lines (six
    // records), stepped paths of three steps (room for six).
    ASSERT_NE(script_alloc(p2script, 254, 3), nullptr);
    ASSERT_NE(script_alloc(p1script, 254, 3), nullptr);
    ASSERT_NE(script_alloc(tobiscript, 254, 3), nullptr);
    p2script[254][4].sprite = 21;
    tobiscript[254][2].sprite = 99;
    ASSERT_NE(apath_alloc(p2apath, 254, 3, 0), nullptr);
    ASSERT_NE(apath_alloc(tobiapath, 254, 3, 0), nullptr);
    p1object.hp = 1000.0f;
    p2object.hp = 1000.0f;
    p2object.xpos = 640;
  }
  void TearDown() override {
    freescript(p1script, SCRIPT_TABLE_SIZE);
    freescript(p2script, SCRIPT_TABLE_SIZE);
    freescript(tobiscript, SCRIPT_TABLE_SIZE);
    freeapath(p2apath, SCRIPT_TABLE_SIZE);
    freeapath(tobiapath, SCRIPT_TABLE_SIZE);
    NetGame::TearDown();
  }
  // A fighter state from the peer (side 2) whose every number is at the top
  // of its table.
  static Bytes valid() {
    Bytes w = Bytes::head(3);
    w.f32(900.0f).f32(950.0f).i32(0).i32(0).i32(2);
    w.i32(0x1).i32(0x2).i32(500).i32(430).f32(-2.0f).f32(1.0f);
    w.i32(-1).i32(254).i32(4).i32(5).i32(511).i32(254).i32(254);
    w.f32(40.0f).i32(1).i32(31).i32(0);
    w.i32(0x40).i32(0x80).i32(300).i32(420).f32(6.0f).f32(0.0f).i32(1);
    w.i32(-1).i32(254).i32(2).i32(5).i32(3).i32(511).i32(254).i32(254);
    return w;
  }
  bool fighter_taken() const { return p2object.script_no == 254 && p2object.xpos == 500; }
  bool projectile_taken() const { return tobiobject[31].owner == 3; }
};

TEST_F(Receiver, AValidFighterStateTakesFighterAndProjectile) {
  deliver(valid());
  ASSERT_TRUE(fighter_taken());
  EXPECT_EQ(p2object.script, p2script[254]);
  EXPECT_EQ(p2object.frame, 4);
  EXPECT_EQ(p2object.dir, -1);
  EXPECT_EQ(p2object.sprite, 511);
  EXPECT_EQ(p2object.path, &p2path[254]);
  EXPECT_EQ(p2object.apath, &p2apath[254]);
  EXPECT_EQ(stage.max_mode2, 1);
  EXPECT_FLOAT_EQ(p1object.hp, 900.0f);  // lowered, both sides
  EXPECT_FLOAT_EQ(p2object.hp, 950.0f);
  ASSERT_TRUE(projectile_taken());
  EXPECT_EQ(tobiobject[31].script, tobiscript[254]);
  EXPECT_EQ(tobiobject[31].sprite, 99);  // from the frame, not the message
  EXPECT_EQ(tobiobject[31].xpos, 300);
}

TEST_F(Receiver, HitPointsOnlyGoDown) {
  p1object.hp = 100.0f;
  deliver(valid());
  EXPECT_FLOAT_EQ(p1object.hp, 100.0f);
}

TEST_F(Receiver, FighterStateAcceptRejectTable) {
  const float nan = NAN, inf = INFINITY;
  struct Row {
    const char* what;
    int size;       // 0 = 156
    int offset;     // -1 = no change
    int32_t value;  // an int field
    bool is_float;
    float fvalue;
    bool fighter, projectile;  // what is taken
  };
  const Row rows[] = {
      {"valid", 0, -1, 0, false, 0, true, true},
      {"155 bytes", 155, -1, 0, false, 0, false, false},
      {"157 bytes", 157, -1, 0, false, 0, false, false},
      {"script -1", 0, O_SCRIPT, -1, false, 0, false, false},
      {"script 255", 0, O_SCRIPT, 255, false, 0, false, false},
      {"script not loaded", 0, O_SCRIPT, 100, false, 0, false, false},
      {"frame -2", 0, O_FRAME, -2, false, 0, false, false},
      {"frame odd", 0, O_FRAME, 3, false, 0, false, false},
      {"frame past the script", 0, O_FRAME, 6, false, 0, false, false},
      {"step -1", 0, O_STEP, -1, false, 0, false, false},
      {"step past the path", 0, O_STEP, 6, false, 0, false, false},
      {"sprite -1", 0, O_SPRITE, -1, false, 0, false, false},
      {"sprite 512", 0, O_SPRITE, 512, false, 0, false, false},
      {"path none", 0, O_PATH, -1, false, 0, true, true},
      {"path -2", 0, O_PATH, -2, false, 0, false, false},
      {"path 255", 0, O_PATH, 255, false, 0, false, false},
      {"stepped path none", 0, O_APATH, -1, false, 0, true, true},
      {"stepped path 255", 0, O_APATH, 255, false, 0, false, false},
      {"dir 0", 0, O_DIR, 0, false, 0, false, false},
      {"pause 2", 0, O_PAUSE, 2, false, 0, false, false},
      {"max mode 2", 0, O_MAX, 2, false, 0, false, false},
      {"hp NaN", 0, O_P1HP, 0, true, nan, false, false},
      {"vx NaN", 0, O_VX, 0, true, nan, false, false},
      {"vy infinite", 0, O_VY, 0, true, inf, false, false},
      {"gauge NaN", 0, O_GAUGE, 0, true, nan, false, false},
      {"no projectile", 0, O_SLOT, -1, false, 0, true, false},
      {"slot -2", 0, O_SLOT, -2, false, 0, false, false},
      {"slot 32", 0, O_SLOT, 32, false, 0, false, false},
      {"owner 0", 0, O_TOWNER, 0, false, 0, false, false},
      {"owner 4", 0, O_TOWNER, 4, false, 0, false, false},
      {"projectile dir 2", 0, O_TDIR, 2, false, 0, false, false},
      {"projectile script -1", 0, O_TSCRIPT, -1, false, 0, false, false},
      {"projectile script 255", 0, O_TSCRIPT, 255, false, 0, false, false},
      {"projectile frame odd", 0, O_TFRAME, 1, false, 0, false, false},
      {"projectile frame 6", 0, O_TFRAME, 6, false, 0, false, false},
      {"projectile step 6", 0, O_TSTEP, 6, false, 0, false, false},
      {"projectile sprite 512", 0, O_TSPRITE, 512, false, 0, false, false},
      {"projectile path 255", 0, O_TPATH, 255, false, 0, false, false},
      {"projectile stepped path 255", 0, O_TAPATH, 255, false, 0, false, false},
      {"projectile vx NaN", 0, O_TVX, 0, true, nan, false, false},
      {"projectile vy NaN", 0, O_TVY, 0, true, nan, false, false},
      // Positions stay on the stage's range, as every object's does here.
      {"y at the end of the stage", 0, O_YPOS, 8192, false, 0, true, true},
      {"y at the other end", 0, O_YPOS, -8192, false, 0, true, true},
      {"x INT_MIN", 0, O_XPOS, INT32_MIN, false, 0, false, false},
      {"x INT_MAX", 0, O_XPOS, INT32_MAX, false, 0, false, false},
      {"x 8193", 0, O_XPOS, 8193, false, 0, false, false},
      {"y -8193", 0, O_YPOS, -8193, false, 0, false, false},
      {"y INT_MAX", 0, O_YPOS, INT32_MAX, false, 0, false, false},
      {"projectile x INT_MIN", 0, O_TX, INT32_MIN, false, 0, false, false},
      {"projectile x 8193", 0, O_TX, 8193, false, 0, false, false},
      {"projectile y INT_MAX", 0, O_TY, INT32_MAX, false, 0, false, false},
      {"projectile y -8192", 0, O_TY, -8192, false, 0, true, true},
      // Only the peer's own side is taken over; a projectile still lands.
      {"player 1 (this machine's side)", 0, O_PLAYER, 1, false, 0, false, true},
      {"player 3", 0, O_PLAYER, 3, false, 0, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    p2object = _OBJECT{};
    p2object.hp = 1000.0f;
    tobiobject[31] = _OBJECT{};
    Bytes m = valid();
    if (r.offset >= 0) {
      if (r.is_float) m.setf((size_t)r.offset, r.fvalue);
      else m.set((size_t)r.offset, r.value);
    }
    if (r.size) m.b.resize((size_t)r.size, 0);
    deliver(m);
    EXPECT_EQ(fighter_taken(), r.fighter);
    EXPECT_EQ(projectile_taken(), r.projectile);
  }
}

TEST_F(Receiver, OnlyTheRecordedPeerIsHeard) {
  for (uint32_t sender : {(uint32_t)STRANGER_ID, (uint32_t)SELF_ID, 0u}) {
    SCOPED_TRACE(sender);
    deliver(valid(), sender);
    EXPECT_FALSE(fighter_taken());
    EXPECT_FALSE(projectile_taken());
  }
  // After the peer has left, its id is no longer heard either.
  pl_net_drop_player(lp8p, PEER_ID);
  deliver(valid());
  EXPECT_FALSE(fighter_taken());
}

TEST_F(Receiver, AnOccupiedSlotIsNotTouched) {
  tobiobject[31].owner = 1;
  tobiobject[31].xpos = 7;
  deliver(valid());
  EXPECT_TRUE(fighter_taken());
  EXPECT_EQ(tobiobject[31].owner, 1);
  EXPECT_EQ(tobiobject[31].xpos, 7);
}

TEST_F(Receiver, ScreensInWhichMessagesAreRefused) {
  Bytes reset = Bytes::head(5);
  reset.i32(1);
  Bytes ko = Bytes::head(6);
  ko.i32(2).f32(500.0f).f32(0.0f).i32(0);
  Bytes psel = Bytes::head(2);
  psel.i32(6).i32(2).i32(0x10);
  const int32_t modes[] = {RUN_TITLE, RUN_LOBBY, RUN_SELECT, RUN_STORY, RUN_GAME_OVER};
  for (int32_t mode : modes) {
    SCOPED_TRACE(mode);
    runmode.mode = mode;
    runmode.step = 3;
    scrollx = 40;
    p2object = _OBJECT{};
    deliver(reset);
    EXPECT_EQ(scrollx, 40);
    deliver(ko);
    EXPECT_EQ(runmode.mode, mode);
    EXPECT_EQ(stage.defeat_received, 0);
    deliver(valid());
    EXPECT_FALSE(fighter_taken());
  }
  // The select state only in the select.
  runmode.mode = RUN_FIGHT;
  deliver(psel);
  EXPECT_EQ(stage.work[7], 0);
  EXPECT_EQ(stage.work[12], 0);
}

TEST_F(Receiver, SelectStateOnlyForThePeersSideAndACursorOnTheBoard) {
  runmode.mode = RUN_SELECT;
  struct Row {
    int32_t cursor, player;
    bool taken;
  } rows[] = {{7, 2, true}, {0, 2, true}, {8, 2, false}, {-1, 2, false}, {3, 1, false}, {3, 3, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.cursor << " " << r.player);
    stage = _STAGETYPE{};
    Bytes m = Bytes::head(2);
    m.i32(r.cursor).i32(r.player).i32(0x10);
    deliver(m);
    EXPECT_EQ(stage.work[12] == 1, r.taken);
    EXPECT_EQ(stage.work[10], 0);  // this machine's side is never decided from outside
    if (r.taken) {
      EXPECT_EQ(stage.work[7], r.cursor);
      EXPECT_EQ(stage.work[13], 240);
      EXPECT_EQ(stage.p2_flash_color, 0xFF000000u);
      EXPECT_EQ(stage.p2_chara, r.cursor);
    }
  }
  // A decided side chooses no more: a held decide neither restarts the flash
  // nor changes the character, and the cursor stays.
  for (int32_t done : {1, 2}) {
    SCOPED_TRACE(done);
    stage = _STAGETYPE{};
    Bytes first = Bytes::head(2);
    first.i32(3).i32(2).i32(0x10);
    deliver(first);
    ASSERT_EQ(stage.p2_chara, 3);
    stage.work[12] = done;  // flashing, or through its flash
    stage.work[13] = 265;
    stage.p2_flash_color = 0x99000000u;
    Bytes again = Bytes::head(2);
    again.i32(6).i32(2).i32(0x10);
    deliver(again);
    Bytes move = Bytes::head(2);
    move.i32(4).i32(2).i32(0x01);
    deliver(move);
    EXPECT_EQ(stage.work[12], done);
    EXPECT_EQ(stage.work[13], 265);
    EXPECT_EQ(stage.p2_flash_color, 0x99000000u);
    EXPECT_EQ(stage.p2_chara, 3);
    EXPECT_EQ(stage.work[7], 3);
  }
  // A cursor move without decide moves only the cursor.
  stage = _STAGETYPE{};
  Bytes move = Bytes::head(2);
  move.i32(4).i32(2).i32(0x08);
  deliver(move);
  EXPECT_EQ(stage.work[7], 4);
  EXPECT_EQ(stage.work[12], 0);
}

TEST_F(Receiver, KoTakesTheRoundOverOnceAndSetsBothLives) {
  p2config.path_table[3][2] = 254;
  p2script[254][0].sprite = 5;
  p2script[254][0].status = 0x800;
  p1object.hp = 60.0f;
  Bytes ko = Bytes::head(6);
  ko.i32(2).f32(100.0f).f32(-5.0f).i32(1);
  deliver(ko);
  EXPECT_EQ(runmode.mode, RUN_ROUND_OVER);
  EXPECT_EQ(runmode.step, 0);
  EXPECT_EQ(stage.slowmo, 120);
  EXPECT_EQ(stage.defeat_received, 1);
  EXPECT_FLOAT_EQ(p1object.hp, 100.0f);  // a KO may raise a life
  EXPECT_FLOAT_EQ(p2object.hp, 0.0f);    // and none falls below empty
  EXPECT_EQ(p2object.script_no, 254);
  EXPECT_EQ(p2object.sprite, 5);
  EXPECT_EQ(p2object.status, 0x800);
  EXPECT_EQ(stage.sa_finish, 1);
  // A second one does not restart the slow motion.
  runmode.step = 2;
  stage.slowmo = 50;
  deliver(ko);
  EXPECT_EQ(runmode.step, 2);
  EXPECT_EQ(stage.slowmo, 50);
  // A NaN life or an unknown finish is dropped whole.
  Bytes bad = Bytes::head(6);
  bad.i32(2).f32(NAN).f32(0.0f).i32(0);
  deliver(bad);
  EXPECT_FLOAT_EQ(p1object.hp, 100.0f);
  Bytes badfinish = Bytes::head(6);
  badfinish.i32(2).f32(1.0f).f32(1.0f).i32(3);
  deliver(badfinish);
  EXPECT_FLOAT_EQ(p1object.hp, 100.0f);
}

TEST_F(Receiver, KoLivesAreKeptBetweenEmptyAndFull) {
  p1config.path_table[3][2] = 254;
  p2config.path_table[3][2] = 254;
  struct Row {
    float sent1, sent2, want1, want2;
  } rows[] = {
      {1e30f, 0.0f, 128.0f, 0.0f},      // a full life at most (128)
      {-1e30f, 64.5f, 0.0f, 64.5f},
      {128.0f, 128.5f, 128.0f, 128.0f},
      {-0.5f, 127.75f, 0.0f, 127.75f},
      {FLT_MAX, -FLT_MAX, 128.0f, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.sent1 << " " << r.sent2);
    runmode.mode = RUN_FIGHT;
    p1object.hp = p2object.hp = 10.0f;
    Bytes ko = Bytes::head(6);
    ko.i32(2).f32(r.sent1).f32(r.sent2).i32(0);
    deliver(ko);
    EXPECT_EQ(p1object.hp, r.want1);
    EXPECT_EQ(p2object.hp, r.want2);
    // The one at 0 falls as knocked out.
    if (r.want1 == 0.0f) {
      EXPECT_EQ(p1object.script_no, 254);
    }
    if (r.want2 == 0.0f) {
      EXPECT_EQ(p2object.script_no, 254);
    }
  }
}

TEST_F(Receiver, RoundResetPlacesBothFightersAndTheCamera) {
  ASSERT_NE(script_alloc(p1script, 0, 1), nullptr);
  ASSERT_NE(script_alloc(p2script, 0, 1), nullptr);
  p1object.xpos = 10;
  scrollx = 0;
  Bytes r7 = Bytes::head(5);
  r7.i32(7);
  deliver(r7);
  EXPECT_EQ(scrollx, 160);
  EXPECT_EQ(p1object.xpos, 10);
  Bytes r1 = Bytes::head(5);
  r1.i32(1);
  deliver(r1);
  EXPECT_EQ(p1object.xpos, 360);
  EXPECT_EQ(p2object.xpos, 640);
  EXPECT_EQ(p2object.dir, -1);
  EXPECT_EQ(p2object.script, p2script[0]);
  // While the round over here has not reached its wipe, the round's lives
  // stand: only the camera goes back.
  struct Row {
    int32_t mode, step;
    bool reset;
  } rows[] = {{RUN_ROUND_OVER, 0, false}, {RUN_ROUND_OVER, 1, false}, {RUN_ROUND_OVER, 2, true},
              {RUN_ROUND_OVER, 3, true},  {RUN_FIGHT, 1, true},       {RUN_ROUND_INTRO, 1, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.mode << " " << r.step);
    runmode.mode = r.mode;
    runmode.step = r.step;
    p1object.xpos = 10;
    p2object.hp = 0.0f;
    scrollx = 0;
    deliver(r1);
    EXPECT_EQ(scrollx, 160);
    EXPECT_EQ(p1object.xpos, r.reset ? 360 : 10);
    EXPECT_EQ(p2object.hp, r.reset ? 128.0f : 0.0f);
  }
}

TEST_F(Receiver, IdentifierListKeepsOwnIdFirstAndTheSenderSecond) {
  Bytes m = Bytes::head(1);
  m.i32((int32_t)PEER_ID).i32((int32_t)SELF_ID).i32(7);
  m.zeros(28);
  deliver(m);
  EXPECT_EQ(id_list[0], SELF_ID);
  EXPECT_EQ(id_list[1], PEER_ID);
  EXPECT_EQ(id_list[2], 7u);
}

TEST_F(Receiver, GaugeAndShortMessages) {
  Bytes g = Bytes::head(7);
  g.i32(2).f32(77.0f);
  deliver(g);
  EXPECT_FLOAT_EQ(p2object.gauge, 77.0f);
  g.setf(12, NAN);
  deliver(g);
  EXPECT_FLOAT_EQ(p2object.gauge, 77.0f);
  // Shorter than their type: nothing read.
  Bytes shortg = Bytes::head(7);
  shortg.i32(1);
  deliver(shortg);
  EXPECT_FLOAT_EQ(p1object.gauge, 0.0f);
  deliver(std::vector<uint8_t>{8});
  EXPECT_EQ(chatsw, 0);
}

TEST_F(Receiver, GaugeOnlyForThePeersFighterInAFight) {
  struct Row {
    int32_t mode, player;
    bool netplay;
    float want1, want2;
  } rows[] = {
      {RUN_FIGHT, 2, true, 5.0f, 90.0f},
      {RUN_ROUND_INTRO, 2, true, 5.0f, 90.0f},
      {RUN_ROUND_OVER, 2, true, 5.0f, 90.0f},
      {RUN_FIGHT, 1, true, 5.0f, 5.0f},  // this machine's own side
      {RUN_FIGHT, 3, true, 5.0f, 5.0f},
      {RUN_SELECT, 2, true, 5.0f, 5.0f},
      {RUN_LOBBY, 2, true, 5.0f, 5.0f},
      {RUN_TITLE, 2, true, 5.0f, 5.0f},
      {RUN_FIGHT, 2, false, 5.0f, 5.0f},  // not a network game
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.mode << " " << r.player << " " << r.netplay);
    runmode.mode = r.mode;
    runmode.netplay = r.netplay ? 1 : 0;
    p1object.gauge = p2object.gauge = 5.0f;
    Bytes g = Bytes::head(7);
    g.i32(r.player).f32(90.0f);
    deliver(g);
    EXPECT_EQ(p1object.gauge, r.want1);
    EXPECT_EQ(p2object.gauge, r.want2);
  }
}

TEST_F(Receiver, RoundIntroRefusesAStateFromTheRoundBefore) {
  // Nothing hurts in the intro: a state that would lower a life there was sent
  // in the last ticks of the round before.
  struct Row {
    int32_t mode;
    float sent1, sent2;
    bool taken;
    float want1, want2;
  } rows[] = {
      {RUN_ROUND_INTRO, 128.0f, 0.0f, false, 128.0f, 128.0f},
      {RUN_ROUND_INTRO, 12.0f, 128.0f, false, 128.0f, 128.0f},
      {RUN_ROUND_INTRO, 128.0f, 128.0f, true, 128.0f, 128.0f},  // the new round's
      {RUN_FIGHT, 128.0f, 20.0f, true, 128.0f, 20.0f},
      {RUN_ROUND_OVER, 0.0f, 128.0f, true, 0.0f, 128.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.mode << " " << r.sent1 << " " << r.sent2);
    runmode.mode = r.mode;
    p1object.hp = p2object.hp = 128.0f;
    p2object.script_no = 0;
    tobiobject[31] = _OBJECT{};
    global_pause = 0;
    Bytes m = valid();
    m.setf(O_P1HP, r.sent1).setf(O_P2HP, r.sent2).set(O_PAUSE, 1);
    deliver(m);
    EXPECT_EQ(fighter_taken(), r.taken);
    EXPECT_EQ(projectile_taken(), r.taken);
    EXPECT_EQ(global_pause, r.taken ? 1 : 0);
    EXPECT_EQ(p1object.hp, r.want1);
    EXPECT_EQ(p2object.hp, r.want2);
  }
}

// ---- chat messages -------------------------------------------------------------------

TEST_F(Receiver, ChatOpensTheLineAndLogsItCutAt99) {
  runmode.mode = RUN_SELECT;
  Bytes m = Bytes::head(8);
  m.i32(0).i32(0);
  std::string text(256, 'A');  // no terminator anywhere in the field
  m.b.insert(m.b.end(), text.begin(), text.end());
  ASSERT_EQ(m.b.size(), 272u);
  deliver(m);
  EXPECT_EQ(chatsw, 1);
  EXPECT_EQ(global_pause, 1);
  EXPECT_EQ(strlen(ime_ring_buffer[0]), 99u);
  EXPECT_EQ(ime_ring_write, 1);

  // A double-byte character across the cut is left out whole.
  Bytes dbl = Bytes::head(8);
  dbl.i32(0).i32(0).text((std::string(98, 'b') + "\x82\xA0" "zz").c_str(), 256);
  deliver(dbl);
  EXPECT_EQ(std::string(ime_ring_buffer[1]), std::string(98, 'b'));

  // The close notice closes and resumes, and logs nothing.
  Bytes close = Bytes::head(8);
  close.i32(0).i32(1).text("\x82\x70", 256);
  deliver(close);
  EXPECT_EQ(chatsw, 0);
  EXPECT_EQ(global_pause, 0);
  EXPECT_EQ(ime_ring_write, 2);
}

TEST_F(Receiver, ChatWhilePausedLogsWithoutOpening) {
  global_pause = 1;  // F12
  Bytes open = Bytes::head(8);
  open.i32(0).i32(0).text("\x81\x40", 256);
  deliver(open);
  EXPECT_EQ(chatsw, 0);
  EXPECT_STREQ(ime_ring_buffer[0], "\x81\x40");
}

TEST_F(Receiver, ChatAndPauseOutsideNetworkPlayAreIgnored) {
  runmode.netplay = 0;
  Bytes open = Bytes::head(8);
  open.i32(0).i32(0).text("hi", 256);
  deliver(open);
  EXPECT_EQ(chatsw, 0);
  EXPECT_EQ(global_pause, 0);
  EXPECT_EQ(ime_ring_write, 0);
  Bytes st = valid();
  st.set(O_PAUSE, 1);
  deliver(st);
  EXPECT_EQ(global_pause, 0);
  EXPECT_FALSE(fighter_taken());
}

// ---- player events -----------------------------------------------------------------------

TEST_F(Receiver, PlayersAreCountedByNameAndDropLastFirst) {
  EXPECT_EQ(get_connect_num(), 2);
  EXPECT_STREQ(get_namestring(0), "ME");
  EXPECT_STREQ(get_namestring(1), "PEER");
  // A third player lands in entry 2 and is not counted.
  pl_net_player extra{STRANGER_ID};
  netcallback(nullptr, PL_NET_CREATE_PLAYER, &extra);
  EXPECT_EQ(get_connect_num(), 2);
  EXPECT_EQ(get_playername(2), 0);
  // A departure leaves one player and empties the second name.
  pl_net_drop_player(lp8p, PEER_ID);
  EXPECT_EQ(get_connect_num(), 1);
  EXPECT_STREQ(get_namestring(1), "");
  EXPECT_STREQ(get_namestring(0), "ME");
}

TEST_F(Receiver, RemovingThePeerCountsItOutOnce) {
  EXPECT_EQ(reave_session(1), 1);
  EXPECT_EQ(get_connect_num(), 1);  // this machine's own player stays
  EXPECT_STREQ(get_namestring(0), "ME");
  EXPECT_STREQ(get_namestring(1), "");
  EXPECT_EQ(reave_session(1), 0);  // gone already
  EXPECT_EQ(get_connect_num(), 1);
  EXPECT_EQ(reave_session(0), 0);  // never this machine itself
  EXPECT_EQ(reave_session(10), 0);
  EXPECT_EQ(get_connect_num(), 1);
}

// The peer goes (the layer reports it destroyed) with this machine in each
// screen of a network game; the next tick's first step ends the game here in
// the select and the fights. The lobby keeps its session and says so itself,
// and this machine's own close is no peer leaving.
TEST_F(Receiver, APeerThatGoesEndsTheNetworkGameInTheSelectAndTheFights) {
  enum { PEER_GOES, OWN_CLOSE };
  struct Row {
    int32_t mode;
    int how;
    bool chat;  // the chat line open (and so the game paused)
    bool ends;
  } rows[] = {
      {RUN_SELECT, PEER_GOES, false, true},
      {RUN_ROUND_INTRO, PEER_GOES, false, true},
      {RUN_FIGHT, PEER_GOES, true, true},
      {RUN_ROUND_OVER, PEER_GOES, false, true},
      {RUN_LOBBY, PEER_GOES, false, false},
      {RUN_SELECT, OWN_CLOSE, false, false},
      {RUN_FIGHT, OWN_CLOSE, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << r.mode << " how " << r.how);
    if (!lp8p) {
      lp8p = pl_net_create(netcallback, nullptr);
      ASSERT_NE(lp8p, nullptr);
      global_netswitch = 1;
    }
    pl_net_close(lp8p);
    ASSERT_EQ(pl_net_fake_session(lp8p, SELF_ID, "ME", PEER_ID, "PEER", tap, this), 1);
    ASSERT_EQ(get_connect_num(), 2);
    net_peer_left = 0;  // the restart above is no departure of this row's
    net_left_notice = 0;
    runmode.mode = r.mode;
    runmode.step = 5;
    runmode.netplay = 1;
    chatsw = r.chat ? 1 : 0;
    global_pause = r.chat ? 1 : 0;
    if (r.how == PEER_GOES) {
      pl_net_drop_player(lp8p, PEER_ID);
      EXPECT_EQ(get_connect_num(), 1);
    } else {
      close_session();
    }
    net_end_if_peer_left();
    if (r.ends) {
      EXPECT_EQ(lp8p, nullptr);  // the session and the network are closed
      EXPECT_EQ(runmode.mode, RUN_LOBBY);
      EXPECT_EQ(runmode.step, 0);
      EXPECT_EQ(runmode.netplay, 1);
      EXPECT_EQ(net_left_notice, 1);
      EXPECT_EQ(chatsw, 0);
      EXPECT_EQ(global_pause, 0);
    } else {
      EXPECT_NE(lp8p, nullptr);
      EXPECT_EQ(runmode.mode, r.mode);
      EXPECT_EQ(runmode.step, 5);
      EXPECT_EQ(net_left_notice, 0);
      EXPECT_EQ(chatsw, r.chat ? 1 : 0);
    }
    // Once handled, the next tick finds nothing more to do.
    runmode.mode = r.mode;
    runmode.step = 5;
    net_end_if_peer_left();
    EXPECT_EQ(runmode.mode, r.mode);
  }
}

TEST_F(Receiver, APeersNameIsKeptToItsFirst40BytesOnACharacter) {
  // 39 letters and a kana: the kana would end at byte 41 and is left out whole.
  std::string name = std::string(39, 'n') + "\xE3\x81\x82";
  pl_net_close(lp8p);
  ASSERT_EQ(pl_net_fake_session(lp8p, SELF_ID, nullptr, PEER_ID, name.c_str(), tap, this), 1);
  EXPECT_EQ(std::string(get_namestring(1)), std::string(39, 'n'));
  std::string kana;
  for (int i = 0; i < 25; i++) kana += "\xE3\x81\x8B";  // 25 double-byte characters
  pl_net_close(lp8p);
  ASSERT_EQ(pl_net_fake_session(lp8p, SELF_ID, nullptr, PEER_ID, kana.c_str(), tap, this), 1);
  EXPECT_EQ(strlen(get_namestring(1)), 40u);
  EXPECT_EQ((unsigned char)get_namestring(1)[38], 0x82);
}

}  // namespace
