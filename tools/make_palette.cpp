// Makes a palette file for "#PALETTE" lines: the 256 RGB entries of a paletted
// PNG, recoloured, followed by the CRC its palette chunk will carry.
//
//   make_palette <out.pal> <paletted.png> [same|invert|grey|gbr|brg]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pl_files.h"
#include "pl_image.h"

// Pulls the 768 colour bytes out of the PNG's PLTE chunk, recolours them in place and writes what
// pl_image_make_plte builds from them. The output is opened only after the input and the
// recolouring name are accepted, so a mistake in either leaves an existing file alone. Usage
// mistakes exit with 2, file trouble with 1.
static int recolour(const char* how, uint8_t rgb[768]) {
  for (int i = 0; i < 256; i++) {
    uint8_t* c = &rgb[i * 3];
    uint8_t r = c[0], g = c[1], b = c[2];
    if (strcmp(how, "same") == 0) {
    } else if (strcmp(how, "invert") == 0) {
      c[0] = (uint8_t)(255 - r), c[1] = (uint8_t)(255 - g), c[2] = (uint8_t)(255 - b);
    } else if (strcmp(how, "grey") == 0) {
      // The weights add up to 256, so the shift by 8 keeps the full range: white gives 255 * 256
      // >> 8 = 255.
      c[0] = c[1] = c[2] = (uint8_t)((r * 77 + g * 150 + b * 29) >> 8);
    } else if (strcmp(how, "gbr") == 0) {
      c[0] = g, c[1] = b, c[2] = r;
    } else if (strcmp(how, "brg") == 0) {
      c[0] = b, c[1] = r, c[2] = g;
    } else {
      return 0;
    }
  }
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: %s <out.pal> <paletted.png> [same|invert|grey|gbr|brg]\n", argv[0]);
    return 2;
  }
  size_t size = 0;
  uint8_t* png = pl_read_file(argv[2], &size);
  if (!png) {
    fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
    return 1;
  }
  // The game swaps only a full palette: the chunk must hold 256 entries.
  long tag = pl_image_find_tag(png, size, "PLTE");
  uint32_t len = 0;
  // A PNG chunk keeps its big-endian length in the four bytes before its tag; with a smaller
  // offset there is none to read and len stays 0.
  if (tag >= 4) {
    const uint8_t* l = png + tag - 4;
    len = (uint32_t)l[0] << 24 | (uint32_t)l[1] << 16 | (uint32_t)l[2] << 8 | l[3];
  }
  if (tag < 4 || len != 768 || (size_t)tag + 4 + 768 > size) {
    fprintf(stderr, "%s: %s has no palette of 256 entries\n", argv[0], argv[2]);
    free(png);
    return 1;
  }
  uint8_t rgb[768], pal[PL_PLTE_BYTES];
  memcpy(rgb, png + tag + 4, sizeof rgb);
  free(png);
  if (!recolour(argc > 3 ? argv[3] : "same", rgb)) {
    fprintf(stderr, "%s: unknown recolouring %s\n", argv[0], argv[3]);
    return 2;
  }
  pl_image_make_plte(rgb, pal);
  FILE* out = fopen(argv[1], "wb");
  int ok = out && fwrite(pal, 1, sizeof pal, out) == sizeof pal;
  // Buffered bytes may fail to be written only at fclose, so its result counts too.
  if (out && fclose(out) != 0) ok = 0;
  if (!ok) {
    fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
