/*
 * Reads numbers and words from a text line through a cursor that the caller owns. Each reader
 * skips leading blanks, then on success stores its value and moves the cursor just past it; on
 * failure both stay as they were. scan_line chains the readers by format letter and relies on that
 * unmoved cursor to tell a missing number from one that is too large.
 */
#include "data_scan.h"

#include <ctype.h>
#include <stdlib.h>

static const char* skip_blanks(const char* s) {
  while (*s && isspace((unsigned char)*s)) s++;
  return s;
}

int scan_int(const char** p, int32_t* out) {
  const char* s = skip_blanks(*p);
  int neg = 0;
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  if (!isdigit((unsigned char)*s)) return 0;
  int64_t v = 0;
  while (isdigit((unsigned char)*s)) {
    v = v * 10 + (*s++ - '0');
    // One above INT32_MAX is let through so that -2147483648 can still be formed. Testing after
    // each digit also keeps v far from overflowing 64 bits.
    if (v > (int64_t)INT32_MAX + 1) return 0;
  }
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return 0;
  *out = (int32_t)v;
  *p = s;
  return 1;
}

int scan_int_any(const char** p, int32_t* out) {
  const char* s = skip_blanks(*p);
  int neg = 0;
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  if (!isdigit((unsigned char)*s)) return 0;
  int base = 10;
  // The prefix counts only when a hex digit follows: "0xg" reads as octal 0 and leaves the cursor
  // on "x".
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && isxdigit((unsigned char)s[2])) {
    base = 16;
    s += 2;
  } else if (s[0] == '0') {
    base = 8;
  }
  int64_t v = 0;
  for (;; s++) {
    int d;
    if (*s >= '0' && *s <= '9') d = *s - '0';
    else if (*s >= 'a' && *s <= 'f') d = *s - 'a' + 10;
    else if (*s >= 'A' && *s <= 'F') d = *s - 'A' + 10;
    else break;
    // A digit too large for the base ends the number: "089" gives 0 and leaves "89".
    if (d >= base) break;
    v = v * base + d;
    if (v > (int64_t)INT32_MAX + 1) return 0;
  }
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return 0;
  *out = (int32_t)v;
  *p = s;
  return 1;
}

int int_overflows(const char* p) {
  const char* s = skip_blanks(p);
  if (*s == '+' || *s == '-') s++;
  if (!isdigit((unsigned char)*s)) return 0;
  int32_t v;
  return !scan_int(&p, &v);
}

int scan_float(const char** p, float* out) {
  const char* s = skip_blanks(*p);
  if (!*s) return 0;
  char* end = nullptr;
  float v = strtof(s, &end);
  if (end == s) return 0;
  *out = v;
  *p = end;
  return 1;
}

int scan_word(const char** p, char out[SCAN_WORD_MAX + 1]) {
  const char* s = skip_blanks(*p);
  if (!*s) return 0;
  // A longer word is cut at SCAN_WORD_MAX characters, and its rest is what the next read finds.
  int n = 0;
  while (*s && !isspace((unsigned char)*s) && n < SCAN_WORD_MAX) out[n++] = *s++;
  out[n] = 0;
  *p = s;
  return 1;
}

int scan_line(const char* line, const char* fmt, void* const* out) {
  const char* p = line;
  int n = 0;
  for (; fmt[n]; n++) {
    int ok = 0;
    switch (fmt[n]) {
      case 'd': ok = scan_int(&p, (int32_t*)out[n]); break;
      case 'i': ok = scan_int_any(&p, (int32_t*)out[n]); break;
      case 'f': ok = scan_float(&p, (float*)out[n]); break;
      case 's': ok = scan_word(&p, (char*)out[n]); break;
      default: break;
    }
    if (!ok) {
      // Only 'd' fields report overflow this way; an overflowing 'i' just ends the count.
      if (fmt[n] == 'd' && int_overflows(p)) return SCAN_BAD_NUMBER;
      break;
    }
  }
  return n;
}
