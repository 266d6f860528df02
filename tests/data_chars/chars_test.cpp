// The fighters and effects of the built data tree, loaded with the game's own
// loaders: every file loads, every number one file gives another resolves, and
// the moves do what a player expects when the interpreter and the judgement
// run them tick by tick.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gamedata.h"
#include "judge.h"
#include "objects.h"
#include "pl_image.h"
#include "render.h"
#include "stagerec.h"
#include "texture_slots.h"

namespace {

const char* const kChars[8] = {"vidu", "zore", "voz", "daderu", "deroz", "vuru", "ridiz", "raze"};

// Script numbers the computer opponent asks for (its action tables and its
// reflexes), and the fixed effect scripts the match spawns.
const int kAiActions[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 13, 14,
                          15, 16, 17, 18, 19, 20, 21, 42, 43, 44, 46, 48};
const int kSparks[] = {2, 3, 4, 5, 6, 12};

bool attacking(int32_t attack) { return (attack & ~0x21) != 0; }
bool throw_only(int32_t attack) { return (attack & ~(0x1 | 0x2000 | 0x4000)) == 0; }

// Voice numbers a fighter's script may name: those the voice numbering table
// gives a file in the character section.
std::set<int> voice_numbers() {
  std::set<int> out;
  std::string path = std::string(TV_SOURCE_DIR) + "/datasrc/voices/NUMBERING.txt";
  FILE* f = fopen(path.c_str(), "r");
  if (!f) return out;
  char line[256];
  while (fgets(line, sizeof line, f)) {
    if (strncmp(line, "System voices", 13) == 0) break;
    int n;
    char file[64];
    if (sscanf(line, " %d %63s", &n, file) == 2 && strstr(file, ".wav")) out.insert(n);
  }
  fclose(f);
  return out;
}

struct Side {
  stype* sprite;
  _PATH* path;
  _APATH* apath;
  _SCRIPT** script;
  int32_t* tl;
  _CONT* key;
  _CONFIGURE* config;
  _OBJECT* obj;
  int32_t base;
};
Side side1() { return {p1sprite, p1path, p1apath, p1script, p1tl, p1key, &p1config, &p1object, 9}; }
Side side2() {
  return {p2sprite, p2path, p2apath, p2script, p2tl, p2key, &p2config, &p2object, 17};
}

class Chars : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << TV_DATA_DIR;
    InitTexture();
    for (stype* t : {p1sprite, p2sprite, tobisprite}) initsprite(t, SPRITE_TABLE_SIZE);
    for (_SCRIPT** t : {p1script, p2script, tobiscript}) initscript(t, SCRIPT_TABLE_SIZE);
    for (_APATH* t : {p1apath, p2apath, tobiapath}) initapath(t, SCRIPT_TABLE_SIZE);
    memset(&stage, 0, sizeof stage);
    scrollx = 160;
    ASSERT_EQ(loadspritesrc("effect\\sprite.txt", tobisprite, SPRITE_TABLE_SIZE, pTexture, 25), 0);
    ASSERT_EQ(loadpath("effect\\tobipath.txt", tobipath, tobiapath, tobiscript, totl), 0);
  }
  void TearDown() override {
    for (stype* t : {p1sprite, p2sprite, tobisprite}) freesprite(t, SPRITE_TABLE_SIZE);
    for (_SCRIPT** t : {p1script, p2script, tobiscript}) freescript(t, SCRIPT_TABLE_SIZE);
    for (_APATH* t : {p1apath, p2apath, tobiapath}) freeapath(t, SCRIPT_TABLE_SIZE);
    release_slots();
    ASSERT_EQ(chdir(old_cwd), 0);
  }

  // The character's whole set into one side, as the match loads it.
  void load(int c, const Side& s, int side) {
    std::string dir = std::string("char\\") + kChars[c] + "\\";
    std::string spr = dir + (side == 1 ? "sprite1p.txt" : "sprite2p.txt");
    ASSERT_EQ(loadspritesrc(spr.c_str(), s.sprite, SPRITE_TABLE_SIZE, pTexture, s.base), 0) << spr;
    ASSERT_EQ(loadpath((dir + "path.txt").c_str(), s.path, s.apath, s.script, s.tl), 0);
    ASSERT_EQ(loadcontrol((dir + "key.txt").c_str(), s.key, CONT_IN_USE), 0);
    ASSERT_EQ(loadconfigure((dir + "configure.txt").c_str(), s.config), 0);
  }

  char old_cwd[1024];
};

