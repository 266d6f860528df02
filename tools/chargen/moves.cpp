// The shared move templates: every fighter's scripts, paths, command list and
// configure tables, shaped by its description (speeds, jump, power, specials).
#include "moves.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chargen.h"

// Builds the text tables for a fighter's moves out of its description. build_scripts assembles
// each move as a list of lines, one per tick unless a line holds itself, with the help of pose,
// hit and seq, and resolves its labels at the end; script_line_text then prints a line.
// path_sections writes the movements, key_text the commands and configure_text the reactions. They
// meet through numbers alone: script numbers, path and step path numbers, cancel levels and
// reaction levels, so a change to one table has to be followed through the others.
void Script::add(const Line& l, int ticks) {
  for (int i = 0; i < ticks; i++) {
    Line c = l;
    // The first copy alone starts a movement, a sound or a spawned object; -1 stands for none. All
    // other fields, the landing label among them, are repeated on each copy. With ticks at 0 or
    // below nothing is added.
    if (i > 0) {
      c.path = -1;
      c.apath = -1;
      c.voice = -1;
      c.spawn = -1;
    }
    lines.push_back(c);
  }
}

// Appends the closing line that hands over to script `to`. The CS prefix marks it, and
// build_scripts looks for that prefix when it raises the guard scripts' levels, so it must stay in
// front of the status.
void Script::cs(int to, int sprite, const std::string& status) {
  Line l;
  l.sprite = sprite;
  l.status = "CS" + status;
  l.next = 0;
  l.next_script = to;
  l.cancel = 100;
  lines.push_back(l);
}

void Script::resolve() {
  auto find = [&](const std::string& n, int at) {
    for (auto& p : labels)
      if (p.first == n) return p.second - at;
    fprintf(stderr, "chargen: script %d has no label %s\n", number, n.c_str());
    abort();
  };
  for (size_t i = 0; i < lines.size(); i++) {
    Line& l = lines[i];
    if (!l.next_label.empty()) l.next = find(l.next_label, (int)i);
    if (!l.hit_label.empty()) l.hit_next = find(l.hit_label, (int)i);
    // This lookup has to come before the path test below, which then overrides it. A take-off line
    // may therefore carry the landing label like its followers: add clears the path from the later
    // copies, and they keep the real jump.
    if (!l.land_label.empty()) l.land_next = find(l.land_label, (int)i);
    // A line that starts a path is in force while the object still stands on
    // the ground (the line before ran there), and the interpreter lands a
    // grounded object on every tick: its own landing jump must be 0.
    if (l.path != -1) l.land_next = 0;
  }
}

// The order of the fields is the file format. Label names are not printed, only the numbers
// resolve made of them, so the script must have been resolved. Attack and status go out as bare
// words, and a space inside one would shift the columns after it.
std::string script_line_text(const Line& l) {
  char buf[512];
  snprintf(
      buf, sizeof buf,
      "%d %d %d %d %s %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d 0 0 0 0 %s %d %d %d %d",
      l.cancel, l.sprite, l.damage, l.hit_wait, l.attack.c_str(), l.hitstop, l.react, l.loop_count,
      l.next, l.hit_next, l.loop_next, l.land_next, l.path, l.apath, l.victim_pose, l.victim_dx,
      l.victim_dy, l.overlay, l.spawn_dur, l.spawn_dx, l.spawn_dy, l.spawn, l.status.c_str(),
      l.next_script, l.throw_damage, l.stun, l.voice);
  return buf;
}

