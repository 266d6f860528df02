// The senders: one buffer of exactly its message's size to the peer (entry 1 of
// the identifier list). Messages whose loss would leave the two machines apart
// (the identifier list, a select decide, the round reset, the KO, chat) go
// reliably; the select cursor and the fighter state are a stream that the next
// message replaces, and may be lost.
#include <stddef.h>
#include <string.h>

#include "app.h"
#include "match.h"
#include "net.h"
#include "objects.h"
#include "pl_net.h"

// The handler copies these structs straight back out of the received bytes, so byte order, sizes
// and offsets are the wire format: a field added or moved changes what the peer reads.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "messages are built in place");
static_assert(sizeof(_PACKET_CAST) == 12, "");
static_assert(sizeof(_DPNID_sender) == 48, "");
static_assert(sizeof(_psel_sender) == 20, "");
static_assert(sizeof(_OBJECT_SENDER) == 156, "");
static_assert(offsetof(_OBJECT_SENDER, tobi_slot) == 88, "");
static_assert(offsetof(_OBJECT_SENDER, tobi_apath_no) == 152, "");
static_assert(sizeof(_INIT_sender) == 12, "");
static_assert(sizeof(_DEFEAT_sender) == 24, "");
static_assert(sizeof(_MP_sender) == 16, "");
static_assert(sizeof(_string_sender) == 272, "");
static_assert(offsetof(_string_sender, text) == 16, "");

// obj_work keeps the last state accepted from the peer; obj_work1 and obj_work2 are the outgoing
// messages of side 1 and side 2.
_OBJECT_SENDER obj_work, obj_work1, obj_work2;
int32_t send_optimize_index1, send_optimize_index2;
// -1 equals no valid script number, so a side's first test counts as a change of script.
int32_t send_oldmotion1 = -1, send_oldmotion2 = -1;
int32_t tobi_work;

namespace {

// send_player_info calls this with global_cs already held, so the lock must let its own thread
// enter again.
int32_t send_to_peer(const void* msg, uint32_t size, int reliable) {
  if (!lp8p) return 0;
  pl_lock_enter(&global_cs);
  const uint32_t to = id_list[1];
  pl_lock_leave(&global_cs);
  return pl_net_send(lp8p, to, msg, size, reliable) ? 1 : 0;
}

// The counter moves on every call, so a quiet fighter is skipped four times and passes on the
// fifth (1, 2, 3, 4, 0); the conditions below pass at once and leave that count alone.
bool side_test(int32_t* counter, const _OBJECT* own, int32_t oldmotion, const _OBJECT* other) {
  *counter = (*counter + 1) % 5;
  bool pass = *counter == 0;
  if (own->frame == 0) pass = true;
  if (own->script_no != oldmotion) pass = true;
  if (own->attack & (ATTACK_NS | ATTACK_NE | ATTACK_SS)) pass = true;
  if (own->status & (STATUS_CS | STATUS_ED)) pass = true;
  const _SCRIPT* f = frame_in_force(own);
  if (f && f->spawn_no != -1) pass = true;
  if (other->frame == 0) pass = true;
  return pass;
}

void pack_projectile(_OBJECT_SENDER* w) {
  // With every slot free this -1 stands, and the handler skips the other tobi_ fields, which may
  // still hold an earlier projectile.
  w->tobi_slot = -1;
  for (int i = 0; i < TOBIOBJECT_SLOTS; i++) {
    const int32_t slot = tobi_work;
    // Stepping before the owner test makes the next message start past the slot sent here, so
    // several live projectiles take turns instead of the lowest slot going each time.
    tobi_work = (tobi_work + 1) % TOBIOBJECT_SLOTS;
    const _OBJECT& t = tobiobject[slot];
    if (t.owner == 0) continue;
    w->tobi_slot = slot;
    w->tobi_attack = t.attack;
    w->tobi_status = t.status;
    w->tobi_xpos = t.xpos;
    w->tobi_ypos = t.ypos;
    w->tobi_vx = t.vx;
    w->tobi_vy = t.vy;
    w->tobi_dir = t.dir;
    w->tobi_script_no = t.script_no;
    w->tobi_frame = t.frame;
    w->tobi_apath_step = t.apath_step;
    w->tobi_owner = t.owner;
    w->tobi_sprite = t.sprite;
    w->tobi_net_path_no = t.net_path_no;
    w->tobi_apath_no = t.apath_no;
    return;
  }
}

void fill_fighter(_OBJECT_SENDER* w, int32_t player, const _OBJECT* o, int32_t max_mode) {
  w->type = NET_MSG_OBJECT;
  w->pad[0] = w->pad[1] = w->pad[2] = 0;
  w->reserved = 0;
  w->p1_hp = p1object.hp;
  w->p2_hp = p2object.hp;
  w->pause = global_pause;
  w->throw_state = stage.throw_state;
  w->player = player;
  w->attack = o->attack;
  w->status = o->status;
  w->xpos = o->xpos;
  w->ypos = o->ypos;
  w->vx = o->vx;
  w->vy = o->vy;
  w->dir = o->dir;
  w->script_no = o->script_no;
  w->frame = o->frame;
  w->apath_step = o->apath_step;
  w->sprite = o->sprite;
  // Paths travel as table numbers, with -1 for none, because a pointer means nothing on the other
  // machine; the handler looks them up in its own tables.
  w->net_path_no = o->net_path_no;
  w->apath_no = o->apath_no;
  w->gauge = o->gauge;
  w->max_mode = max_mode;
  w->reserved1 = 0;
  w->reserved2 = -1;
  pack_projectile(w);
}

}  // namespace