bool sprite_ok(const stype* table, int n) {
  return n >= 0 && n < SPRITE_TABLE_SIZE && table[n].body && table[n].count >= 1;
}
const sbody* piece0(const stype* table, int n) {
  return sprite_ok(table, n) ? &table[n].body[0] : nullptr;
}
bool loaded(_SCRIPT** table, int n) { return n >= 0 && n < SCRIPT_TABLE_SIZE && table[n]; }

// Every frame record of script n that an object standing on even records can
// reach, checked against the tables it names.
void check_script(const char* who, int n, const Side& s, const std::set<int>& voices) {
  SCOPED_TRACE(std::string(who) + " script " + std::to_string(n));
  const _SCRIPT* sc = s.script[n];
  const int frames = 2 * s.tl[n];
  ASSERT_GT(frames, 0);
  for (int k = 0; k < frames; k += 2) {
    const _SCRIPT& f = sc[k];
    SCOPED_TRACE("line " + std::to_string(k / 2));
    EXPECT_TRUE(sprite_ok(s.sprite, f.sprite));
    EXPECT_TRUE(sprite_ok(s.sprite, f.overlay_sprite));
    for (int jump : {f.next, f.hit_next, f.loop_next, f.land_next}) {
      EXPECT_EQ(jump % 2, 0);
      EXPECT_GE(k + jump, 0);
      EXPECT_LT(k + jump, frames);
    }
    if (f.status & STATUS_CS) {
      EXPECT_TRUE(loaded(s.script, f.next_script)) << f.next_script;
    }
    if (f.path_no != -1) {
      EXPECT_TRUE(f.path_no >= 0 && f.path_no < SCRIPT_TABLE_SIZE);
    }
    if (f.apath_no != -1) {
      EXPECT_TRUE(f.apath_no >= 0 && f.apath_no < SCRIPT_TABLE_SIZE && s.apath[f.apath_no].steps);
    }
    if (f.spawn_no != -1) {
      EXPECT_TRUE(loaded(tobiscript, f.spawn_no)) << f.spawn_no;
    }
    if (f.voice != -1) {
      EXPECT_TRUE(voices.count(f.voice)) << "voice " << f.voice;
    }
    if (f.victim_pose != -1) {
      EXPECT_TRUE(f.victim_pose >= 0 && f.victim_pose < 40);
    }
    // Attack boxes on active frames only, and every active frame has one.
    const sbody* p = piece0(s.sprite, f.sprite);
    if (!p) continue;
    bool box = p->attack_box[2] > 0 && p->attack_box[3] > 0;
    const bool active = attacking(f.attack) && !(f.attack & ATTACK_NS) && !throw_only(f.attack);
    EXPECT_EQ(box, active) << "attack " << f.attack;
    if (active) {
      EXPECT_GT(f.damage, 0);
    }
    EXPECT_GT(p->body_box[2], 0);
    EXPECT_GT(p->body_box[3], 0);
  }
}

