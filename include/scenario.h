// Story scenes: the scenario-script file (one command a line) and the scene
// player that runs it, one command a tick, over a scrolling backdrop with
// actors of the fight engine's kind and a message window.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "stagerec.h"

enum {
  VSC_SCENARIO_SIZE = 512,   // entries of vsc_scenario
  VSC_SCENE_CAPACITY = 256,  // entries a scene may fill (the player's capacity)
  VSC_PARAMS = 10,
  VSC_TEXT_SIZE = 256,
  VSC_ACTORS = 256,
  CL_ROWS = 18,
};

// Command codes.
enum {
  VSC_SLOAD = 1,
  VSC_MLOAD = 2,
  VSC_PUT = 3,
  VSC_TEXT = 4,
  VSC_INPUT = 5,
  VSC_RENDERING = 6,
  VSC_SETTPLEVEL = 7,
  VSC_DOWNTPLEVEL = 8,
  VSC_UPTPLEVEL = 9,
  VSC_SETDIR = 10,
  VSC_DELETE = 11,
  VSC_WINON = 12,
  VSC_WINOFF = 13,
  VSC_MIDILOAD = 14,
  VSC_PLAYMIDI = 15,
  VSC_STOPMIDI = 16,
  VSC_ENDSCENE = 255,
  VSC_TERMINATE = -1,
};

// Results of vstage_drive.
enum {
  VSTAGE_RUNNING = 1,
  VSTAGE_ENDED = 2,
  VSTAGE_LOADED = 3,
  VSTAGE_LOAD_FAILED = 4,
  VSTAGE_NO_DRAW = 5,
};

// One loaded command.
typedef struct _VSCRIPTTYPE {
  int32_t command;               // code; 255 (end of scene) in an empty entry
  int32_t param[VSC_PARAMS];     // p0..p3 used
  char text[VSC_TEXT_SIZE];      // file name or message (CP932), NUL-terminated
} _VSCRIPTTYPE;

// One row of the command table.
typedef struct _COMMANDLIST {
  const char* name;
  int32_t code;
} _COMMANDLIST;

extern const _COMMANDLIST cl[CL_ROWS];

// Scene tables.
extern _VSCRIPTTYPE vsc_scenario[VSC_SCENARIO_SIZE];
extern int32_t vsc_flag[VSC_ACTORS];  // 1 = actor live (run and drawn)
extern char vsc_text[VSC_TEXT_SIZE];  // the current message
extern int32_t winonoffsw;            // 1 = message window shown
extern int32_t ogkey;                 // decide latch of "#INPUT" (bit 0x10)

// Entries 0..n-1: command := 255, text := "" (param untouched).
void init_vscript(_VSCRIPTTYPE* table, int32_t n);
// Loads a scenario script into table[0..]; at most `capacity` entries are
// filled, further commands are passed over. True when the file ends with
// "#ENDSCENE" and every command found room; false when it cannot be opened,
// ends without it, or had more commands than the room.
bool load_vscript(const char* file, _VSCRIPTTYPE* table, int32_t capacity);
// The same over a text in memory (tests, fuzzers).
bool load_vscript_mem(const void* data, size_t size, _VSCRIPTTYPE* table,
                      int32_t capacity);

// One tick of a story scene. *status: 0 = set the scene up, 1 = running.
// Returns one of the VSTAGE_ results.
int32_t vstage_drive(const char* file, int32_t key1, int32_t key2, _STAGETYPE* stg,
                     int32_t* status);
