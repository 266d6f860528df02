// Image layer: decoding PNG and JPEG files held in memory to RGBA8, writing PNG
// files for the data tools, and the byte scrambling of the game's image assets.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The scrambling keys. Scrambled assets are readable only with the values they
// were written with, so these are the one place they are kept.
typedef struct pl_scramble_settings {
  uint8_t key[3];         // xor'ed into the file's first three bytes
  uint8_t counter_start;  // the byte counter run over the bytes after the data tag
  int counter_period;     // counter := (counter + 1) mod period, 1..256
} pl_scramble_settings;
extern const pl_scramble_settings pl_scramble_keys;

enum {
  PL_TAG_SEARCH_END = 200,  // a tag is looked for at start offsets 0..199
  PL_SCRAMBLE_SPAN = 39,    // bytes after the data tag that the counter runs over
  PL_PLTE_BYTES = 772,      // 256 RGB entries and the chunk's CRC
};

// Offset of the first `tag` (4 bytes) starting at 0..199 and lying wholly inside
// `size` bytes, or -1.
long pl_image_find_tag(const uint8_t* buf, size_t size, const char tag[4]);

// Scrambles (or unscrambles: the step is its own inverse) `size` bytes in place.
void pl_image_scramble(uint8_t* buf, size_t size);

// The largest side of an image a texture slot of the device holds (sheets are
// 512 x 512); a larger image is refused before it is decoded.
enum { PL_IMAGE_MAX_SIDE = 2048 };

// Decodes a PNG or JPEG file image to RGBA8 rows, top first: palette and
// transparency expanded, 16-bit samples stripped, grey made RGB, no gamma
// correction, chunk CRCs checked; a side above PL_IMAGE_MAX_SIDE and a file cut
// short (PNG or JPEG) fail. Returns a malloc'd block (caller frees) or null.
uint8_t* pl_image_decode(const uint8_t* buf, size_t size, int* width, int* height);

// Writes RGBA8 rows as a PNG (host path). 1/0.
int pl_image_write_png_rgba(const char* path, int width, int height, const uint8_t* rgba);
// Writes an 8-bit paletted PNG with `entries` RGB palette entries (and the first
// `trns_count` of them with the alphas in `trns`, may be 0). 1/0.
int pl_image_write_png_indexed(const char* path, int width, int height, const uint8_t* index,
                               const uint8_t* rgb, int entries, const uint8_t* trns,
                               int trns_count);

// Writes RGBA8 rows as a baseline JPEG (alpha dropped), quality 1..100. 1/0.
int pl_image_write_jpeg(const char* path, int width, int height, const uint8_t* rgba,
                        int quality);

// The CRC of PNG chunks over `n` bytes (chunk type and body).
uint32_t pl_image_png_crc(const uint8_t* data, size_t n);
// A palette file: the 768 bytes of 256 RGB entries and the CRC a PLTE chunk
// with that body carries, big-endian.
void pl_image_make_plte(const uint8_t rgb[768], uint8_t out[PL_PLTE_BYTES]);
