/* Times one run of a program for the benchmark, and nothing else: the
 * clock starts right before the process is started and stops when it has
 * been waited for, with no shell, directory change or clock program inside
 * that span.
 *
 *   benchmark-time warm|cold|plain DIR OUT PROGRAM [ARG...]
 *
 * Runs PROGRAM in DIR with its output to the file OUT (its errors to
 * /dev/null). Before the clock starts, `warm` reads /proc/locks (so the
 * run's own first read of it finds the kernel's table just read) and
 * `cold` waits 0.2 s with nothing read (so that first read meets the
 * kernel after a quiet spell). Prints the run's wall time in nanoseconds;
 * exits 1 when the program could not be run or did not end with 0. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static void ReadLockTable(void) {
  char bytes[65536];
  const int fd = open("/proc/locks", O_RDONLY);
  if (fd < 0) return;
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
  close(fd);
}

static long long Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

int main(int argc, char** argv) {
  if (argc < 5 || (strcmp(argv[1], "warm") != 0 &&
                   strcmp(argv[1], "cold") != 0 &&
                   strcmp(argv[1], "plain") != 0)) {
    fprintf(stderr, "usage: benchmark-time warm|cold|plain DIR OUT PROGRAM [ARG...]\n");
    return 2;
  }
  if (chdir(argv[2]) != 0) {
    perror(argv[2]);
    return 1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, argv[3],
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (strcmp(argv[1], "warm") == 0) ReadLockTable();
  if (strcmp(argv[1], "cold") == 0) {
    const struct timespec quiet = {0, 200000000L};
    nanosleep(&quiet, NULL);
  }
  pid_t child;
  const long long start = Now();
  if (posix_spawn(&child, argv[4], &actions, NULL, argv + 4, environ) != 0) {
    perror(argv[4]);
    return 1;
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return 1;
  const long long elapsed = Now() - start;
  printf("%lld\n", elapsed);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
