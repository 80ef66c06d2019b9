/* The least a one-process-per-file judge must pay: open the alignment named
 * by the last argument, read it whole, open results.txt for appending and
 * write one line. hcapair is timed against this in process.sh. */
#include <stdio.h>

int main(int argc, char **argv) {
  if (argc < 2) return 0;
  const char *path = argv[argc - 1];
  FILE *in = fopen(path, "r");
  if (!in) {
    fputs("File failed to open\n", stdout);
    return 0;
  }
  char buffer[8192];
  size_t total = 0, got;
  while ((got = fread(buffer, 1, sizeof buffer, in)) > 0) total += got;
  fclose(in);

  FILE *out = fopen("results.txt", "a");
  if (!out) return 0;
  fprintf(out, "%s\t%zu\n", path, total);
  fclose(out);
  return 0;
}