TEST_F(Chars, EveryFileLoadsForBothSidesAndEveryNumberResolves) {
  const std::set<int> voices = voice_numbers();
  ASSERT_FALSE(voices.empty()) << "voice numbering table missing";
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    load(c, side2(), 2);
    load(c, side1(), 1);
    const Side s = side1();
    for (int n = 0; n < SCRIPT_TABLE_SIZE; n++)
      if (s.script[n]) check_script(kChars[c], n, s, voices);
    // Commands: each names a loaded script; the computer's actions all exist
    // as commands, so look_command can find them.
    std::set<int> commanded;
    for (int i = 0; i < CONT_IN_USE; i++) {
      if (s.key[i].need_status == -1) continue;
      EXPECT_TRUE(loaded(s.script, s.key[i].script_no)) << "command " << i;
      commanded.insert(s.key[i].script_no);
    }
    for (int a : kAiActions) {
      EXPECT_TRUE(loaded(s.script, a)) << "action " << a;
      EXPECT_TRUE(commanded.count(a)) << "no command for action " << a;
    }
    // Configure: reactions, throw poses, portrait, icon and win poses.
    for (int r = 0; r < 10; r++)
      for (int l = 0; l < 10; l++)
        EXPECT_TRUE(loaded(s.script, s.config->path_table[r][l])) << r << "," << l;
    for (int r = 0; r < 4; r++)
      for (int l = 0; l < 10; l++) EXPECT_TRUE(sprite_ok(s.sprite, s.config->damage_table[r][l]));
    EXPECT_TRUE(sprite_ok(s.sprite, s.config->cutin_table[1]));
    EXPECT_TRUE(sprite_ok(s.sprite, s.config->cutin_table[2]));
    EXPECT_TRUE(loaded(s.script, s.config->cutin_table[3]));
    EXPECT_TRUE(loaded(s.script, s.config->cutin_table[4]));
    EXPECT_GT(s.config->gauge_max, 0.0f);
    // Side 2 names the same sprites as side 1.
    for (int n = 0; n < SPRITE_TABLE_SIZE; n++) {
      ASSERT_EQ(p1sprite[n].body != nullptr, p2sprite[n].body != nullptr) << n;
      if (p1sprite[n].body) {
        EXPECT_EQ(p1sprite[n].count, p2sprite[n].count);
      }
    }
    freescript(p1script, SCRIPT_TABLE_SIZE);
    freesprite(p1sprite, SPRITE_TABLE_SIZE);
    freescript(p2script, SCRIPT_TABLE_SIZE);
    freesprite(p2sprite, SPRITE_TABLE_SIZE);
  }
}

TEST_F(Chars, SparksEndAndNeverAttackAndProjectilesCanHit) {
  for (int n = 0; n < SCRIPT_TABLE_SIZE; n++) {
    if (!tobiscript[n]) continue;
    SCOPED_TRACE("effect script " + std::to_string(n));
    for (int k = 0; k < 2 * totl[n]; k += 2) {
      const _SCRIPT& f = tobiscript[n][k];
      EXPECT_TRUE(sprite_ok(tobisprite, f.sprite));
      EXPECT_GE(k + f.next, 0);
      EXPECT_LT(k + f.next, 2 * totl[n]);
      EXPECT_GE(k + f.hit_next, 0);
      EXPECT_LT(k + f.hit_next, 2 * totl[n]);
      if (f.apath_no != -1) {
        EXPECT_TRUE(tobiapath[f.apath_no].steps);
      }
      if (attacking(f.attack)) {
        const sbody* p = piece0(tobisprite, f.sprite);
        ASSERT_TRUE(p);
        EXPECT_GT(p->attack_box[2], 0);
        // Its contact must send it on to its burst, or it would hit forever.
        EXPECT_TRUE(f.attack & ATTACK_AJ);
        EXPECT_NE(f.hit_next, 0);
      }
    }
  }
  for (int n : kSparks) {
    SCOPED_TRACE("spark " + std::to_string(n));
    ASSERT_TRUE(loaded(tobiscript, n));
    // Follow the frames as the interpreter would: never attacking, ends in ED.
    int k = 0, steps = 0;
    while (!(tobiscript[n][k].status & STATUS_ED) && steps++ < 200) {
      EXPECT_EQ(tobiscript[n][k].attack, (int32_t)ATTACK_NP);
      k += tobiscript[n][k].next;
    }
    EXPECT_TRUE(tobiscript[n][k].status & STATUS_ED);
  }
}

// One side's fighter standing on script n, stepped until its status settles.
void start(const Side& s, int n, int x, int dir) {
  initobject(s.obj, s.script, x, 440, dir);
  ASSERT_TRUE(obj_setscript(s.obj, s.script, n));
  s.obj->status = s.script[n][0].status;
  s.obj->attack = s.script[n][0].attack;
}
int32_t step(const Side& s) {
  return runscript(&testenvironment, s.obj, s.path, s.apath, s.script);
}

struct MoveCase {
  int script;
  int want_reaction;  // on a standing, not guarding opponent
  bool low;           // not held by a standing guard
};

