// The message handler: records and drops players, and carries out what the peer
// sends. A peer's message is outside input: it is taken only from the recorded
// peer, only in the screens it belongs to, and a fighter state only when every
// number it carries fits the tables here; anything else is dropped whole.
#include <math.h>
#include <string.h>

#include "app.h"
#include "gamedata.h"
#include "net.h"
#include "objects.h"
#include "pl_net.h"
#include "render.h"

namespace {

bool fight_mode(void) {
  return runmode.mode == RUN_ROUND_INTRO || runmode.mode == RUN_FIGHT ||
         runmode.mode == RUN_ROUND_OVER;
}

// The side the peer plays: 2 when this machine hosts, 1 when it joined.
int32_t peer_side(void) {
  if (netmode == 2) return 2;
  if (netmode == 1) return 1;
  return 0;
}

bool from_peer(uint32_t sender) { return id_index >= 2 && sender != 0 && sender == id_list[1]; }

bool finite(float f) { return isfinite(f) != 0; }
bool flag(int32_t v) { return v == 0 || v == 1; }
bool facing(int32_t v) { return v == 1 || v == -1; }

// A frame number of script n of `table`: even and inside the loaded block.
bool script_frame_ok(_SCRIPT** table, int32_t n, int32_t frame) {
  if (n < 0 || n >= SCRIPT_TABLE_SIZE || !table[n]) return false;
  if (frame < 0 || (frame & 1)) return false;
  return script_frame(table[n], frame, n) != nullptr;
}

bool path_ok(int32_t n) { return n == -1 || (n >= 0 && n < SCRIPT_TABLE_SIZE); }

// A stepped path number and the step on it.
bool apath_ok(const _APATH* table, int32_t n, int32_t step) {
  if (step < 0) return false;
  if (n == -1) return true;
  if (n < 0 || n >= SCRIPT_TABLE_SIZE) return false;
  return apath_step_at(&table[n], step) != nullptr;
}

bool sprite_ok(int32_t s) { return s >= 0 && s < SPRITE_TABLE_SIZE; }

// The peer's objects stand where every object here does (see stage_coord); a
// position past that comes from no game.
bool pos_ok(int32_t v) { return v >= -STAGE_POS_LIMIT && v <= STAGE_POS_LIMIT; }

bool projectile_ok(const _OBJECT_SENDER* m) {
  if (m->tobi_slot == -1) return true;
  if (m->tobi_slot < 0 || m->tobi_slot >= TOBIOBJECT_SLOTS) return false;
  if (m->tobi_owner < 1 || m->tobi_owner > 3) return false;
  if (!facing(m->tobi_dir)) return false;
  if (!finite(m->tobi_vx) || !finite(m->tobi_vy)) return false;
  if (!pos_ok(m->tobi_xpos) || !pos_ok(m->tobi_ypos)) return false;
  if (!script_frame_ok(tobiscript, m->tobi_script_no, m->tobi_frame)) return false;
  if (!sprite_ok(m->tobi_sprite)) return false;
  if (!path_ok(m->tobi_net_path_no)) return false;
  return apath_ok(tobiapath, m->tobi_apath_no, m->tobi_apath_step);
}

bool fighter_ok(const _OBJECT_SENDER* m, _SCRIPT** script, const _APATH* apath) {
  if (!facing(m->dir)) return false;
  if (!finite(m->vx) || !finite(m->vy) || !finite(m->gauge)) return false;
  if (!pos_ok(m->xpos) || !pos_ok(m->ypos)) return false;
  if (!script_frame_ok(script, m->script_no, m->frame)) return false;
  if (!sprite_ok(m->sprite)) return false;
  if (!path_ok(m->net_path_no)) return false;
  return apath_ok(apath, m->apath_no, m->apath_step);
}

void take_projectile(const _OBJECT_SENDER* m) {
  if (m->tobi_slot == -1) return;
  _OBJECT& t = tobiobject[m->tobi_slot];
  if (t.owner != 0) return;  // both machines have it: never updated from here
  t.owner = m->tobi_owner;
  t.attack = m->tobi_attack;
  t.status = m->tobi_status;
  t.dir = m->tobi_dir;
  t.script_no = m->tobi_script_no;
  t.script = tobiscript[t.script_no];
  t.frame = m->tobi_frame;
  t.apath_step = m->tobi_apath_step;
  t.sprite = t.script[t.frame].sprite;
  t.apath_no = m->tobi_apath_no;
  t.path_no = m->tobi_net_path_no;
  t.net_path_no = m->tobi_net_path_no;
  t.path = m->tobi_net_path_no == -1 ? nullptr : &tobipath[t.path_no];
  t.apath = m->tobi_apath_no == -1 ? nullptr : &tobiapath[t.apath_no];
  t.xpos = m->tobi_xpos;
  t.ypos = m->tobi_ypos;
  t.vx = m->tobi_vx;
  t.vy = m->tobi_vy;
}

void take_fighter(const _OBJECT_SENDER* m, _OBJECT* o, _SCRIPT** script, _PATH* path,
                  _APATH* apath, int32_t* max_mode) {
  o->attack = m->attack;
  o->status = m->status;
  global_pause = m->pause;
  if (m->p1_hp < p1object.hp) p1object.hp = m->p1_hp;
  if (m->p2_hp < p2object.hp) p2object.hp = m->p2_hp;
  o->gauge = m->gauge;
  *max_mode = m->max_mode;
  o->dir = m->dir;
  o->script_no = m->script_no;
  o->frame = m->frame;
  o->apath_step = m->apath_step;
  o->script = script[m->script_no];
  o->sprite = m->sprite;
  o->path_no = m->net_path_no;
  o->net_path_no = m->net_path_no;
  o->apath_no = m->apath_no;
  if (m->net_path_no != -1) o->path = &path[m->net_path_no];
  if (m->apath_no != -1) o->apath = &apath[m->apath_no];
  o->xpos = m->xpos;
  o->ypos = m->ypos;
  o->vx = m->vx;
  o->vy = m->vy;
}

void on_object(const uint8_t* data, uint32_t size) {
  if (size != sizeof(_OBJECT_SENDER) || !fight_mode()) return;
  _OBJECT_SENDER m;
  memcpy(&m, data, sizeof m);
  if (!finite(m.p1_hp) || !finite(m.p2_hp) || !flag(m.pause) || !flag(m.max_mode)) return;
  if (!projectile_ok(&m)) return;
  // Nothing hurts in the round intro, so a state that would lower a life there
  // was sent before the peer's round reset (its last ticks of the round
  // before): it would empty a life the new round has just filled. Everything
  // travels in one ordered stream, so once a state of the new round has come
  // no older one follows.
  if (runmode.mode == RUN_ROUND_INTRO && (m.p1_hp < p1object.hp || m.p2_hp < p2object.hp)) return;
  // Only the peer's own fighter is taken over; any other side leaves both alone.
  const bool fighter = peer_side() != 0 && m.player == peer_side();
  if (fighter) {
    if (m.player == 1 && !fighter_ok(&m, p1script, p1apath)) return;
    if (m.player == 2 && !fighter_ok(&m, p2script, p2apath)) return;
  }
  obj_work = m;
  take_projectile(&m);
  if (!fighter) return;
  if (m.player == 1) take_fighter(&m, &p1object, p1script, p1path, p1apath, &stage.max_mode1);
  else take_fighter(&m, &p2object, p2script, p2path, p2apath, &stage.max_mode2);
}

void on_select(const uint8_t* data, uint32_t size) {
  if (size < sizeof(_psel_sender) || runmode.mode != RUN_SELECT) return;
  _psel_sender m;
  memcpy(&m, data, sizeof m);
  if (peer_side() == 0 || m.player != peer_side() || m.cursor < 0 || m.cursor > 7) return;
  const bool decide = (m.key & 0x10) != 0;
  // As for a local side: a side that has decided chooses no more (a decide
  // held down would restart the flash and could change the character while
  // the fight is being loaded).
  if (m.player == 1) {
    if (stage.work[10] != 0) return;
    stage.work[5] = m.cursor;
    if (decide) {
      stage.work[10] = 1;
      stage.work[11] = 240;
      stage.p1_flash_color = 0xFF000000u;
      stage.p1_chara = stage.work[5];
    }
  } else {
    if (stage.work[12] != 0) return;
    stage.work[7] = m.cursor;
    if (decide) {
      stage.work[12] = 1;
      stage.work[13] = 240;
      stage.p2_flash_color = 0xFF000000u;
      stage.p2_chara = stage.work[7];
    }
  }
}

void on_init(const uint8_t* data, uint32_t size) {
  if (size < sizeof(_INIT_sender) || !fight_mode()) return;
  _INIT_sender m;
  memcpy(&m, data, sizeof m);
  // A peer that is ahead resets while the round is still being settled here
  // (a late KO): the lives it would fill decide the round on this machine
  // until the wipe, and this machine resets by itself at the wipe's end.
  const bool settling = runmode.mode == RUN_ROUND_OVER && runmode.step < 2;
  if ((m.player == 1 || m.player == 2) && !settling) {
    initobject(&p1object, p1script, 360, 440, 1);
    initobject(&p2object, p2script, 640, 440, -1);
  }
  scrollx = 160;
}

void ko_script(_OBJECT* o, _SCRIPT** script, const _CONFIGURE* conf) {
  if (o->hp > 0.0f) return;
  const int32_t n = conf->path_table[3][2];
  if (n < 0 || n >= SCRIPT_TABLE_SIZE || !script[n]) return;
  const _SCRIPT* f0 = script_frame(script[n], 0, n);
  if (!f0) return;
  o->afterimage = 0;
  o->last_script = n;
  o->script_no = n;
  o->script = script[n];
  o->frame = 0;
  o->status = f0->status;
  o->attack = f0->attack;
  o->sprite = f0->sprite;
}

// A KO may raise a life (the sender's count stands), but not past a full one.
float life(float v) {
  return v < 0.0f ? 0.0f : v > (float)FIGHTER_LIFE_MAX ? (float)FIGHTER_LIFE_MAX : v;
}

void on_defeat(const uint8_t* data, uint32_t size) {
  if (size < sizeof(_DEFEAT_sender) || !fight_mode()) return;
  _DEFEAT_sender m;
  memcpy(&m, data, sizeof m);
  if (!finite(m.p1_hp) || !finite(m.p2_hp) || m.sa_finish < 0 || m.sa_finish > 2) return;
  if (runmode.mode != RUN_ROUND_OVER) {
    runmode.mode = RUN_ROUND_OVER;
    runmode.step = 0;
    stage.slowmo = 120;
  }
  stage.defeat_received = 1;
  p1object.hp = life(m.p1_hp);
  p2object.hp = life(m.p2_hp);
  ko_script(&p1object, p1script, &p1config);
  ko_script(&p2object, p2script, &p2config);
  stage.sa_finish = m.sa_finish;
}

// Nothing here sends it; taken as the peer's own gauge, in a fight only.
void on_gauge(const uint8_t* data, uint32_t size) {
  if (size < sizeof(_MP_sender) || !fight_mode()) return;
  _MP_sender m;
  memcpy(&m, data, sizeof m);
  if (!finite(m.gauge) || peer_side() == 0 || m.player != peer_side()) return;
  if (m.player == 1) p1object.gauge = m.gauge;
  else p2object.gauge = m.gauge;
}

void on_string(const uint8_t* data, uint32_t size) {
  if (size < sizeof(_string_sender)) return;
  _string_sender m;
  memcpy(&m, data, sizeof m);
  if (m.close != 0) {
    global_pause = 0;
    chatsw = 0;
    return;
  }
  if (global_pause == 0) {
    global_pause = 1;
    chatsw = 1;
  }
  // The text field need not be terminated: read it to its end at most.
  char line[IME_SLOT];
  size_t len = strnlen(m.text, NET_CHAT_TEXT);
  len = net_cp932_cut(m.text, len, IME_ADD_MAX);
  memcpy(line, m.text, len);
  line[len] = 0;
  ime_ring_add(line);
}

void on_receive(const pl_net_receive* r) {
  if (!r->data || r->size < 1 || !from_peer(r->sender)) return;
  const uint8_t type = r->data[0];
  if (type == NET_MSG_DPNID) {
    if (r->size < sizeof(_DPNID_sender)) return;
    _DPNID_sender m;
    memcpy(&m, r->data, sizeof m);
    // Entry 0 stays this machine's own player and entry 1 the sender, so
    // that neither machine ever addresses itself.
    const uint32_t self = id_list[0];
    memcpy(id_list, m.dpnid_list, sizeof id_list);
    id_list[0] = self;
    id_list[1] = r->sender;
    return;
  }
  // Everything else belongs to a network game.
  if (runmode.netplay != 1) return;
  switch (type) {
    case NET_MSG_PSEL: on_select(r->data, r->size); break;
    case NET_MSG_OBJECT: on_object(r->data, r->size); break;
    case NET_MSG_INIT: on_init(r->data, r->size); break;
    case NET_MSG_DEFEAT: on_defeat(r->data, r->size); break;
    case NET_MSG_MP: on_gauge(r->data, r->size); break;
    case NET_MSG_STRING: on_string(r->data, r->size); break;
    default: break;
  }
}

}  // namespace

int32_t netcallback(void* usercontext, uint32_t messagetype, void* pmes) {
  (void)usercontext;
  pl_lock_enter(&global_cs);
  switch (messagetype) {
    case PL_NET_CREATE_PLAYER:
      if (pmes && id_index >= 0 && id_index < NET_IDS) {
        id_list[id_index] = ((const pl_net_player*)pmes)->id;
        if (get_playername(id_index) == 1 && id_index < 2) id_index++;
      }
      break;
    case PL_NET_DESTROY_PLAYER:
      // The recorded peer going is what ends a network game; the game thread
      // acts on it (closing the session waits for this thread).
      if (pmes && id_index == 2 && ((const pl_net_player*)pmes)->id == id_list[1])
        net_peer_left = 1;
      if (id_index > 0) id_index--;
      id_name_uni[id_index][0] = 0;
      id_name_asc[id_index][0] = 0;
      break;
    case PL_NET_RECEIVE:
      if (pmes) on_receive((const pl_net_receive*)pmes);
      break;
    default: break;
  }
  pl_lock_leave(&global_cs);
  return 0;
}
