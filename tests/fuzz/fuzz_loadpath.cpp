// Scripts-and-paths files from anywhere: the loader, then every loaded script
// run for a while as a fighter, as projectiles and effects of the pool (with
// the spawns their frames ask for, the end of an object and its removal from
// the view) and as story-scene actors, must stay inside the tables.
#include <stddef.h>
#include <stdint.h>

#include "gamedata.h"
#include "objects.h"

namespace {

// What the match tick does with a frame's spawn: a projectile of the pool.
void spawn_from(const _OBJECT* o) {
  const _SCRIPT* f = frame_in_force(o);
  if (!f || f->spawn_no == -1) return;
  create_obj(f->spawn_no, tobiobject, tobiscript[f->spawn_no],
             stage_coord((int64_t)o->xpos + f->spawn_dx), stage_coord((int64_t)o->ypos + f->spawn_dy),
             TOBIOBJECT_SLOTS, OWNER_SIDE1, o->power, o->dir, f->spawn_durability);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  loadpath_mem(data, size, p1path, p1apath, p1script, p1tl);
  loadpath_mem(data, size, tobipath, tobiapath, tobiscript, totl);
  loadpath_mem(data, size, vsc_path, vsc_apath, vsc_script, vsc_tl);
  for (auto& o : tobiobject) initobject(&o, tobiscript, 9999, 9999, 1);
  for (int32_t n = 0; n < SCRIPT_TABLE_SIZE; n++) {
    if (!p1script[n]) continue;
    _OBJECT o;
    initobject(&o, p1script, 400, 440, n & 1 ? 1 : -1);
    o.script = p1script[n];
    o.script_no = n;
    // Pool objects started on the same script, one facing each way.
    create_obj(n, tobiobject, tobiscript[n], 300, 400, TOBIOBJECT_SLOTS, OWNER_SIDE2, 1.0f, 1, 2);
    create_obj(n, tobiobject, tobiscript[n], 500, 400, TOBIOBJECT_SLOTS, OWNER_EFFECT, 1.0f, -1, 2);
    for (int t = 0; t < 64; t++) {
      scrollx = (t * 37) % 321;
      runscript(&testenvironment, &o, p1path, p1apath, p1script);
      spawn_from(&o);
      for (auto& p : tobiobject) {
        if (p.owner == OWNER_FREE) continue;
        runscript(&testenvironment, &p, tobipath, tobiapath, tobiscript);
        if (p.owner != OWNER_FREE && (t & 7) == 0) spawn_from(&p);
      }
    }
    for (auto& p : tobiobject) p.owner = OWNER_FREE;
  }
  // Scene actors: the story set's own tables, one actor per loaded script.
  for (int32_t n = 0; n < VSC_SCRIPT_TABLE_SIZE && n < VSC_OBJECTS; n++) {
    _OBJECT* a = &vsc_obj[n];
    initobject(a, vsc_script, 100 + n, 440, 1);
    a->script = vsc_script[n];
    if (!a->script) continue;
    for (int t = 0; t < 16; t++) runscript(&vsc_environment, a, vsc_path, vsc_apath, vsc_script);
  }
  freescript(p1script, SCRIPT_TABLE_SIZE);
  freeapath(p1apath, SCRIPT_TABLE_SIZE);
  freescript(tobiscript, SCRIPT_TABLE_SIZE);
  freeapath(tobiapath, SCRIPT_TABLE_SIZE);
  freescript(vsc_script, VSC_SCRIPT_TABLE_SIZE);
  freeapath(vsc_apath, VSC_SCRIPT_TABLE_SIZE);
  return 0;
}
