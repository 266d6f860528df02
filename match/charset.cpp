// The file set of each character for each side of a match, and its loader.
#include <stdio.h>

#include "audio.h"
#include "gamedata.h"
#include "match.h"
#include "pl_files.h"
#include "pl_window.h"
#include "render.h"
#include "stage3d.h"

// Turns a character number and a side into that side's data files and loads them into its global
// tables. Two constant tables, one per side, hold a row of paths per character, and loadcharset
// picks the row and the matching globals once at the top. It then works in a fixed order: stage,
// sprites, paths and scripts, keys, configuration, tune, voices. A failing character file ends the
// load there, so tables later in the order keep what they held before.
typedef struct _LOADSET {
  const char* sprite_file;
  const char* path_file;
  const char* key_file;
  const char* config_file;
  const char* map_file;
  const char* music_file;
  const char* voice_file;
} _LOADSET;

// Both tables below have this many rows, and loadcharset accepts 0 to 7 as their index, so a new
// character needs a row in each.
enum { CHARSET_ROWS = 8 };

// Adjacent string literals are joined, so the arguments must be literals. "vidu" with
// "sprite1p.txt" gives char\vidu\sprite1p.txt. The order must follow the fields of _LOADSET.
#define CHAR_ROW(name, sprite, map, music)                                             \
  {"char\\" name "\\" sprite, "char\\" name "\\path.txt", "char\\" name "\\key.txt", \
   "char\\" name "\\configure.txt", "map\\" map "\\mappoly1.txt", "music\\" music,  \
   "char\\" name "\\voice.txt"}

const _LOADSET fnames1p[CHARSET_ROWS] = {
    CHAR_ROW("vidu", "sprite1p.txt", "map1", "stage1.mid"),
    CHAR_ROW("zore", "sprite1p.txt", "map4", "stage2.mid"),
    CHAR_ROW("voz", "sprite1p.txt", "map3", "stage3.mid"),
    CHAR_ROW("daderu", "sprite1p.txt", "map2", "stage4.mid"),
    CHAR_ROW("deroz", "sprite1p.txt", "map5", "stage4.mid"),
    CHAR_ROW("vuru", "sprite1p.txt", "map6", "stage4.mid"),
    CHAR_ROW("ridiz", "sprite1p.txt", "map2", "stage7.mid"),
    CHAR_ROW("raze", "sprite1p.txt", "map7", "stage7.mid"),
};

const _LOADSET fnames2p[CHARSET_ROWS] = {
    CHAR_ROW("vidu", "sprite2p.txt", "map1", "stage1.mid"),
    CHAR_ROW("zore", "sprite2p.txt", "map4", "stage2.mid"),
    CHAR_ROW("voz", "sprite2p.txt", "map3", "stage3.mid"),
    CHAR_ROW("daderu", "sprite2p.txt", "map2", "stage4.mid"),
    CHAR_ROW("deroz", "sprite2p.txt", "map5", "stage5.mid"),
    CHAR_ROW("vuru", "sprite2p.txt", "map6", "stage6.mid"),
    CHAR_ROW("ridiz", "sprite2p.txt", "map2", "stage7.mid"),
    CHAR_ROW("raze", "sprite2p.txt", "map7", "stage8.mid"),
};

#undef CHAR_ROW

// A character file that does not load is told once on standard error, so that a
// data author finds the broken file; the match still goes on with what loaded.
static void charset_failed(int32_t side, const char* file, int32_t line) {
  // Callers pass 0 when they have no line number to tell, and the message then leaves it out.
  if (line > 0)
    fprintf(stderr, "tovalune: side %d: cannot load %s (line %d)\n", side, file, line);
  else
    fprintf(stderr, "tovalune: side %d: cannot load %s\n", side, file);
}

bool loadcharset(int32_t chara, int32_t side) {
  // A side other than 1 counts as side 2.
  int32_t s = side == 1 ? 1 : 2;
  if (chara < 0 || chara >= CHARSET_ROWS) {
    fprintf(stderr, "tovalune: side %d: no character %d\n", s, chara);
    return false;
  }
  const _LOADSET* set = s == 1 ? &fnames1p[chara] : &fnames2p[chara];
  stype* sprites = s == 1 ? p1sprite : p2sprite;
  _PATH* path = s == 1 ? p1path : p2path;
  _APATH* apath = s == 1 ? p1apath : p2apath;
  _SCRIPT** script = s == 1 ? p1script : p2script;
  int32_t* tl = s == 1 ? p1tl : p2tl;
  _CONT* key = s == 1 ? p1key : p2key;
  _CONFIGURE* config = s == 1 ? &p1config : &p2config;
  vtp* voice = s == 1 ? p1voice : p2voice;

  // Here 0 means failure, while the four loaders below return 0 on success. A failed stage posts
  // the quit but does not end this function, so the result does not report it.
  if (loadpolygonsrc(set->map_file, TEXBASE_STAGE, nullptr, 0) == 0) {
    charset_failed(s, set->map_file, 0);
    pl_post_quit(0);
  }
  // Each side has its own texture base, so that both characters' sheets can be loaded together.
  if (loadspritesrc(set->sprite_file, sprites, SPRITE_TABLE_SIZE, pTexture,
                    s == 1 ? TEXBASE_P1 : TEXBASE_P2) != 0) {
    // The line number is a global, read here before another loader runs.
    charset_failed(s, set->sprite_file, pl_lines_last_line);
    return false;
  }
  if (loadpath(set->path_file, path, apath, script, tl) != 0) {
    charset_failed(s, set->path_file, pl_lines_last_line);
    return false;
  }
  if (loadcontrol(set->key_file, key, 255) != 0) {
    charset_failed(s, set->key_file, pl_lines_last_line);
    return false;
  }
  if (loadconfigure(set->config_file, config) != 0) {
    charset_failed(s, set->config_file, pl_lines_last_line);
    return false;
  }
  // The voices do not depend on the tune: a missing tune leaves the match
  // silent, not the fighter mute.
  bool tune = LoadMIDI(set->music_file) != 0;
  if (!tune) charset_failed(s, set->music_file, 0);
  loadvoicecfg(set->voice_file, voice);
  // Reported only now, after the voices had their turn; the repeat setting below is reached only
  // with a loaded tune.
  if (!tune) return false;
  SetRepeatMIDI(0);
  return true;
}
