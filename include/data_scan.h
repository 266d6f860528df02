// THE number reader of every text data file (scripts, commands, tables, sprite
// sets, stage files, voice lists). Value scanning, with the rules of the game's fixed
// scan formats: every number and word skips the white space before it, a word
// stops at white space and holds at most 99 characters (the rest of a longer
// word stays for the next value), text after the last value is ignored.
// Unlike the C library's scanf, an integer outside the int32 range fails.
#pragma once
#include <stdint.h>

enum { SCAN_WORD_MAX = 99 };

// Each returns 1 and moves *p past the value, or 0 (nothing moved on).
int scan_int(const char** p, int32_t* out);
// An integer as scanf's %i reads it: decimal, hexadecimal after "0x", octal
// after a leading 0.
int scan_int_any(const char** p, int32_t* out);
int scan_float(const char** p, float* out);
int scan_word(const char** p, char out[SCAN_WORD_MAX + 1]);

// 1 when the text at p (after blanks) is an integer too large for an int32.
int int_overflows(const char* p);

// A format of 'd' (int32), 'i' (int32 in any base), 'f' (float) and 's' (word)
// letters; the values go to the pointers in order. The number of values read,
// as scanf counts them; but SCAN_BAD_NUMBER when the scan stopped at a decimal
// integer outside the int32 range: such a line is a bad line, never one with
// fewer values.
enum { SCAN_BAD_NUMBER = -1 };
int scan_line(const char* line, const char* fmt, void* const* out);