namespace {

int sp(const char* n) { return pose_index(n); }

// Cancel levels: 0 free (commands, guard, facing), 30 landing, 40 airborne
// (air normals), 60 guard stun (guard held), 70 the special-cancel window of a
// normal, 75 the air-recovery window of a fall, 100 committed.
enum {
  // key_text uses these names too, so a line and the command meant to interrupt it meet through
  // the same number: the specials ask for C_CANCEL, which ground_normal puts on its active and
  // first recovery ticks.
  C_FREE = 0,
  C_LAND = 30,
  C_AIR = 40,
  C_GUARD = 60,
  C_CANCEL = 70,
  C_RECOVER = 75,
  C_BUSY = 100
};

// Everything not set here keeps the defaults of Line, so callers add just what differs, such as a
// path, a voice or a landing label.
Line pose(const char* name, int cancel, const char* status = "ST") {
  Line l;
  l.sprite = sp(name);
  l.cancel = cancel;
  l.status = status;
  return l;
}

// An attacking line.
Line hit(const char* name, const std::string& attack, int damage, int react, int hitstop, int stun,
         int cancel, const char* status = "ST") {
  Line l = pose(name, cancel, status);
  l.attack = attack;
  l.damage = damage;
  l.react = react;
  l.hitstop = hitstop;
  l.stun = stun;
  // A starting value that some moves replace after the call: 30 or 40 for long attacks, 2 for the
  // super art's flurry.
  l.hit_wait = 12;
  return l;
}

// `ticks` copies of `l`, the drawings `sprites` sharing them in order (the
// earlier ones take the odd ticks); path, apath, voice and spawn only on the
// first copy, as Script::add does.
void seq(Script& s, const Line& l, const std::vector<int>& sprites, int ticks) {
  // With fewer ticks than drawings the last drawings are dropped, so none gets an empty share.
  // With no ticks n is not positive and the loop, with its division by n, is not entered.
  int n = std::min((int)sprites.size(), ticks);
  int done = 0;
  for (int k = 0; k < n; k++) {
    // Ten ticks over three drawings become 4, 3 and 3.
    int share = ticks / n + (k < ticks % n ? 1 : 0);
    Line c = l;
    c.sprite = sprites[k];
    // Script::add clears these within one call, but each drawing is a call of its own; without
    // this the second drawing would start the path, sound and spawn again.
    if (done > 0) {
      c.path = -1;
      c.apath = -1;
      c.voice = -1;
      c.spawn = -1;
    }
    s.add(c, share);
    done += share;
  }
}

int tw(const char* a, const char* b, float t) { return tween(a, b, t); }

// A KO turns every level below 2 into 2 and keeps a higher one, so column 2
// of the reaction table is the knocked-out fall that stays down, and no blow
// hits above level 1 (a KO by it would start a reaction that gets up). Blows
// that knock down carry SE (reaction row 7, whatever the defender was doing):
// level 0 there knocks down, level 1 trips.
const char* const KNOCK = "SE";
enum { LV_KNOCK = 0, LV_TRIP = 1 };

// Rounded to the nearest whole, and at least 1 so that a weak fighter's light blow still counts:
// base 9 at power 1.15 is 10.35 and becomes 10.
int dmg(const CharDesc& d, int base) { return std::max(1, (int)lroundf(base * d.power)); }
// Heavier fighters start their heavy moves a tick later, the light one a tick sooner.
int slow(const CharDesc& d, int t) {
  // A power of exactly 1.1 or 0.9 leaves the time alone. This shift comes on top of d.startup
  // where a move adds both: 4 ticks at power 1.2 with a startup of 2 become 5, then 7.
  if (d.power > 1.1f) return t + 1;
  if (d.power < 0.9f) return std::max(1, t - 1);
  return t;
}
// Appended to the attack string of the special moves: with HC, a knock-down special reads STSEHC.
// The word "none" must not reach that string.
std::string flav(const CharDesc& d) { return d.flavour == "none" ? "" : d.flavour; }

// Ground normal: startup, active, recovery, back to `home`.
Script ground_normal(const CharDesc& d, int no, const char* what, const char* su, const char* act,
                     const char* rec, int t_su, int t_act, int t_rec, const std::string& attack,
                     int damage, int react, int hitstop, int stun, int voice, int home,
                     const char* status, int apath = 0) {
  Script s;
  s.number = no;
  s.what = what;
  // The fighter's own tempo: a heavy body winds up and recovers longer.
  t_su = std::max(1, t_su + d.startup);
  // read_desc allows a recovery from -3 to 8, so a move of 4 ticks could shrink to 1; the floor of
  // 2 leaves a tick for each of the two recovery drawings. A start-up of 2 can shrink to 1, which
  // the one-drawing branch below handles.
  t_rec = std::max(2, t_rec + d.recovery);
  // The drawing the move eases out of and back into. When the start-up or recovery drawing is this
  // very one, blending the two would show no motion, so those branches blend with the attack
  // drawing instead.
  const char* rest = home == SCR_CROUCH ? "crouch" : "stand0";
  Line l = pose(su, C_BUSY, status);
  l.apath = apath;
  // Start-up eases out of the stance, recovery eases back into it.
  if (t_su == 1)
    seq(s, l, {sp(su)}, 1);
  else if (strcmp(su, rest) == 0)
    seq(s, l, {tw(rest, act, 0.3f), tw(rest, act, 0.65f)}, t_su);
  else
    seq(s, l, {tw(rest, su, 0.5f), sp(su)}, t_su);
  // The attack and the two ticks after it carry C_CANCEL, the rest of the recovery C_BUSY. A
  // standing LP with neutral tempo runs 2 + 3 + 2 + 4 = 11 ticks plus the closing line, and 5 of
  // them can be cancelled into a special.
  Line a = hit(act, attack, dmg(d, damage), react, hitstop, stun, C_CANCEL, status);
  a.voice = voice;
  s.add(a, t_act);
  seq(s, pose(rec, C_CANCEL, status), {tw(act, rec, 0.5f)}, 2);
  if (strcmp(rec, rest) == 0)
    seq(s, pose(rec, C_BUSY, status), {tw(act, rec, 0.8f), sp(rec)}, t_rec);
  else
    seq(s, pose(rec, C_BUSY, status), {sp(rec), tw(rec, rest, 0.5f)}, t_rec);
  s.cs(home, sp(rest), status);
  return s;
}

// Air normal: the path in force goes on; lands into the shared landing.
Script air_normal(const CharDesc& d, int no, const char* what, const char* su, const char* act,
                  int t_su, int t_act, const std::string& attack, int damage, int react,
                  int hitstop, int stun, int voice) {
  Script s;
  s.number = no;
  s.what = what;
  Line l = pose(su, C_BUSY, "JP");
  // Each airborne line needs the label, because the ground may be reached during any of them.
  l.land_label = "land";
  seq(s, l, {tw(su, act, 0.5f)}, t_su);
  Line a = hit(act, attack, dmg(d, damage), react, hitstop, stun, C_BUSY, "JP");
  a.land_label = "land";
  a.voice = voice;
  s.add(a, t_act);
  Line f = pose("jump_fall", C_BUSY, "JP");
  f.land_label = "land";
  seq(s, f, {tw(act, "jump_fall", 0.5f)}, 2);
  // Reached when the move ends before the ground does: the fall script takes over with the jump
  // still in progress. This closing line also keeps the airborne part from running on into the
  // landing lines below, which are entered by the landing jump.
  s.cs(SCR_FALL, sp("jump_fall"), "JP");
  s.label("land");
  Line g = pose("crouch", C_LAND);
  g.apath = 0;
  seq(s, g, {sp("crouch"), tw("crouch", "stand0", 0.5f)}, 3);
  s.cs(SCR_STAND, sp("stand0"));
  return s;
}

Script jump(const CharDesc& d, int no, const char* what, int path) {
  Script s;
  s.number = no;
  s.what = what;
  // The drawings follow the fighter's own arc: its time in the air is about
  // twice the take-off speed over the gravity of 2.205.
  const float air = 2 * d.jump_vy / 2.205f;
  const int rise = std::max(4, (int)lroundf(air * 0.39f));
  const int tuck = std::max(4, (int)lroundf(air * 0.44f));
  Line pre = pose("crouch", C_AIR);
  pre.apath = 0;
  // d.squat ticks on the ground before take-off. The path starts on the next line, so this number
  // is the delay between the command and leaving the ground.
  s.add(pre, d.squat);
  Line up = pose("jump_rise", C_AIR, "JP");
  up.path = path;
  up.voice = 5;
  up.land_label = "land";
  seq(s, up, {sp("jump_rise"), tw("jump_rise", "jump_tuck", 0.5f)}, rise);
  Line tk = pose("jump_tuck", C_AIR, "JP");
  tk.land_label = "land";
  seq(s, tk, {sp("jump_tuck"), tw("jump_tuck", "jump_fall", 0.5f)}, tuck);
  Line fl = pose("jump_fall", C_AIR, "JP");
  fl.land_label = "land";
  // Holds the falling drawing for as long as the fall lasts, so a rounding error in the times
  // above cannot run the script out in mid-air.
  fl.next = 0;
  s.add(fl);
  s.label("land");
  Line g = pose("crouch", C_LAND);
  g.apath = 0;
  // The landing takes one tick more than the take-off squat: with a squat of 3 it is 4 ticks, two
  // crouched and two rising.
  seq(s, g, {sp("crouch"), tw("crouch", "stand0", 0.5f)}, d.squat + 1);
  s.cs(SCR_STAND, sp("stand0"));
  return s;
}

// A knocked-out fighter (`getup` false) stays on its last lying frame: the
// round over replaces nothing, so it is still lying when the next round
// resets it.
void stay_or_get_up(Script& s, bool getup) {
  // Both endings keep the DW status of the lying lines, so the fighter still counts as down until
  // the get-up script begins.
  if (getup) {
    s.cs(SCR_GETUP, sp("lying"), "DW");
  } else {
    Line still = pose("lying", C_BUSY, "DW");
    still.next = 0;
    s.add(still);
  }
}

// A knock-down: launched by `path`, falls, lies, gets up.
Script knockdown(int no, const char* what, int path, const char* first, int t_first, int lie,
                 int fall_cancel, bool getup = true) {
  Script s;
  s.number = no;
  s.what = what;
  Line l = pose(first, C_BUSY, "JPDM");
  l.path = path;
  l.land_label = "land";
  s.add(l, 1);
  Line v = l;
  v.voice = 7;
  // t_first includes the launching tick. The knock-down's 10 leaves 9, shown as 5 of the first
  // drawing and 4 of the blend; the trip's 2 leaves 1, too short for a blend.
  int rest = std::max(1, t_first - 1);
  if (rest >= 3)
    seq(s, v, {sp(first), tw(first, "fall", 0.5f)}, rest);
  else
    s.add(v, rest);
  // The level of this held line decides whether the fall can be escaped: with C_RECOVER it matches
  // the air recovery command in key_text, which also asks for the JPDM status set here.
  Line f = pose("fall", fall_cancel, "JPDM");
  f.land_label = "land";
  f.next = 0;
  s.add(f);
  s.label("land");
  Line down = pose("lying", C_BUSY, "DW");
  down.apath = 0;
  down.sprite = tw("fall", "lying", 0.6f);  // the impact
  // The landing is split into single ticks so that the impact drawing comes first and the sound
  // follows one tick later. The whole time on the ground is therefore lie + 2.
  s.add(down, 1);
  Line cry = pose("lying", C_BUSY, "DW");
  cry.voice = 8;
  s.add(cry, 1);
  s.add(pose("lying", C_BUSY, "DW"), lie);
  stay_or_get_up(s, getup);
  return s;
}

// Hit while lying: a small bounce, then down again like a knock-down.
Script down_hit(int no, const char* what, int lie, bool getup) {
  Script s;
  s.number = no;
  s.what = what;
  Line b = pose("lying", C_BUSY, "DWDM");
  // Path 15 is the small bounce in path_sections. The first two ticks start it, the next line
  // waits for the ground, and the lying time starts anew from there.
  b.path = 15;
  b.land_label = "land";
  s.add(b, 2);
  Line h = pose("lying", C_BUSY, "DWDM");
  h.land_label = "land";
  h.next = 0;
  s.add(h);
  s.label("land");
  Line l = pose("lying", C_BUSY, "DW");
  l.apath = 0;
  s.add(l, lie);
  stay_or_get_up(s, getup);
  return s;
}

Script flinch(int no, const char* what, const char* name, int apath, int ticks, int home,
              const char* status, int voice) {
  Script s;
  s.number = no;
  s.what = what;
  // The push starts on the first tick and the sound on the second, which is why two lines are
  // added singly.
  Line l = pose(name, C_BUSY, status);
  l.apath = apath;
  s.add(l, 1);
  Line v = pose(name, C_BUSY, status);
  v.voice = voice;
  s.add(v, 1);
  // The recoil: held, then easing back toward the stance.
  const char* rest = home == SCR_CROUCH ? "crouch" : "stand0";
  // The two single ticks above belong to `ticks`, so it should be at least 3 for any recoil to
  // show. A light hit of 14 leaves 12, four for each drawing; a guard of 12 leaves 10, split 4, 3
  // and 3.
  seq(s, pose(name, C_BUSY, status),
      {sp(name), tw(name, rest, 0.4f), tw(name, rest, 0.75f)}, ticks - 2);
  s.cs(home, sp(rest), status);
  return s;
}

}  // namespace

