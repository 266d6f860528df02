// midicompose: turns a tune written in our compact text notation
// (datasrc/music/*.txt, the notation is described at the top of each) into a
// Standard MIDI File. The same source always gives the same bytes.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

enum {
  MC_PPQN = 480,
  MC_MAX_PARTS = 16,
  MC_MAX_NEST = 8,  // depth of ( ... )*N groups
  // A phrase longer than this is a runaway group, not music.
  MC_MAX_PHRASE_TICKS = 1 << 22,
  MC_MAX_PHRASE_NOTES = 1 << 18,
  MC_MAX_PART_NOTES = 1 << 20,
};

// Result codes of mc_parse / mc_compose.
enum {
  MC_OK = 0,
  MC_ERR_SYNTAX = 1,     // a word that is not what the place needs
  MC_ERR_RANGE = 2,      // a number or note outside its range
  MC_ERR_UNKNOWN = 3,    // a name that is not defined
  MC_ERR_DUPLICATE = 4,  // a name, channel or chord note given twice
  MC_ERR_BARS = 5,       // a bar line, phrase or song that is not whole bars / not as long as the others
  MC_ERR_MISSING = 6,    // something the tune needs is not there
  MC_ERR_IO = 7,
};

// One note of a phrase, its time counted from the phrase's start.
struct mc_note {
  uint32_t tick, len;
  uint8_t key, vel;
};

struct mc_phrase {
  std::string name;
  int line;        // where it was defined
  uint32_t ticks;  // whole bars
  std::vector<mc_note> notes;
};

// One entry of a part's song: a phrase (or -1 = a bar of silence), transposed
// and repeated.
struct mc_use {
  int phrase;
  int transpose;
  int repeat;
  int level = 100;  // percent of the phrase's velocities: a section's dynamics
};

struct mc_part {
  std::string name;
  int line;
  int channel;  // 0..15 (channel 10 is 9)
  int program;  // 0..127 as written to the file
  int volume, pan, reverb, chorus;
  std::vector<mc_use> song;
  int song_line;  // last song line of the part, 0 = none
};

struct mc_tune {
  std::string title;
  int bpm;           // quarter notes per minute
  int beats;         // quarter notes per bar
  int swing;         // percent of a sixteenth that off-beat sixteenths are late
  std::vector<int> dynamics;  // the loop in equal sections, each played at this percent
  int key_sf;        // key signature: sharps (+) or flats (-)
  int key_minor;     // 1 = minor
  int has_key;
  std::vector<mc_part> parts;
  std::vector<mc_phrase> phrases;
};

struct mc_error {
  int line;  // 1-based source line, 0 = not tied to a line
  char text[200];
};

// Parses a whole notation source. MC_OK or an error code with `err` filled in.
int mc_parse(const char* text, size_t size, mc_tune* out, mc_error* err);

// Ticks of one bar and of the whole loop.
uint32_t mc_bar_ticks(const mc_tune* t);
uint32_t mc_loop_ticks(const mc_tune* t);

// Writes the tune as a format 1 Standard MIDI File: a conductor track (name,
// time and key signature, tempo) and one track per part, every event with its
// own status byte, every track ending exactly at the loop's end.
int mc_write_smf(const mc_tune* t, std::vector<uint8_t>* out);

// Source text to file bytes in one step.
int mc_compose(const char* text, size_t size, std::vector<uint8_t>* out, mc_error* err);

// Plays a built tune once through the game's MIDI player into a 16-bit stereo
// WAV (44100 Hz), for listening. MC_OK, or MC_ERR_IO with `why` filled in.
int mc_preview_wav(const char* mid_path, const char* wav_path, char* why, size_t why_size);
