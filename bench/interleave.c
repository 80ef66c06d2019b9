/* Times whole processes against each other, one run of each command per
 * round, in an order that rotates from round to round, so that whatever
 * else the machine does at a moment falls on all of them alike. Commands
 * timed one after another in blocks (as hyperfine does) drift apart by more
 * than the few percent being measured.
 *
 *   interleave ROUNDS WARMUP -- COMMAND ARGS... [-- COMMAND ARGS...]...
 *
 * Standard output and standard error of the commands go to /dev/null. Prints
 * one line a run after the warm-up rounds: the round (from 0), the command's
 * index (from 0, in the order given), its wall time and its CPU time (user
 * and system, of the process and whatever it waited for), in microseconds;
 * process.sh takes medians and paired ratios from them. A command that fails
 * to start or exits non-zero stops the measurement with status 1. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

static double microseconds(struct timeval t) {
  return (double)t.tv_sec * 1e6 + (double)t.tv_usec;
}

/* Runs one command; its wall and CPU time in microseconds. */
static int run(char **argv, const posix_spawn_file_actions_t *quiet,
               double *wall, double *cpu) {
  struct timespec start, end;
  struct rusage usage;
  pid_t pid;
  int status;
  clock_gettime(CLOCK_MONOTONIC, &start);
  if (posix_spawnp(&pid, argv[0], quiet, NULL, argv, environ) != 0) return -1;
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  clock_gettime(CLOCK_MONOTONIC, &end);
  *wall = (double)(end.tv_sec - start.tv_sec) * 1e6 +
          (double)(end.tv_nsec - start.tv_nsec) / 1e3;
  *cpu = microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

int main(int argc, char **argv) {
  if (argc < 5 || strcmp(argv[3], "--") != 0) {
    fprintf(stderr,
            "usage: interleave ROUNDS WARMUP -- COMMAND ARGS... "
            "[-- COMMAND ARGS...]...\n");
    return 2;
  }
  int rounds = atoi(argv[1]), warmup = atoi(argv[2]);
  if (rounds < 1 || warmup < 0) {
    fprintf(stderr,
            "interleave: ROUNDS must be positive, WARMUP not negative\n");
    return 2;
  }
  /* Each "--" ends the command before it. */
  char **commands[64];
  int count = 0;
  for (int i = 3; i < argc; ++i) {
    if (strcmp(argv[i], "--") != 0) continue;
    argv[i] = NULL;
    if (i + 1 < argc && strcmp(argv[i + 1], "--") != 0) {
      if (count == 64) {
        fprintf(stderr, "interleave: at most 64 commands\n");
        return 2;
      }
      commands[count++] = &argv[i + 1];
    }
  }
  if (count == 0) {
    fprintf(stderr, "interleave: no command given\n");
    return 2;
  }

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

  for (int r = -warmup; r < rounds; ++r) {
    for (int k = 0; k < count; ++k) {
      int c = (k + (r < 0 ? 0 : r)) % count;
      double wall, cpu;
      if (run(commands[c], &quiet, &wall, &cpu) != 0) {
        fprintf(stderr, "interleave: %s failed\n", commands[c][0]);
        return 1;
      }
      if (r >= 0) printf("%d %d %.1f %.1f\n", r, c, wall, cpu);
    }
  }
  return 0;
}