// Expects a description that read_desc accepted, since the tempo and choice words are used without
// another check. The blocks may stand in any order, but the guard loop must follow the guard
// scripts and the resolving must come last.
std::vector<Script> build_scripts(const CharDesc& d) {
  std::vector<Script> out;
  const std::string fl = flav(d);
  const bool has_proj = d.projectile != "none";

  {  // 0 stand: breathing over four drawings, down and back up
    Script s;
    s.number = SCR_STAND;
    s.what = "stand";
    Line a = pose("stand0", C_FREE);
    a.apath = 0;
    s.add(a, 1);
    s.label("loop");
    const int breath[6] = {sp("stand0"), tw("stand0", "stand1", 0.33f),
                           tw("stand0", "stand1", 0.67f), sp("stand1"),
                           tw("stand0", "stand1", 0.67f), tw("stand0", "stand1", 0.33f)};
    for (int k = 0; k < 6; k++) {
      Line l = pose("stand0", C_FREE);
      l.sprite = breath[k];
      // The two ends of the breath are held twice as long as the steps between. With idle_ticks at
      // 6 the loop is 12, 6, 6, 12, 6 and 5, and the jump-back line adds the missing tick to make
      // 48. read_desc's minimum of 2 keeps the last share above zero.
      s.add(l, d.idle_ticks * (k == 0 || k == 3 ? 2 : 1) - (k == 5 ? 1 : 0));
    }
    Line back = pose("stand0", C_FREE);
    back.sprite = breath[5];
    back.next_label = "loop";
    s.add(back);
    out.push_back(s);
  }
  for (int dir = 0; dir < 2; dir++) {  // 1 walk forward, 2 walk back: eight drawings a stride
    Script s;
    s.number = dir ? SCR_WALK_B : SCR_WALK_F;
    s.what = dir ? "walk back" : "walk forward";
    const int cycle[8] = {sp("walk0"), tw("walk0", "walk1", 0.5f), sp("walk1"),
                          tw("walk1", "walk2", 0.5f), sp("walk2"), tw("walk2", "walk3", 0.5f),
                          sp("walk3"), tw("walk3", "walk0", 0.5f)};
    const char* st = dir ? "STBK" : "STFW";
    Line first = pose("walk0", C_FREE, st);
    first.sprite = cycle[0];
    // Steps 1 and 2 are the walks in path_sections. The start stands before the loop label, so
    // going round again does not restart the movement.
    first.apath = dir ? 2 : 1;
    s.add(first, 1);
    s.label("loop");
    // One stride of d.stride ticks: the key drawings (even) take the spare
    // ticks first; the lines before and after the loop hold one tick each.
    for (int k = 0; k < 8; k++) {
      Line l = pose("walk0", C_FREE, st);
      // Walking back plays the same drawings in reverse: 0, 7, 6 and so on down to 1, which is why
      // the line after the loop shows drawing 1 there and 7 going forward.
      l.sprite = cycle[dir ? (8 - k) % 8 : k];
      // Ranks the even drawings 0 to 3 and the odd ones 4 to 7. A stride of 26 is 3 ticks each
      // with 2 spare, which go to drawings 0 and 2. The smallest stride of 16 gives 2 each, so
      // taking one away at either end still leaves a tick.
      const int rank = k % 2 ? 4 + k / 2 : k / 2;
      const int ticks = d.stride / 8 + (rank < d.stride % 8 ? 1 : 0);
      s.add(l, ticks - (k == 0 ? 1 : 0) - (k == 7 ? 1 : 0));
    }
    Line back = pose("walk0", C_FREE, st);
    back.sprite = cycle[dir ? 1 : 7];
    back.next_label = "loop";
    s.add(back);
    out.push_back(s);
  }
  {  // 3 crouch
    Script s;
    s.number = SCR_CROUCH;
    s.what = "crouch";
    Line l = pose("crouch", C_FREE, "SI");
    l.apath = 0;
    s.add(l, 1);
    Line h = pose("crouch", C_FREE, "SI");
    // Stays on this line until a command replaces the script; C_FREE lets any of them do so.
    h.next = 0;
    s.add(h);
    out.push_back(s);
  }
  // The last argument is a path number: 1, 3 and 2 are the neutral, back and forward jumps of
  // path_sections.
  out.push_back(jump(d, SCR_JUMP_N, "neutral jump", 1));
  out.push_back(jump(d, SCR_JUMP_B, "back jump", 3));
  out.push_back(jump(d, SCR_JUMP_F, "forward jump", 2));
  {  // 9 falling and landing
    // Air normals that finish before the ground is reached come here. It starts no path of its
    // own, so the movement in force carries on.
    Script s;
    s.number = SCR_FALL;
    s.what = "fall and land";
    Line f = pose("jump_fall", C_AIR, "JP");
    f.land_label = "land";
    f.next = 0;
    s.add(f);
    s.label("land");
    Line g = pose("crouch", C_LAND);
    g.apath = 0;
    s.add(g, d.squat + 1);
    s.cs(SCR_STAND, sp("crouch"));
    out.push_back(s);
  }
  {  // 11 get up
    Script s;
    s.number = SCR_GETUP;
    s.what = "get up";
    Line a = pose("getup0", C_BUSY, "STIV");
    a.apath = 0;
    // The IV status covers both parts of the rise, 10 and 8 ticks, and ends with the closing line.
    seq(s, a, {tw("lying", "getup0", 0.5f), sp("getup0"), tw("getup0", "getup1", 0.5f)}, 10);
    seq(s, pose("getup1", C_BUSY, "STIV"), {sp("getup1"), tw("getup1", "stand0", 0.5f)}, 8);
    s.cs(SCR_STAND, sp("stand0"));
    out.push_back(s);
  }
  // standing normals
  out.push_back(ground_normal(d, SCR_SLP, "standing LP", "lp0", "lp1", "lp0", 2, 3, 4, "ST", 4, 0,
                              3, 10, 0, SCR_STAND, "ST"));
  // The final 6 is a step path, the short lunge, so this blow moves the fighter forward while most
  // other normals stand still.
  out.push_back(ground_normal(d, SCR_SHP, "standing HP", "hp0", "hp1", "hp2", slow(d, 4), 3, 9,
                              "ST", 9, 1, 5, 16, 1, SCR_STAND, "ST", 6));
  out.push_back(ground_normal(d, SCR_SLK, "standing LK", "lk0", "lk1", "lk0", 3, 3, 5, "ST", 5, 0,
                              3, 10, 0, SCR_STAND, "ST"));
  out.push_back(ground_normal(d, SCR_SHK, "standing HK", "hk0", "hk1", "hk2", slow(d, 5), 4, 11,
                              "ST", 10, 1, 5, 18, 1, SCR_STAND, "ST"));
  // crouching normals
  out.push_back(ground_normal(d, SCR_CLP, "crouching LP", "crouch", "clp1", "crouch", 2, 3, 4, "ST",
                              3, 0, 3, 10, 0, SCR_CROUCH, "SI"));
  out.push_back(ground_normal(d, SCR_CHP, "crouching HP", "chp0", "chp1", "chp0", slow(d, 3), 4, 10,
                              "ST", 8, 1, 5, 16, 1, SCR_CROUCH, "SI"));
  out.push_back(ground_normal(d, SCR_CLK, "crouching LK", "crouch", "clk1", "crouch", 2, 3, 5, "SI",
                              4, 0, 3, 10, 0, SCR_CROUCH, "SI"));
  // The attack string is SISE: SI as for the crouching LK, SE for the knock-down row, where
  // LV_TRIP picks the trip. An evasive fighter also takes the slide's SIJS status and its step
  // path 7.
  out.push_back(ground_normal(d, SCR_CHK, "crouching HK sweep", "chk0", "chk1", "chk0", slow(d, 4),
                              4, 14, std::string("SI") + KNOCK, 8, LV_TRIP, 5, 20, 1, SCR_CROUCH,
                              d.evasive ? "SIJS" : "SI",
                              d.evasive ? 7 : 0));
  // air normals
  out.push_back(air_normal(d, SCR_JLP, "air LP", "jump_tuck", "jlp1", 2, 6, "JP", 4, 0, 3, 10, 0));
  out.push_back(air_normal(d, SCR_JHP, "air HP", "jump_tuck", "jhp1", 3, 5, "JP", 8, 1, 5, 16, 1));
  out.push_back(air_normal(d, SCR_JLK, "air LK", "jump_tuck", "jlk1", 2, 8, "JP", 5, 0, 3, 10, 0));
  out.push_back(air_normal(d, SCR_JHK, "air HK", "jump_tuck", "jhk1", 3, 6, "JP", 9, 1, 5, 18, 1));

  {  // 18 hop kick: airborne, low attacks miss it
    Script s;
    s.number = SCR_HOP;
    s.what = "hop kick";
    Line a = pose("crouch", C_BUSY);
    a.apath = 0;
    s.add(a, 3);
    Line h = hit("hop1", "ST" + fl, dmg(d, 8), 1, 5, 16, C_BUSY, "JPGS");
    // One line copied over 10 ticks: the first starts path 9, and the rest can land. If the hop
    // outlasts them, the held fall below waits for the ground.
    h.path = 9;
    h.voice = 2;
    h.land_label = "land";
    s.add(h, 10);
    Line f = pose("jump_fall", C_BUSY, "JP");
    f.land_label = "land";
    f.next = 0;
    s.add(f);
    s.label("land");
    Line g = pose("crouch", C_BUSY);
    g.apath = 0;
    seq(s, g, {sp("crouch"), tw("crouch", "stand0", 0.5f)}, 7);
    s.cs(SCR_STAND, sp("stand0"));
    out.push_back(s);
  }
  {  // 19 projectile, or a rush for those without one
    Script s;
    s.number = SCR_PROJ;
    if (has_proj) {
      s.what = "projectile";
      Line a = pose("proj0", C_BUSY);
      a.apath = 0;
      // Wind-up by build and tempo together: power 1.2 with a startup of 2 gives 10 + 2 = 12
      // ticks, and no fighter gets fewer than 4.
      seq(s, a, {tw("stand0", "proj0", 0.5f), sp("proj0")}, std::max(4, slow(d, 9) + d.startup));
      Line r = pose("proj1", C_BUSY);
      // The spawned object's number is the base plus the fighter's own number, so each fighter
      // releases its own projectile. Negative spawn_dy is upwards; at height 50 it appears 65
      // above the origin.
      r.spawn = TOBI_PROJ_BASE + d.number;
      r.spawn_dx = 40;
      r.spawn_dy = -(int)(d.height * 1.3f);
      r.spawn_dur = 1;
      r.voice = 3;
      s.add(r, 1);
      seq(s, pose("proj1", C_BUSY), {sp("proj1"), tw("proj1", "proj0", 0.5f)}, 16);
      seq(s, pose("proj0", C_BUSY), {sp("proj0"), tw("proj0", "stand0", 0.5f)},
          std::max(3, 6 + d.recovery));
      s.cs(SCR_STAND, sp("stand0"));
    } else {
      s.what = "rush";
      Line a = pose("proj0", C_BUSY);
      a.apath = 0;
      seq(s, a, {tw("stand0", "proj0", 0.5f), sp("proj0")}, std::max(4, slow(d, 7) + d.startup));
      // SE sends the victim to the knock-down row of configure_text, and LV_KNOCK is its column 0,
      // SCR_KNOCKDOWN. Step path 9 carries the fighter forward through the attack.
      Line h = hit("rush1", "ST" + (KNOCK + fl), dmg(d, 10), LV_KNOCK, 6, 24, C_BUSY);
      h.apath = 9;
      h.voice = 3;
      h.hit_wait = 30;
      s.add(h, 12);
      seq(s, pose("hp2", C_BUSY), {tw("rush1", "hp2", 0.5f), sp("hp2"), tw("hp2", "stand0", 0.5f)},
          std::max(8, 14 + d.recovery));
      s.cs(SCR_STAND, sp("stand0"));
    }
    out.push_back(s);
  }
  {  // 20 anti-air, invincible as it starts
    Script s;
    s.number = SCR_ANTIAIR;
    s.what = "anti-air";
    Line a = pose("aa0", C_BUSY, "STIV");
    a.apath = 0;
    // These 3 ticks are fixed: neither build nor tempo changes how soon the anti-air comes out.
    s.add(a, 3);
    Line h =
        hit(d.antiair == "kick" ? "aak1" : "aa1", "ST" + (KNOCK + fl), dmg(d, 11), LV_KNOCK, 6, 24,
            C_BUSY, "JPIV");
    h.path = 8;
    h.voice = 2;
    h.hit_wait = 40;
    h.land_label = "land";
    s.add(h, 4);
    Line h2 = h;
    // The IV status covers the 3 crouched ticks and the first 4 of the attack; the other 6 still
    // strike but as plain JP.
    h2.status = "JP";
    s.add(h2, 6);
    Line t = pose("jump_tuck", C_BUSY, "JP");
    t.land_label = "land";
    seq(s, t, {tw(d.antiair == "kick" ? "aak1" : "aa1", "jump_tuck", 0.5f), sp("jump_tuck")}, 6);
    Line f = pose("jump_fall", C_BUSY, "JP");
    f.land_label = "land";
    f.next = 0;
    s.add(f);
    s.label("land");
    Line g = pose("crouch", C_BUSY);
    g.apath = 0;
    seq(s, g, {sp("crouch"), tw("crouch", "stand0", 0.5f)}, std::max(8, 12 + d.recovery));
    s.cs(SCR_STAND, sp("stand0"));
    out.push_back(s);
  }
  {  // 21 slide: low, mid attacks miss it
    Script s;
    s.number = SCR_SLIDE;
    s.what = "slide";
    Line a = pose("chk0", C_BUSY, "SI");
    a.apath = 0;
    seq(s, a, {tw("crouch", "chk0", 0.5f), sp("chk0")}, 4);
    // Strikes low, and LV_TRIP selects the trip in the knock-down row. The SIJS status is confined
    // to the attack; start-up and recovery are plain SI.
    Line h = hit("slide1", "SI" + (KNOCK + fl), dmg(d, 8), LV_TRIP, 5, 20, C_BUSY, "SIJS");
    h.apath = 7;
    h.voice = 2;
    h.hit_wait = 30;
    s.add(h, 10);
    seq(s, pose("chk0", C_BUSY, "SI"),
        {tw("slide1", "chk0", 0.5f), sp("chk0"), tw("chk0", "crouch", 0.5f)},
        std::max(8, 12 + d.recovery));
    s.cs(SCR_CROUCH, sp("crouch"), "SI");
    out.push_back(s);
  }
  {  // 42 air recovery
    Script s;
    s.number = SCR_AIRRECOVER;
    s.what = "air recovery";
    Line t = pose("jump_tuck", C_BUSY, "JPIV");
    t.path = 12;
    t.land_label = "land";
    s.add(t, 8);
    // After 8 ticks under IV the fall returns to C_AIR, the level of an ordinary jump, so an air
    // normal can be started on the way down.
    Line f = pose("jump_fall", C_AIR, "JP");
    f.land_label = "land";
    f.next = 0;
    s.add(f);
    s.label("land");
    Line g = pose("crouch", C_LAND);
    g.apath = 0;
    s.add(g, 4);
    s.cs(SCR_STAND, sp("crouch"));
    out.push_back(s);
  }
  {  // 43 throw
    Script s;
    s.number = SCR_THROW;
    s.what = "throw";
    Line a = pose("throw_grab", C_BUSY);
    a.apath = 0;
    s.add(a, 1);
    Line g = pose("throw_grab", C_BUSY);
    g.attack = "NS";
    // victim_pose counts in the order of the names in configure_text's `held` list: 0 held, 1
    // lifted, 2 spun, 3 upside down. The offsets place the victim from the thrower, with negative
    // dy upwards and negative dx behind, so this throw carries the opponent over the head to the
    // back.
    g.victim_pose = 0;
    g.victim_dx = 100;
    g.victim_dy = 0;
    s.add(g, 8);
    Line l = pose("throw_lift", C_BUSY);
    l.attack = "NS";
    l.victim_pose = 1;
    l.victim_dx = 10;
    l.victim_dy = -(int)(d.height * 1.4f);
    s.add(l, 10);
    Line t = pose("throw_toss", C_BUSY);
    t.attack = "NS";
    t.victim_pose = 2;
    t.victim_dx = -90;
    t.victim_dy = -(int)(d.height * 0.8f);
    t.voice = 4;
    s.add(t, 5);
    Line e = pose("throw_toss", C_BUSY);
    // NE ends the hold and is the one line with damage, so it lasts a single tick. Up to here the
    // NS lines only place the victim; LV_KNOCK then picks the reaction.
    e.attack = "NE";
    e.damage = dmg(d, 14);
    e.react = LV_KNOCK;
    e.victim_pose = 3;
    e.victim_dx = -110;
    e.victim_dy = -40;
    e.spawn = TOBI_DUST;
    e.spawn_dx = -50;
    e.spawn_dy = 0;
    s.add(e, 1);
    s.add(pose("throw_toss", C_BUSY), 12);
    s.cs(SCR_STAND, sp("throw_toss"));
    out.push_back(s);
  }
  {  // 44 super art: cut-in and freeze, a dash, a flurry, a launching finish
    Script s;
    s.number = SCR_SUPER;
    s.what = "super art";
    Line a = pose("super0", C_BUSY);
    // SS stands on all of the first 10 ticks: one alone, one with the voice, and eight easing out
    // of the pose.
    a.attack = "SS";
    a.apath = 0;
    s.add(a, 1);
    Line v = a;
    v.voice = 9;
    s.add(v, 1);
    seq(s, a, {sp("super0"), tw("super0", "proj0", 0.4f)}, 8);
    if (d.super == "beam") {
      // A big projectile of five hits instead of the flurry.
      Line r = pose("proj1", C_BUSY);
      // The beam has its own range of object numbers. read_desc refuses a beam without a
      // projectile, so there is a colour to draw it in.
      r.spawn = TOBI_BEAM_BASE + d.number;
      r.spawn_dx = 50;
      r.spawn_dy = -(int)(d.height * 1.3f);
      r.spawn_dur = 5;
      r.voice = 3;
      s.add(r, 1);
      seq(s, pose("proj1", C_BUSY), {sp("proj1"), tw("proj1", "proj0", 0.5f)}, 24);
      seq(s, pose("proj0", C_BUSY), {sp("proj0"), tw("proj0", "stand0", 0.5f)}, 10);
      s.cs(SCR_STAND, sp("stand0"));
      // Each branch closes and stores the script itself, so the block must not store it again
      // after them.
      out.push_back(s);
    } else {
      Line dash = pose("walk1", C_BUSY);
      dash.apath = 8;
      s.add(dash, 4);
      for (int k = 0; k < 6; k++) {
        // Six blows of 4 ticks in two alternating drawings. Damage is rounded for each blow, not
        // for the total: at power 1.2 each does 6, together 36.
        Line h = hit(k % 2 ? "superB" : "superA", "STSA" + fl, dmg(d, 5), 0, 2, 20, C_BUSY);
        h.hit_wait = 2;
        s.add(h, 4);
      }
      Line fin = hit("aa1", "STSA" + (KNOCK + fl), dmg(d, 12), LV_KNOCK, 8, 30, C_BUSY, "JP");
      // Paths and step paths are numbered separately: 8 here is the anti-air rise, while the
      // dash's apath 8 above is the super dash.
      fin.path = 8;
      fin.hit_wait = 40;
      fin.land_label = "land";
      s.add(fin, 8);
      Line f = pose("jump_fall", C_BUSY, "JP");
      f.land_label = "land";
      f.next = 0;
      s.add(f);
      s.label("land");
      Line g = pose("crouch", C_BUSY);
      g.apath = 0;
      seq(s, g, {sp("crouch"), tw("crouch", "stand0", 0.5f)}, 10);
      s.cs(SCR_STAND, sp("stand0"));
      out.push_back(s);
    }
  }
  {  // 46 overhead hop kick
    Script s;
    s.number = SCR_OVERHEAD;
    s.what = "overhead";
    Line a = pose("crouch", C_BUSY);
    a.apath = 0;
    // For a light fighter with a startup of -1 this is 4 - 1 = 3, just at the floor.
    s.add(a, std::max(3, slow(d, 5) + d.startup));
    Line u = pose("over0", C_BUSY, "JP");
    u.path = 13;
    u.land_label = "land";
    // The first 6 ticks of the hop carry no attack; the blow comes with the next 6, once the
    // fighter is already in the air.
    s.add(u, 6);
    Line h = hit("over1", "JP", dmg(d, 8), 1, 5, 18, C_BUSY, "JP");
    h.voice = 1;
    h.land_label = "land";
    s.add(h, 6);
    Line f = pose("jump_fall", C_BUSY, "JP");
    f.land_label = "land";
    f.next = 0;
    s.add(f);
    s.label("land");
    Line g = pose("crouch", C_BUSY);
    g.apath = 0;
    seq(s, g, {sp("crouch"), tw("crouch", "stand0", 0.5f)}, 10);
    s.cs(SCR_STAND, sp("stand0"));
    out.push_back(s);
  }
  {  // 25 the fighter's own move
    Script s;
    s.number = SCR_UNIQUE;
    s.what = "unique move: " + d.unique;
    if (d.unique == "dive") {  // from a jump, a steep flying kick
      Line h = hit("jhk1", "JP" + fl, dmg(d, 7), 1, 4, 16, C_BUSY, "JP");
      h.path = 17;
      h.voice = 2;
      h.hit_wait = 30;
      s.add(h, 1);
      // The same line is reused without its path and voice and held until the ground, so the kick
      // strikes all the way down. The first tick needs no landing label, since resolve would set
      // its jump to 0.
      h.path = -1;
      h.voice = -1;
      h.land_label = "land";
      h.next = 0;
      s.add(h);
      s.label("land");
      Line g = pose("crouch", C_BUSY);
      g.apath = 0;
      s.add(g, 9);
      s.cs(SCR_STAND, sp("crouch"));
    } else if (d.unique == "grab") {  // a command throw of long reach
      Line a = pose("throw_grab", C_BUSY);
      a.apath = 0;
      s.add(a, 1);
      Line g = pose("throw_grab", C_BUSY);
      g.attack = "NS";
      g.victim_pose = 0;
      // Compared with the ordinary throw, the opponent stays in front: the later offsets are 70
      // and 80 where the other uses -90 and -110. key_text gives it a reach of 120 in place of
      // d.throw_range.
      g.victim_dx = 90;
      s.add(g, 6);
      Line l = pose("throw_lift", C_BUSY);
      l.attack = "NS";
      l.victim_pose = 3;
      l.victim_dx = 20;
      l.victim_dy = -(int)(d.height * 1.6f);
      s.add(l, 14);
      Line slam = pose("throw_toss", C_BUSY);
      slam.attack = "NS";
      slam.victim_pose = 2;
      slam.victim_dx = 70;
      slam.victim_dy = -10;
      slam.voice = 4;
      s.add(slam, 4);
      Line e = pose("throw_toss", C_BUSY);
      e.attack = "NE";
      e.damage = dmg(d, 20);
      e.react = LV_KNOCK;
      e.victim_pose = 2;
      e.victim_dx = 80;
      e.spawn = TOBI_DUST;
      e.spawn_dx = 40;
      s.add(e, 1);
      s.add(pose("throw_toss", C_BUSY), 16);
      s.cs(SCR_STAND, sp("throw_toss"));
    } else if (d.unique == "teleport") {  // vanishes forward, passing the opponent
      Line a = pose("dash", C_BUSY, "STIV");
      a.apath = 10;
      s.add(a, 10);
      // The IV status ends with the movement; these 8 ticks are a plain standing status at C_BUSY,
      // the price of passing through.
      s.add(pose("crouch", C_BUSY), 8);
      s.cs(SCR_STAND, sp("crouch"));
    } else {  // palm: a short stepping strike; charge: a long shoulder rush
      // The palm hits harder, 11 against 9, over a short lunge; the charge covers more ground with
      // 10 attacking ticks against 5. Their whole lengths are 24 and 28 ticks, and build does not
      // change either.
      bool charge = d.unique == "charge";
      Line a = pose(charge ? "hp0" : "proj0", C_BUSY);
      a.apath = 0;
      s.add(a, charge ? 6 : 5);
      Line h = hit("rush1", "ST" + (KNOCK + fl), dmg(d, charge ? 9 : 11), LV_KNOCK, 6, 22, C_BUSY);
      h.apath = charge ? 9 : 6;
      h.voice = 2;
      h.hit_wait = 30;
      s.add(h, charge ? 10 : 5);
      s.add(pose("hp2", C_BUSY), charge ? 12 : 14);
      s.cs(SCR_STAND, sp("hp2"));
    }
    out.push_back(s);
  }
  {  // 48 back dash
    Script s;
    s.number = SCR_BACKDASH;
    s.what = "back dash";
    Line a = pose("dash", C_BUSY, "JPIV");
    // The retreat is an airborne hop on path 11. IV lasts 6 ticks, and the rest of the hop can be
    // hit.
    a.path = 11;
    a.land_label = "land";
    s.add(a, 6);
    Line f = pose("dash", C_BUSY, "JP");
    f.land_label = "land";
    f.next = 0;
    s.add(f);
    s.label("land");
    Line g = pose("crouch", C_LAND);
    g.apath = 0;
    s.add(g, 5);
    s.cs(SCR_STAND, sp("crouch"));
    out.push_back(s);
  }
  // reactions
  out.push_back(flinch(SCR_GUARD_ST, "standing guard", "guard", 5, 12, SCR_STAND, "ST", -1));
  // The voice of -1 means a guard is silent, unlike the hits further down. flinch gives its lines
  // C_BUSY, which the loop below raises from 100 to the guard level.
  out.push_back(
      flinch(SCR_GUARD_SI, "crouching guard", "guard_crouch", 5, 12, SCR_CROUCH, "SI", -1));
  for (Script& s : out)
    if (s.number == SCR_GUARD_ST || s.number == SCR_GUARD_SI)
      for (Line& l : s.lines)
        if (l.status.compare(0, 2, "CS") != 0) l.cancel = C_GUARD;
  {  // 62 air guard
    Script s;
    s.number = SCR_GUARD_AIR;
    s.what = "air guard";
    Line a = pose("guard_air", C_GUARD, "JP");
    a.path = 6;
    a.land_label = "land";
    s.add(a, 8);
    Line f = pose("guard_air", C_GUARD, "JP");
    f.land_label = "land";
    f.next = 0;
    s.add(f);
    s.label("land");
    Line g = pose("crouch", C_LAND);
    g.apath = 0;
    s.add(g, 4);
    s.cs(SCR_STAND, sp("crouch"));
    out.push_back(s);
  }
  out.push_back(
      flinch(SCR_HIT_ST_L, "standing hit, light", "hit_light", 3, 14, SCR_STAND, "STDM", 6));
  // A heavy hit differs from a light one in its step path, 4 for 3, in its sound and in 20 ticks
  // for 14.
  out.push_back(
      flinch(SCR_HIT_ST_H, "standing hit, heavy", "hit_heavy", 4, 20, SCR_STAND, "STDM", 7));
  out.push_back(
      flinch(SCR_HIT_SI_L, "crouching hit, light", "hit_crouch", 3, 14, SCR_CROUCH, "SIDM", 6));
  out.push_back(
      flinch(SCR_HIT_SI_H, "crouching hit, heavy", "hit_crouch", 4, 20, SCR_CROUCH, "SIDM", 7));
  out.push_back(knockdown(SCR_KNOCKDOWN, "knock-down", 4, "fly", 10, 58, C_BUSY));
  out.push_back(knockdown(SCR_TRIP, "trip", 14, "fall", 2, 58, C_BUSY));
  // The one fall given C_RECOVER, hence the only one the air recovery command can interrupt.
  out.push_back(knockdown(SCR_AIRHIT, "air hit", 5, "fly", 6, 52, C_RECOVER));
  out.push_back(down_hit(SCR_DOWNHIT, "hit while lying", 56, true));
  {  // 71 throw break: both hop apart
    Script s;
    s.number = SCR_THROWBREAK;
    s.what = "throw break";
    Line a = pose("hit_light", C_BUSY, "JP");
    a.path = 16;
    a.land_label = "land";
    s.add(a, 3);
    Line f = pose("hit_light", C_BUSY, "JP");
    f.land_label = "land";
    f.next = 0;
    s.add(f);
    s.label("land");
    Line g = pose("crouch", C_BUSY);
    g.apath = 0;
    s.add(g, 8);
    s.cs(SCR_STAND, sp("crouch"));
    out.push_back(s);
  }
  out.push_back(knockdown(SCR_THROWN, "thrown", 7, "thrown_spun", 6, 56, C_BUSY));
  out.push_back(knockdown(SCR_LAUNCH, "super-art launch", 10, "fly", 14, 64, C_BUSY));
  // The same launch as the ordinary knock-down, with `getup` false so that it ends on the held
  // lying line.
  out.push_back(knockdown(SCR_KO, "knocked out", 4, "fly", 10, 20, C_BUSY, false));
  out.push_back(down_hit(SCR_KO_DOWN, "knocked out while lying", 1, false));
  {  // 80 win pose, 81 win pose from lying
    Script s;
    s.number = SCR_WIN;
    s.what = "win pose";
    Line a = pose("stand0", C_BUSY);
    a.apath = 0;
    seq(s, a, {sp("stand0"), tw("stand0", "win0", 0.4f), tw("stand0", "win0", 0.75f)}, 8);
    Line v = pose("win0", C_BUSY);
    // The voice needs a line of its own: on the held line that follows it would belong to every
    // tick.
    v.voice = 10;
    s.add(v, 1);
    Line h = pose("win0", C_BUSY);
    h.next = 0;
    s.add(h);
    out.push_back(s);
    Script t;
    t.number = SCR_WIN_DOWN;
    t.what = "win pose from lying";
    Line b = pose("getup0", C_BUSY, "STIV");
    b.apath = 0;
    seq(t, b, {tw("lying", "getup0", 0.5f), sp("getup0"), tw("getup0", "getup1", 0.5f)}, 12);
    seq(t, pose("getup1", C_BUSY, "STIV"), {sp("getup1"), tw("getup1", "win1", 0.5f)}, 10);
    Line w = pose("win1", C_BUSY);
    w.voice = 11;
    t.add(w, 1);
    Line wh = pose("win1", C_BUSY);
    wh.next = 0;
    t.add(wh);
    out.push_back(t);
  }
  // After all edits to the lines, as the jumps are distances. Labels are looked up within one
  // script, so each may have its own "land".
  for (Script& s : out) s.resolve();
  return out;
}

