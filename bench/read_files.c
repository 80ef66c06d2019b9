/* The least a batch pays per file in one process: opens each file of a
 * NUL-terminated list, reads it whole and closes it, on one thread, and does
 * nothing with the bytes. bench/batch.sh sets hcabatch's time per file
 * beside this one.
 *
 *   read_files LIST
 */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc != 2) {
    fputs("usage: read_files LIST\n", stderr);
    return 2;
  }
  FILE *list = fopen(argv[1], "rb");
  if (!list) {
    perror(argv[1]);
    return 1;
  }
  static char path[4096], buffer[1 << 15];
  unsigned long files = 0, bytes = 0;
  size_t length = 0;
  int c;
  while ((c = getc(list)) != EOF) {
    if (c != '\0') {
      if (length + 1 < sizeof path) path[length++] = (char)c;
      continue;
    }
    path[length] = '\0';
    length = 0;
    int fd = open(path, O_RDONLY);
    if (fd < 0) continue;
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes += (unsigned long)n;
    close(fd);
    ++files;
  }
  fclose(list);
  return files > 0 && bytes > 0 ? 0 : 1;
}
