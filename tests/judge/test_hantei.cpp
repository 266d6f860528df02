// Hit and guard judgement between hand-placed fighters and projectiles.
#include "judge_fixture.h"

namespace {

// Side 1 attacks with script 1, side 2 defends standing on script 1.
// Attack box 30 px ahead of side 1; side 2's body box 20 wide, 50 high.
class Hit : public JudgeWorld {
 protected:
  // Both point at frame 0 of script 1 on their side. The tests edit these frames in place, so a
  // change made for one table row stays until a later row or line overwrites it.
  _SCRIPT* atk = nullptr;
  _SCRIPT* def = nullptr;
  // Reused from call to call within a test. A field that the judgement does not write keeps its
  // last value, which is why many rows fill it afresh before judging.
  _RETTYPE r;

  // This override replaces the base SetUp, so the base has to be called by hand before anything is
  // laid out here.
  void SetUp() override {
    JudgeWorld::SetUp();
    atk = fx_script(p1script, 1, 2);
    def = fx_script(p2script, 1, 2);
    atk[0].sprite = 1;
    atk[0].damage = 16;
    atk[0].stun = 20;
    atk[0].hitstop = 8;
    atk[0].hit_wait = 10;
    atk[0].react_level = 3;
    atk[0].attack = ATTACK_ST;
    def[0].sprite = 1;
    def[0].status = STATUS_ST;
    // Boxes are centre offsets and half sizes. From x 300 facing right the attack box is centred
    // on 330 and spans 310 to 350. The defender at 360 spans 340 to 380, so they overlap by 10. In
    // height, 370 to 410 lies within 340 to 440.
    const fx_box a_atk = {30, -50, 20, 20}, a_body = {0, -50, 20, 50};
    fx_sprite(p1sprite, 1, &a_atk, &a_body, 1);
    const fx_box d_atk = {25, -50, 10, 10}, d_body = {0, -50, 20, 50};
    fx_sprite(p2sprite, 1, &d_atk, &d_body, 1);
    // Placing comes after the frames are filled, because the tests rely on fx_place taking the
    // attack word over from the frame. A frame edited later does not reach an object that already
    // stands on it.
    fx_place(&p1object, p1script, 1, 300, 440, 1);
    fx_place(&p2object, p2script, 1, 360, 440, -1);
    r = fx_dirty_result();
  }
  // Some rules read the word on the object and others the bits of its current frame, so both are
  // set alike here. The re-hit delay is left alone: a caller that follows a contact must zero it
  // first.
  void attack(int32_t bits) {
    atk[0].attack = bits;
    p1object.attack = bits;
  }
  // Target 1 is used for fighter against fighter. With 0 the same pair is judged as if a pool
  // object took part, which turns off the clash of attack boxes and the push at the view edge.
  void judge(int32_t target = 1) {
    normal_hantei(&stage, &p1object, p1sprite, &p2object, p2sprite, &r, target);
  }
};

TEST_F(Hit, OutcomeTable) {
  enum : int32_t {
    ST = ATTACK_ST, SI = ATTACK_SI, JP = ATTACK_JP, HC = ATTACK_HC, SA = ATTACK_SA,
    SE = ATTACK_SE, AJ = ATTACK_AJ, Aj = ATTACK_Aj, NJ = ATTACK_NJ, BU = ATTACK_BU,
    sST = STATUS_ST, sSI = STATUS_SI, sJP = STATUS_JP, GD = STATUS_GD,
  };
  // The inputs are w, status and gauge, the rest is expected output. Reactions 0, 1 and 2 are
  // guards standing, crouching and in the air; 3 to 7 are hits. The floats are compared exactly,
  // which works because every amount here is a small whole number.
  struct row {
    const char* name;
    int32_t w, status;
    float gauge;
    int32_t reaction;
    float damage, gain, loss;
    int32_t kind, special;
  };
  // All amounts follow from damage 16: a clean hit gains 32, a guarded mid 8. Chip damage adds up:
  // a guarded mid costs 2 for an empty gauge and 2 for HC, so 4 with both; an overhead costs 2 and
  // 4, so 6. An empty gauge takes 4 off the gain of a mid (8 to 4, with HC 16 to 12) but adds 4 to
  // that of an overhead (8 to 12, with HC 12 to 16).
  const row rows[] = {
      // clean hits
      {"mid on standing", ST, sST, 50, 3, 16, 32, 0, 0, 0},
      {"low on standing", SI, sST, 50, 5, 16, 32, 0, 0, 0},
      {"mid on crouching", ST, sSI, 50, 4, 16, 32, 0, 0, 0},
      {"mid in the air", ST, sJP, 50, 6, 16, 32, 0, 0, 0},
      {"mid on no stance", ST, 0, 50, 3, 16, 32, 0, 0, 0},
      {"SE", ST | SE, sST, 50, 7, 16, 32, 0, 0, 0},
      {"SA hit", ST | SA, sST, 50, 3, 16, 1, 0, 2, 0},
      {"HC hit", ST | HC, sST, 50, 3, 16, 32, 0, 0, 0},
      {"empty gauge is no matter on a hit", ST, sST, 0, 3, 16, 32, 0, 0, 0},
      {"a hit leaves a gauge below 0", ST, sST, -3, 3, 16, 32, 0, 0, 0},
      {"AJ hit", ST | AJ, sST, 50, 3, 16, 32, 0, 0, 2},
      {"NJ hit", ST | NJ, sST, 50, 3, 16, 32, 0, 0, 4},
      {"Aj hit", ST | Aj, sST, 50, 3, 16, 32, 0, 0, 0},
      {"AJ beats NJ", ST | AJ | NJ, sST, 50, 3, 16, 32, 0, 0, 2},
      // mid attacks: guarded standing, crouching or in the air
      {"mid guarded standing", ST, sST | GD, 50, 0, 0, 8, 16, 0, 0},
      {"mid guarded crouching", ST, sSI | GD, 50, 1, 0, 8, 16, 0, 0},
      {"mid guarded in the air", ST, sJP | GD, 50, 2, 0, 8, 16, 0, 0},
      {"mid guarded, no stance", ST, GD, 50, 2, 0, 8, 16, 0, 0},
      {"mid guard, empty gauge", ST, sST | GD, 0, 0, 2, 4, 16, 0, 0},
      {"mid guard, gauge below 0", ST, sST | GD, -3, 0, 2, 4, 16, 0, 0},
      {"mid guard, HC", ST | HC, sST | GD, 50, 0, 2, 16, 16, 1, 0},
      {"mid guard, HC, empty", ST | HC, sST | GD, 0, 0, 4, 12, 16, 1, 0},
      {"mid guard, SA", ST | SA, sST | GD, 50, 0, 0, 1, 2, 2, 0},
      {"mid guard, SA HC", ST | SA | HC, sST | GD, 50, 0, 2, 1, 2, 1, 0},
      {"mid guard, SA, empty", ST | SA, sST | GD, 0, 0, 2, 1, 2, 2, 0},
      {"mid and overhead bits is a mid", ST | JP, sSI | GD, 50, 1, 0, 8, 16, 0, 0},
      // overheads: not guarded crouching
      {"overhead breaks a crouch", JP, sSI | GD, 50, 4, 16, 16, 0, 0, 0},
      {"overhead breaks a crouch, HC", JP | HC, sSI | GD, 50, 4, 16, 16, 0, 0, 0},
      {"overhead breaks a crouch, SA", JP | SA, sSI | GD, 50, 4, 16, 1, 0, 2, 0},
      {"overhead guarded standing", JP, sST | GD, 50, 0, 0, 8, 16, 0, 0},
      {"overhead guarded in the air", JP, sJP | GD, 50, 2, 0, 8, 16, 0, 0},
      {"overhead guard, empty", JP, sST | GD, 0, 0, 2, 12, 0, 0, 0},
      {"overhead guard, HC", JP | HC, sST | GD, 50, 0, 4, 12, 16, 1, 0},
      {"overhead guard, HC, empty", JP | HC, sST | GD, 0, 0, 6, 16, 0, 1, 0},
      {"overhead guard, SA", JP | SA, sST | GD, 50, 0, 0, 1, 2, 2, 0},
      // lows and attacks without a height: guarded only crouching
      {"low guarded crouching", SI, sSI | GD, 50, 1, 0, 4, 8, 0, 0},
      {"low guard, SA has no own gain", SI | SA, sSI | GD, 50, 1, 0, 4, 8, 2, 0},
      {"low guard, empty", SI, sSI | GD, 0, 1, 2, 8, 8, 0, 0},
      {"low guard, empty, SA", SI | SA, sSI | GD, 0, 1, 2, 1, 8, 2, 0},
      {"low guard, HC", SI | HC, sSI | GD, 50, 1, 4, 12, 8, 1, 0},
      {"low guard, HC SA", SI | HC | SA, sSI | GD, 50, 1, 4, 1, 8, 1, 0},
      {"low through a standing guard", SI, sST | GD, 50, 5, 16, 16, 16, 0, 0},
      {"low through an air guard", SI, sJP | GD, 50, 6, 16, 16, 16, 0, 0},
      {"low through a guard, no stance", SI, GD, 50, 6, 16, 16, 16, 0, 0},
      {"low through a guard, SA", SI | SA, sST | GD, 50, 5, 16, 1, 16, 2, 0},
      {"low through a guard, HC", SI | HC, sST | GD, 50, 5, 16, 16, 16, 0, 0},
      {"overhead and low bits, standing", JP | SI, sST | GD, 50, 5, 16, 16, 16, 0, 0},
      {"overhead and low bits, crouching", JP | SI, sSI | GD, 50, 1, 0, 4, 8, 0, 0},
      {"no height, standing", BU, sST | GD, 50, 5, 16, 16, 16, 0, 0},
      {"no height, crouching", BU, sSI | GD, 50, 1, 0, 4, 8, 0, 0},
      // contact results through a guard
      {"guard, NJ", ST | NJ, sST | GD, 50, 0, 0, 8, 16, 0, 4},
      {"guard, AJ", ST | AJ, sST | GD, 50, 0, 0, 8, 16, 0, 2},
      {"guard, Aj beats NJ", ST | NJ | Aj, sST | GD, 50, 0, 0, 8, 16, 0, 3},
      {"failed guard, AJ", SI | AJ, sST | GD, 50, 5, 16, 16, 16, 0, 2},
      {"failed guard keeps NJ", SI | NJ, sST | GD, 50, 5, 16, 16, 16, 0, 4},
      {"failed guard keeps Aj", SI | Aj, sST | GD, 50, 5, 16, 16, 16, 0, 3},
      // a failed guard takes no empty-gauge rule: the gauge stays below 0
      {"low through a guard, gauge below 0", SI, sST | GD, -3, 5, 16, 16, 16, 0, 0},
      {"overhead breaks a crouch, gauge below 0", JP, sSI | GD, -3, 4, 16, 16, 0, 0, 0},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    attack(c.w);
    // The contact of the row before left the delay at 10. Without this reset the next call would
    // only count it down to 9 and report no contact.
    p1object.hit_wait = 0;
    p2object.status = c.status;
    p2object.gauge = c.gauge;
    // Filling the result with 77 again makes a field that was not written show up, instead of
    // passing on the value of the row before.
    r = fx_dirty_result();
    judge();
    EXPECT_EQ(r.reaction, c.reaction);
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.damage, c.damage);
    EXPECT_EQ(r.gauge_gain, c.gain);
    EXPECT_EQ(r.gauge_loss, c.loss);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.special, c.special);
    EXPECT_EQ(r.stun, 20);
    EXPECT_EQ(r.hitstop, 8);
    // The delay is copied from the attacker's frame onto the attacker at contact, guarded or not,
    // so that the same attack does not land again on the next call.
    EXPECT_EQ(p1object.hit_wait, 10);
    EXPECT_EQ(r.hit_x, 330);
    EXPECT_EQ(r.hit_y, 390);
    EXPECT_EQ(r.pending_damage, 77);  // the caller's to clear
    // Only a guard that holds floors an empty gauge: a failed guard (reaction
    // 4, 5 or 6 through GD) leaves it as it was.
    const bool holds = (c.status & STATUS_GD) && c.reaction <= 2;
    const bool floored = c.gauge < 0 && holds;
    // The judgement reports the loss but does not take it: a guarded mid returns a loss of 16 and
    // the gauge still reads 50. Raising a negative gauge to 0 is the one change expected on the
    // defender's gauge itself.
    EXPECT_EQ(p2object.gauge, floored ? 0.0f : c.gauge);
  }
}

