// Messages from anywhere, as the peer layer hands them to the handler: whatever
// the bytes, the handler stays inside its tables and the chat line's buffers.
// Byte 0 picks the screen the message arrives in and the sender; the rest is
// the message itself.
#include <stdint.h>
#include <string.h>

#include <initializer_list>

#include "app.h"
#include "gamedata.h"
#include "net.h"
#include "objects.h"
#include "pl_net.h"
#include "stagerec.h"

namespace {

enum : uint32_t { SELF = 0x1001, PEER = 0x2002 };

void setup_once(void) {
  static bool done = false;
  if (done) return;
  done = true;
  pl_lock_init(&global_cs);
  // A few loaded scripts and stepped paths, so that valid numbers can reach
  // the code that uses them.
  for (_SCRIPT** t : {p1script, p2script, tobiscript}) {
    for (int n : {0, 1, 254}) script_alloc(t, n, 3);
  }
  for (_APATH* a : {p1apath, p2apath, tobiapath}) {
    for (int n : {0, 254}) apath_alloc(a, n, 2, 0);
  }
  p1config.path_table[3][2] = 1;
  p2config.path_table[3][2] = 300;  // outside the table: never used
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setup_once();
  if (size < 1) return 0;
  static const int32_t modes[8] = {RUN_TITLE, RUN_SELECT, RUN_ROUND_INTRO, RUN_FIGHT,
                                   RUN_ROUND_OVER, RUN_LOBBY, RUN_STORY, RUN_GAME_OVER};
  const uint8_t pick = data[0];
  runmode.mode = modes[pick & 7];
  runmode.netplay = (pick & 8) ? 0 : 1;
  netmode = (pick & 16) ? 1 : 2;
  global_pause = (pick >> 5) & 1;
  id_list[0] = SELF;
  id_list[1] = PEER;
  id_index = 2;
  const uint32_t sender = (pick & 64) ? SELF : PEER;
  // The message in a block of its own size, so that any read past it is seen.
  const size_t n = size - 1;
  uint8_t* msg = new uint8_t[n ? n : 1];
  if (n) memcpy(msg, data + 1, n);
  pl_net_receive r{sender, msg, (uint32_t)n};
  netcallback(nullptr, PL_NET_RECEIVE, &r);
  delete[] msg;
  // What the handler wrote must still be usable.
  if (ime_ring_write < 0 || ime_ring_write >= IME_RING) __builtin_trap();
  if (ime_ring_top < 0 || ime_ring_top >= IME_RING) __builtin_trap();
  for (int s = 0; s < IME_RING; s++)
    if (memchr(ime_ring_buffer[s], 0, IME_SLOT) == nullptr) __builtin_trap();
  for (const _OBJECT* o : {&p1object, &p2object}) {
    if (o->script && !frame_in_force(o)) __builtin_trap();
  }
  for (const _OBJECT& t : tobiobject) {
    if (t.owner != 0 && t.script && !frame_in_force(&t)) __builtin_trap();
  }
  // Keep the pool from filling up for good.
  if (pick & 128) {
    for (_OBJECT& t : tobiobject) t = _OBJECT{};
  }
  return 0;
}
