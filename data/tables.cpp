// The script, path and stepped-path tables of the four sets, with the frame
// counts kept beside the script pointers.
#include <stdlib.h>

#include "gamedata.h"

// Static storage starts zeroed, so the script and step pointers begin null and the first free in
// either allocator does nothing.
_PATH p1path[SCRIPT_TABLE_SIZE];
_APATH p1apath[SCRIPT_TABLE_SIZE];
_SCRIPT* p1script[SCRIPT_TABLE_SIZE];
int32_t p1tl[SCRIPT_TABLE_SIZE];
_PATH p2path[SCRIPT_TABLE_SIZE];
_APATH p2apath[SCRIPT_TABLE_SIZE];
_SCRIPT* p2script[SCRIPT_TABLE_SIZE];
int32_t p2tl[SCRIPT_TABLE_SIZE];
_PATH tobipath[SCRIPT_TABLE_SIZE];
_APATH tobiapath[SCRIPT_TABLE_SIZE];
_SCRIPT* tobiscript[SCRIPT_TABLE_SIZE];
int32_t totl[SCRIPT_TABLE_SIZE];
_PATH vsc_path[VSC_SCRIPT_TABLE_SIZE];
_APATH vsc_apath[VSC_SCRIPT_TABLE_SIZE];
_SCRIPT* vsc_script[VSC_SCRIPT_TABLE_SIZE];
int32_t vsc_tl[VSC_SCRIPT_TABLE_SIZE];

// Counts records, not file lines: script_alloc stores twice the line count, so 3 lines give 6.
int32_t p1script_frames[SCRIPT_TABLE_SIZE];
int32_t p2script_frames[SCRIPT_TABLE_SIZE];
int32_t tobiscript_frames[SCRIPT_TABLE_SIZE];
int32_t vsc_script_frames[VSC_SCRIPT_TABLE_SIZE];

// Ties together the parallel arrays of one set; size bounds the index into all four, and script[n]
// and frames[n] describe the same block.
typedef struct set_tables {
  _SCRIPT** script;
  int32_t* frames;
  _PATH* path;
  _APATH* apath;
  int32_t size;
} set_tables;

static const set_tables sets[4] = {
    {p1script, p1script_frames, p1path, p1apath, SCRIPT_TABLE_SIZE},
    {p2script, p2script_frames, p2path, p2apath, SCRIPT_TABLE_SIZE},
    {tobiscript, tobiscript_frames, tobipath, tobiapath, SCRIPT_TABLE_SIZE},
    {vsc_script, vsc_script_frames, vsc_path, vsc_apath, VSC_SCRIPT_TABLE_SIZE},
};

// The array's start address is the key, so a pointer to a later element is not recognised as a
// table.
static const set_tables* set_of_script(_SCRIPT* const* table) {
  for (const set_tables& s : sets)
    if (table && s.script == table) return &s;
  return nullptr;
}

// An unknown table has size 0, which makes the path reader refuse the load.
int32_t script_table_size(_SCRIPT* const* table) {
  const set_tables* s = set_of_script(table);
  return s ? s->size : 0;
}

int32_t path_table_size(const _PATH* table) {
  for (const set_tables& s : sets)
    if (table && s.path == table) return s.size;
  return 0;
}

int32_t apath_table_size(const _APATH* table) {
  for (const set_tables& s : sets)
    if (table && s.apath == table) return s.size;
  return 0;
}

int32_t* script_table_frames(_SCRIPT* const* table) {
  const set_tables* s = set_of_script(table);
  return s ? s->frames : nullptr;
}

// The set entry holding `frames`, or null.
static const set_tables* block_entry(const _SCRIPT* frames, int32_t hint, int32_t* index) {
  // Unused slots are null too, so a null block would match the first empty one. Only a pointer to
  // a block's first record is found, not one into its middle.
  if (!frames) return nullptr;
  // The object's own script number finds it at once; a block put in place
  // without its number (a scene actor) costs one pass over the tables.
  for (const set_tables& s : sets)
    if (hint >= 0 && hint < s.size && s.script[hint] == frames) {
      *index = hint;
      return &s;
    }
  for (const set_tables& s : sets)
    for (int32_t i = 0; i < s.size; i++)
      if (s.script[i] == frames) {
        *index = i;
        return &s;
      }
  return nullptr;
}

int32_t script_frames_of(const _SCRIPT* frames, int32_t hint) {
  int32_t i = 0;
  const set_tables* s = block_entry(frames, hint, &i);
  return s ? s->frames[i] : 0;
}

// On failure *records is set to 0 as well, so it need not be set beforehand.
_SCRIPT** script_table_of(const _SCRIPT* frames, int32_t hint, int32_t* records) {
  int32_t i = 0;
  const set_tables* s = block_entry(frames, hint, &i);
  if (records) *records = s ? s->frames[i] : 0;
  return s ? s->script : nullptr;
}

_SCRIPT* script_alloc(_SCRIPT** table, int32_t n, int32_t lines) {
  const set_tables* s = set_of_script(table);
  if (!s || n < 0 || n >= s->size || lines < 1 || lines > SCRIPT_LINES_MAX) return nullptr;
  size_t records = (size_t)lines * 2;
  _SCRIPT* block = (_SCRIPT*)calloc(records, sizeof(_SCRIPT));
  if (!block) return nullptr;
  // The old block goes only once the new one exists, so a failed allocation keeps the old script
  // and its count. After success, pointers into the old block are dangling.
  free(table[n]);
  table[n] = block;
  s->frames[n] = (int32_t)records;
  return block;
}

_APATHSTEP* apath_alloc(_APATH* table, int32_t n, int32_t count, int32_t keep_vx) {
  int32_t size = apath_table_size(table);
  // An unknown table gives size 0, so this range test refuses it for every n.
  if (n < 0 || n >= size || count < 1 || count > APATH_STEPS_MAX) return nullptr;
  // Twice count steps are allocated and zeroed, while the table records count itself.
  _APATHSTEP* steps = (_APATHSTEP*)calloc((size_t)count * 2, sizeof(_APATHSTEP));
  if (!steps) return nullptr;
  free(table[n].steps);
  table[n].steps = steps;
  table[n].count = count;
  table[n].keep_vx = keep_vx;
  return steps;
}

// The command loaders recognise these two arrays by address and cap their total at
// CONT_TABLE_SIZE.
_CONT p1key[CONT_TABLE_SIZE];
_CONT p2key[CONT_TABLE_SIZE];
_CONFIGURE p1config;
_CONFIGURE p2config;
