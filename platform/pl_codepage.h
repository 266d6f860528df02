// Code-page layer: the game's texts are code page 932 bytes; the host speaks
// UTF-8 (text input) and the font rasteriser UTF-32.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Each returns the number of units written (not counting a terminator, which is
// added when there is room), or -1 on a malformed input or a too small buffer.
// Unconvertible characters are an error, not replaced.
int pl_cp932_to_utf32(const char* in, size_t inlen, uint32_t* out, size_t outcap);
int pl_cp932_to_utf8(const char* in, size_t inlen, char* out, size_t outcap);
int pl_utf8_to_cp932(const char* in, size_t inlen, char* out, size_t outcap);

// True for a byte that starts a two-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
static inline int pl_cp932_lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
