/* Writes the alignments process.sh times. The generator is seeded and has no
 * dependence on the C library's rand(), so every machine times the same
 * bytes.
 *
 *   make_alignments worst N FILE        k at its least against a mode near N/4
 *   make_alignments typical N SEED FILE a homologous pair of about N columns
 *   make_alignments batch COUNT DIR     COUNT typical pairs of 100 to 700
 *                                       columns, DIR/pair_00001.aln ...
 *   make_alignments typicals COUNT N DIR
 *                                       COUNT typical pairs of N columns,
 *                                       DIR/typical_00001.aln ...
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { max_columns = 2799 };

static unsigned long long state;

static unsigned next_random(void) {
  /* xorshift64*: small, and the same sequence everywhere. */
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return (unsigned)((state * 2685821657736338717ULL) >> 32);
}

static int below(int bound) { return (int)(next_random() % (unsigned)bound); }

/* Residues drawn with roughly the frequencies of real proteins. */
static char residue(void) {
  static const char pool[] =
      "AAAAAAAARRRRRNNNNDDDDDCCEEEEEEQQQQGGGGGGGHHIIIIIILLLLLLLLLKKKKKKMMF"
      "FFFPPPPPSSSSSSSTTTTTVVVVVVVWYYY";
  return pool[below((int)sizeof pool - 1)];
}

static void write_record(FILE *out, const char *header, const char *columns,
                         int length) {
  fprintf(out, ">%s\n", header);
  for (int i = 0; i < length; i += 60) {
    int line = length - i < 60 ? length - i : 60;
    fwrite(columns + i, 1, (size_t)line, out);
    fputc(i + line == length ? '*' : '\n', out);
  }
  fputc('\n', out);
}

static int write_pair(const char *path, const char *name_a, const char *name_b,
                      const char *a, const char *b, int length) {
  FILE *out = fopen(path, "w");
  if (!out) {
    perror(path);
    return 1;
  }
  write_record(out, name_a, a, length);
  write_record(out, name_b, b, length);
  return fclose(out) != 0;
}

/* About half the columns of the first record hydrophobic, as few of them as
 * the window allows shared with the second: the longest observed tail. */
static int worst(int length, const char *path) {
  static char a[max_columns + 1], b[max_columns + 1];
  int hydrophobic = length / 2 + 1;
  for (int i = 0; i < length; ++i) {
    a[i] = i < hydrophobic ? 'V' : 'A';
    b[i] = i < length - hydrophobic ? 'G' : 'L';
  }
  return write_pair(path, "worst_a far below the mode", "worst_b", a, b,
                    length);
}

/* A pair about 45 % identical, with short gap runs inside either record. */
static int typical(int length, unsigned seed, const char *path) {
  static char a[max_columns + 1], b[max_columns + 1];
  state = 0x9E3779B97F4A7C15ULL ^ seed;
  for (int i = 0; i < length; ++i) {
    a[i] = residue();
    b[i] = below(100) < 45 ? a[i] : residue();
  }
  for (int i = 10; i < length - 10; ++i) {
    if (below(100) >= 3) continue;
    char *gapped = below(2) ? a : b;
    int run = 1 + below(5);
    for (; run > 0 && i < length - 10; --run, ++i) gapped[i] = '-';
  }
  char name_a[64], name_b[64];
  snprintf(name_a, sizeof name_a, "query_%u domain 1-%d", seed, length);
  snprintf(name_b, sizeof name_b, "homolog_%u domain 1-%d", seed, length);
  return write_pair(path, name_a, name_b, a, b, length);
}

int main(int argc, char **argv) {
  if (argc == 4 && strcmp(argv[1], "worst") == 0) {
    int length = atoi(argv[2]);
    if (length >= 2 && length <= max_columns) return worst(length, argv[3]);
  } else if (argc == 5 && strcmp(argv[1], "typical") == 0) {
    int length = atoi(argv[2]);
    if (length >= 30 && length <= max_columns)
      return typical(length, (unsigned)strtoul(argv[3], NULL, 10), argv[4]);
  } else if (argc == 4 && strcmp(argv[1], "batch") == 0) {
    int count = atoi(argv[2]);
    char path[4096];
    for (int i = 1; i <= count; ++i) {
      state = 0xD1B54A32D192ED03ULL ^ (unsigned)i;
      int length = 100 + below(601);
      snprintf(path, sizeof path, "%s/pair_%05d.aln", argv[3], i);
      if (typical(length, (unsigned)i, path) != 0) return 1;
    }
    return 0;
  } else if (argc == 5 && strcmp(argv[1], "typicals") == 0) {
    int count = atoi(argv[2]), length = atoi(argv[3]);
    char path[4096];
    if (length < 30 || length > max_columns) count = -1;
    for (int i = 1; i <= count; ++i) {
      snprintf(path, sizeof path, "%s/typical_%05d.aln", argv[4], i);
      if (typical(length, (unsigned)i, path) != 0) return 1;
    }
    if (count >= 0) return 0;
  }
  fputs(
      "usage: make_alignments worst N FILE | typical N SEED FILE |"
      " batch COUNT DIR |\n"
      "       typicals COUNT N DIR\n",
      stderr);
  return 2;
}
