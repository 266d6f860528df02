// Every message the game sends, compared with its byte image written out from
// the wire layout field by field, and the fighter-state send test.
#include "net_fixture.h"

using net_test::Bytes;
using net_test::NetGame;
using net_test::PEER_ID;
using net_test::SELF_ID;
using net_test::Sent;

namespace {

// Builds on the headless peer: a call under test leaves its message in `sent`, where it is
// compared byte by byte with an image built independently through Bytes.
class Messages : public NetGame {
 protected:
  // The scripts go first, while the base fixture's state still stands. Tests that allocated none
  // pass through here too.
  void TearDown() override {
    freescript(p1script, SCRIPT_TABLE_SIZE);
    freescript(p2script, SCRIPT_TABLE_SIZE);
    NetGame::TearDown();
  }
  // A wrong count fails without stopping the test, and an empty list yields a blank message
  // instead of calling back() on an empty vector. The reference points into `sent`, so it dies
  // with the next send or clear().
  const Sent& only() {
    EXPECT_EQ(sent.size(), 1u);
    static Sent none;
    return sent.empty() ? none : sent.back();
  }
};

// The ids come from the session SetUp opened, as the list was zeroed just before. 48 bytes are the
// 8-byte head, two ids and 32 zero bytes for the unused entries.
TEST_F(Messages, IdentifierListIs48BytesOfTheOwnListFirst) {
  ASSERT_EQ(send_DPNID(), 1);
  Bytes want = Bytes::head(1);
  want.i32((int32_t)SELF_ID).i32((int32_t)PEER_ID).zeros(32);
  ASSERT_EQ(want.b.size(), 48u);
  const Sent& s = only();
  EXPECT_EQ(s.bytes, want.b);
  EXPECT_EQ(s.to, PEER_ID);
  EXPECT_EQ(s.reliable, 1);
}

TEST_F(Messages, SelectStateIs20BytesAndADecideGoesReliably) {
  _psel_sender p;
  // The whole struct is compared, so the filler after the type byte must be zero as in
  // Bytes::head.
  memset(&p, 0, sizeof p);
  p.type = 2;
  p.cursor = 5;
  p.player = 1;
  p.key = 0x10 | 0x04;
  ASSERT_EQ(net_pselsend(&p, 20, 1), 1);
  Bytes want = Bytes::head(2);
  want.i32(5).i32(1).i32(0x14);
  ASSERT_EQ(want.b.size(), 20u);
  EXPECT_EQ(only().bytes, want.b);
  EXPECT_EQ(only().reliable, 1);

  sent.clear();
  p.key = 0x04;  // a cursor move may be lost: the next tick's message replaces it
  ASSERT_EQ(net_pselsend(&p, 20, 2), 1);
  EXPECT_EQ(only().reliable, 0);

  sent.clear();
  // With 0 or 3 as the last argument the call still returns 1, so its result alone does not prove
  // that a message went out.
  EXPECT_EQ(net_pselsend(&p, 20, 0), 1);
  EXPECT_EQ(net_pselsend(&p, 20, 3), 1);
  EXPECT_TRUE(sent.empty());
}

TEST_F(Messages, FighterStateIs156BytesWithOneProjectile) {
  p1object.hp = 812.5f;
  p2object.hp = 1000.0f;
  global_pause = 0;
  stage.throw_state = 2;
  stage.max_mode1 = 1;
  _OBJECT& f = p1object;
  f.attack = 0x2001;
  f.status = 0x12;
  f.xpos = 360;
  f.ypos = 440;
  f.vx = 1.5f;
  f.vy = -12.25f;
  f.dir = 1;
  f.script_no = 17;
  f.frame = 0;
  f.apath_step = 3;
  f.sprite = 44;
  f.net_path_no = 9;
  f.apath_no = -1;
  f.gauge = 33.0f;
  // The only live projectile, so slot 4 must be the one carried.
  _OBJECT& t = tobiobject[4];
  t.owner = 1;
  t.attack = 0x40;
  t.status = 0x800;
  t.xpos = 500;
  t.ypos = 400;
  t.vx = 8.0f;
  t.vy = 0.5f;
  t.dir = -1;
  t.script_no = 2;
  t.frame = 6;
  t.apath_step = 1;
  t.sprite = 77;
  t.net_path_no = 3;
  t.apath_no = 12;

  ASSERT_EQ(send_player_info(1), 1);
  Bytes w = Bytes::head(3);
  w.f32(812.5f).f32(1000.0f).i32(0).i32(2).i32(1);              // 8..24
  w.i32(0x2001).i32(0x12).i32(360).i32(440).f32(1.5f).f32(-12.25f);  // 28..48
  w.i32(1).i32(17).i32(0).i32(3).i32(44).i32(9).i32(-1);          // 52..76
  // Gauge at 80, max mode at 84, the projectile's slot at 88, then a zero word.
  w.f32(33.0f).i32(1).i32(4).i32(0);                              // 80..92
  w.i32(0x40).i32(0x800).i32(500).i32(400).f32(8.0f).f32(0.5f).i32(-1);  // 96..120
  // The leading -1 at 124 comes from no field set above. The owner sits at 140, between the path
  // step and the sprite.
  w.i32(-1).i32(2).i32(6).i32(1).i32(1).i32(77).i32(3).i32(12);   // 124..152
  ASSERT_EQ(w.b.size(), 156u);
  EXPECT_EQ(only().bytes, w.b);
  EXPECT_EQ(only().reliable, 0);  // the stream: a lost state is replaced by the next
}

TEST_F(Messages, RoundResetKoAndChatImages) {
  ASSERT_EQ(send_init_hp(2), 1);
  Bytes reset = Bytes::head(5);
  reset.i32(2);
  ASSERT_EQ(reset.b.size(), 12u);
  EXPECT_EQ(only().bytes, reset.b);
  EXPECT_EQ(only().reliable, 1);

  sent.clear();
  // A life below zero goes out as it is; bringing it into range is the receiver's work.
  p1object.hp = -3.0f;
  p2object.hp = 250.75f;
  stage.sa_finish = 1;
  ASSERT_EQ(send_defeat(1), 1);
  Bytes ko = Bytes::head(6);
  ko.i32(1).f32(-3.0f).f32(250.75f).i32(1);
  ASSERT_EQ(ko.b.size(), 24u);
  EXPECT_EQ(only().bytes, ko.b);
  EXPECT_EQ(only().reliable, 1);

  sent.clear();
  // The last argument lands at offset 12: 0 opens the chat line, 1 closes it. Two text bytes are
  // followed by 254 zeros, giving 8 + 4 + 4 + 256 = 272.
  ASSERT_EQ(send_string("\x81\x40", 2, 0), 1);  // the open notice
  Bytes open = Bytes::head(8);
  open.i32(0).i32(0).text("\x81\x40", 256);
  ASSERT_EQ(open.b.size(), 272u);
  EXPECT_EQ(only().bytes, open.b);
  EXPECT_EQ(only().reliable, 1);

  sent.clear();
  ASSERT_EQ(send_string("\x82\x70", 2, 1), 1);  // the close notice
  Bytes close = Bytes::head(8);
  close.i32(0).i32(1).text("\x82\x70", 256);
  EXPECT_EQ(only().bytes, close.b);
}

TEST_F(Messages, ChatLineIsNameColonTextAndTheRestZero) {
  strcpy(ime_input_string, "abc");
  ime_input_index = 3;
  ime_ring_send(nullptr);
  Bytes w = Bytes::head(8);
  // The literal is split because a hex escape takes every hex digit after it, and a, b and c are
  // hex digits.
  w.i32(0).i32(0).text("ME\x81\x46" "abc", 256);
  EXPECT_EQ(only().bytes, w.b);
  EXPECT_STREQ(ime_ring_buffer[0], "ME\x81\x46" "abc");
  EXPECT_STREQ(ime_input_string, "");
}

TEST_F(Messages, NothingGoesOutWithoutAPeer) {
  pl_net_drop_player(lp8p, PEER_ID);
  EXPECT_EQ(send_init_hp(2), 0);
  EXPECT_EQ(send_string("x", 1, 0), 0);
  EXPECT_TRUE(sent.empty());
}

// ---- the send test -------------------------------------------------------------------

class SendTest : public Messages {
 protected:
  void SetUp() override {
    Messages::SetUp();
    // Two looping scripts of three lines, none of whose frames spawns.
    for (_SCRIPT** table : {p1script, p2script}) {
      // Three lines make six records, hence the loop to 6.
      _SCRIPT* s = script_alloc(table, 0, 3);
      ASSERT_NE(s, nullptr);
      for (int i = 0; i < 6; i++) s[i].spawn_no = -1;
    }
    for (_OBJECT* o : {&p1object, &p2object}) {
      o->script = (o == &p1object ? p1script : p2script)[0];
      o->script_no = 0;
      // Neither 0, which would send on every call, nor odd, which is no valid frame.
      o->frame = 2;
      o->attack = ATTACK_NP;
      o->status = STATUS_ST;
    }
  }
  // Counts by growth, so earlier messages may stay in `sent`.
  int calls_sent(int calls, int sw) {
    size_t before = sent.size();
    for (int i = 0; i < calls; i++) send_player_info(sw);
    return (int)(sent.size() - before);
  }
};

TEST_F(SendTest, AnIdleFighterGoesOnEveryFifthCallOnly) {
  // Call 1 sends (no script sent yet); then calls 5, 10, 15 and 20.
  EXPECT_EQ(calls_sent(20, 1), 5);
  for (const Sent& s : sent) {
    int32_t slot;
    // Offset 88 is the projectile slot; -1 says that none is carried.
    memcpy(&slot, &s.bytes[88], 4);
    EXPECT_EQ(slot, -1);
  }
}

TEST_F(SendTest, TheOtherSideIsTestedButNeverSent) {
  p1object.attack |= ATTACK_SS;  // side 1 would pass on every call
  EXPECT_EQ(calls_sent(3, 2), 1);  // only side 2's first message
  // Both counters advance on every call, whichever side is asked for.
  EXPECT_EQ(send_optimize_index1, 3);
  EXPECT_EQ(send_optimize_index2, 3);
  // Still -1: side 1's script was not recorded as sent, so its own first message remains due.
  EXPECT_EQ(send_oldmotion1, -1);
  for (const Sent& s : sent) EXPECT_EQ(s.bytes[24], 2);
}

// Per row, call 1 sends the script, call 2 proves the fighter idle, and call 3 can send only
// through the trigger, since 3 is no multiple of 5.
TEST_F(SendTest, EachTriggerSendsOnACallThatIsNotTheFifth) {
  struct Row {
    const char* what;
    void (*apply)();
  };
  const Row rows[] = {
      {"frame 0", [] { p1object.frame = 0; }},
      {"new script", [] { p1object.script_no = 1; }},
      {"attack NS", [] { p1object.attack |= ATTACK_NS; }},
      {"attack NE", [] { p1object.attack |= ATTACK_NE; }},
      {"attack SS", [] { p1object.attack |= ATTACK_SS; }},
      {"status CS", [] { p1object.status |= STATUS_CS; }},
      {"status ED", [] { p1object.status |= STATUS_ED; }},
      {"frame spawns", [] { p1script[0][2].spawn_no = 4; }},
      {"opponent frame 0", [] { p2object.frame = 0; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Without this the counter would run on from the row before, and a fifth call could pass for a
    // trigger.
    send_optimize_index1 = 0;
    send_oldmotion1 = -1;
    ASSERT_EQ(calls_sent(1, 1), 1);  // the first sends the script
    EXPECT_EQ(calls_sent(1, 1), 0);  // counter 2, nothing changed
    r.apply();
    EXPECT_EQ(calls_sent(1, 1), 1);  // counter 3
    // back to the idle fighter
    p1object.frame = 2;
    p1object.script_no = 0;
    p1object.attack = ATTACK_NP;
    p1object.status = STATUS_ST;
    // The script is shared by all rows, so a spawn left here would make the next row's second call
    // send.
    p1script[0][2].spawn_no = -1;
    p2object.frame = 2;
  }
}

TEST_F(SendTest, ProjectilesGoRoundRobinWhateverTheirOwner) {
  tobiobject[3].owner = 2;
  tobiobject[3].xpos = 33;
  tobiobject[7].owner = 3;  // a neutral hit spark
  tobiobject[7].xpos = 77;
  // Frame 0 makes each call send, so three calls show three steps of the rotation.
  p1object.frame = 0;
  ASSERT_EQ(calls_sent(3, 1), 3);
  // The search starts at slot 0 and finds 3, goes on from 4 to 7, then wraps round to 3 again.
  const int32_t want[3][2] = {{3, 33}, {7, 77}, {3, 33}};
  for (int i = 0; i < 3; i++) {
    int32_t slot, x;
    memcpy(&slot, &sent[i].bytes[88], 4);
    memcpy(&x, &sent[i].bytes[104], 4);
    EXPECT_EQ(slot, want[i][0]);
    EXPECT_EQ(x, want[i][1]);
  }
  // One past the slot sent last (3), where the next search begins.
  EXPECT_EQ(tobi_work, 4);
}

}  // namespace
