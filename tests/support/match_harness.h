// A match started straight from the data tree, for tests of the fight, the
// computer opponent, the screens and network play: the start-up loads a match
// needs, a versus match between any two characters, and ticks through the
// real window procedure with input words given by the test.
//
//   mh_boot(MH_DATA_DIR);            // once per program (later calls do nothing)
//   mh_start_versus(0, 4, 1, 2);     // vidu (human) against deroz (computer)
//   mh_tick(0x10, 0);                // one tick: side 1 presses button 1
//
// While the harness is booted, every screen handler and the match tick receive
// the harness's input words instead of the keyboard's: in the round intro and the
// round over the window procedure still passes 0, as in the game.
#pragma once
#include <stdint.h>

#include "app.h"

#ifdef TV_DATA_DIR
#define MH_DATA_DIR TV_DATA_DIR
#endif

// Start-up without the message loop: working folder = data_dir, headless window
// and device, input, sound without a device (its mix is never pulled, so a
// started voice stays playing), music, the system voice list, the bitmap font, the
// system sprite set, the shared projectile scripts, the tunnel. True when every
// file a match needs loaded. Later calls return the first call's result.
bool mh_boot(const char* data_dir);
// Releases everything start-up and the matches loaded, goes back to the folder
// the program started in. mh_boot may be called again after it. A suite that
// shares its program with fixtures that set the game up by themselves calls it
// in its TearDownTestSuite.
void mh_shutdown(void);

// Opens a versus match as the character select does: characters c1 (side 1) and
// c2 (side 2), controllers 1 human / 2 computer, the effect sprites and both
// file sets loaded (side 1 first), a new match, game type 3, return to the
// title, run mode round intro. What a finished round over leaves behind (slow
// motion, super-art finish, flash, cut-ins) is cleared; the command matcher's
// memory is not (the game keeps it across matches). True when everything loaded.
bool mh_start_versus(int32_t c1, int32_t c2, int32_t control1, int32_t control2);

// One 16 ms tick through the window procedure with these input words of side 1
// and side 2 (bits as GetInput builds them: 0x01 down, 0x02 up, 0x04 back,
// 0x08 forward, 0x10..0x80 buttons 1..4).
void mh_tick(int32_t key1, int32_t key2);
// Ticks with no input until runmode.mode is `mode`; the ticks run, or -1 when
// max_ticks passed first.
int32_t mh_run_until_mode(int32_t mode, int32_t max_ticks);
// Ends the round intro at once (run mode fighting), for tests that start
// mid-fight without the intro's 138 ticks.
void mh_skip_intro(void);

// The handlers the harness's input words are passed to (initially the game's
// own). A test may replace entries, e.g. to record a screen's calls.
extern _TICKHANDLERS mh_inner;
