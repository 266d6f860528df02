// A scripts-and-paths file and a sprite set from anywhere (the sprite set
// follows the "#ALLPATHEND" line): every loaded frame is judged against every
// other as hit, guard, throw, clash and push, and must stay inside the tables.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app.h"
#include "gamedata.h"
#include "judge.h"
#include "render.h"

namespace {

// An array rather than a pointer, so that sizeof kEnd - 1 gives the marker's length without its
// terminating zero.
const char kEnd[] = "#ALLPATHEND";

// Loaded frames of set `table`, at most `max` of them: (script, frame) pairs.
int frames_of(_SCRIPT** table, int32_t (*out)[2], int max) {
  // A script line takes two records, so f steps by 2 and lands on the first record of each. The
  // cap is filled from the lowest script numbers up.
  int n = 0;
  for (int32_t s = 0; s < SCRIPT_TABLE_SIZE && n < max; s++) {
    const int32_t records = script_frames_of(table[s], s);
    for (int32_t f = 0; f < records && n < max; f += 2) {
      out[n][0] = s;
      out[n][1] = f;
      n++;
    }
  }
  return n;
}

// The frame is set after the script, and attack and status are then copied from the frame in
// force, or set to 0 if there is none.
void stand(_OBJECT* o, _SCRIPT** table, int32_t s, int32_t f, int32_t x, int32_t dir) {
  initobject(o, table, x, 440, dir);
  obj_setscript(o, table, s);
  o->frame = f;
  const _SCRIPT* fr = frame_in_force(o);
  o->attack = fr ? fr->attack : 0;
  o->status = fr ? fr->status : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char dir[64];
  // The process id gives each fuzzing process its own folder, so parallel runs do not overwrite
  // each other's sprite.txt.
  snprintf(dir, sizeof dir, "/tmp/tv_fuzz_judge_%d", (int)getpid());
  mkdir(dir, 0700);
  if (chdir(dir) != 0) abort();
  pl_lock_init(&global_cs);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* cut = (const uint8_t*)memmem(data, size, kEnd, sizeof kEnd - 1);
  // The marker stays with the path part. Without a marker the whole input is the path part and the
  // sprite file is written empty.
  const size_t path_size = cut ? (size_t)(cut - data) + sizeof kEnd - 1 : size;
  // All three sets load the same bytes, so the (script, frame) pairs gathered from p1script also
  // fit p2script and tobiscript.
  loadpath_mem(data, path_size, p1path, p1apath, p1script, p1tl);
  loadpath_mem(data, path_size, p2path, p2apath, p2script, p2tl);
  loadpath_mem(data, path_size, tobipath, tobiapath, tobiscript, totl);
  FILE* fp = fopen("sprite.txt", "wb");
  if (fp) {
    fwrite(data + path_size, 1, size - path_size, fp);
    fclose(fp);
  }
  loadspritesrc("sprite.txt", p1sprite, SPRITE_TABLE_SIZE, pTexture, TEXBASE_P1);
  loadspritesrc("sprite.txt", p2sprite, SPRITE_TABLE_SIZE, pTexture, TEXBASE_P2);
  loadspritesrc("sprite.txt", tobisprite, SPRITE_TABLE_SIZE, pTexture, TEXBASE_EFFECT);

  static int32_t frames[64][2];
  const int n = frames_of(p1script, frames, 64);
  _RETTYPE r;
  for (int i = 0; i < n; i++) {
    // Below 32 frames the stride is 1 and every pair is judged; with 64 it is 4, so j takes 16
    // values, 1024 pairs in all.
    for (int j = 0; j < n; j += (n > 16 ? n / 16 : 1)) {
      // Runs from -40 to 119, so the second fighter stands on either side of the first: i = 1, j =
      // 2 gives 27 - 40 = -13.
      const int32_t gap = (int32_t)((i * 13 + j * 7) % 160) - 40;
      stand(&p1object, p1script, frames[i][0], frames[i][1], 300, 1);
      stand(&p2object, p2script, frames[j][0], frames[j][1], 300 + gap, -1);
      p2object.status |= (i + j) & 1 ? (int32_t)STATUS_GD : 0;
      // Goes from -10 to 45 in steps of 5, so gauges below zero are judged too.
      p2object.gauge = (float)((i * 5) % 60) - 10.0f;
      memset(&r, 0, sizeof r);
      normal_hantei(&stage, &p1object, p1sprite, &p2object, p2sprite, &r, 1);
      normal_hantei(&stage, &p2object, p2sprite, &p1object, p1sprite, &r, 1);
      // Raised for the throw judgement alone; the hit judgements run with it at 0.
      stage.throw_state = 1;
      nage_hantei(&stage, &p1object, p1sprite, &p2object, p2sprite, &p2config, &r);
      stage.throw_state = 0;
      osiai(&p1object, p1sprite, &p2object, p2sprite);

      memset(tobiobject, 0, sizeof tobiobject);
      for (int k = 0; k < 4; k++) {
        // Picks four frames three apart, wrapping at n: with n = 10, i = 4, j = 5 they are 9, 2, 5
        // and 8.
        const int m = (i + k * 3 + j) % n;
        stand(&tobiobject[k], tobiscript, frames[m][0], frames[m][1], 280 + 20 * k + gap / 4,
              k & 1 ? -1 : 1);
        // Neighbours differ in owner and durability, so the clash meets both sides and unequal
        // strengths.
        tobiobject[k].owner = k & 1 ? OWNER_SIDE2 : OWNER_SIDE1;
        tobiobject[k].durability = k + 1;
      }
      sousai(tobiobject, tobisprite, TOBIOBJECT_SLOTS);
      for (int k = 0; k < 4; k++) {
        memset(&r, 0, sizeof r);
        normal_hantei(&stage, &tobiobject[k], tobisprite, &p2object, p2sprite, &r, 0);
        normal_hantei(&stage, &p1object, p1sprite, &tobiobject[k], tobisprite, &r, 0);
      }
    }
  }
  // The pool is wiped first because its slots still refer to the scripts freed below.
  memset(tobiobject, 0, sizeof tobiobject);
  freesprite(p1sprite, SPRITE_TABLE_SIZE);
  freesprite(p2sprite, SPRITE_TABLE_SIZE);
  freesprite(tobisprite, SPRITE_TABLE_SIZE);
  freescript(p1script, SCRIPT_TABLE_SIZE);
  freeapath(p1apath, SCRIPT_TABLE_SIZE);
  freescript(p2script, SCRIPT_TABLE_SIZE);
  freeapath(p2apath, SCRIPT_TABLE_SIZE);
  freescript(tobiscript, SCRIPT_TABLE_SIZE);
  freeapath(tobiapath, SCRIPT_TABLE_SIZE);
  return 0;
}
