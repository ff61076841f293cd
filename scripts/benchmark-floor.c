/* The floor for the benchmark: the least a tally of caller logs must do
 * under the program's own rules, and nothing more. It reads each log in
 * 1 MiB blocks and finds each line's end sixteen bytes at a time (SSE2
 * where the machine has it); a line ends at CR LF, a lone CR or an LF, and
 * the end mark 26 ends the log. It tests each line as words: a separator
 * (ten asterisks), then the log's last line, then the date test (today's
 * stamp in columns 1 to 8, or with DatedLines NO the first " (" starting
 * in column 9, read from columns 1 to 10). It follows the record rules (a
 * record is a logon line of today and the next line of today after a
 * separator; a separator cuts a record short; before the run's first
 * separator lines of today are dropped in pairs; the log's last line ends
 * the record uncounted) and counts the records. It keeps no names, places
 * or minutes. As the program does, it reads no log when the first holds
 * nothing.
 *
 *   benchmark-floor YES|NO MM-DD-YY LOG...
 *
 * Prints the number of records. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum { kBlockBytes = 1 << 20, kSlack = 64 };

/* The block, and room past it for word loads at a line's start. */
static unsigned char block[kBlockBytes + kSlack];

enum Kind { kSeparator, kOfToday, kOther };

static int dated;       /* DatedLines YES: the stamp test, else the mark */
static uint64_t stamp;  /* today's stamp as a word */
static long records;
static int seekingLeaving; /* a logon line of today is kept */
static int separatorSeen;

static uint64_t Word64(const unsigned char* at) {
  uint64_t word;
  memcpy(&word, at, 8);
  return word;
}
static uint16_t Word16(const unsigned char* at) {
  uint16_t word;
  memcpy(&word, at, 2);
  return word;
}

/* The kind of the line of `length` bytes at `text` (ten bytes may be
 * loaded from it whatever its length). */
static inline enum Kind KindOf(const unsigned char* text, size_t length) {
  if (Word64(text) == 0x2A2A2A2A2A2A2A2Aull && Word16(text + 8) == 0x2A2A &&
      length >= 10)
    return kSeparator;
  if (dated) return Word64(text) == stamp && length >= 8 ? kOfToday : kOther;
  /* " (" in columns 9 and 10, and none starting in columns 1 to 7. */
  if (length < 10 || text[8] != ' ' || text[9] != '(') return kOther;
  for (int i = 0; i < 7; ++i)
    if (text[i] == ' ' && text[i + 1] == '(') return kOther;
  return kOfToday;
}

/* A line that is not the log's last, by its kind. */
static inline void Take(enum Kind kind) {
  if (kind == kSeparator) {
    separatorSeen = 1;
    seekingLeaving = 0;
  } else if (kind == kOfToday) {
    if (seekingLeaving) records += separatorSeen;
    seekingLeaving = !seekingLeaving;
  }
}

/* The log's last line, whatever it holds, ends the record uncounted. */
static void TakeLast(void) {
  separatorSeen = 1;
  seekingLeaving = 0;
}

/* The index of the first CR, LF or 26 from `bytes` on: the data is
 * followed by a 26. */
static inline size_t LineTextLength(const unsigned char* bytes) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(13), lf = _mm_set1_epi8(10),
                mark = _mm_set1_epi8(26);
  for (;; i += 16) {
    const __m128i word = _mm_loadu_si128((const __m128i*)(bytes + i));
    const unsigned ends = (unsigned)_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(word, cr),
                                  _mm_cmpeq_epi8(word, lf)),
                     _mm_cmpeq_epi8(word, mark)));
    if (ends != 0) return i + (size_t)__builtin_ctz(ends);
  }
#else
  while (bytes[i] != 13 && bytes[i] != 10 && bytes[i] != 26) ++i;
  return i;
#endif
}

/* Reads one log; returns 1 when it held no character (or began with 26). */
static int ReadLog(int fd) {
  size_t kept = 0;  /* bytes of an unfinished line at the block's start */
  int pending = kOther; /* the kind of the line read last, not yet taken */
  int any = 0;          /* a line was read */
  int ended = 0;
  while (!ended) {
    const ssize_t got = read(fd, block + kept, kBlockBytes - kept);
    const int atEnd = got <= 0;
    const size_t size = kept + (got > 0 ? (size_t)got : 0);
    /* A 26 after the data: the scan stops there. */
    memset(block + size, 26, kSlack);
    const unsigned char* line = block;
    const unsigned char* const end = block + size;
    for (;;) {
      const size_t length = LineTextLength(line);
      const unsigned char* at = line + length;
      /* Until the data's end: the line end and the byte after its first. */
      if (end - at < 2 && !atEnd) break;
      if (*at == 26) {
        /* The end mark, or the data's end, ends the log, after the text
         * of a line when there is any. */
        if (at != line) {
          Take((enum Kind)pending);
          pending = KindOf(line, length);
          any = 1;
        }
        ended = 1;
        break;
      }
      Take((enum Kind)pending);
      pending = KindOf(line, length);
      any = 1;
      line = at + ((at[0] == 13 && at[1] == 10) ? 2 : 1);
    }
    if (ended) break;
    kept = (size_t)(end - line);
    if (kept == kBlockBytes) {
      /* A line longer than a block: its first 16 bytes tell its kind; they
       * are kept with its last byte (a CR that an LF may follow). */
      block[16] = block[kBlockBytes - 1];
      kept = 17;
      continue;
    }
    memmove(block, line, kept);
  }
  if (any) TakeLast();
  return !any;
}

int main(int argc, char** argv) {
  if (argc < 4 || strlen(argv[2]) != 8 ||
      (strcmp(argv[1], "YES") != 0 && strcmp(argv[1], "NO") != 0)) {
    fprintf(stderr, "usage: benchmark-floor YES|NO MM-DD-YY LOG...\n");
    return 2;
  }
  dated = strcmp(argv[1], "YES") == 0;
  stamp = Word64((const unsigned char*)argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int fd = open(argv[i], O_RDONLY);
    if (fd < 0) {
      perror(argv[i]);
      return 1;
    }
    const int empty = ReadLog(fd);
    close(fd);
    if (i == 3 && empty) break; /* the first log holds nothing: none read */
  }
  printf("%ld records\n", records);
  return 0;
}
