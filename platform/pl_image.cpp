/*
 * Turns PNG and JPEG files held in memory into RGBA8 pixels, writes pixels back out as files, and
 * masks or unmasks asset bytes with a reversible XOR. Decoding picks the codec from the leading
 * bytes, then runs the whole library session inside one function guarded by setjmp. An error
 * raised inside a codec longjmps back there, where that session's buffers and codec state are
 * released and failure is returned. PNG writing has one shared routine behind its two entry
 * points, and the CRC helper also serves the palette block builder.
 */
#include "pl_image.h"

#include <stdio.h>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

// Ours to choose; changing any of them makes every scrambled asset unreadable.
const pl_scramble_settings pl_scramble_keys = {{0x5A, 0xC3, 0x96}, 0x21, 251};

// Returns the lowest offset where the four bytes match, or -1. Both the offset limit and the
// buffer end bound the scan: with 10 bytes the last offset tried is 6.
long pl_image_find_tag(const uint8_t* buf, size_t size, const char tag[4]) {
  if (!buf || size < 4) return -1;
  for (size_t off = 0; off < PL_TAG_SEARCH_END && off + 4 <= size; off++) {
    if (memcmp(buf + off, tag, 4) == 0) return (long)off;
  }
  return -1;
}

// XOR is its own inverse, so a second call restores the buffer as long as the tag is found at the
// same place. That holds when the tag lies beyond the first three bytes, because the tag itself is
// never altered. Without a tag in range, only those first bytes change.
void pl_image_scramble(uint8_t* buf, size_t size) {
  if (!buf) return;
  const pl_scramble_settings* k = &pl_scramble_keys;
  for (size_t i = 0; i < 3 && i < size; i++) buf[i] ^= k->key[i];
  long tag = pl_image_find_tag(buf, size, "IDAT");
  if (tag < 0) return;
  int counter = k->counter_start % k->counter_period;
  size_t p = (size_t)tag + 4;
  // The chunk's length field is not consulted: the run ends after the fixed span or at the buffer
  // end, whichever comes first. With a period of 251 the counter goes 249, 250, 0, 1.
  for (int i = 0; i < PL_SCRAMBLE_SPAN && p < size; i++, p++) {
    buf[p] ^= (uint8_t)counter;
    counter = (counter + 1) % k->counter_period;
  }
}

// ---- PNG -------------------------------------------------------------------------

typedef struct mem_reader {
  const uint8_t* data;
  size_t size, pos;
} mem_reader;

static void png_mem_read(png_structp png, png_bytep out, size_t n) {
  mem_reader* r = (mem_reader*)png_get_io_ptr(png);
  // pos never passes size, so the subtraction cannot wrap. png_error does not return, so the copy
  // below runs only when all n bytes are there.
  if (n > r->size - r->pos) png_error(png, "read past end");
  memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

static void png_quiet_warning(png_structp, png_const_charp) {}
// Damaged files are an ordinary outcome: fail without a word on stderr.
static void png_quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Returns a malloc'd block of width * height * 4 bytes that the caller frees, or null. The sizes
// are written only on success.
static uint8_t* decode_png(const uint8_t* buf, size_t size, int* width, int* height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error,
                                           png_quiet_warning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  mem_reader rd = {buf, size, 0};
  // Filled after setjmp; volatile so that the longjmp path sees the stored values.
  uint8_t* volatile pixels = nullptr;
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    free(pixels);
    free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }
  png_set_read_fn(png, &rd, png_mem_read);
  // A checksum mismatch is fatal in critical and ancillary chunks alike, so a damaged file yields
  // no picture.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_user_limits(png, PL_IMAGE_MAX_SIDE, PL_IMAGE_MAX_SIDE);
  png_read_info(png, info);

  png_uint_32 w = png_get_image_width(png, info);
  png_uint_32 h = png_get_image_height(png, info);
  int depth = png_get_bit_depth(png, info);
  int type = png_get_color_type(png, info);
  // These conversions bring every colour type to 8-bit RGBA. A 4-bit palette image, for example,
  // expands to RGB, takes alpha from tRNS if present, and otherwise gets 0xFF as its fourth byte.
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no-op where alpha already exists
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below assume exactly four bytes per pixel; another layout would make libpng
  // write past the rows.
  if (png_get_rowbytes(png, info) != (size_t)w * 4) png_error(png, "unexpected layout");

  pixels = (uint8_t*)malloc((size_t)w * h * 4);
  rows = (png_bytep*)malloc(sizeof(png_bytep) * h);
  if (!pixels || !rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < h; y++) rows[y] = pixels + (size_t)y * w * 4;
  png_read_image(png, rows);
  png_read_end(png, nullptr);  // reads the chunks after the data: their CRCs count too

  uint8_t* out = pixels;
  free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  *width = (int)w;
  *height = (int)h;
  return out;
}

// ---- JPEG ------------------------------------------------------------------------

typedef struct jpeg_fail {
  // Must stay the first member: jpeg_fail_exit casts the library's pointer to mgr back to the
  // whole struct to reach jump.
  struct jpeg_error_mgr mgr;
  jmp_buf jump;
} jpeg_fail;

static void jpeg_fail_exit(j_common_ptr cinfo) {
  jpeg_fail* f = (jpeg_fail*)cinfo->err;
  longjmp(f->jump, 1);
}
// Warnings are quiet, but for one: a file cut short decodes its missing part
// as grey, which is a damaged image, not a picture.
static void jpeg_quiet(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) jpeg_fail_exit(cinfo);
}

