// MIDI music: standard MIDI files parsed into one timed event list, played by
// our own sequencer into a FluidSynth synthesiser inside the audio mix. Without
// a SoundFont (or without an output) a tune still parses and "plays" silently.
#pragma once
#include <stddef.h>
#include <stdint.h>

typedef struct pl_midi_song pl_midi_song;      // a parsed tune
typedef struct pl_midi_player pl_midi_player;  // the one performance
typedef struct pl_midi_loader {
  char dir[1024];  // where relative tune paths are looked up
} pl_midi_loader;

// The loader's folder: the current directory with `subfolder` (or nothing)
// appended as it stands.
void pl_midi_loader_dir(pl_midi_loader* ld, const char* subfolder);

// The SoundFont setting; defaults to the Debian General MIDI font
// "/usr/share/sounds/sf2/TimGM6mb.sf2". Read when a player is created.
void pl_midi_set_soundfont(const char* path);
const char* pl_midi_soundfont(void);

// Parses a standard MIDI file (format 0, 1 or 2). Null when it is not one.
pl_midi_song* pl_midi_parse(const void* data, size_t size);
// Loads a game path ('\' separators) relative to the loader's folder; an
// absolute path is used as it stands. Null when it does not open or parse.
pl_midi_song* pl_midi_load(const pl_midi_loader* ld, const char* path);
void pl_midi_song_free(pl_midi_song* s);
uint64_t pl_midi_song_length_us(const pl_midi_song* s);
size_t pl_midi_song_events(const pl_midi_song* s);
// 1 = the tune repeats without end when played, 0 = it plays once.
void pl_midi_song_set_repeat(pl_midi_song* s, int forever);
int pl_midi_song_repeat(const pl_midi_song* s);

// The performance: opens the audio output and, when the SoundFont loads, a
// synthesiser. Never null unless memory runs out.
// The SoundFont loads on a thread of its own: the player is usable at once, and
// a tune started before the SoundFont is in waits at its start until it is.
// A missing or unusable SoundFont is named once on standard error.
pl_midi_player* pl_midi_player_create(void);
void pl_midi_player_destroy(pl_midi_player* p);
// Waits for the SoundFont's load to end; 1 when the synthesiser is there.
int pl_midi_player_has_synth(pl_midi_player* p);
// 1 once the SoundFont's load has ended (well or not), without waiting.
int pl_midi_player_ready(pl_midi_player* p);

// Most events one output block sends; the rest wait for the next block.
enum { PL_MIDI_EVENTS_PER_BLOCK = 4096 };
// Events sent to the synthesiser since the program started (tests).
unsigned long pl_midi_test_events_sent(void);
// Starts the song from its beginning, replacing whatever plays.
void pl_midi_play(pl_midi_player* p, pl_midi_song* s);
// Stops at once: all notes off, sustain, reverb and chorus tails cut.
void pl_midi_stop(pl_midi_player* p);
// Stops it first if the player holds this song.
void pl_midi_unload(pl_midi_player* p, pl_midi_song* s);
int pl_midi_playing(const pl_midi_player* p);