// The attack word W and the frame's bits F are written together, but each rule
// reads one of them: rows where they differ show which.
TEST_F(Hit, RulesReadTheAttackWordOrTheFramesBits) {
  enum : int32_t {
    ST = ATTACK_ST, SI = ATTACK_SI, SA = ATTACK_SA, SE = ATTACK_SE, AJ = ATTACK_AJ,
    Aj = ATTACK_Aj, NJ = ATTACK_NJ, sST = STATUS_ST, GD = STATUS_GD,
  };
  struct row {
    const char* name;
    int32_t w, f, status;
    int32_t reaction;
    float damage, gain, loss;
    int32_t kind, special;
  };
  // The two guard rows with SA show the split. SA in the frame alone gives gain 1 and loss 2 but
  // kind 0; SA in the word alone gives kind 2 with the ordinary 8 and 16. So the amounts come from
  // the frame and the kind from the word.
  const row rows[] = {
      {"hit: SA gain and kind from W", ST | SA, ST, sST, 3, 16, 1, 0, 2, 0},
      {"hit: SA in F alone gains 2D", ST, ST | SA, sST, 3, 16, 32, 0, 0, 0},
      {"hit: SE from F", ST, ST | SE, sST, 7, 16, 32, 0, 0, 0},
      {"hit: SE in W alone", ST | SE, ST, sST, 3, 16, 32, 0, 0, 0},
      {"hit: AJ of F beats NJ of W", ST | NJ, ST | AJ, sST, 3, 16, 32, 0, 0, 2},
      {"guard: SA variant from F", ST, ST | SA, sST | GD, 0, 0, 1, 2, 0, 0},
      {"guard: SA in W alone, kind 2 only", ST | SA, ST, sST | GD, 0, 0, 8, 16, 2, 0},
      {"guard: trailing Aj from F", ST | NJ, ST | Aj, sST | GD, 0, 0, 8, 16, 0, 3},
      {"failed guard: no trailing Aj", SI | NJ, SI | Aj, sST | GD, 5, 16, 16, 16, 0, 4},
      {"failed guard: AJ of F", SI, SI | AJ, sST | GD, 5, 16, 16, 16, 0, 2},
      {"failed guard: SA variant from F", SI, SI | SA, sST | GD, 5, 16, 1, 16, 0, 0},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    // Set one by one, since attack() would write the same bits to both and hide which of them a
    // rule reads.
    atk[0].attack = c.f;
    p1object.attack = c.w;
    p1object.hit_wait = 0;
    p2object.status = c.status;
    // A gauge above 0 keeps the empty-gauge rules out, so the numbers depend on the attack bits
    // alone.
    p2object.gauge = 50.0f;
    r = fx_dirty_result();
    judge();
    EXPECT_EQ(r.reaction, c.reaction);
    EXPECT_EQ(r.damage, c.damage);
    EXPECT_EQ(r.gauge_gain, c.gain);
    EXPECT_EQ(r.gauge_loss, c.loss);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.special, c.special);
  }
}

