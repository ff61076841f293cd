/* The floor for the benchmark: the least a tally of a caller log must do.
 * It reads the log in large blocks, finds each line end with memchr, tests
 * the line's date prefix and counts the records by their closing line (a
 * line of today after a logon line of today; a separator starts a record
 * over). It keeps no names, places or minutes.
 *
 *   benchmark-floor MM-DD-YY LOG
 *
 * Prints the number of records. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kBlockBytes = 1 << 20 };

static char block[kBlockBytes];

int main(int argc, char** argv) {
  if (argc != 3 || strlen(argv[1]) != 8) {
    fprintf(stderr, "usage: benchmark-floor MM-DD-YY LOG\n");
    return 2;
  }
  const char* today = argv[1];
  const int fd = open(argv[2], O_RDONLY);
  if (fd < 0) {
    perror(argv[2]);
    return 1;
  }
  long records = 0;
  int inRecord = 0; /* a logon line of today has been met */
  size_t kept = 0;  /* bytes of an unfinished line at the block's start */
  for (;;) {
    const ssize_t got = read(fd, block + kept, kBlockBytes - kept);
    if (got <= 0) break;
    const char* line = block;
    const char* end = block + kept + got;
    const char* newline;
    while ((newline = memchr(line, '\n', (size_t)(end - line))) != NULL) {
      if (newline - line >= 10 && memcmp(line, "**********", 10) == 0) {
        inRecord = 0;
      } else if (newline - line >= 8 && memcmp(line, today, 8) == 0) {
        records += inRecord;
        inRecord = !inRecord;
      }
      line = newline + 1;
    }
    kept = (size_t)(end - line);
    if (kept == kBlockBytes) kept = 0; /* a line longer than a block */
    memmove(block, line, kept);
  }
  close(fd);
  printf("%ld records\n", records);
  return 0;
}
