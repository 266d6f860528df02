// The two-letter flag codes of the data files.
#include "gamedata.h"

// The "ee" row ends the table: ck stops at the first name starting with a small 'e', so no real
// code may start with that letter.
const mtp statusname[STATUSNAME_ROWS] = {
    {"NP", STATUS_NP}, {"ST", STATUS_ST}, {"SI", STATUS_SI}, {"JP", STATUS_JP},
    {"FW", STATUS_FW}, {"BK", STATUS_BK}, {"GD", STATUS_GD}, {"CS", STATUS_CS},
    {"AD", STATUS_AD}, {"Sc", STATUS_Sc}, {"IV", STATUS_IV}, {"ED", STATUS_ED},
    {"SS", STATUS_SS}, {"DW", STATUS_DW}, {"JS", STATUS_JS}, {"GS", STATUS_GS},
    {"ES", STATUS_ES}, {"CD", STATUS_CD}, {"EQ", STATUS_EQ}, {"DM", STATUS_DM},
    {"TN", STATUS_TN}, {"GM", STATUS_GM}, {"ee", 0},
};

// Case matters here: "AJ" and "Aj" are separate codes.
const mtp attackname[ATTACKNAME_ROWS] = {
    {"NP", ATTACK_NP}, {"ST", ATTACK_ST}, {"SI", ATTACK_SI}, {"JP", ATTACK_JP},
    {"SE", ATTACK_SE}, {"SS", ATTACK_SS}, {"BU", ATTACK_BU}, {"HC", ATTACK_HC},
    {"SA", ATTACK_SA}, {"At", ATTACK_At}, {"AJ", ATTACK_AJ}, {"Aj", ATTACK_Aj},
    {"RF", ATTACK_RF}, {"NS", ATTACK_NS}, {"NE", ATTACK_NE}, {"FZ", ATTACK_FZ},
    {"PZ", ATTACK_PZ}, {"NJ", ATTACK_NJ}, {"HK", ATTACK_HK}, {"ee", 0},
};

// ORs together the bits of the pairs: "STJP" gives ST and JP. Unknown pairs add nothing, but one
// stray character shifts all later pairs: "STxJP" is read as ST, xJ and a dropped P.
uint32_t ck(const char* motion, const mtp* stname) {
  uint32_t bits = 0;
  if (!motion || !stname) return 0;
  for (const char* p = motion; *p && *p != '\n'; p += 2) {
    if (!p[1]) break;  // an odd last character forms no pair
    for (const mtp* row = stname; row->name[0] != 'e'; row++) {
      if (row->name[0] == p[0] && row->name[1] == p[1]) {
        bits |= row->bit;
        break;
      }
    }
  }
  return bits;
}