static uint8_t* decode_jpeg(const uint8_t* buf, size_t size, int* width, int* height) {
  struct jpeg_decompress_struct cinfo;
  jpeg_fail err;
  uint8_t* volatile pixels = nullptr;
  cinfo.err = jpeg_std_error(&err.mgr);
  // The library's default handler ends the process; this one returns control to the setjmp below.
  err.mgr.error_exit = jpeg_fail_exit;
  err.mgr.emit_message = jpeg_quiet;
  if (setjmp(err.jump)) {
    free(pixels);
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, buf, (unsigned long)size);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) longjmp(err.jump, 1);
  // The library cannot convert these four-channel colour spaces to RGB, so they are refused.
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    longjmp(err.jump, 1);
  }
  if (cinfo.image_width > PL_IMAGE_MAX_SIDE || cinfo.image_height > PL_IMAGE_MAX_SIDE) longjmp(err.jump, 1);
  // Set after the header is read, since reading it resets the output format to a default.
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  size_t w = cinfo.output_width, h = cinfo.output_height;
  if (cinfo.output_components != 4) longjmp(err.jump, 1);
  pixels = (uint8_t*)malloc(w * h * 4);
  if (!pixels) longjmp(err.jump, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Each read advances output_scanline, which both places the next row and ends the loop.
    JSAMPROW row = pixels + (size_t)cinfo.output_scanline * w * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  *width = (int)w;
  *height = (int)h;
  return pixels;
}

// Sizes are 0 on failure. A PNG still masked by pl_image_scramble is refused, since its first
// bytes no longer match the signature.
uint8_t* pl_image_decode(const uint8_t* buf, size_t size, int* width, int* height) {
  *width = *height = 0;
  if (!buf) return nullptr;
  static const uint8_t png_sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && memcmp(buf, png_sig, 8) == 0) return decode_png(buf, size, width, height);
  if (size >= 3 && buf[0] == 0xFF && buf[1] == 0xD8 && buf[2] == 0xFF) {
    return decode_jpeg(buf, size, width, height);
  }
  return nullptr;
}

// ---- writing -----------------------------------------------------------------------

static int write_png(const char* path, int width, int height, int color_type,
                     const uint8_t* data, int bytes_per_px, const uint8_t* rgb, int entries,
                     const uint8_t* trns, int trns_count) {
  if (width <= 0 || height <= 0 || !data) return 0;
  FILE* fp = fopen(path, "wb");
  if (!fp) return 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error,
                                            png_quiet_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    if (png) png_destroy_write_struct(&png, nullptr);
    fclose(fp);
    return 0;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(fp);
    return 0;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, color_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (color_type == PNG_COLOR_TYPE_PALETTE) {
    // Holds 256 colours at most; pl_image_write_png_indexed checks entries before calling.
    png_color pal[256];
    for (int i = 0; i < entries; i++) {
      pal[i].red = rgb[i * 3];
      pal[i].green = rgb[i * 3 + 1];
      pal[i].blue = rgb[i * 3 + 2];
    }
    png_set_PLTE(png, info, pal, entries);
    // May cover fewer entries than the palette has; the remaining colours are opaque.
    if (trns && trns_count > 0) png_set_tRNS(png, info, trns, trns_count, nullptr);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; y++) {
    png_write_row(png, data + (size_t)y * width * bytes_per_px);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered bytes, so a full disk may show up only here; success needs this to
  // work too.
  return fclose(fp) == 0;
}

int pl_image_write_png_rgba(const char* path, int width, int height, const uint8_t* rgba) {
  return write_png(path, width, height, PNG_COLOR_TYPE_RGBA, rgba, 4, nullptr, 0, nullptr, 0);
}

int pl_image_write_png_indexed(const char* path, int width, int height, const uint8_t* index,
                               const uint8_t* rgb, int entries, const uint8_t* trns,
                               int trns_count) {
  if (!rgb || entries < 1 || entries > 256 || trns_count > entries) return 0;
  return write_png(path, width, height, PNG_COLOR_TYPE_PALETTE, index, 1, rgb, entries, trns,
                   trns_count);
}

int pl_image_write_jpeg(const char* path, int width, int height, const uint8_t* rgba,
                        int quality) {
  if (width <= 0 || height <= 0 || !rgba) return 0;
  FILE* volatile fp = fopen(path, "wb");
  if (!fp) return 0;
  struct jpeg_compress_struct cinfo;
  jpeg_fail err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_fail_exit;
  err.mgr.emit_message = jpeg_quiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    fclose(fp);
    return 0;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, fp);
  cinfo.image_width = (JDIMENSION)width;
  cinfo.image_height = (JDIMENSION)height;
  cinfo.input_components = 4;
  // Must precede jpeg_set_defaults, which picks the file's colour space from it. Alpha is ignored,
  // as JPEG has none.
  cinfo.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = (JSAMPROW)(rgba + (size_t)cinfo.next_scanline * width * 4);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return fclose(fp) == 0;
}

uint32_t pl_image_png_crc(const uint8_t* data, size_t n) {
  return (uint32_t)crc32(crc32(0L, Z_NULL, 0), data, (uInt)n);
}

// The checksum covers the chunk type plus the colours, yet out receives only the 768 colour bytes
// and four CRC bytes, 772 in all. The CRC goes high byte first, as PNG stores it: 0x12345678
// becomes 12 34 56 78.
void pl_image_make_plte(const uint8_t rgb[768], uint8_t out[PL_PLTE_BYTES]) {
  uint8_t chunk[4 + 768];
  memcpy(chunk, "PLTE", 4);
  memcpy(chunk + 4, rgb, 768);
  uint32_t crc = pl_image_png_crc(chunk, sizeof chunk);
  memcpy(out, rgb, 768);
  out[768] = (uint8_t)(crc >> 24);
  out[769] = (uint8_t)(crc >> 16);
  out[770] = (uint8_t)(crc >> 8);
  out[771] = (uint8_t)crc;
}
