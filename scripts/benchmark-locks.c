/* Holds locks that have nothing to do with the board, as other software on
 * the machine may: a shared flock(2) lock on each of COUNT files made in
 * DIR, each a line of the kernel's lock table. Once they are held it
 * prints one line, then holds them until it is stopped by a signal.
 *
 *   benchmark-locks COUNT DIR */
#define _DEFAULT_SOURCE /* flock */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: benchmark-locks COUNT DIR\n");
    return 2;
  }
  const long count = strtol(argv[1], NULL, 10);
  /* One descriptor a lock. */
  struct rlimit files;
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  for (long i = 0; i < count; i++) {
    char path[4096];
    snprintf(path, sizeof path, "%s/lock-%ld", argv[2], i);
    const int fd = open(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0 || flock(fd, LOCK_SH | LOCK_NB) != 0) {
      perror(path);
      return 1;
    }
  }
  printf("holding %ld locks\n", count);
  fflush(stdout);
  for (;;) pause();
}