// Speeds in the file are scaled by the loader (paths x1.5/1.4, steps x1.5/1.2):
// these write the value that loads as the speed wanted, in pixels per tick.
// Whole speeds must load whole: the interpreter truncates every move, so a
// speed a hair below 3 would walk 2 pixels a tick one way and 3 the other.
static float file_value(float want, float div) {
  float v = want * div / 1.5f;
  // Scales v back up as the loader would and moves it by the smallest float step towards the
  // target until the result is exact, for at most 64 steps. A speed of 3 with 1.2 starts at about
  // 2.4. The comparison also works for negative speeds, and 0 matches at once.
  for (int i = 0; i < 64 && (v * 1.5f) / div != want; i++)
    v = nextafterf(v, (v * 1.5f) / div < want ? 1e9f : -1e9f);
  return v;
}
float path_file(float v) { return file_value(v, 1.4f); }
float step_file(float v) { return file_value(v, 1.2f); }

std::string path_sections(const CharDesc& d) {
  std::string o;
  char b[160];
  struct P {
    int no;
    int keep;
    float vx, vy;
    const char* what;
  };
  // The numbers are those the scripts put in `path`. Negative vx moves away from the opponent and
  // negative vy upwards; only the dive kick starts downwards. Sideways jump speeds are rounded to
  // whole pixels, the take-off speed is not.
  const P paths[] = {
      {0, 0, 0, 0, "still"},
      {1, 0, 0, -d.jump_vy, "neutral jump"},
      {2, 0, roundf(d.jump_vx), -d.jump_vy, "forward jump"},
      {3, 0, -roundf(d.jump_vx), -d.jump_vy, "back jump"},
      {4, 0, -5, -14, "knock-down launch"},
      {5, 0, -4, -9, "air hit"},
      {6, 0, -3, -2, "air guard"},
      {7, 0, -5, -8, "thrown"},
      {8, 0, 3, -18, "anti-air rise"},
      {9, 0, 5, -12, "hop kick"},
      {10, 0, -6, -19, "super-art launch"},
      {11, 0, -9, -7, "back dash"},
      {12, 0, -3, -9, "air recovery"},
      {13, 0, 3, -10, "overhead hop"},
      {14, 0, -1, -6, "trip"},
      {15, 0, -1, -7, "bounce"},
      {16, 0, -5, -6, "throw break"},
      {17, 0, 6, 9, "dive kick"},
  };
  for (const P& p : paths) {
    // Nine significant digits are enough to read a float back unchanged; fewer would undo the
    // exact value file_value searched for.
    snprintf(b, sizeof b, "; %s\n#PATH %d\n%d %.9g %.9g\n#PATHEND\n", p.what, p.no, p.keep,
             path_file(p.vx), path_file(p.vy));
    o += b;
  }
  struct A {
    int no;
    int keep;
    std::vector<float> vx;
    const char* what;
  };
  // Step paths are lists of horizontal speeds that the scripts name in `apath`. The walks have a
  // single speed and `keep` set; the others run down to 0, so a fighter comes to rest at the end
  // of a push or dash.
  std::vector<A> ap = {
      {0, 0, {0}, "still"},
      {1, 1, {roundf(d.walk_fwd)}, "walk forward"},
      {2, 1, {-roundf(d.walk_back)}, "walk back"},
      {3, 0, {-5, -4, -3, -2, -1, 0}, "pushed back, light"},
      {4, 0, {-7, -6, -5, -4, -3, -2, -1, 0}, "pushed back, heavy"},
      {5, 0, {-4, -3, -2, -1, 0}, "guard push"},
      {6, 0, {4, 3, 2, 1, 0}, "lunge"},
      {7, 0, {9, 9, 9, 9, 9, 9, 8, 6, 4, 2, 0}, "slide"},
      {8, 0, {13, 13, 13, 13, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2, 1, 0}, "super dash"},
      {9, 0, {10, 10, 10, 10, 10, 10, 10, 8, 6, 4, 2, 0}, "rush"},
      {10, 0, {30, 30, 30, 30, 30, 20, 10, 0}, "teleport"},
  };
  for (const A& a : ap) {
    snprintf(b, sizeof b, "; %s\n#APATH %d\n%d %d\n", a.what, a.no, (int)a.vx.size(), a.keep);
    o += b;
    for (size_t i = 0; i < a.vx.size(); i++) {
      // 1 leads on to the following step, 0 stays on the last one: the lunge's five steps get 1,
      // 1, 1, 1, 0, and a walk's single step gets 0 at once.
      int next = i + 1 < a.vx.size() ? 1 : 0;
      snprintf(b, sizeof b, "%.9g 0 %d 0 0\n", step_file(a.vx[i]), next);
      o += b;
    }
    o += "#APATHEND\n";
  }
  return o;
}