TEST_F(Chars, MovesWalkJumpHitAndKnockDownAsThePlayerExpects) {
  // Blows that knock down (the sweep, the slide, the anti-air) give row 7.
  const MoveCase strikes[] = {{7, 3, false},  {8, 3, false},  {10, 3, false}, {12, 3, false},
                              {17, 3, false}, {14, 3, false}, {15, 5, true},  {16, 7, true},
                              {20, 7, false}, {21, 7, true},  {46, 3, false}, {44, 3, false}};
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    load(c, side1(), 1);
    load(c, side2(), 2);
    const Side a = side1(), b = side2();

    // Walking moves the fighter along its facing; walking back the other way.
    for (int dir : {1, -1}) {
      start(a, 1, 400, dir);
      for (int t = 0; t < 30; t++) step(a);
      EXPECT_GT((a.obj->xpos - 400) * dir, 40) << "walk forward, facing " << dir;
      start(a, 2, 400, dir);
      for (int t = 0; t < 30; t++) step(a);
      EXPECT_LT((a.obj->xpos - 400) * dir, -30) << "walk back, facing " << dir;
    }
    // Each jump leaves the ground, lands on the ground line and ends standing.
    for (int j : {4, 5, 6}) {
      start(a, j, 400, 1);
      int top = 440;
      for (int t = 0; t < 120; t++) {
        step(a);
        top = std::min(top, a.obj->ypos);
      }
      EXPECT_LT(top, 440 - 50) << "jump " << j;
      EXPECT_EQ(a.obj->ypos, 440) << "jump " << j;
      EXPECT_EQ(a.obj->script_no, 0) << "jump " << j;
    }
    // Strikes at close range touch a standing opponent's hurt box; the same
    // strike against a guard is held (a low one only crouching).
    for (const MoveCase& m : strikes) {
      bool spawns = false;
      for (int k = 0; k < 2 * a.tl[m.script]; k += 2) spawns |= a.script[m.script][k].spawn_no >= 0;
      if (spawns) continue;  // a projectile's hits are checked below
      for (int guard = 0; guard < 2; guard++) {
        SCOPED_TRACE("script " + std::to_string(m.script) + (guard ? " guarded" : ""));
        start(b, 0, 0, -1);
        step(b);
        const sbody* pa = piece0(a.sprite, a.script[0][0].sprite);
        const sbody* pb = piece0(b.sprite, b.script[0][0].sprite);
        ASSERT_TRUE(pa && pb);
        const int gap = pa->body_box[2] + pb->body_box[2] + 4;
        start(a, m.script, 400, 1);
        b.obj->xpos = 400 + gap;
        if (guard) b.obj->status |= STATUS_GD;
        a.obj->gauge = 100;
        b.obj->gauge = 100;
        _RETTYPE r;
        memset(&r, 0, sizeof r);
        bool hit = false;
        int32_t word = 0;
        for (int t = 0; t < 80 && !hit; t++) {
          step(a);
          word = a.obj->attack;
          normal_hantei(&stage, a.obj, a.sprite, b.obj, b.sprite, &r, 1);
          hit = r.damage >= 0;
        }
        ASSERT_TRUE(hit);
        if (!guard) {
          EXPECT_EQ(r.reaction, m.want_reaction);
          EXPECT_GT(r.damage, 0.0f);
        } else if (m.low) {
          EXPECT_EQ(r.reaction, 5) << "a low attack is not held standing";
        } else {
          EXPECT_EQ(r.reaction, 0);
          // Only a heavy (HC) attack chips through a guard.
          if (word & ATTACK_HC) {
            EXPECT_GT(r.damage, 0.0f);
          } else {
            EXPECT_EQ(r.damage, 0.0f);
          }
        }
      }
    }
    // Every reaction a KO can start lies the fighter down long enough for
    // the winner's pose. A KO turns a guard row into row 6 and a level below 2
    // into 2, and no blow hits at level 2: column 2 keeps the fighter down for
    // good, every other knock-down gets it up again on its feet.
    std::set<int> ko, knocked;
    for (int row = 3; row < 10; row++) {
      ko.insert(b.config->path_table[row][2]);
      for (int l = 3; l < 10; l++) knocked.insert(b.config->path_table[row][l]);
    }
    for (int n : {b.config->path_table[7][0], b.config->path_table[7][1]}) knocked.insert(n);
    for (const std::set<int>* set : {&ko, &knocked})
      for (int n : *set) {
        const bool stays = set == &ko;
        SCOPED_TRACE("reaction " + std::to_string(n) + (stays ? " of a KO" : ""));
        EXPECT_EQ(knocked.count(n) != 0, !stays) << "the KO's own script";
        start(b, n, 400, -1);
        int lying = 0, longest = 0;
        for (int t = 0; t < 400; t++) {
          step(b);
          lying = (b.obj->status & STATUS_DW) ? lying + 1 : 0;
          longest = std::max(longest, lying);
        }
        EXPECT_GE(longest, 50);
        EXPECT_EQ(b.obj->script_no, stays ? n : 0);
        EXPECT_EQ(lying != 0, stays);
        EXPECT_EQ(b.obj->ypos, 440);
      }
    // No blow of the fighter, nor any projectile, hits at the KO's level or
    // above it (a KO keeps a higher level, and those columns get up again).
    for (auto [table, lines] : {std::pair{a.script, a.tl}, std::pair{tobiscript, totl}})
      for (int n = 0; n < SCRIPT_TABLE_SIZE; n++)
        if (loaded(table, n))
          for (int k = 0; k < 2 * lines[n]; k += 2)
            if (attacking(table[n][k].attack)) {
              EXPECT_LT(table[n][k].react_level, 2) << "script " << n << " line " << k / 2;
            }
    freescript(p1script, SCRIPT_TABLE_SIZE);
    freescript(p2script, SCRIPT_TABLE_SIZE);
  }
}

