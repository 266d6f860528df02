// Flag-code words, the random generator and the angle tables.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "gamedata.h"

namespace {

// Looks up single codes through ck, one table at a time. Some spellings have different bits in the
// two tables (SS is 0x1000 as a status, 0x20 as an attack), and letter case counts: AJ is 0x400,
// Aj 0x800.
TEST(FlagCodes, EveryCodeOfBothTables) {
  struct { const char* code; uint32_t bit; } status[] = {
      {"NP", 0x1}, {"ST", 0x2}, {"SI", 0x4}, {"JP", 0x8}, {"FW", 0x10}, {"BK", 0x20},
      {"GD", 0x40}, {"CS", 0x80}, {"AD", 0x100}, {"Sc", 0x200}, {"IV", 0x400},
      {"ED", 0x800}, {"SS", 0x1000}, {"DW", 0x2000}, {"JS", 0x4000}, {"GS", 0x8000},
      {"ES", 0x10000}, {"CD", 0x20000}, {"EQ", 0x40000}, {"DM", 0x80000},
      {"TN", 0x100000}, {"GM", 0x200000}};
  struct { const char* code; uint32_t bit; } attack[] = {
      {"NP", 0x1}, {"ST", 0x2}, {"SI", 0x4}, {"JP", 0x8}, {"SE", 0x10}, {"SS", 0x20},
      {"BU", 0x40}, {"HC", 0x80}, {"SA", 0x100}, {"At", 0x200}, {"AJ", 0x400},
      {"Aj", 0x800}, {"RF", 0x1000}, {"NS", 0x2000}, {"NE", 0x4000}, {"FZ", 0x8000},
      {"PZ", 0x10000}, {"NJ", 0x20000}, {"HK", 0x40000}};
  for (const auto& r : status) EXPECT_EQ(r.bit, ck(r.code, statusname)) << r.code;
  for (const auto& r : attack) EXPECT_EQ(r.bit, ck(r.code, attackname)) << r.code;
  EXPECT_EQ(0u, ck("SE", statusname));  // a code of one table only
  EXPECT_EQ(0u, ck("GD", attackname));
}

// Words are read two letters at a time and the bits joined by OR, so a repeated code changes
// nothing: SISIST is 0x4, 0x4 and 0x2, together 0x6. An unknown pair adds no bits but does not end
// the word, as NPeeST shows.
TEST(FlagCodes, WordsOfSeveralCodes) {
  struct { const char* word; const mtp* table; uint32_t bits; } cases[] = {
      {"STSI", statusname, 0x6},     {"SISIST", statusname, 0x6},
      {"NSNE", attackname, 0x6000},  {"AJAj", attackname, 0xC00},
      {"ee", statusname, 0},         {"XXYYee", attackname, 0},
      {"", statusname, 0},           {"STS", statusname, 0x2},
      {"st", statusname, 0},         {"SC", statusname, 0},
      {"AT", attackname, 0},         {"ST\nSI", statusname, 0x2},
      {"NPeeST", statusname, 0x3},
  };
  for (const auto& c : cases) EXPECT_EQ(c.bits, ck(c.word, c.table)) << '"' << c.word << '"';
  // An odd-length word in a block of exactly its size: nothing is read past it.
  char* odd = (char*)malloc(4);
  // Three letters and the terminator fill the four bytes, so a memory checker would catch a loop
  // that steps on by two past the J.
  memcpy(odd, "GDJ", 4);
  EXPECT_EQ(0x40u, ck(odd, statusname));
  free(odd);
}

TEST(Random, SequencesFromKnownStates) {
  const uint32_t from0[] = {0, 21468, 9988, 22117, 3498, 16927};
  set_rand(0);
  for (uint32_t v : from0) EXPECT_EQ(v, tv_random());
  const uint32_t from1[] = {16838, 5759, 10114};
  set_rand(1);
  for (uint32_t v : from1) EXPECT_EQ(v, tv_random());
  set_rand(0xDEADBEEF);
  uint32_t top = 0;
  for (int i = 0; i < 100000; i++) {
    uint32_t v = tv_random();
    if (v > top) top = v;
  }
  EXPECT_LE(top, 32767u);
  EXPECT_GT(top, 32000u);
}

TEST(AngleTables, ConversionTableAndLookups) {
  // Must run before the lookups. The index is a cosine times 100, the entry its angle in rounded
  // degrees: the arc cosine of 0.49 is 60.66, stored as 61.
  makecvttable();
  struct { int index, degrees; } cvt[] = {
      {0, 90}, {48, 61}, {49, 61}, {50, 60}, {99, 8}, {100, 0}, {101, 0}, {999, 0}, {1000, 0}};
  for (const auto& c : cvt) EXPECT_EQ(c.degrees, cvttable[c.index]) << c.index;
  EXPECT_DOUBLE_EQ(1.0, ctable[0]);

  // x is taken as a cosine without dividing by the length, and y only picks the half of the
  // circle: -0.5 means 120 degrees, which a positive y turns into 360 - 120 = 240. By the same
  // rule (1.0, 0.5) gives 360, not 0.
  struct { double x, y; int32_t deg; } rad[] = {
      {1.0, 0.0, 0}, {1.0, 0.5, 360}, {0.5, -1.0, 60}, {-0.5, -1.0, 120},
      {-0.5, 1.0, 240}, {0.0, 1.0, 270}, {25.0, 0.0, 0}, {-25.0, 0.0, 180}};
  for (const auto& r : rad) EXPECT_EQ(r.deg, getrad(r.x, r.y)) << r.x << "," << r.y;

  InitSinCosTable();
  EXPECT_EQ(0.0f, GetSinValue(0));
  EXPECT_EQ(1.0f, GetCosValue(0));
  EXPECT_NEAR(1.0f, GetSinValue(90), 1e-6f);
  EXPECT_NEAR(-1.0f, GetCosValue(180), 1e-6f);
  // The angle is built from the single-precision 3.141592, short of pi: the
  // sine of 180 degrees is about 6.3e-7 (a longer pi would give 0 or below).
  EXPECT_GT(GetSinValue(180), 6.0e-7f);
  EXPECT_LT(GetSinValue(180), 7.0e-7f);
  EXPECT_EQ(GetSinValue(0), GetSinValue(-30));    // clamped, not read before the table
  EXPECT_EQ(GetCosValue(359), GetCosValue(720));  // nor past it
}

TEST(AngleTables, NormalVectorAndGaugeShare) {
  pl_vec3 v = get_normalvector(1.0f, 1.0f, 4.0f, 5.0f);
  EXPECT_EQ(0.6f, v.x);
  EXPECT_EQ(0.8f, v.y);
  // Equal points have no direction; the result is the unit vector (1, 0) instead of a division by
  // the length 0.
  v = get_normalvector(2.0f, 3.0f, 2.0f, 3.0f);
  EXPECT_EQ(1.0f, v.x);
  EXPECT_EQ(0.0f, v.y);

  // Enough gauge pays the whole cost and gives 1. Too little is used up and gives the share it
  // could pay, 10 / 40 = 0.25, with 0.01 as the floor.
  struct { float gauge, use, result, left; } cases[] = {
      {50.0f, 20.0f, 1.0f, 30.0f}, {20.0f, 20.0f, 1.0f, 0.0f},
      {10.0f, 40.0f, 0.25f, 0.0f}, {-5.0f, 0.0f, 0.01f, 0.0f}};
  for (const auto& c : cases) {
    float g = c.gauge;
    EXPECT_EQ(c.result, gethosei(&g, c.use)) << c.gauge << "/" << c.use;
    EXPECT_EQ(c.left, g);
  }
}

}  // namespace
