/* Starts a program with no console and no standard handles at all, as a
 * service or a job runner may, and exits with the program's exit code.
 *
 * usage: no_handles.exe PROGRAM [ARGUMENT...]   (no argument holds a blank)
 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv) {
  char line[4096] = "";
  STARTUPINFOA start;
  PROCESS_INFORMATION child;
  DWORD code = 0;
  int i;
  if (argc < 2) return 100;
  for (i = 1; i < argc; ++i) {
    if (strlen(line) + strlen(argv[i]) + 2 >= sizeof line) return 100;
    if (i > 1) strcat(line, " ");
    strcat(line, argv[i]);
  }
  memset(&start, 0, sizeof start);
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = NULL;
  start.hStdOutput = NULL;
  start.hStdError = NULL;
  if (!CreateProcessA(NULL, line, NULL, NULL, TRUE, DETACHED_PROCESS, NULL, NULL,
                      &start, &child)) {
    fprintf(stderr, "no_handles: cannot start %s (error %lu)\n", argv[1],
            (unsigned long)GetLastError());
    return 100;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  GetExitCodeProcess(child.hProcess, &code);
  return (int)code;
}
