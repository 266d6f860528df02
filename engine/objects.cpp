// The objects of the fight and the story scene, their tables and the
// afterimage rings.
#include <stdlib.h>
#include <string.h>

#include "objects.h"
#include "render.h"

const _ENVIRONMENT testenvironment = {2.205f, 0};
const _ENVIRONMENT vsc_environment = {2.205f, 0};

_OBJECT p1object;
_OBJECT p2object;
_OBJECT tobiobject[TOBIOBJECT_SLOTS];
_OBJECT vsc_obj[VSC_OBJECTS];
int32_t scrollx = 160;

_CAPTURETYPE p1cap[CAPTURE_RING];
_CAPTURETYPE p2cap[CAPTURE_RING];
int32_t p1capindex;
int32_t p2capindex;

// The owner ends up 0, which create_obj reads as a free slot, so a pool entry reset here can be
// taken by the next spawn.
void initobject(_OBJECT* obj, _SCRIPT** script, int32_t x, int32_t y, int32_t dir) {
  if (!obj) return;
  obj->xpos = x;
  obj->ypos = y;
  obj->dir = dir;
  // Entry 0 goes with the script_no of 0 set below: frame_in_force looks a block up by both, so
  // the pair has to change together. Without a table the script is null and runscript returns at
  // once.
  obj->script = script ? script[0] : nullptr;
  obj->attack = 0;
  obj->status = 0;
  obj->reserved0 = 0;
  obj->apath_step = 0;
  obj->script_no = 0;
  obj->frame = 0;
  obj->loop_count = 0;
  obj->timer_a = 0;
  obj->timer_b = 0;
  obj->last_script = 0;
  obj->hit_wait = 0;
  obj->path_keep_vx = 0;
  obj->owner = 0;
  obj->durability = 0;
  obj->sprite = 0;
  obj->pending_damage = 0;
  obj->stun = 0;
  obj->hit_effect = 0;
  obj->fade_step = 0;
  obj->fade_ticks = 0;
  obj->pull_ticks = 0;
  obj->pull_px = 0;
  obj->vx = 0.0f;
  obj->vy = 0.0f;
  // With neither path set, runscript moves nothing until a frame names one.
  obj->path = nullptr;
  obj->apath = nullptr;
  obj->net_path_no = -1;
  obj->reserved1 = -1;
  obj->gravity_scale = 1.0f;
  obj->power = 1.0f;
  obj->gauge = 50.0f;
  obj->hp = (float)FIGHTER_LIFE_MAX;
  obj->alpha = 255;
  obj->rgb = 0xFFFFFF;
  // path_no, apath_no and afterimage are left as they were
}

// Callers add in 64 bits and narrow only here, so the sum cannot wrap before it is held to the
// range; both limits are themselves allowed.
int32_t stage_coord(int64_t v) {
  return v < -STAGE_POS_LIMIT ? -STAGE_POS_LIMIT : v > STAGE_POS_LIMIT ? STAGE_POS_LIMIT : (int32_t)v;
}

// Takes the first slot whose owner is 0 and starts it on frame 0. When every slot is taken nothing
// is spawned, and the caller gets no sign of it. Fields not assigned here, such as gravity_scale
// and afterimage, keep what the slot held before.
void create_obj(int32_t scriptnumber, _OBJECT* newobj, _SCRIPT* frames, int32_t x,
                int32_t y, int32_t total, int32_t owner, float rate, int32_t dir,
                int32_t hp) {
  // A spawn naming a script that is not loaded makes nothing.
  const _SCRIPT* f0 = script_frame(frames, 0, scriptnumber);
  if (!newobj || !f0) return;
  // Only the pool's own start is recognised; for another array the caller's total must be right.
  if (newobj == tobiobject && total > TOBIOBJECT_SLOTS) total = TOBIOBJECT_SLOTS;
  for (int32_t i = 0; i < total; i++) {
    _OBJECT* o = &newobj[i];
    if (o->owner != 0) continue;
    o->owner = owner;
    o->attack = f0->attack;
    o->status = f0->status;
    o->xpos = stage_coord(x);
    o->ypos = stage_coord(y);
    o->script = frames;
    o->frame = 0;
    o->apath_step = 0;
    o->net_path_no = -1;
    o->path_no = -1;
    o->apath_no = -1;
    o->apath = nullptr;
    o->path = nullptr;
    o->loop_count = 0;
    o->hit_wait = 0;
    // Scales the damage of each frame: 40 at a rate of 0.5 hits for 20.
    o->power = rate;
    o->dir = dir;
    o->vx = 0.0f;
    o->vy = 0.0f;
    // Each clash contact takes 1 off and cancels the object at 0 or below, so a value of 2
    // survives one contact and ends on the second.
    o->durability = hp;
    o->reserved0 = 0;
    o->pull_ticks = 0;
    o->pull_px = 0;
    o->sprite = f0->sprite;
    o->script_no = scriptnumber;
    return;
  }
}

