/* The physical limit of one process per file: the alignment named by the
 * last argument read whole and one line appended to results.txt, with only
 * the system calls that job needs (open, read, close; open with O_APPEND,
 * write, close) and no stdio. Linked statically; process.sh times hcapair
 * against it. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) return 0;
  const char *path = argv[argc - 1];
  int in = open(path, O_RDONLY);
  if (in < 0) {
    static const char message[] = "File failed to open\n";
    (void)!write(1, message, sizeof message - 1);
    return 0;
  }
  char buffer[8192];
  unsigned long total = 0;
  ssize_t got;
  while ((got = read(in, buffer, sizeof buffer)) > 0)
    total += (unsigned long)got;
  close(in);

  /* The path, a tab, the byte count and a line feed. */
  char line[4096 + 32];
  size_t length = strlen(path);
  if (length > 4096) length = 4096;
  memcpy(line, path, length);
  line[length++] = '\t';
  char digits[24];
  int n = 0;
  do {
    digits[n++] = (char)('0' + total % 10);
    total /= 10;
  } while (total != 0);
  while (n > 0) line[length++] = digits[--n];
  line[length++] = '\n';
  int out = open("results.txt", O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (out < 0) return 0;
  (void)!write(out, line, length);
  close(out);
  return 0;
}