// Ticks from a script's first frame to its first attacking frame, and to the
// frame that leaves it (its CS switch); -1 when it never does within 400.
struct Timing {
  int startup = -1, total = -1;
};
Timing timing(const Side& s, int n) {
  Timing t;
  start(s, n, 400, 1);
  for (int k = 0; k < 400; k++) {
    if (t.startup < 0 && attacking(s.obj->attack)) t.startup = k;
    step(s);
    if (s.obj->script_no != n) {
      t.total = k + 1;
      break;
    }
  }
  return t;
}

// Each fighter moves at its own pace: the heavy ones (voz the grappler, raze
// and deroz the big and tall) wind up, recover and stride slower than the
// small quick vuru and the all-rounder vidu; and the eight do not share one
// light punch.
TEST_F(Chars, EachFighterMovesAtThePaceOfItsBody) {
  struct Pace {
    Timing lp, hk, sweep;
    int stride = 0, squat = 0;
  } pace[8];
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    load(c, side1(), 1);
    const Side a = side1();
    Pace& p = pace[c];
    p.lp = timing(a, 7);
    p.hk = timing(a, 12);
    p.sweep = timing(a, 16);
    for (const Timing* t : {&p.lp, &p.hk, &p.sweep}) {
      EXPECT_GE(t->startup, 1);
      EXPECT_GT(t->total, t->startup + 2);
    }
    // One line is one tick: a walk script is one stride and its two ends.
    p.stride = a.tl[1];
    // The squat before a neutral jump: ticks until the feet leave the ground.
    start(a, 4, 400, 1);
    for (; p.squat < 20; p.squat++) {
      step(a);
      if (a.obj->ypos < 440) break;
    }
    freescript(p1script, SCRIPT_TABLE_SIZE);
  }
  enum { VIDU = 0, ZORE, VOZ, DADERU, DEROZ, VURU, RIDIZ, RAZE };
  const int slower[][2] = {{VOZ, VURU}, {VOZ, VIDU}, {RAZE, VURU}, {RAZE, VIDU},
                           {DEROZ, VURU}, {DEROZ, VIDU}, {VOZ, DADERU}, {VIDU, VURU}};
  for (auto [s, f] : slower) {
    SCOPED_TRACE(std::string(kChars[s]) + " slower than " + kChars[f]);
    EXPECT_GT(pace[s].lp.total, pace[f].lp.total);
    EXPECT_GE(pace[s].lp.startup, pace[f].lp.startup);
    EXPECT_GT(pace[s].hk.total, pace[f].hk.total);
    EXPECT_GT(pace[s].hk.startup, pace[f].hk.startup);
    EXPECT_GT(pace[s].sweep.total, pace[f].sweep.total);
    EXPECT_GT(pace[s].stride, pace[f].stride);
    EXPECT_GE(pace[s].squat, pace[f].squat);
  }
  EXPECT_GT(pace[VOZ].squat, pace[VURU].squat) << "the heavy body squats deeper before a jump";
  std::set<int> lp, strides;
  for (const Pace& p : pace) {
    lp.insert(p.lp.total);
    strides.insert(p.stride);
  }
  EXPECT_GE(lp.size(), 4u) << "light punches of their own";
  EXPECT_GE(strides.size(), 4u) << "strides of their own";
}