// ---- command list -----------------------------------------------------------------

namespace {

struct Cmd {
  // The distance limits stay at 999 except for the two throws, which must be close.
  float max_dx = 999, max_dy = 999;
  int level = 0, level_eq = -1, script = 0;
  std::string need = "--";
  int cost = 0;
  // A step fits when the input bits under the mask equal the value. Directions outside the mask
  // are free: a bare LP fits whatever the stick does, while F+HK asks for forward and no other
  // direction.
  std::vector<std::pair<int, int>> steps;  // (mask, value)
  const char* what = "";
};

std::string cmd_text(const Cmd& c) {
  std::string o = std::string("; ") + c.what + "\n";
  char b[96];
  snprintf(b, sizeof b, "%.1f %.1f %d %d %d %s %d 0 0", c.max_dx, c.max_dy, c.level, c.level_eq,
           c.script, c.need.c_str(), c.cost);
  o += b;
  for (int s = 0; s < 8; s++) {
    // Eight steps are always written. An unused one has mask 0 and value 65535, which no input can
    // equal. With three steps the fourth numbers are 12, 12, 12, then 8 for the first unused step
    // and 1 for the rest; a ninth step would not be written.
    int mask = 0, value = 65535, minw = 0, maxw = 8;
    if (s < (int)c.steps.size()) {
      mask = c.steps[s].first;
      value = c.steps[s].second;
      maxw = 12;
    } else if (s > (int)c.steps.size()) {
      maxw = 1;
    }
    snprintf(b, sizeof b, " %d %d %d %d", minw, maxw, value, mask);
    o += b;
  }
  return o + "\n";
}

// Input bits: 0x01 down, 0x02 up, 0x04 back, 0x08 forward, 0x10.. buttons.
const int DIRS = 0x0F, D = 0x01, U = 0x02, B = 0x04, F = 0x08;
const int LP = 0x10, HP = 0x20, LK = 0x40, HK = 0x80;

}  // namespace

