// Writes the scrambled form of an image file, the form that "#LOAD" lines read
// (the step is its own inverse: a scrambled file comes back plain).
//
//   scramble_image <in> <out>
#include <stdio.h>
#include <stdlib.h>

#include "pl_files.h"
#include "pl_image.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <in> <out>\n", argv[0]);
    return 2;
  }
  size_t size = 0;
  uint8_t* buf = pl_read_file(argv[1], &size);
  if (!buf) {
    fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  if (pl_image_find_tag(buf, size, "IDAT") < 0) {
    fprintf(stderr, "%s: note: %s has no data tag in its first 200 bytes\n", argv[0], argv[1]);
  }
  pl_image_scramble(buf, size);
  FILE* out = fopen(argv[2], "wb");
  int ok = out && fwrite(buf, 1, size, out) == size;
  if (out && fclose(out) != 0) ok = 0;
  free(buf);
  if (!ok) {
    fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