int32_t send_DPNID(void) {
  _DPNID_sender m;
  memset(&m, 0, sizeof m);
  m.type = NET_MSG_DPNID;
  pl_lock_enter(&global_cs);
  memcpy(m.dpnid_list, id_list, sizeof m.dpnid_list);
  pl_lock_leave(&global_cs);
  send_to_peer(&m, sizeof m, 1);
  return 1;
}

int32_t net_pselsend(_psel_sender* psel_header, int32_t size, int32_t sw) {
  // Any other side sends nothing yet reports success.
  if (sw != 1 && sw != 2) return 1;
  if (!psel_header || size != (int32_t)sizeof(_psel_sender)) return 0;
  // A decide must arrive, or the two selects never agree.
  const int reliable = (psel_header->key & 0x10) != 0;
  return send_to_peer(psel_header, (uint32_t)size, reliable);
}

// Holds the lock throughout so that the handler cannot change a fighter halfway through packing;
// the result 1 also covers a call on which nothing was due.
int32_t send_player_info(int32_t sw) {
  pl_lock_enter(&global_cs);
  int32_t result = 1;
  // side_test stands left of the && so that both counters advance on every call, whichever side is
  // sent.
  if (side_test(&send_optimize_index1, &p1object, send_oldmotion1, &p2object) && sw == 1) {
    send_oldmotion1 = p1object.script_no;
    fill_fighter(&obj_work1, 1, &p1object, stage.max_mode1);
    if (!send_to_peer(&obj_work1, sizeof obj_work1, 0)) result = 0;
  }
  if (side_test(&send_optimize_index2, &p2object, send_oldmotion2, &p1object) && sw == 2) {
    send_oldmotion2 = p2object.script_no;
    fill_fighter(&obj_work2, 2, &p2object, stage.max_mode2);
    if (!send_to_peer(&obj_work2, sizeof obj_work2, 0)) result = 0;
  }
  pl_lock_leave(&global_cs);
  return result;
}

int32_t send_init_hp(int32_t sw) {
  _INIT_sender m;
  memset(&m, 0, sizeof m);
  m.type = NET_MSG_INIT;
  m.player = sw;
  return send_to_peer(&m, sizeof m, 1);
}

int32_t send_defeat(int32_t sw) {
  _DEFEAT_sender m;
  memset(&m, 0, sizeof m);
  m.type = NET_MSG_DEFEAT;
  m.player = sw;
  pl_lock_enter(&global_cs);
  m.p1_hp = p1object.hp;
  m.p2_hp = p2object.hp;
  m.sa_finish = stage.sa_finish;
  pl_lock_leave(&global_cs);
  return send_to_peer(&m, sizeof m, 1);
}

int32_t send_string(const char* text, int32_t length, int32_t close) {
  _string_sender m;
  memset(&m, 0, sizeof m);
  m.type = NET_MSG_STRING;
  m.close = close;
  if (length < 0) length = 0;
  // A text that fills the field goes out without a terminator, which the handler allows for; a
  // shorter one ends in the zeros of the memset.
  if (length > NET_CHAT_TEXT) length = NET_CHAT_TEXT;
  if (text && length) memcpy(m.text, text, (size_t)length);
  return send_to_peer(&m, sizeof m, 1);
}