TEST_F(Chars, ProjectilesFlyHitAndBurstAndThrowsReleaseIntoAReaction) {
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    load(c, side1(), 1);
    load(c, side2(), 2);
    const Side a = side1(), b = side2();
    // Special 1 is a projectile for most, the super art a beam for some: each
    // flies forward, hits a standing opponent (the beam several times, as a
    // super art), bursts and frees its slot.
    for (int script : {19, 44}) {
      SCOPED_TRACE("script " + std::to_string(script));
      for (_OBJECT& o : tobiobject) initobject(&o, tobiscript, 0, 0, 1);
      start(a, script, 300, 1);
      int spawned = -1;
      for (int t = 0; t < 60 && spawned < 0; t++) {
        step(a);
        const _SCRIPT* f = frame_in_force(a.obj);
        if (f && f->spawn_no >= 0) {
          spawned = f->spawn_no;
          create_obj(f->spawn_no, tobiobject, tobiscript[f->spawn_no], a.obj->xpos + f->spawn_dx,
                     a.obj->ypos + f->spawn_dy, 32, 1, 1.0f, 1, f->spawn_durability);
        }
      }
      if (spawned < 0) continue;
      _OBJECT& p = tobiobject[0];
      ASSERT_EQ(p.owner, 1);
      start(b, 0, 600, -1);
      step(b);
      int hits = 0, super_hits = 0;
      for (int t = 0; t < 160 && p.owner; t++) {
        runscript(&testenvironment, &p, tobipath, tobiapath, tobiscript);
        if (!p.owner || !attacking(p.attack)) continue;
        _RETTYPE r;
        memset(&r, 0, sizeof r);
        normal_hantei(&stage, &p, tobisprite, b.obj, b.sprite, &r, 0);
        if (r.damage < 0) continue;
        hits++;
        super_hits += r.kind == 2;
        EXPECT_EQ(r.special, 2);  // the contact jump, taken as the match takes it
        p.frame += frame_in_force(&p)->hit_next;
      }
      EXPECT_GE(hits, 1);
      if (script == 44) {
        EXPECT_GE(super_hits, 3);
      }
      EXPECT_EQ(p.owner, 0) << "still flying";
    }
    // The throw: grabs (NS), places the victim in its thrown poses, releases
    // (NE) into row 9 of the victim's reactions.
    start(a, 43, 400, 1);
    start(b, 0, 460, -1);
    bool grabbed = false, released = false;
    for (int t = 0; t < 80 && !released; t++) {
      step(a);
      if (!grabbed && (a.obj->attack & ATTACK_NS)) {
        grabbed = true;
        stage.throw_state = 1;
      }
      if (!grabbed) continue;
      _RETTYPE r;
      memset(&r, 0, sizeof r);
      nage_hantei(&stage, a.obj, a.sprite, b.obj, b.sprite, b.config, &r);
      EXPECT_TRUE(sprite_ok(b.sprite, b.obj->sprite));
      if (stage.throw_state == 0) {
        released = true;
        EXPECT_EQ(r.reaction, 9);
        EXPECT_GT(r.damage, 0.0f);
        EXPECT_TRUE(loaded(b.script, b.config->path_table[9][r.level]));
      }
    }
    EXPECT_TRUE(grabbed);
    EXPECT_TRUE(released);
    stage.throw_state = 0;
    freescript(p1script, SCRIPT_TABLE_SIZE);
    freescript(p2script, SCRIPT_TABLE_SIZE);
  }
}

// Input words: 0x01 down, 0x02 up, 0x04 back, 0x08 forward, buttons 0x10 LP,
// 0x20 HP, 0x40 LK, 0x80 HK.
enum { D = 0x01, U = 0x02, B = 0x04, F = 0x08, LP = 0x10, HP = 0x20, LK = 0x40, HK = 0x80 };

struct InputCase {
  const char* what;
  std::vector<int32_t> words;  // one per tick
  uint32_t status;
  int32_t level;  // cancel level of the frame in force
  int distance;
  float gauge;
  int32_t want;  // script the last tick starts (-1: none)
};