// The re-hit delay counts down on every call as attacker, whatever the word.
TEST_F(Hit, ReHitDelayCountsDownWhateverTheAttackWord) {
  // The last value is a real attack, the others are words that end the judgement early. The count
  // has to happen before the word is looked at, or the delay would stand still while the attacker
  // rests.
  for (int32_t w : {0, (int32_t)ATTACK_NP, (int32_t)ATTACK_SS, (int32_t)(ATTACK_NS | ATTACK_ST),
                    (int32_t)ATTACK_ST}) {
    SCOPED_TRACE(w);
    attack(w);
    p1object.hit_wait = 2;
    // Invincibility makes sure that no value in the list can end in a contact, which would load
    // the frame's delay of 10 over the count.
    p2object.status = STATUS_ST | STATUS_IV;
    judge();
    EXPECT_EQ(p1object.hit_wait, 1);
    EXPECT_EQ(r.damage, -1.0f);
  }
}

// HK pulls the defender only on contact.
TEST_F(Hit, HookPullsOnlyOnContact) {
  attack(ATTACK_ST | ATTACK_HK);
  // Values that a pull does not produce, since a contact with HK writes 7 and 12. If they survive
  // the miss, nothing was written.
  p2object.pull_ticks = 1;
  p2object.pull_px = 3;
  p2object.xpos = 500;  // out of reach
  judge();
  EXPECT_EQ(r.damage, -1.0f);
  EXPECT_EQ(p2object.pull_ticks, 1);
  EXPECT_EQ(p2object.pull_px, 3);
  p2object.xpos = 360;
  p1object.hit_wait = 0;
  judge();
  EXPECT_EQ(r.damage, 16.0f);
  EXPECT_EQ(p2object.pull_ticks, 7);
  EXPECT_EQ(p2object.pull_px, 12);
}

