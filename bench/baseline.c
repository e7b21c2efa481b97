/* The work that no compiler of this language can avoid, done plainly: read
 * the source, cut it into pieces of at most 79 characters of one line, echo
 * them, split them into words, skip the two kinds of comment and look every
 * other word up among the header's names, folding ASCII letters.
 *   baseline ZARN.HED prog.zsf
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { SLOTS = 1 << 12, BLOCK = 1 << 16, PIECE = 79 };
static const char *names[SLOTS];
static size_t lens[SLOTS];
static long found;

static int fold(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

static size_t slot(const char *s, size_t n) {
  uint64_t h = 14695981039346656037ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ (unsigned char)fold(s[i])) * 1099511628211ull;
  size_t i = h & (SLOTS - 1);
  for (; names[i]; i = (i + 1) & (SLOTS - 1)) {
    size_t k = 0;
    if (lens[i] != n) continue;
    while (k < n && fold(names[i][k]) == fold(s[k])) ++k;
    if (k == n) break;
  }
  return i;
}

static int sep(char c) { return c == ' ' || c == '\t' || c == '\n'; }

static void words(const char *p, const char *end) {
  while (p < end) {
    while (p < end && sep(*p)) ++p;
    const char *w = p;
    while (p < end && !sep(*p)) ++p;
    if (p == w) return;
    if (p - w == 1 && *w == '\\') return;
    if (p - w == 1 && *w == '(') {
      while (p < end && *p != ')') ++p;
    } else if (names[slot(w, p - w)]) {
      ++found;
    }
    ++p;
  }
}

int main(int argc, char **argv) {
  static char head[BLOCK], buf[2 * BLOCK];
  FILE *h = argc > 2 ? fopen(argv[1], "rb") : NULL;
  FILE *src = argc > 2 ? fopen(argv[2], "rb") : NULL;
  if (!h || !src) return 1;
  head[fread(head, 1, BLOCK - 1, h)] = 0;
  for (char *name = strtok(head, " \t\n\r"); name && strcmp(name, "END");
       name = strtok(NULL, " \t\n\r"), name = strtok(NULL, " \t\n\r")) {
    size_t i = slot(name, strlen(name));
    names[i] = name;
    lens[i] = strlen(name);
  }
  setvbuf(stdout, NULL, _IOFBF, BLOCK);
  size_t pos = 0, end = 0, n = 1;
  while (n > 0 || pos < end) {
    if (end - pos < PIECE && n > 0) {
      memmove(buf, buf + pos, end - pos);
      end -= pos, pos = 0;
      end += n = fread(buf + end, 1, BLOCK, src);
      continue;
    }
    size_t len = end - pos < PIECE ? end - pos : PIECE;
    const char *lf = memchr(buf + pos, '\n', len);
    if (lf) len = lf - (buf + pos) + 1;
    fwrite(buf + pos, 1, len, stdout);
    words(buf + pos, buf + pos + len);
    pos += len;
  }
  return found < 0;
}
