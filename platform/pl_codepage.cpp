/*
 * Converts text between code page 932, UTF-8 and UTF-32: each entry point picks the encodings and
 * unit size, and one shared routine runs a fresh iconv converter per call.
 */
#include "pl_codepage.h"

#include <errno.h>
#include <iconv.h>
#include <string.h>

// Converts through glibc's "CP932" table (Microsoft's code page, which differs
// from plain Shift_JIS in the backslash, tilde and the NEC/IBM extensions).
static int convert(const char* to, const char* from, const char* in, size_t inlen,
                   char* out, size_t outbytes, size_t unit) {
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return -1;
  char* src = const_cast<char*>(in);
  size_t left = inlen;
  char* dst = out;
  size_t room = outbytes;
  size_t r = iconv(cd, &src, &left, &dst, &room);
  // A null input flushes what the converter still holds, and a failure here counts too.
  if (r != (size_t)-1) r = iconv(cd, nullptr, nullptr, &dst, &room);
  iconv_close(cd);
  if (r == (size_t)-1) return -1;
  size_t written = (outbytes - room) / unit;
  // A result that exactly fills the buffer succeeds without a terminator.
  if (room >= unit) memset(dst, 0, unit);
  return (int)written;
}

int pl_cp932_to_utf32(const char* in, size_t inlen, uint32_t* out, size_t outcap) {
  // The explicit byte order keeps iconv from writing a byte order mark first.
  return convert("UTF-32LE", "CP932", in, inlen, reinterpret_cast<char*>(out), outcap * 4, 4);
}

int pl_cp932_to_utf8(const char* in, size_t inlen, char* out, size_t outcap) {
  return convert("UTF-8", "CP932", in, inlen, out, outcap, 1);
}

int pl_utf8_to_cp932(const char* in, size_t inlen, char* out, size_t outcap) {
  return convert("CP932", "UTF-8", in, inlen, out, outcap, 1);
}