TEST_F(Hit, PowerScalesInSinglePrecision) {
  p1object.power = 1.1f;
  atk[0].damage = 3;
  judge();
  EXPECT_EQ(r.damage, 3.0f * 1.1f);
  // The gain is twice the damage after power has been applied. Twice the frame's raw 3 would give
  // 6 here, whatever the power.
  EXPECT_EQ(r.gauge_gain, 2.0f * (3.0f * 1.1f));
  // The frame's damage becomes a float before the product: 2^24 + 1 reads as
  // 2^24 (a product taken in double would round 50331651 up to 50331652).
  p1object.power = 3.0f;
  p1object.hit_wait = 0;
  atk[0].damage = 16777217;
  judge();
  EXPECT_EQ(r.damage, 50331648.0f);
}

TEST_F(Hit, ReactionPrecedenceAndTheFloor) {
  struct row {
    const char* name;
    int32_t w, status, reaction, special;
    float damage;
  };
  // The rows give a defender several stances at once, which shows the order in which they are
  // tested: down, SE, airborne, low on standing, crouching. A defender on the floor also gets
  // special 2 without AJ in the attack, except when NJ makes the attack pass over.
  const row rows[] = {
      {"down beats everything", ATTACK_ST | ATTACK_SE,
       STATUS_DW | STATUS_GD | STATUS_JP | STATUS_SI, 8, 2, 16},
      {"SE beats airborne", ATTACK_ST | ATTACK_SE, STATUS_JP | STATUS_SI, 7, 0, 16},
      {"airborne beats low-on-standing", ATTACK_SI, STATUS_JP | STATUS_ST, 6, 0, 16},
      {"low-on-standing beats crouching", ATTACK_SI, STATUS_ST | STATUS_SI, 5, 0, 16},
      {"crouching", ATTACK_ST, STATUS_ST | STATUS_SI, 4, 0, 16},
      {"NJ passes over a lying defender", ATTACK_ST | ATTACK_NJ, STATUS_DW | STATUS_GD, 8, 0,
       -1},
      {"AJ on a lying defender", ATTACK_ST | ATTACK_AJ, STATUS_DW, 8, 2, 16},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    attack(c.w);
    p1object.hit_wait = 0;
    p2object.status = c.status;
    judge();
    // The NJ row expects reaction 8 together with damage -1, so the reaction is already written
    // when the contact is turned down. A reaction in the result is therefore no sign of a hit;
    // only the damage tells.
    EXPECT_EQ(r.reaction, c.reaction);
    EXPECT_EQ(r.special, c.special);
    EXPECT_EQ(r.damage, c.damage);
    if (c.status & STATUS_DW) {
      EXPECT_FALSE(p2object.status & STATUS_GD) << "no guard from the floor";
    }
  }
}

