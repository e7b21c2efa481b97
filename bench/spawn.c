/* Runs one command with standard input and output on /dev/null and prints
 * its wall time in seconds, its peak resident memory in kilobytes and its
 * wait status. A process that this small starts the command, so the peak
 * it reports is the command's own (Linux counts the parent's memory at
 * exec time into the child's peak).
 *   spawn command [argument...]
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  struct rusage usage;
  int status;
  pid_t pid;
  double start = now();
  if (posix_spawn(&pid, argv[1], &io, NULL, argv + 1, environ) != 0) return 2;
  if (wait4(pid, &status, 0, &usage) != pid) return 2;
  double seconds = now() - start;
  printf("%.9f %ld %d\n", seconds, usage.ru_maxrss, status);
  return 0;
}