TEST_F(Chars, CommandListsTurnInputIntoTheNumberedScripts) {
  const uint32_t ST = STATUS_ST | STATUS_TN, SI = STATUS_SI | STATUS_TN;
  const InputCase cases[] = {
      {"no direction stands", {0}, ST, 0, 200, 0, 0},
      {"forward walks", {F}, ST, 0, 200, 0, 1},
      {"back walks back", {B}, ST, 0, 200, 0, 2},
      {"down crouches", {D}, ST, 0, 200, 0, 3},
      {"up jumps", {U}, ST, 0, 200, 0, 4},
      {"up-back jumps back", {U | B}, ST, 0, 200, 0, 5},
      {"up-forward jumps forward", {U | F}, ST, 0, 200, 0, 6},
      {"LP", {LP}, ST, 0, 200, 0, 7},
      {"HK", {HK}, ST, 0, 200, 0, 12},
      {"crouching LP", {D | LP}, SI, 0, 200, 0, 17},
      {"crouching HK", {D | HK}, SI, 0, 200, 0, 16},
      {"air LP", {LP}, STATUS_JP, 40, 200, 0, 13},
      {"air HK", {HK}, STATUS_JP, 40, 200, 0, 24},
      {"quarter circle + punch", {D, D | F, F, F | LP}, ST, 0, 200, 0, 19},
      {"dragon motion + punch", {F, D, D | F, D | F | HP}, ST, 0, 200, 0, 20},
      {"quarter circle + kick", {D, D | F, F, F | LK}, ST, 0, 200, 0, 21},
      {"back quarter circle + kick", {D, D | B, B, B | HK}, ST, 0, 200, 0, 18},
      {"special cancels a normal", {D, D | F, F, F | LP}, ST, 70, 200, 0, 19},
      {"a normal does not cancel a normal", {LP}, ST, 70, 200, 0, -1},
      {"super with the gauge", {D, D | F, F, D, D | F, F, F | HP}, ST, 0, 200, 200, 44},
      {"super without the gauge is the special",
       {D, D | F, F, D, D | F, F, F | HP},
       ST,
       0,
       200,
       10,
       19},
      {"forward + HP close throws", {F | HP}, ST, 0, 60, 0, 43},
      {"forward + HP far is the punch", {F | HP}, ST, 0, 200, 0, 8},
      {"forward + HK is the overhead", {F | HK}, ST, 0, 200, 0, 46},
      {"back, back dashes", {B, 0, B}, ST, 0, 200, 0, 48},
      {"up while falling from a hit recovers", {U}, STATUS_JP | STATUS_DM, 75, 200, 0, 42},
      {"nothing while hit", {LP}, STATUS_ST | STATUS_DM, 100, 200, 0, -1},
  };
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    std::string key = std::string("char\\") + kChars[c] + "\\key.txt";
    for (const InputCase& k : cases) {
      SCOPED_TRACE(k.what);
      ASSERT_EQ(loadcontrol(key.c_str(), p1key, CONT_IN_USE), 0);
      cttime1 = cttime2 = 0;
      float gauge = k.gauge;
      int32_t maxflag = 0, got = -1;
      for (int32_t w : k.words)
        got = checkcontrol(w, p1key, CONT_IN_USE, (int32_t)k.status, k.level, 300, 440,
                           300 + k.distance, 440, &gauge, &maxflag, 1);
      EXPECT_EQ(got, k.want);
    }
  }
}

// Every command's script, started as the match starts it (on the ground, or
// in the air for those that need it), ends back on the fighter's feet in its
// stand or crouch; so does every reaction of the reaction table.
TEST_F(Chars, EveryCommandAndReactionEndsBackOnItsFeet) {
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    load(c, side1(), 1);
    const Side a = side1();
    std::set<std::pair<int, bool>> starts;  // (script, from the air)
    for (int i = 0; i < CONT_IN_USE; i++)
      if (a.key[i].need_status != -1)
        starts.insert({a.key[i].script_no, (a.key[i].need_status & STATUS_JP) != 0});
    // Column 2 is the KO's: that fighter stays down until the next round.
    for (int r = 0; r < 10; r++)
      for (int l = 0; l < 10; l++)
        if (l != 2 || r < 3) starts.insert({a.config->path_table[r][l], false});
    for (auto [n, air] : starts) {
      if (n <= 3) continue;  // stand, walks and crouch hold until a command
      SCOPED_TRACE("script " + std::to_string(n) + (air ? " from the air" : ""));
      start(a, air ? 4 : 0, 400, 1);
      if (air) {
        for (int t = 0; t < 6; t++) step(a);  // rising from a jump
        ASSERT_LT(a.obj->ypos, 440);
      }
      const _OBJECT keep = *a.obj;
      ASSERT_TRUE(obj_setscript(a.obj, a.script, n));
      a.obj->path = keep.path;
      a.obj->status = a.script[n][0].status;
      a.obj->attack = a.script[n][0].attack;
      int t = 0;
      for (; t < 300; t++) {
        step(a);
        if ((a.obj->script_no == 0 || a.obj->script_no == 3) && a.obj->ypos == 440) break;
      }
      EXPECT_LT(t, 300) << "stuck in script " << a.obj->script_no << " at y " << a.obj->ypos;
    }
    freescript(p1script, SCRIPT_TABLE_SIZE);
  }
}