// The order of the list is a priority: of commands completing together at the same level the later
// one wins, so plain directions come first and the super art last.
std::string key_text(const CharDesc& d) {
  std::vector<Cmd> c;
  // For commands of one step at level 0. LP under "ST" and LP under "SI" are the same input; the
  // needed status decides between the standing and the crouching blow.
  auto held = [&](int mask, int value, int script, const char* what, const char* need = "--") {
    Cmd x;
    x.steps = {{mask, value}};
    x.script = script;
    x.what = what;
    x.need = need;
    c.push_back(x);
  };
  held(DIRS, 0, SCR_STAND, "stand: no direction");
  held(DIRS, B, SCR_WALK_B, "walk back");
  held(DIRS, F, SCR_WALK_F, "walk forward");
  // Only up and down are tested, so both down diagonals crouch as well. The walks and jumps test
  // all four directions and need an exact match.
  held(D | U, D, SCR_CROUCH, "crouch");
  held(DIRS, U, SCR_JUMP_N, "neutral jump");
  held(DIRS, U | F, SCR_JUMP_F, "forward jump");
  held(DIRS, U | B, SCR_JUMP_B, "back jump");
  held(LP, LP, SCR_SLP, "standing LP", "ST");
  held(HP, HP, SCR_SHP, "standing HP", "ST");
  held(LK, LK, SCR_SLK, "standing LK", "ST");
  held(HK, HK, SCR_SHK, "standing HK", "ST");
  held(LP, LP, SCR_CLP, "crouching LP", "SI");
  held(HP, HP, SCR_CHP, "crouching HP", "SI");
  held(LK, LK, SCR_CLK, "crouching LK", "SI");
  held(HK, HK, SCR_CHK, "crouching HK", "SI");
  const int airs[4][2] = {{LP, SCR_JLP}, {HP, SCR_JHP}, {LK, SCR_JLK}, {HK, SCR_JHK}};
  const char* air_what[4] = {"air LP", "air HP", "air LK", "air HK"};
  for (int k = 0; k < 4; k++) {
    Cmd x;
    x.steps = {{airs[k][0], airs[k][0]}};
    x.script = airs[k][1];
    x.need = "JP";
    // C_AIR is the level of the jump and fall lines, which is where an air normal has to start.
    x.level = C_AIR;
    x.what = air_what[k];
    c.push_back(x);
  }
  {
    Cmd x;
    // Also completes the standing HK, at the same level; standing later in the list makes this one
    // win.
    x.steps = {{HK | DIRS, HK | F}};
    x.script = SCR_OVERHEAD;
    x.need = "ST";
    x.what = "overhead: F+HK";
    c.push_back(x);
  }
  {
    Cmd x;
    x.steps = {{HP | DIRS, HP | F}};
    x.script = SCR_THROW;
    x.need = "ST";
    // Out of range the same input still fits the standing HP, so a failed throw attempt becomes a
    // punch.
    x.max_dx = (float)d.throw_range;
    x.max_dy = 12;
    x.what = "throw: F+HP close";
    c.push_back(x);
  }
  {
    Cmd x;
    // The neutral step in the middle demands that the stick be released, so holding back does not
    // dash.
    x.steps = {{DIRS, B}, {DIRS, 0}, {DIRS, B}};
    // Above the walk's level: the walk firing on the last tap resets every
    // command at or below its level, and this one must survive it.
    x.level = 1;
    x.script = SCR_BACKDASH;
    x.what = "back dash: B, B";
    c.push_back(x);
  }
  {
    Cmd x;
    x.steps = {{U, U}};
    x.script = SCR_AIRRECOVER;
    x.need = "JPDM";
    // No script line has a level below 0, so -1 rules out the ordinary comparison and leaves
    // level_eq: the command fits the falling line of the air hit and nothing else.
    x.level = -1;
    x.level_eq = C_RECOVER;
    x.what = "air recovery: U while falling from a hit";
    c.push_back(x);
  }
  {
    Cmd x;
    x.script = SCR_UNIQUE;
    x.level = 8;
    // Lets the move interrupt a normal during its C_CANCEL ticks. The dive and the grab take it
    // away again: one belongs to the air, the other must start from a free stance.
    x.level_eq = C_CANCEL;
    if (d.unique == "dive") {
      x.steps = {{HK | D, HK | D}};
      x.need = "JP";
      x.level = C_AIR;
      x.level_eq = -1;
      x.what = "dive kick: D+HK in the air";
    } else if (d.unique == "grab") {
      // Both limits and the last button must be met together, so the throw connects only with an
      // opponent close by. With HP as the final step it also completes the standing HP, and level
      // 8 puts it above.
      x.steps = {{DIRS, F}, {DIRS, D}, {DIRS, B}, {HP, HP}};
      x.need = "ST";
      x.max_dx = 120;
      x.max_dy = 12;
      x.level_eq = -1;
      x.what = "command grab: F, D, B + HP close";
    } else if (d.unique == "teleport") {
      x.steps = {{DIRS, D}, {DIRS, 0}, {DIRS, D}, {LK, LK}};
      x.what = "teleport: D, D + LK";
    } else {
      x.steps = {{DIRS, B}, {DIRS, F}, {HP, HP}};
      x.what = d.unique == "charge" ? "charge: B, F + HP" : "palm: B, F + HP";
    }
    c.push_back(x);
  }
  // A command that fires resets every command whose level is at most its own,
  // so one that must win over another completing on the same tick has the
  // higher level: specials 8 over the normals, the super art 9 over the
  // specials its motion also completes.
  auto special = [&](std::vector<std::pair<int, int>> motion, int button, int script,
                     const char* what, const char* need, int cost) {
    Cmd x;
    x.steps = motion;
    // The button is a step after the motion, and its mask holds no direction, so the stick may
    // already have moved on.
    x.steps.push_back({button, button});
    x.script = script;
    x.need = need;
    // The cost marks the super art: its level depends on d.gauge being above 0.
    x.level = cost > 0 ? 9 : 8;
    x.level_eq = C_CANCEL;
    x.cost = cost;
    x.what = what;
    c.push_back(x);
  };
  const std::vector<std::pair<int, int>> qcf = {{DIRS, D}, {DIRS, D | F}, {DIRS, F}};
  const std::vector<std::pair<int, int>> qcb = {{DIRS, D}, {DIRS, D | B}, {DIRS, B}};
  const std::vector<std::pair<int, int>> dp = {{DIRS, F}, {DIRS, D}, {DIRS, D | F}};
  // The first special is a rush for fighters without a projectile, and that version carries no
  // condition.
  const char* pneed = d.projectile != "none" ? "TN" : "--";
  special(qcb, LK, SCR_HOP, "hop kick: D, DB, B + LK", "--", 0);
  special(qcb, HK, SCR_HOP, "hop kick: D, DB, B + HK", "--", 0);
  special(qcf, LK, SCR_SLIDE, "slide: D, DF, F + LK", "--", 0);
  special(qcf, HK, SCR_SLIDE, "slide: D, DF, F + HK", "--", 0);
  special(qcf, LP, SCR_PROJ, "special 1: D, DF, F + LP", pneed, 0);
  special(qcf, HP, SCR_PROJ, "special 1: D, DF, F + HP", pneed, 0);
  // The same level as the quarter-circle specials, but later in the list, so the anti-air wins
  // when one input completes both.
  special(dp, LP, SCR_ANTIAIR, "anti-air: F, D, DF + LP", "--", 0);
  special(dp, HP, SCR_ANTIAIR, "anti-air: F, D, DF + HP", "--", 0);
  std::vector<std::pair<int, int>> sup = qcf;
  // Two quarter circles and the button make seven steps, within the eight that cmd_text writes.
  sup.insert(sup.end(), qcf.begin(), qcf.end());
  special(sup, LP, SCR_SUPER, "super art: D, DF, F, D, DF, F + LP", "--", d.gauge);
  special(sup, HP, SCR_SUPER, "super art: D, DF, F, D, DF, F + HP", "--", d.gauge);

  std::string o = "; " + d.name + ": commands, later lines win when several complete at once\n";
  o += "#CONTROL\n";
  for (const Cmd& x : c) o += cmd_text(x);
  o += "#ALLCONTROLEND\n";
  return o;
}