TEST_F(Hit, EarlyExits) {
  // The re-hit delay counts down once per call as attacker, with no result.
  p1object.hit_wait = 3;
  // A copy of the defender in the pool gives the same attacker a second opponent. The delay counts
  // calls and not frames: two opponents take it from 3 to 1, so more opponents make it run out
  // sooner.
  tobiobject[0] = p2object;
  _RETTYPE r2 = fx_dirty_result();
  judge();
  normal_hantei(&stage, &p1object, p1sprite, &tobiobject[0], tobisprite, &r2, 0);
  EXPECT_EQ(p1object.hit_wait, 1);
  for (const _RETTYPE* x : {&r, &r2}) {
    // Damage -1 is the mark for no contact. Zero cannot serve, because a guarded attack may be a
    // contact with damage 0; the tests below ask for damage >= 0 for the same reason.
    EXPECT_EQ(x->damage, -1.0f);
    EXPECT_EQ(x->gauge_gain, 0.0f);
    EXPECT_EQ(x->gauge_loss, 0.0f);
    EXPECT_EQ(x->special, 0);
    EXPECT_EQ(x->stun, 77);  // untouched before the early exits are passed
  }

  struct row {
    const char* name;
    int32_t w, defender_status;
  };
  const row rows[] = {
      {"no bits", 0, STATUS_ST},
      {"NP only", ATTACK_NP, STATUS_ST},
      {"SS only", ATTACK_SS, STATUS_ST},
      {"NP and SS", ATTACK_NP | ATTACK_SS, STATUS_ST},
      {"throw grab", ATTACK_NS | ATTACK_ST, STATUS_ST},
      {"invincible defender", ATTACK_ST, STATUS_ST | STATUS_IV},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    attack(c.w);
    p1object.hit_wait = 0;
    p2object.status = c.defender_status;
    r = fx_dirty_result();
    judge();
    EXPECT_EQ(r.damage, -1.0f);
    EXPECT_EQ(r.stun, 77);
    // A delay of 0 stays at 0 and does not go negative.
    EXPECT_EQ(p1object.hit_wait, 0);
  }

  // Past the exits without contact: stun cleared, an ES attacker drops its
  // held throw damage.
  attack(ATTACK_ST);
  p2object.status = STATUS_ST;
  p2object.xpos = 500;
  p1object.status = STATUS_ES;
  p1object.pending_damage = 9;
  r = fx_dirty_result();
  judge();
  EXPECT_EQ(r.damage, -1.0f);
  // Stun tells the two kinds of miss apart: 77 after an early exit, 0 once the boxes were
  // compared. The hit point is still 77, as it is written only when boxes meet.
  EXPECT_EQ(r.stun, 0);
  EXPECT_EQ(r.hit_x, 77);
  EXPECT_EQ(p1object.pending_damage, 0);
  EXPECT_EQ(p1object.hit_wait, 0);
}

