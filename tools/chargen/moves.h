// Script numbers (datasrc/chars/NUMBERING.txt) and the move-set writers.
#pragma once
#include <string>
#include <vector>

#include "chargen.h"

// Names the script and effect numbers as plain integers and declares the functions that turn one
// CharDesc into scripts and text sections. The numbers are set by hand, with gaps and out of
// order. Give a new entry an explicit value and check it against the whole list, because without
// one it takes the previous value plus one.
enum {
  SCR_STAND = 0,
  SCR_WALK_F = 1,
  SCR_WALK_B = 2,
  SCR_CROUCH = 3,
  SCR_JUMP_N = 4,
  SCR_JUMP_B = 5,
  SCR_JUMP_F = 6,
  SCR_SLP = 7,
  SCR_SHP = 8,
  SCR_FALL = 9,
  SCR_SLK = 10,
  SCR_GETUP = 11,
  SCR_SHK = 12,
  SCR_JLP = 13,
  SCR_CHP = 14,
  SCR_CLK = 15,
  SCR_CHK = 16,
  SCR_CLP = 17,
  SCR_HOP = 18,
  SCR_PROJ = 19,
  SCR_ANTIAIR = 20,
  SCR_SLIDE = 21,
  SCR_JHP = 22,
  SCR_JLK = 23,
  SCR_JHK = 24,
  SCR_AIRRECOVER = 42,
  SCR_THROW = 43,
  SCR_SUPER = 44,
  SCR_OVERHEAD = 46,
  SCR_BACKDASH = 48,
  // Out of sequence in the list: 25 follows SCR_JHK at 24, not the 48 above it.
  SCR_UNIQUE = 25,
  SCR_GUARD_ST = 60,
  SCR_GUARD_SI = 61,
  SCR_GUARD_AIR = 62,
  SCR_HIT_ST_L = 63,
  SCR_HIT_ST_H = 64,
  SCR_HIT_SI_L = 65,
  SCR_HIT_SI_H = 66,
  SCR_KNOCKDOWN = 67,
  SCR_TRIP = 68,
  SCR_AIRHIT = 69,
  SCR_DOWNHIT = 70,
  SCR_THROWBREAK = 71,
  SCR_THROWN = 72,
  SCR_LAUNCH = 73,
  SCR_KO = 74,
  SCR_KO_DOWN = 75,
  SCR_WIN = 80,
  SCR_WIN_DOWN = 81,
};

// Effect and projectile scripts of "effect\tobipath.txt".
enum {
  TOBI_SPARK_HIT = 2,
  TOBI_SPARK_GUARD = 3,
  TOBI_SPARK_BU = 4,
  TOBI_SPARK_FZ = 5,
  TOBI_SPARK_PZ = 6,
  TOBI_SPARK_HC = 12,
  TOBI_PROJ_BASE = 20,
  TOBI_DUST = 30,
  TOBI_BEAM_BASE = 40,
};

std::vector<Script> build_scripts(const CharDesc& d);
std::string path_sections(const CharDesc& d);
std::string key_text(const CharDesc& d);
std::string configure_text(const CharDesc& d);
// The file value that the loader turns into the speed `v` (paths, steps).
float path_file(float v);
float step_file(float v);