std::string configure_text(const CharDesc& d) {
  // Reaction scripts by level (columns): see datasrc/chars/NUMBERING.txt. A KO
  // keeps any level above 2 and makes a lower one 2, so every column from 2 on
  // lies the fighter down (the winner's pose waits for the loser to lie), and
  // column 2, which only a KO reaches, keeps it down.
  const int K = SCR_KNOCKDOWN, T = SCR_TRIP, L = SCR_LAUNCH, O = SCR_KO;
  // The column is the `react` of the blow: a standing LP has 0 and gives the light hit, a standing
  // HP has 1 and gives the heavy one.
  const int stand[10] = {SCR_HIT_ST_L, SCR_HIT_ST_H, O, K, T, L, K, K, K, K};
  const int crouch[10] = {SCR_HIT_SI_L, SCR_HIT_SI_H, O, K, T, L, K, K, K, K};
  // A low blow through a standing guard that could not hold it: a sweep trips.
  const int low[10] = {SCR_HIT_ST_L, T, O, K, T, L, K, K, K, K};
  // Level 0 uses the throw break's short hop, which lands on the feet, so a light blow in the air
  // does not knock down; level 1 does.
  const int airhit[10] = {SCR_THROWBREAK, SCR_AIRHIT, O, SCR_AIRHIT, SCR_AIRHIT, L,
                          SCR_AIRHIT,     SCR_AIRHIT, K, SCR_AIRHIT};
  const int se[10] = {K, T, O, K, T, L, K, K, K, K};
  int down[10], thrown[10];
  for (int k = 0; k < 10; k++) {
    // Blows on a lying fighter and throws give one reaction at each level, apart from the
    // knock-out column.
    down[k] = k == 2 ? SCR_KO_DOWN : SCR_DOWNHIT;
    thrown[k] = k == 2 ? O : SCR_THROWN;
  }
  std::string o =
      "; " + d.name + ": reaction table (rows: how hit, columns: level), throw poses,\n";
  o += "; cut-in table and gauge parameters\n#PATHTABLE\n";
  auto row = [&](const int* v) {
    char b[96];
    snprintf(b, sizeof b, "%d %d %d %d %d %d %d %d %d %d\n", v[0], v[1], v[2], v[3], v[4], v[5],
             v[6], v[7], v[8], v[9]);
    o += b;
  };
  auto same = [&](int s) {
    int v[10];
    for (int& x : v) x = s;
    row(v);
  };
  // The order of these calls is the row number: 0 to 2 guards, 3 standing, 4 crouching, 5 low, 6
  // in the air, 7 knock-down, 8 lying, 9 thrown. The attack marker SE counts on row 7, so a new
  // row cannot go in between.
  same(SCR_GUARD_ST);
  same(SCR_GUARD_SI);
  same(SCR_GUARD_AIR);
  row(stand);
  row(crouch);
  row(low);
  row(airhit);
  row(se);
  row(down);
  row(thrown);
  o += "#PATHTABLEEND\n#DAMAGETABLE\n";
  const char* held[4] = {"thrown_held", "thrown_lift", "thrown_spun", "thrown_upside"};
  for (int r = 0; r < 4; r++) {
    int v[10];
    // Four poses repeated across ten columns, with the same row written four times; the throws'
    // victim_pose values 0 to 3 fall on the first four.
    for (int k = 0; k < 10; k++) v[k] = pose_index(held[k % 4]);
    row(v);
  }
  o += "#DAMAGETABLEEND\n#CUTINTABLE\n";
  {
    // Fixed places: the portrait and icon sprites, then the win pose from lying before the
    // standing one.
    int v[10] = {0, SPRITE_PORTRAIT, SPRITE_ICON, SCR_WIN_DOWN, SCR_WIN, 0, 0, 0, 0, 0};
    row(v);
  }
  o += "#CUTINTABLEEND\n#PARAMETERS\n";
  char b[96];
  // The same d.gauge that key_text charges for the super art.
  snprintf(b, sizeof b, "0 %d 0 0 0 0 0 0 0 0\n", d.gauge);
  o += b;
  o += "#PARAMETERSEND\n#CONFIGUREEND\n";
  return o;
}