TEST_F(Hit, BoxGeometry) {
  // Side 1 faces left at x 400: its attack box centre is at 370, y 390.
  p1object.xpos = 400;
  p1object.dir = -1;
  struct row {
    const char* name;
    int32_t dx, dy;  // defender position relative to (330, 440)
    bool contact;
  };
  // The attack box spans 350 to 390. At dx 0 the defender spans 310 to 350, and sharing the edge
  // at 350 counts as contact. In height the half sizes 20 and 50 add up to 70, so a distance of 70
  // touches and 71 misses.
  const row rows[] = {
      {"edges meet sideways", 0, 0, true},
      {"one pixel apart sideways", -1, 0, false},
      {"edges meet below", 0, 70, true},
      {"one pixel apart below", 0, 71, false},
      {"edges meet above", 0, -70, true},
      {"centred", 40, 0, true},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    p1object.hit_wait = 0;
    p2object.xpos = 330 + c.dx;
    p2object.ypos = 440 + c.dy;
    r = fx_dirty_result();
    judge();
    EXPECT_EQ(r.damage >= 0.0f, c.contact);
    if (c.contact) {
      // The hit point is the centre of the attack box, not of the overlap, so it is the same
      // wherever the defender stands.
      EXPECT_EQ(r.hit_x, 370);
      EXPECT_EQ(r.hit_y, 390);
    }
  }
  // Facing right the same box is at 430 and misses a defender at 330.
  p1object.dir = 1;
  p1object.hit_wait = 0;
  p2object.xpos = 330;
  p2object.ypos = 440;
  judge();
  EXPECT_EQ(r.damage, -1.0f);

  // Hurt boxes of every piece count, each mirrored by the defender's facing.
  p1object.dir = 1;
  p1object.xpos = 300;
  p1object.hit_wait = 0;
  const fx_box none[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  // Piece 0 lies 400 above the defender's position, far out of reach, so a contact can come only
  // from piece 1. A search that stopped at the first piece would miss it.
  const fx_box bodies[2] = {{0, -400, 5, 5}, {40, -50, 5, 5}};
  fx_sprite(p2sprite, 2, none, bodies, 2);
  def[0].sprite = 2;
  p2object.dir = -1;
  p2object.xpos = 405;  // piece 1 at 405 - 40 = 365: 330 + 20 + 5 reaches 355 only
  judge();
  EXPECT_EQ(r.damage, -1.0f);
  p2object.dir = 1;  // piece 1 now at 445: far
  p2object.xpos = 315;  // 315 + 40 = 355: edges meet
  judge();
  EXPECT_EQ(r.damage, 16.0f);
}

TEST_F(Hit, SpritesOutsideTheDataGiveNoContact) {
  struct row {
    const char* name;
    int32_t atk_sprite, def_sprite;
  };
  fx_sprite(p1sprite, 5, nullptr, nullptr, 0);  // a sprite without pieces
  fx_sprite(p2sprite, 5, nullptr, nullptr, 0);
  const row rows[] = {
      {"attacker sprite past the table", 512, 1},
      {"attacker sprite negative", -1, 1},
      {"attacker sprite without pieces", 5, 1},
      {"defender sprite past the table", 1, 600},
      {"defender sprite without pieces", 1, 5},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    atk[0].sprite = c.atk_sprite;
    def[0].sprite = c.def_sprite;
    p1object.hit_wait = 0;
    judge();
    EXPECT_EQ(r.damage, -1.0f);
    // A miss must not start the re-hit delay, or the attack could not land on the following calls.
    EXPECT_EQ(p1object.hit_wait, 0);
  }
  // A frame index outside the script block is no frame at all.
  atk[0].sprite = 1;
  // Both sprites are valid again, so only the frame index set next can be the cause of the miss.
  def[0].sprite = 1;
  p1object.frame = 4;
  judge();
  EXPECT_EQ(r.damage, -1.0f);
}

TEST_F(Hit, BoxesAtTheEndsOfTheIntRange) {
  // Placing a box adds its offset to the position: far offsets are far away.
  struct row {
    const char* name;
    fx_box atk, body;
    int32_t dir;
  };
  // 300 + (INT32_MAX - 10) passes the int range by 290. Signed overflow is undefined in C++, and a
  // wrapped sum would put the box on the wrong side, so placing has to be done without it.
  const int32_t big = INT32_MAX - 10;
  const row rows[] = {
      {"attack box far ahead", {big, -50, 20, 20}, {0, -50, 20, 50}, 1},
      {"attack box far behind, facing left", {-big, -50, 20, 20}, {0, -50, 20, 50}, -1},
      {"attack box far below", {30, big, 20, 20}, {0, -50, 20, 50}, 1},
      {"hurt box far above", {30, -50, 20, 20}, {0, -big - 1, 20, 50}, 1},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    fx_sprite(p1sprite, 7, &c.atk, &c.atk, 1);
    fx_sprite(p2sprite, 7, &c.body, &c.body, 1);
    atk[0].sprite = 7;
    def[0].sprite = 7;
    p1object.dir = c.dir;
    p1object.hit_wait = 0;
    r = fx_dirty_result();
    judge(0);
    EXPECT_EQ(r.damage, -1.0f);
  }
}

TEST_F(Hit, ClashOfAttackBoxes) {
  // Side 2's attack box (25 ahead, facing left) sits at 335, inside side 1's.
  attack(ATTACK_ST | ATTACK_At);
  judge();
  EXPECT_EQ(r.special, 1);
  EXPECT_EQ(r.damage, -1.0f);
  // A clash is no hit: special is 1, the damage stays at -1 and the attacker becomes invincible.
  // The delay is not started either, though the hit point is written.
  EXPECT_TRUE(p1object.status & STATUS_IV);
  EXPECT_EQ(r.hit_x, 330);
  EXPECT_EQ(p1object.hit_wait, 0);

  // Sprite 6 carries side 2's attack box behind it (at 385), clear of side 1's.
  const fx_box back_atk = {-25, -50, 10, 10}, body = {0, -50, 20, 50};
  // The box spans 375 to 395 while side 1's ends at 350, so the attack boxes are 25 apart. The
  // body at 340 to 380 is still covered, so an ordinary attack would land.
  fx_sprite(p2sprite, 6, &back_atk, &body, 1);
  struct row {
    const char* name;
    int32_t defender_attack;
    int32_t defender_sprite;
  };
  // No row expects a clash, and none expects a hit either: between fighters, an attack with the At
  // bit that finds nothing to clash with does no damage, even with the body covered.
  const row rows[] = {
      {"both clash frames", ATTACK_ST | ATTACK_At, 1},
      {"defender starting a super art", ATTACK_SS, 1},
      {"attack boxes apart, body covered", ATTACK_ST, 6},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    // Clears the invincibility left by the clash above, so that the check at the end of the row
    // speaks for this call alone.
    p1object.status = 0;
    p2object.attack = c.defender_attack;
    def[0].sprite = c.defender_sprite;
    r = fx_dirty_result();
    judge();
    EXPECT_EQ(r.special, 0);
    EXPECT_EQ(r.damage, -1.0f);
    EXPECT_FALSE(p1object.status & STATUS_IV);
  }
  // Against a pool object the clash bit is an ordinary attack.
  judge(0);
  EXPECT_EQ(r.damage, 16.0f);
}

TEST_F(Hit, ReflectionTurnsProjectiles) {
  _SCRIPT* shot = fx_script(tobiscript, 3, 1);
  shot[0].sprite = 3;
  shot[0].attack = ATTACK_ST;
  const fx_box s_atk = {10, -50, 10, 10}, s_body = {0, -50, 10, 10};
  fx_sprite(tobisprite, 3, &s_atk, &s_body, 1);
  attack(ATTACK_ST | ATTACK_RF);
  struct row {
    const char* name;
    int32_t owner, attack;
    bool turned;
    int32_t owner_after, dir_after;
  };
  // The new owner depends on the shot's own side, 1 to 2 or 2 to 1, and not on who reflects it:
  // side 1 is the attacker in every row, and its own shot turns as well. Owner 3 has no opposite
  // side and is treated as an ordinary target.
  const row rows[] = {
      {"side-2 shot turns", 2, ATTACK_ST, true, 1, 1},
      {"side-1 shot turns", 1, ATTACK_ST, true, 2, 1},
      {"reflecting shot is hit instead", 2, ATTACK_ST | ATTACK_RF, false, 2, -1},
      {"resting shot is hit instead", 2, ATTACK_NP, false, 2, -1},
      {"effect is hit instead", 3, ATTACK_ST, false, 3, -1},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    _OBJECT* o = &tobiobject[0];
    fx_place(o, tobiscript, 3, 345, 440, -1);  // attack box at 335
    o->owner = c.owner;
    // Only the object's word is changed and the frame keeps ATTACK_ST, so the resting row shows
    // that reflection goes by the object.
    o->attack = c.attack;
    p1object.hit_wait = 0;
    r = fx_dirty_result();
    normal_hantei(&stage, &p1object, p1sprite, o, tobisprite, &r, 0);
    EXPECT_EQ(o->owner, c.owner_after);
    EXPECT_EQ(o->dir, c.dir_after);
    EXPECT_EQ(r.damage, c.turned ? -1.0f : 16.0f);
  }
}

TEST_F(Hit, EvasionPullAndEdgePush) {
  struct row {
    const char* name;
    int32_t w, status;
    bool contact;
  };
  // JS evades whatever carries the ST bit, even with SI beside it, while a pure low still reaches.
  // GS evades the pure low and is reached by the mid.
  const row rows[] = {
      {"mid misses JS", ATTACK_ST, STATUS_ST | STATUS_JS, false},
      {"low reaches JS", ATTACK_SI, STATUS_ST | STATUS_JS, true},
      {"low misses GS", ATTACK_SI, STATUS_SI | STATUS_GS, false},
      {"mid reaches GS", ATTACK_ST, STATUS_SI | STATUS_GS, true},
      {"mid-low misses JS", ATTACK_ST | ATTACK_SI, STATUS_JS, false},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    attack(c.w);
    p1object.hit_wait = 0;
    p2object.status = c.status;
    judge();
    EXPECT_EQ(r.damage >= 0.0f, c.contact);
  }

  // The pull comes with a guarded contact as well.
  attack(ATTACK_ST | ATTACK_HK);
  p1object.hit_wait = 0;
  p2object.status = STATUS_ST | STATUS_GD;
  p2object.pull_ticks = 1;
  judge();
  EXPECT_EQ(r.reaction, 0);
  EXPECT_EQ(p2object.pull_ticks, 7);
  EXPECT_EQ(p2object.pull_px, 12);

  // A defender near a view edge pushes the fighters apart, if a fighter hit it.
  attack(ATTACK_ST);
  struct edge {
    int32_t scroll;
    int32_t add;
  };
  // defender at 360: left edge within 40 when scrollx >= 320; right when <= -240
  const edge edges[] = {{320, 5}, {319, 0}, {-240, 5}, {-239, 0}};
  // At scroll 320 the defender is 360 - 320 = 40 from the left edge, which still counts; at 319 it
  // is 41. On the other side the defender stands at 360 + 240 = 600 in the view, where the push
  // begins, and at 599 there is none.
  for (const edge& e : edges) {
    scrollx = e.scroll;
    // Starting from 2 shows that the push is added to what is already there: 7 is expected, not 5.
    stage.push_apart = 2;
    p1object.hit_wait = 0;
    judge();
    EXPECT_EQ(stage.push_apart, 2 + e.add) << e.scroll;
  }
  // A projectile's hit never pushes.
  p2object.status = STATUS_ST;
  scrollx = 320;
  stage.push_apart = 0;
  // A copy of side 1 in a pool slot keeps its script, and so still needs side 1's sprite table in
  // the call below. Everything else matches the edge case that pushed by 5, which leaves the pool
  // slot and target 0 as the difference.
  tobiobject[0] = p1object;
  tobiobject[0].owner = 1;
  tobiobject[0].hit_wait = 0;
  normal_hantei(&stage, &tobiobject[0], p1sprite, &p2object, p2sprite, &r, 0);
  EXPECT_EQ(r.damage, 16.0f);
  EXPECT_EQ(stage.push_apart, 0);
}

TEST_F(Hit, StrikeBreaksARunningThrow) {
  // Side 1 throws; side 2's strike lands and both restart on their [6][0].
  _SCRIPT* brk1 = fx_script(p1script, 4, 1);
  _SCRIPT* brk2 = fx_script(p2script, 5, 1);
  brk1[0].status = STATUS_ST | STATUS_DM;
  brk2[0].status = STATUS_JP;
  brk2[0].attack = ATTACK_NP;
  // Entry [6][0] holds the number of the script that a fighter restarts on when a throw is broken.
  // The two sides get different numbers, so a mix-up of their tables would show.
  p1config.path_table[6][0] = 4;
  p2config.path_table[6][0] = 5;

  struct row {
    const char* name;
    int32_t x1, x2;
    int32_t dir1, dir2;
  };
  const row rows[] = {
      {"side 1 on the left", 330, 360, 1, -1},
      {"side 1 on the right", 390, 360, -1, 1},
      {"same x: both face left", 360, 360, -1, -1},
  };
  // side 2 attacks from x 360 facing left: box at 330 (its own sprite's dx 30)
  const fx_box a_atk = {30, -50, 20, 20}, a_body = {0, -50, 20, 50};
  fx_sprite(p2sprite, 1, &a_atk, &a_body, 1);
  def[0].attack = ATTACK_ST;
  // Damage 16 and delay 6 differ from the zeros of the break frame. The zeros expected below prove
  // that these values are read after the switch of script, not before.
  def[0].damage = 16;
  def[0].hit_wait = 6;
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    fx_place(&p1object, p1script, 1, c.x1, 440, 1);
    fx_place(&p2object, p2script, 1, 360, 440, -1);
    p1object.attack = ATTACK_NS;
    // A step left over from the old script must be set back to 0, or the new script would start in
    // the middle of its path.
    p1object.apath_step = 3;
    p2object.apath_step = 3;
    p2object.xpos = c.x2;
    // The striker is turned towards the thrower so that its box reaches. At equal x it faces
    // right, with the box at 390 against a body from 340 to 380; the break then has to turn it
    // left.
    p2object.dir = c.x1 < c.x2 ? -1 : 1;
    stage.throw_state = 1;
    normal_hantei(&stage, &p2object, p2sprite, &p1object, p1sprite, &r, 1);
    EXPECT_EQ(stage.throw_state, 0);
    EXPECT_EQ(p1object.script, brk1);
    EXPECT_EQ(p1object.script_no, 4);
    EXPECT_EQ(p1object.last_script, 4);
    EXPECT_EQ(p1object.frame, 0);
    EXPECT_EQ(p1object.apath_step, 0);
    EXPECT_EQ(p1object.status, (int32_t)(STATUS_ST | STATUS_DM));
    EXPECT_EQ(p1object.attack, (int32_t)ATTACK_NP);
    EXPECT_EQ(p2object.script, brk2);
    EXPECT_EQ(p2object.status, (int32_t)STATUS_JP);
    EXPECT_EQ(p2object.attack, (int32_t)ATTACK_NP);
    EXPECT_EQ(p1object.dir, c.dir1);
    EXPECT_EQ(p2object.dir, c.dir2);
    // The striker now stands on its break frame, which the rest reads.
    EXPECT_EQ(r.damage, 0.0f);
    EXPECT_EQ(p2object.hit_wait, 0);
  }

  // A contact that the thrown fighter guards ends the throw just the same.
  fx_place(&p1object, p1script, 1, 330, 440, 1);
  fx_place(&p2object, p2script, 1, 360, 440, -1);
  p1object.status = STATUS_ST | STATUS_GD;
  // State 2 here, where the rows above used 1: a contact ends the throw from either value.
  stage.throw_state = 2;
  normal_hantei(&stage, &p2object, p2sprite, &p1object, p1sprite, &r, 1);
  EXPECT_EQ(stage.throw_state, 0);
  EXPECT_EQ(p1object.script, brk1);
  EXPECT_EQ(p2object.script, brk2);

  // A break script number outside the table, or one naming nothing, leaves
  // that fighter as it is; the throw still ends.
  for (int32_t bad : {300, -1, 9}) {
    SCOPED_TRACE(bad);
    p1config.path_table[6][0] = bad;
    fx_place(&p1object, p1script, 1, 330, 440, -1);
    fx_place(&p2object, p2script, 1, 360, 440, -1);
    p1object.attack = ATTACK_NS;
    stage.throw_state = 1;
    normal_hantei(&stage, &p2object, p2sprite, &p1object, p1sprite, &r, 1);
    EXPECT_EQ(stage.throw_state, 0);
    EXPECT_EQ(p1object.script, atk);
    EXPECT_EQ(p1object.script_no, 1);
    // Side 1 was placed facing left although it stands on the left, so a turn towards the opponent
    // would show as 1. A fighter without a usable break script is not even turned.
    EXPECT_EQ(p1object.dir, -1);
    EXPECT_EQ(p1object.attack, (int32_t)ATTACK_NS);
    // Each side is handled by itself: the striker still restarts on its own break script when the
    // other side's number is bad.
    EXPECT_EQ(p2object.script, brk2);
  }

  // No contact, no break.
  p1config.path_table[6][0] = 4;
  // The body ends at 220 and the striker's box begins at 310, so there is no contact. Both break
  // scripts are valid again, which leaves the miss as the only reason for the throw to go on.
  fx_place(&p1object, p1script, 1, 200, 440, 1);
  fx_place(&p2object, p2script, 1, 360, 440, -1);
  stage.throw_state = 2;
  normal_hantei(&stage, &p2object, p2sprite, &p1object, p1sprite, &r, 1);
  EXPECT_EQ(stage.throw_state, 2);
  EXPECT_EQ(p1object.script, atk);
}

}  // namespace