// A table of ours is never walked past its end, whatever total says.
static int32_t script_entries(_SCRIPT* const* table, int32_t total) {
  // A size of 0 sets no limit and total is used as given; with a size of 100, a total of 150
  // becomes 100.
  int32_t size = script_table_size(table);
  if (total < 0) return 0;
  return size && total > size ? size : total;
}

static int32_t apath_entries(const _APATH* table, int32_t total) {
  int32_t size = apath_table_size(table);
  if (total < 0) return 0;
  return size && total > size ? size : total;
}

// Overwrites the pointers without freeing them, so a table that holds loaded blocks must go
// through freescript instead.
void initscript(_SCRIPT** script, int32_t total) {
  if (!script) return;
  int32_t n = script_entries(script, total);
  int32_t* frames = script_table_frames(script);
  for (int32_t i = 0; i < n; i++) {
    script[i] = nullptr;
    if (frames) frames[i] = 0;
  }
}

void freescript(_SCRIPT** script, int32_t total) {
  if (!script) return;
  int32_t n = script_entries(script, total);
  int32_t* frames = script_table_frames(script);
  for (int32_t i = 0; i < n; i++) {
    free(script[i]);
    // Clearing the entry makes a second call harmless, since free accepts null. Objects whose
    // script still points at the block are not updated.
    script[i] = nullptr;
    if (frames) frames[i] = 0;
  }
}

void initapath(_APATH* apath, int32_t total) {
  if (!apath) return;
  int32_t n = apath_entries(apath, total);
  // The count can stay stale because apath_step_at tests steps first.
  for (int32_t i = 0; i < n; i++) apath[i].steps = nullptr;
}

void freeapath(_APATH* apath, int32_t total) {
  if (!apath) return;
  int32_t n = apath_entries(apath, total);
  for (int32_t i = 0; i < n; i++) {
    free(apath[i].steps);
    apath[i].steps = nullptr;
  }
}

void initcapture(_CAPTURETYPE* cap, int32_t total) {
  if (!cap) return;
  for (int32_t i = 0; i < total; i++) {
    cap[i].x = 0;
    cap[i].y = 0;
    cap[i].sprite = 0;
    cap[i].dir = 1;
  }
}

const _SCRIPT* script_frame(const _SCRIPT* frames, int32_t index, int32_t hint) {
  int32_t n = script_frames_of(frames, hint);
  if (index < 0 || index >= n) return nullptr;
  return &frames[index];
}

// A non-null result has a sprite and spawn_no within their table sizes, so the judgements index
// with them directly; a spawn_no of -1 still means no spawn and must be tested.
const _SCRIPT* frame_in_force(const _OBJECT* obj) {
  if (!obj) return nullptr;
  int32_t records = 0;
  _SCRIPT** table = script_table_of(obj->script, obj->script_no, &records);
  if (!table || obj->frame < 0 || obj->frame >= records) return nullptr;
  const _SCRIPT* f = &obj->script[obj->frame];
  // Scene actors draw from the story scene's smaller sprite table.
  const int32_t sprites = table == vsc_script ? VSC_SPRITE_SIZE : SPRITE_TABLE_SIZE;
  if (f->sprite < 0 || f->sprite >= sprites) return nullptr;
  if (f->spawn_no < -1 || f->spawn_no >= SCRIPT_TABLE_SIZE) return nullptr;
  return f;
}

bool is_fighter(const _OBJECT* obj) { return obj == &p1object || obj == &p2object; }

bool is_pool_object(const _OBJECT* obj) {
  return obj >= &tobiobject[0] && obj < &tobiobject[TOBIOBJECT_SLOTS];
}

const _APATHSTEP* apath_step_at(const _APATH* apath, int32_t index) {
  if (!apath || !apath->steps || apath->count < 1 || apath->count > APATH_STEPS_MAX)
    return nullptr;
  // Steps run to twice the count: with a count of 3, indices 0 to 5 are accepted. In runscript the
  // second half no longer changes the speed but still supplies the jumps.
  if (index < 0 || index >= apath->count * 2) return nullptr;
  return &apath->steps[index];
}

int32_t obj_setscript(_OBJECT* obj, _SCRIPT** table, int32_t n) {
  if (!obj) return 0;
  int32_t size = script_table_size(table);
  obj->script = n >= 0 && n < size ? table[n] : nullptr;
  // Stored even when n is refused, leaving a null script and a return of 0. Status and attack keep
  // their old values either way.
  obj->script_no = n;
  obj->frame = 0;
  return obj->script != nullptr;
}
