// Menus and story mode: one handler per run mode, called once a tick, and the
// fixed tables and progress record of the story run.
#pragma once
#include <stdint.h>
#include "net.h"
#include "stagerec.h"

bool title_draw(int32_t key1, int32_t key2, _STAGETYPE* stg);
bool pselect_draw(int32_t key1, int32_t key2, _STAGETYPE* stg);
bool joyconf_draw(int32_t key1, int32_t key2, _STAGETYPE* stg);
bool story_mode(int32_t character, int32_t key1, int32_t key2, _STAGETYPE* stg);
int32_t gameover(int32_t key1, int32_t key2, _STAGETYPE* stg);

bool init_storymode(int32_t character);

// Up/down presses of a menu cursor from its key word (0x02 up, 0x01 down), counted
// on the press only through the edge latch; the cursor voice plays on each press.
void menu_presses(int32_t key, int32_t* latch, bool* up, bool* down);

// ---- title ---------------------------------------------------------------------
enum { TITLE_ITEMS = 5 };
extern int32_t ttlkey;  // up/down edge latch (0x02, 0x01)
extern const int32_t menusprno[TITLE_ITEMS];
extern const int32_t menufocusno[TITLE_ITEMS];

// ---- character select ------------------------------------------------------------
enum { PSEL_SLOTS = 8, STORY_SLOTS = 6 };
extern _psel_sender psel_header1;  // sent by the hosting machine (side 1)
extern _psel_sender psel_header2;  // sent by the joining machine (side 2)
// Design-grid position of select slot s (0..7), zig-zagging down the grid.
void pselect_slotpos(int32_t s, int32_t* x, int32_t* y);

// ---- key configuration ---------------------------------------------------------------
typedef struct _POINT2D {
  int32_t x, y;
} _POINT2D;
enum { JOYCONF_ROWS = 4, JOYCONF_EXIT = 4 };
extern int32_t joykey1, joykey2;  // up/down edge latches of the two columns
extern int32_t joyoldin;          // the last pad button seen down on this screen
extern const _POINT2D joyconfpos1[5];
extern const _POINT2D joyconfpos2[5];
// The texts of the exit message (code page 932).
extern const char joyconf_saved_text[];
extern const char joyconf_nojoy_text[];
extern const char joyconf_nojoy_en_text[];

// ---- story -------------------------------------------------------------------------
// One entry of a story table.
typedef struct _scdsc {
  int32_t kind;          // 1 scene, 2 fight, 255 end of the story
  const char* filename;  // scenario script of a scene, else null
  int32_t enemy;         // opponent of a fight, else 0
} _scdsc;
enum { STORY_SCENE = 1, STORY_FIGHT = 2, STORY_END = 255, STORY_ENTRIES = 14 };

extern const _scdsc nanasc[STORY_ENTRIES];    // vidu
extern const _scdsc sayasc[STORY_ENTRIES];    // zore
extern const _scdsc ayasc[STORY_ENTRIES];     // voz
extern const _scdsc daderusc[STORY_ENTRIES];  // daderu
extern const _scdsc tohkosc[STORY_ENTRIES];   // deroz
extern const _scdsc yumesc[STORY_ENTRIES];    // vuru

extern const _scdsc* storyp;   // table of the running story, null when none
extern int32_t storyindex;     // entry to run next
extern int32_t storyrunmode;   // 0 not set up yet, 1 running
extern int32_t runstate;       // kind of the current entry: 1 scene, 2 fight
extern int32_t storystatus;    // the scene player's status word