// The move only this fighter has (its description names it) is entered by
// the input its kind promises.
TEST_F(Chars, EachFightersOwnMoveIsEnteredByItsCommand) {
  struct Kind {
    const char* name;
    std::vector<int32_t> words;
    uint32_t status;
    int32_t level;
    int distance;
  };
  const uint32_t ST = STATUS_ST | STATUS_TN;
  const Kind kinds[] = {{"palm", {B, F, F | HP}, ST, 0, 200},
                        {"charge", {B, F, F | HP}, ST, 0, 200},
                        {"grab", {F, D, B, B | HP}, ST, 0, 100},
                        {"teleport", {D, 0, D, D | LK}, ST, 0, 200},
                        {"dive", {D | HK}, STATUS_JP, 40, 200}};
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    std::string desc = std::string(TV_SOURCE_DIR) + "/datasrc/chars/" + kChars[c] + ".txt";
    FILE* f = fopen(desc.c_str(), "r");
    ASSERT_TRUE(f);
    char line[256], kind[32] = "";
    while (fgets(line, sizeof line, f)) sscanf(line, "unique %31s", kind);
    fclose(f);
    const Kind* k = nullptr;
    for (const Kind& x : kinds)
      if (strcmp(x.name, kind) == 0) k = &x;
    ASSERT_TRUE(k) << "unknown unique move '" << kind << "'";
    std::string key = std::string("char\\") + kChars[c] + "\\key.txt";
    ASSERT_EQ(loadcontrol(key.c_str(), p1key, CONT_IN_USE), 0);
    cttime1 = cttime2 = 0;
    float gauge = 0;
    int32_t maxflag = 0, got = -1;
    for (int32_t w : k->words)
      got = checkcontrol(w, p1key, CONT_IN_USE, (int32_t)k->status, k->level, 300, 440,
                         300 + k->distance, 440, &gauge, &maxflag, 1);
    EXPECT_EQ(got, 25) << kind;
  }
}

TEST_F(Chars, SideTwoRecoloursTheSameArtThroughItsPalette) {
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    std::string dir = std::string("char/") + kChars[c] + "/";
    FILE* f = fopen((dir + "side2.pal").c_str(), "rb");
    ASSERT_TRUE(f);
    uint8_t pal[PALETTE_BYTES];
    ASSERT_EQ(fread(pal, 1, sizeof pal, f), sizeof pal);
    fclose(f);
    f = fopen((dir + "sheet0.png").c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<uint8_t> png(1 << 20);
    png.resize(fread(png.data(), 1, png.size(), f));
    fclose(f);
    int w1, h1, w2, h2;
    uint8_t* one = pl_image_decode(png.data(), png.size(), &w1, &h1);
    loadpalette(png.data(), png.size(), pal);
    uint8_t* two = pl_image_decode(png.data(), png.size(), &w2, &h2);
    ASSERT_TRUE(one && two);
    ASSERT_EQ(w1, w2);
    ASSERT_EQ(h1, h2);
    size_t same_shape = 0, recoloured = 0, opaque = 0;
    for (size_t i = 0; i < (size_t)w1 * h1; i++) {
      same_shape += one[4 * i + 3] == two[4 * i + 3];
      if (one[4 * i + 3]) {
        opaque++;
        recoloured += memcmp(one + 4 * i, two + 4 * i, 3) != 0;
      }
    }
    EXPECT_EQ(same_shape, (size_t)w1 * h1);
    EXPECT_GT(opaque, 10000u);
    EXPECT_GT(recoloured * 3, opaque) << "side 2 must look different";
    free(one);
    free(two);
  }
}

}  // namespace
