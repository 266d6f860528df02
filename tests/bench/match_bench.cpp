// One match tick at its busiest: both fighters in their strikes at close
// range, the pool full of both sides' projectiles (all judged against the
// fighters and against each other), vidu against zore from the data tree.
#include <benchmark/benchmark.h>
#include <string.h>
#include <unistd.h>

#include "app.h"
#include "audio.h"
#include "gamedata.h"
#include "match.h"
#include "objects.h"
#include "pl_audio.h"
#include "pl_gfx.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

namespace {

struct Snapshot {
  _OBJECT p1, p2, pool[TOBIOBJECT_SLOTS];
  _STAGETYPE st;
  int32_t scroll;
};

void take(Snapshot* s) {
  s->p1 = p1object;
  s->p2 = p2object;
  memcpy(s->pool, tobiobject, sizeof s->pool);
  s->st = stage;
  s->scroll = scrollx;
}
void put(const Snapshot* s) {
  p1object = s->p1;
  p2object = s->p2;
  memcpy(tobiobject, s->pool, sizeof s->pool);
  stage = s->st;
  scrollx = s->scroll;
}

bool set_up() {
  static int done = 0;
  if (done) return done == 1;
  done = 2;
  if (chdir(TV_DATA_DIR) != 0) return false;
  pl_lock_init(&global_cs);
  pl_gfx_create(PL_GFX_NULL, 640, 480);
  pl_audio_set_manual(44100);
  open_dsound(nullptr);
  InitMusic(nullptr);
  InitMIDILoader(nullptr);
  InitSinCosTable();
  makecvttable();
  if (loadspritesrc("effect\\sprite.txt", tobisprite, 512, pTexture, TEXBASE_EFFECT) != 0) return false;
  if (loadpath("effect\\tobipath.txt", tobipath, tobiapath, tobiscript, totl) != 0) return false;
  loadvoicecfg("voice\\sysvoice.txt", systemvoice);
  if (!loadcharset(0, 1) || !loadcharset(1, 2)) return false;
  drawableflag = 1;
  global_pause = 0;
  stage.p1_control = stage.p2_control = 1;
  initstage_versus(0, &stage, &p1config, &p2config, &p1object, &p2object);
  runmode.mode = RUN_FIGHT;
  done = 1;
  return true;
}

// The first projectile script a fighter's special spawns.
int32_t projectile_of(_SCRIPT** table, int32_t n, int32_t lines) {
  for (int32_t k = 0; table[n] && k < 2 * lines; k += 2)
    if (table[n][k].spawn_no >= 0) return table[n][k].spawn_no;
  return -1;
}

void BM_MatchTickBusy(benchmark::State& state) {
  if (!set_up()) {
    state.SkipWithError("the data tree did not load");
    return;
  }
  initstage_versus(1, &stage, &p1config, &p2config, &p1object, &p2object);
  p1object.xpos = 420;
  p2object.xpos = 500;
  // Both mid-way into their heavy kicks.
  obj_setscript(&p1object, p1script, 12);
  obj_setscript(&p2object, p2script, 12);
  for (int t = 0; t < 3; t++) fight_versus_main(0, 0);
  int32_t shot1 = projectile_of(p1script, 19, p1tl[19]);
  int32_t shot2 = projectile_of(p2script, 19, p2tl[19]);
  if (shot1 < 0) shot1 = shot2;
  if (shot2 < 0) shot2 = shot1;
  for (int i = 0; i < TOBIOBJECT_SLOTS; i++) tobiobject[i].owner = OWNER_FREE;
  for (int i = 0; i < TOBIOBJECT_SLOTS; i++) {
    bool one = i % 2 == 0;
    create_obj(one ? shot1 : shot2, tobiobject, tobiscript[one ? shot1 : shot2],
               200 + 15 * i, 380, TOBIOBJECT_SLOTS, one ? OWNER_SIDE1 : OWNER_SIDE2, 1.0f,
               one ? 1 : -1, 3);
  }
  int taken = 0;
  for (auto& o : tobiobject) taken += o.owner != OWNER_FREE;
  Snapshot snap;
  take(&snap);
  for (auto _ : state) {
    put(&snap);  // the same busy tick every time (a 6 KB copy)
    fight_versus_main(0x08, 0x08);
  }
  state.counters["pool"] = taken;
}
BENCHMARK(BM_MatchTickBusy);

}  // namespace
