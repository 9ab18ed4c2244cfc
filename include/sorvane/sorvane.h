/*
 * libsorvane: pronounceable random names from letter weights.
 *
 * The same names as the sorvane window and sorvane-cli for the same seed and weights.
 * Nothing in the library is global: a generator is read-only once made, and the random
 * stream's state is a number the caller owns, so any number of threads may call it at
 * once, each with its own state (and a filter of its own, which is not read-only).
 *
 * Every function returning int returns a status: SORVANE_OK or a negative SORVANE_ERR_
 * constant; sorvane_strerror gives its message, the same words the window and sorvane-cli
 * use for the same fault, and sorvane_errmsg the whole message of the call that failed last
 * on the calling thread, with the value it refused ("A shortest length of 25 lies outside
 * 0..24 letters"). SORVANE_ERR_MISUSE says the caller broke the API (a NULL pointer, a wrong
 * size, a filter changed after it has judged names); SORVANE_ERR_ARGUMENT and the narrower
 * statuses say that a value was refused, as a user's would be. A call that fails changes
 * nothing that it was handed, unless its description says otherwise: every call that writes
 * a count, a length or an object through a pointer sets it to 0 or NULL when it fails.
 *
 * Strings the library returns (sorvane_version, sorvane_strerror, sorvane_strerror_ru,
 * sorvane_letter, sorvane_preset_name, sorvane_preset_samples, sorvane_style_builtin_name
 * and the filter table's) are static and shared: never free them. sorvane_errmsg's belong to
 * the calling thread. Only sorvane_generate_lines and sorvane_generate_lines_filtered may
 * start a helper thread, which ends before they return.
 */
#ifndef SORVANE_SORVANE_H
#define SORVANE_SORVANE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#if defined(SORVANE_STATIC)
#define SORVANE_API
#elif defined(SORVANE_BUILDING_DLL)
#define SORVANE_API __declspec(dllexport)
#else
#define SORVANE_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define SORVANE_API __attribute__((visibility("default")))
#else
#define SORVANE_API
#endif

/* The version of the library's ABI: the SONAME is libsorvane.so.SORVANE_ABI_MAJOR, and the
   build takes it from here. A function's comment says "Since <version>." when it came after
   the ABI's first release; the build gives it the version node of that release. */
#define SORVANE_ABI_MAJOR 1

/* The program's version this header belongs to, as text and as one number that grows with
   each release: major * 1000000 + minor * 10000 + patch * 100 + tweak, each part below 100.
   sorvane_version and sorvane_version_number give the library's own, which may be newer. */
#define SORVANE_VERSION "1.3.0.0"
#define SORVANE_VERSION_NUMBER 1030000

enum {
  SORVANE_OK = 0,
  SORVANE_ERR_ARGUMENT = -1,      /* a value refused (SORVANE_ERR_MISUSE for the caller's slips) */
  SORVANE_ERR_BUFFER = -2,        /* the buffer is too small for what must be written */
  SORVANE_ERR_NO_NAME = -3,       /* weights from which no name can be made */
  SORVANE_ERR_NOT_WEIGHTS = -4,   /* a word of a weight file that is no number */
  SORVANE_ERR_NOT_TEXT = -5,      /* a NUL byte or broken UTF-16: not a text file */
  SORVANE_ERR_FACTOR = -6,        /* a scaling factor that is no number */
  SORVANE_ERR_NOT_FOUND = -7,     /* file not found */
  SORVANE_ERR_ACCESS = -8,        /* file access denied */
  SORVANE_ERR_IO = -9,            /* any other failure to read or write a file */
  SORVANE_ERR_MEMORY = -10,       /* out of memory */
  SORVANE_ERR_FILTERED = -11,     /* SORVANE_MAX_REFUSED_IN_ROW names in a row failed the filter */
  SORVANE_ERR_WEIGHT_RANGE = -12, /* a weight outside 0..100 */
  SORVANE_ERR_DISK_FULL = -13,    /* no room left on the disk */
  SORVANE_ERR_FILENAME = -14,     /* a file name the system refuses */
  SORVANE_ERR_WEIGHTS_SIZE = -15, /* no 59 values in the first 1 MiB: not a weight file */
  SORVANE_ERR_UNPASSABLE = -16,   /* a filter that no name of these weights can pass */
  /* Since 1.2.0.8; these were SORVANE_ERR_ARGUMENT before. */
  SORVANE_ERR_LENGTH_RANGE = -17, /* a length limit outside 1..24 letters */
  SORVANE_ERR_LENGTH_ORDER = -18, /* a shortest length larger than the longest */
  SORVANE_ERR_PRESET = -19,       /* a name that is none of the presets */
  SORVANE_ERR_LANGUAGE = -20,     /* a language that is neither SORVANE_RU nor SORVANE_EN */
  /* Since 1.3.0.0; SORVANE_ERR_ARGUMENT before. */
  SORVANE_ERR_MISUSE = -21, /* a NULL pointer, a wrong size, a filter changed after use */
  /* Since 1.3.0.0. */
  SORVANE_ERR_NO_SAMPLES = -22, /* a sample list with no name of the language to learn from */
  SORVANE_ERR_STYLE_FILE = -23, /* not a style file, a damaged one, or one of a later version */
  SORVANE_ERR_STYLE = -24       /* a name that is none of the built-in styles */
};

/* The last two values only make the type hold every int in every compiler, so that any
   number a caller passes (-1 too) is one the library may refuse. */
typedef enum sorvane_lang {
  SORVANE_RU = 0,
  SORVANE_EN = 1,
  SORVANE_LANG_RESERVED_ = 0x7FFFFFFF,
  SORVANE_LANG_RESERVED_NEGATIVE_ = -0x7FFFFFFF - 1
} sorvane_lang;

/* The 59 weights in weight-file order, each 0..100. */
typedef struct sorvane_weights {
  int32_t ru_vowels[12];     /* а е ё и о у ы э ю я ъ ь */
  int32_t ru_consonants[21]; /* б в г д ж з й к л м н п р с т ф х ц ч ш щ */
  int32_t en_vowels[6];      /* a e i o u y */
  int32_t en_consonants[20]; /* b c d f g h j k l m n p q r s t v w x z */
} sorvane_weights;

#define SORVANE_WEIGHT_COUNT 59
#define SORVANE_WEIGHT_MIN 0
#define SORVANE_WEIGHT_MAX 100
#define SORVANE_WEIGHT_INITIAL 10

/* The longest name, in letters. */
#define SORVANE_MAX_NAME_LETTERS 24
/* The most bytes sorvane_generate writes: the longest name in UTF-8 (two bytes a Cyrillic
   letter) and its NUL. */
#define SORVANE_NAME_BUFFER_SIZE (2 * SORVANE_MAX_NAME_LETTERS + 1)
/* The longest line sorvane_generate_lines writes, its line end included. */
#define SORVANE_MAX_LINE_BYTES (2 * SORVANE_MAX_NAME_LETTERS + 1)
/* A filtered call gives up after this many names of a row fail its filter. */
#define SORVANE_MAX_REFUSED_IN_ROW 1000000
/* A batch, as the window shows it and sorvane-cli prints it: this many Russian names, then
   as many English ones. */
#define SORVANE_BATCH_NAMES 5

/* The shortest name that is not empty, in letters: a longest length below it lets no name
   through. */
#define SORVANE_MIN_NAME_LETTERS 2
/* The largest exclusion list the window and the page read from one file, in bytes. */
#define SORVANE_EXCLUSION_FILE_MAX (4 << 20)
/* How many presets there are (sorvane_preset_name). */
#define SORVANE_PRESET_COUNT 5

/* "1.3.0.0": the program's version. */
SORVANE_API const char* sorvane_version(void);
/* SORVANE_VERSION_NUMBER as the library was built. Since 1.3.0.0. */
SORVANE_API int sorvane_version_number(void);

/* The program's own message for a status ("File not found", ...); never NULL. */
SORVANE_API const char* sorvane_strerror(int status);
/* The same in Russian ("Файл не найден"), for front-ends that show both. Since 1.3.0.0. */
SORVANE_API const char* sorvane_strerror_ru(int status);

/* The whole message of the call that failed last on the calling thread, in English or in
   Russian: sorvane_strerror's words with what was refused ("'K1': ...", "A shortest length
   of 25 lies outside 0..24 letters", a file's system error). Each thread has its own: a
   call that fails sets it, a call that succeeds leaves it, so read it right after the
   failure; the text stays until the thread's next failed call. "OK" before any failure;
   never NULL. Since 1.3.0.0. */
SORVANE_API const char* sorvane_errmsg(void);
/* Since 1.3.0.0. */
SORVANE_API const char* sorvane_errmsg_ru(void);

/* Every limit a front-end shows or checks, for callers that cannot read the header's macros
   (WebAssembly's). `size` is sizeof(sorvane_limits) as the caller's header has it; a size
   the library does not know is SORVANE_ERR_MISUSE. Since 1.3.0.0. */
typedef struct sorvane_limits {
  uint32_t batch_names;        /* SORVANE_BATCH_NAMES */
  uint32_t weight_count;       /* SORVANE_WEIGHT_COUNT */
  int32_t weight_min;          /* SORVANE_WEIGHT_MIN */
  int32_t weight_max;          /* SORVANE_WEIGHT_MAX */
  int32_t weight_initial;      /* SORVANE_WEIGHT_INITIAL */
  uint32_t min_name_letters;   /* SORVANE_MIN_NAME_LETTERS */
  uint32_t max_name_letters;   /* SORVANE_MAX_NAME_LETTERS */
  uint32_t max_line_bytes;     /* SORVANE_MAX_LINE_BYTES */
  uint32_t max_refused_in_row; /* SORVANE_MAX_REFUSED_IN_ROW */
  uint32_t exclusion_file_max; /* SORVANE_EXCLUSION_FILE_MAX */
  uint32_t preset_count;       /* SORVANE_PRESET_COUNT */
  uint32_t filter_count;       /* sorvane_filter_count() */
} sorvane_limits;
/* Since 1.3.0.0. */
SORVANE_API int sorvane_get_limits(sorvane_limits* limits, size_t size);

/* SORVANE_BATCH_NAMES, for callers that cannot read the header's macros. Since 1.2.0.8. */
SORVANE_API size_t sorvane_batch_names(void);

/* A seed for a caller that has none, from the system's random source, as sorvane-cli
   draws it without --seed. Since 1.2.0.8. */
SORVANE_API int sorvane_random_seed(uint32_t* seed);

/* The letter of index 0..58 in weight-file order, as UTF-8 ("а" .. "z"); NULL past them. */
SORVANE_API const char* sorvane_letter(size_t index);

/* Every weight set to `value` (not clamped: a generator refuses a value outside 0..100). */
SORVANE_API void sorvane_weights_fill(sorvane_weights* w, int32_t value);

/* The toolbar's presets, "equal", "names", "hiss", "lala" or "zero": both languages set as
   the settings window's button sets them. SORVANE_ERR_PRESET for any other name. */
SORVANE_API int sorvane_weights_preset(sorvane_weights* w, const char* name);

/* The name of preset 0..4 in toolbar order ("equal" .. "zero"); NULL past them. Since
   1.2.0.8. */
SORVANE_API const char* sorvane_preset_name(size_t index);

/* A preset's sample names for one language, the text its button puts into that sample
   list: UTF-8 lines separated by CR LF ("" for "zero"), whose "Get" gives the preset's
   weights. Static, shared by all threads, never to be freed; NULL for a NULL or unknown
   name, an unknown language, or when memory runs out at the first call. */
SORVANE_API const char* sorvane_preset_samples(const char* name, sorvane_lang lang);

/* One language's weights counted from sample names, as the settings window's "Get" button:
   `text` is read as a sample file: UTF-16 with a byte order mark, else UTF-8, else
   Windows-1251. The other language stays. */
SORVANE_API int sorvane_weights_from_samples(sorvane_weights* w, sorvane_lang lang,
                                             const char* text, size_t size);

/* One language's weights multiplied by `factor`, a number written with "." as the
   decimal point, as the factor field takes it; results are rounded and clamped to 0..100. */
SORVANE_API int sorvane_weights_scale(sorvane_weights* w, sorvane_lang lang, const char* factor);

/* The weights of the bytes of a .svs file, clamped to 0..100 as the sliders store them. */
SORVANE_API int sorvane_weights_parse(sorvane_weights* w, const char* data, size_t size);

/* Writes the .svs bytes (59 lines ending in CR LF) and a NUL into `buf` when they fit in
   `cap`; returns the number of bytes without the NUL either way, so a call with cap 0
   asks the size. SORVANE_WEIGHTS_FORMAT_MAX is always enough. */
#define SORVANE_WEIGHTS_FORMAT_MAX (SORVANE_WEIGHT_COUNT * 13 + 1)
SORVANE_API size_t sorvane_weights_format(const sorvane_weights* w, char* buf, size_t cap);

/* Reads a .svs file, clamped as sorvane_weights_parse; `w` is changed only on success.
   When load or save fails on a file (NOT_FOUND, ACCESS, DISK_FULL, FILENAME, IO), errno
   holds the system's error number (on Windows, the errno value the system's error comes
   to: EBUSY for a file another program holds open, which is SORVANE_ERR_ACCESS). */
SORVANE_API int sorvane_weights_load(sorvane_weights* w, const char* path);

/* Writes a .svs file atomically: a failed save leaves the old file as it was. */
SORVANE_API int sorvane_weights_save(const sorvane_weights* w, const char* path);

/* The errno value that the calling thread's last failed load or save left in errno, 0 before
   any. errno is the library's C runtime's: on Windows a program built with MSVC (or any other
   runtime than the DLL's) does not see it, but sees this. Since 1.3.0.0. */
SORVANE_API int sorvane_system_error(void);

/* A generator of one language's names from a copy of its weights. It refuses a weight
   outside 0..100 (SORVANE_ERR_WEIGHT_RANGE); all-zero weights make empty names. `*out` is
   NULL after a failed call. */
typedef struct sorvane_generator sorvane_generator;
SORVANE_API int sorvane_generator_new(const sorvane_weights* w, sorvane_lang lang,
                                      sorvane_generator** out);
SORVANE_API void sorvane_generator_free(sorvane_generator* g); /* NULL is fine */

/* One name in UTF-8 and a NUL; `length` (may be NULL) excludes the NUL. `*state` is the
   stream's state, as sorvane-cli --seed starts it, advanced past the name. An empty name
   when every weight of the language is 0. On any failure, such as SORVANE_ERR_NO_NAME
   (weights that can make no name) and SORVANE_ERR_BUFFER (the name and its NUL do not fit
   in `cap`; SORVANE_NAME_BUFFER_SIZE always does), `name` holds the empty string when `cap`
   is not 0, `*length` is 0, nothing is written past `cap`, and `*state` is unchanged. */
SORVANE_API int sorvane_generate(const sorvane_generator* g, uint32_t* state, char* name,
                                 size_t cap, size_t* length);

/* Up to `count` names, each a line ending in "\n" (an empty line for an empty name),
   stopping early when the next might not fit (less than the language's longest line,
   SORVANE_MAX_LINE_BYTES for Russian, left); `bytes` and `names` (either may be NULL) say
   how much was written, and `*state` lies just after the last name written. No NUL is
   added. SORVANE_ERR_BUFFER when not even one line fits; SORVANE_ERR_NO_NAME after the
   names that could be made. */
SORVANE_API int sorvane_generate_lines(const sorvane_generator* g, uint32_t* state, size_t count,
                                       char* buf, size_t cap, size_t* bytes, size_t* names);

/* The filters of sorvane-cli: which names are handed out. A name that fails is thrown away
   and the next name is made from the same stream, so the names are the unfiltered names
   less those that fail, as sorvane-cli --unique --min-length --max-length --exclude
   --starts-with --ends-with --gender --clean prints them. Setting a rule after the filter
   has judged names is SORVANE_ERR_MISUSE (SORVANE_ERR_ARGUMENT before 1.3.0.0). A filter remembers
   the names it let through (for unique), so keep one filter for one run of names; it is not safe to
   use from two threads at once.
 */
typedef struct sorvane_filter sorvane_filter;
SORVANE_API int sorvane_filter_new(sorvane_filter** out);
SORVANE_API void sorvane_filter_free(sorvane_filter* f); /* NULL is fine */
/* Never the same name twice (non-zero) or no such rule (0). */
SORVANE_API int sorvane_filter_set_unique(sorvane_filter* f, int unique);
/* Only names of min..max letters: min 0..SORVANE_MAX_NAME_LETTERS (0 sets no lower
   limit), max SORVANE_MIN_NAME_LETTERS..SORVANE_MAX_NAME_LETTERS (SORVANE_MAX_NAME_LETTERS
   sets no upper limit; 1 was allowed before 1.3.0.0, though no name is that short). A limit
   no name can meet is refused at once (SORVANE_ERR_LENGTH_RANGE), as is min > max
   (SORVANE_ERR_LENGTH_ORDER). Since 1.2.0.8. */
SORVANE_API int sorvane_filter_set_length_limits(sorvane_filter* f, size_t min_letters,
                                                 size_t max_letters);
/* The same, but max 0 sets no upper limit. */
SORVANE_API int sorvane_filter_set_length(sorvane_filter* f, size_t min_letters,
                                          size_t max_letters);
/* Never a name that contains, in any case, a line of `text` (read as an --exclude file:
   UTF-16 with a byte order mark, else UTF-8, else Windows-1251; spaces, tabs and CR around
   a line are trimmed, blank lines ignored). May be called again to add more lines. */
SORVANE_API int sorvane_filter_add_exclusions(sorvane_filter* f, const char* text, size_t size);

/* Only names that start with `text` (NUL-terminated UTF-8, letters of one alphabet, in any
   case, ё and Ё alike), as sorvane-cli --starts-with: it applies to the names of its own
   alphabet only. May be called again: a name passes with any one of its language's
   beginnings. SORVANE_ERR_ARGUMENT for an empty text, one of more than
   SORVANE_MAX_NAME_LETTERS letters (since 1.3.0.0) or one that is not letters of one
   alphabet. Since 1.2.0.8. */
SORVANE_API int sorvane_filter_add_beginning(sorvane_filter* f, const char* text);
/* Only names that end with `text`, as sorvane_filter_add_beginning (sorvane-cli --ends-with).
   Since 1.2.0.8. */
SORVANE_API int sorvane_filter_add_ending(sorvane_filter* f, const char* text);

/* A name's gender by its last letter, as sorvane-cli --gender and its manual page give it:
   Russian female а я, male any consonant; English female a e i, male any consonant and o. */
typedef enum sorvane_gender {
  SORVANE_GENDER_ANY = 0,
  SORVANE_FEMALE = 1,
  SORVANE_MALE = 2,
  SORVANE_GENDER_RESERVED_ = 0x7FFFFFFF,
  SORVANE_GENDER_RESERVED_NEGATIVE_ = -0x7FFFFFFF - 1 /* as sorvane_lang's */
} sorvane_gender;
/* Only names of `gender`, or of any (SORVANE_GENDER_ANY), beside any endings. Since 1.2.0.8. */
SORVANE_API int sorvane_filter_set_gender(sorvane_filter* f, sorvane_gender gender);
/* Never a name holding a root of the built-in list of rude words (non-zero), as
   sorvane-cli --clean, or no such rule (0). Since 1.2.0.8. */
SORVANE_API int sorvane_filter_set_clean(sorvane_filter* f, int clean);

/* The filters as a table, one row each, the same rows sorvane-cli's options, Python's
   keyword arguments, JavaScript's options and the page's address are made from, so that a
   binding can take its options from here. Since 1.3.0.0. */
typedef enum sorvane_filter_kind {
  SORVANE_FILTER_FLAG = 0,   /* on or off: "1" or "0" to sorvane_filter_set */
  SORVANE_FILTER_COUNT = 1,  /* a whole number of letters, min..max */
  SORVANE_FILTER_TEXT = 2,   /* letters, min..max of them; may be given several times */
  SORVANE_FILTER_LIST = 3,   /* lines of text (sorvane-cli reads them from a file) */
  SORVANE_FILTER_CHOICE = 4, /* one of `choices` */
  SORVANE_FILTER_KIND_RESERVED_ = 0x7FFFFFFF
} sorvane_filter_kind;
typedef struct sorvane_filter_row {
  const char* option;     /* sorvane-cli's long option without its dashes: "min-length" */
  const char* python;     /* Python's keyword argument: "min_length" */
  const char* javascript; /* JavaScript's option: "minLength" */
  const char* address;    /* the page's address parameter: "min" */
  sorvane_filter_kind kind;
  uint32_t min, max;     /* COUNT: the values allowed; TEXT: how many letters */
  uint32_t unset;        /* COUNT: the value that sets no limit */
  const char* choices;   /* CHOICE: the values, separated by "|": "female|male"; else "" */
  int repeatable;        /* non-zero where each value given adds one more */
  int judges_every_name; /* non-zero where it looks at every name, not only its length */
  const char* help;      /* one line for a user: "only names of at least N letters" */
} sorvane_filter_row;
/* The number of rows. Since 1.3.0.0. */
SORVANE_API size_t sorvane_filter_count(void);
/* Row `index` into `*info`; `size` is sizeof(sorvane_filter_row) as the caller's header
   has it. SORVANE_ERR_MISUSE for a NULL `info`, an index past the rows or a size the library
   does not know. Since 1.3.0.0. */
SORVANE_API int sorvane_filter_info(size_t index, sorvane_filter_row* info, size_t size);
/* Sets the filter of any of a row's names (option, python, javascript or address) from
   `value` as text: "0" or "1" for a flag, digits for a count, the letters for a text, the
   lines for a list, one of the choices (or "" for none) for a choice, so that a binding can
   pass its options on by the table. A value the row does not take is SORVANE_ERR_ARGUMENT,
   a length out of range SORVANE_ERR_LENGTH_RANGE, each with the row's rule in
   sorvane_errmsg. Since 1.3.0.0. */
SORVANE_API int sorvane_filter_set(sorvane_filter* f, const char* name, const char* value);
/* 1 when `f` would refuse any name, 0 when it lets every name through (or `f` is NULL).
   Since 1.3.0.0. */
SORVANE_API int sorvane_filter_any(const sorvane_filter* f);
/* Whether any name of `g` can pass `f`, told before any name is made, as
   sorvane_generate_lines_filtered tells it: SORVANE_OK, SORVANE_ERR_LENGTH_ORDER for a
   shortest length larger than the longest, SORVANE_ERR_UNPASSABLE for an affix longer than
   the longest length or weights that rule out every beginning, every ending or the gender,
   with the reason in sorvane_errmsg. A NULL `g` checks only what needs no weights.
   Since 1.3.0.0. */
SORVANE_API int sorvane_filter_check(const sorvane_filter* f, const sorvane_generator* g);

/* sorvane_generate_lines, giving only the names that pass `f`. SORVANE_ERR_FILTERED
   when SORVANE_MAX_REFUSED_IN_ROW names in a row fail, after the names that passed, with
   `*state` just after the names refused, so that a further call goes on past them.
   SORVANE_ERR_UNPASSABLE, before any name and with `*state` unchanged, when the weights of
   `g` rule out every beginning, every ending or the gender of `f` (a letter of weight 0,
   a sign at a Russian name's start, letters the generator never joins, an affix longer
   than the longest name allowed), or any other status sorvane_filter_check gives (a
   shortest length larger than the longest, set by sorvane_filter_set).
   SORVANE_ERR_NO_NAME as sorvane_generate_lines. */
SORVANE_API int sorvane_generate_lines_filtered(const sorvane_generator* g, sorvane_filter* f,
                                                uint32_t* state, size_t count, char* buf,
                                                size_t cap, size_t* bytes, size_t* names);

/* Names in the style of a sample list (since 1.3.0.0). A style holds what a list of names
   showed for either language or both: which letter follows which at a name's opening, inside
   it and in its last syllable, how many syllables its names have and how often each step of
   a syllable places a letter, and a hash of each of its names. A generator made with a style
   draws its language's names from it, in the same syllable frame and from the same stream as
   the weights' names, and draws again a name that is one of the list's; a language the style
   has nothing for keeps the weights' names. The same seed and style give the same names on
   every surface. A style is not changed by making generators from it: any number of threads
   may make generators from one style at once. */
typedef struct sorvane_style sorvane_style;
/* A style holding no language yet. Since 1.3.0.0. */
SORVANE_API int sorvane_style_new(sorvane_style** out);
/* Since 1.3.0.0. */
SORVANE_API void sorvane_style_free(sorvane_style* s); /* NULL is fine */
/* One language's style learned from sample names, read as sorvane_weights_from_samples
   reads them (UTF-8, or Windows-1251 when not valid UTF-8). A name is a run of the
   language's letters in any case, 2 to SORVANE_MAX_NAME_LETTERS long, between spaces, line
   ends, digits or punctuation; a word holding a letter of another alphabet is left out.
   Replaces what `s` held for that language. SORVANE_ERR_NO_SAMPLES when the text holds no
   name the style can learn from, SORVANE_ERR_NOT_TEXT for a NUL byte; `s` is then unchanged.
   Since 1.3.0.0. */
SORVANE_API int sorvane_style_learn(sorvane_style* s, sorvane_lang lang, const char* text,
                                    size_t size);
/* The same from a file of sample names; a file's failure as sorvane_weights_load's.
   Since 1.3.0.0. */
SORVANE_API int sorvane_style_learn_file(sorvane_style* s, sorvane_lang lang, const char* path);
/* 1 when `s` holds a style for `lang`, 0 when not, or a status. Since 1.3.0.0. */
SORVANE_API int sorvane_style_has(const sorvane_style* s, sorvane_lang lang);
/* The built-in style of a name ("given": English and Russian given names), a new object to
   free; SORVANE_ERR_STYLE for any other name. Since 1.3.0.0. */
SORVANE_API int sorvane_style_builtin(sorvane_style** out, const char* name);
/* The name of built-in style 0, 1, ...; NULL past them. Static. Since 1.3.0.0. */
SORVANE_API const char* sorvane_style_builtin_name(size_t index);
/* A style from the bytes of a style file (see sorvane-cli(1), STYLE FILES), a new object
   to free. SORVANE_ERR_STYLE_FILE for bytes that are no style file, a damaged one or one
   of a later version; `*out` is NULL after any failure. Since 1.3.0.0. */
SORVANE_API int sorvane_style_parse(sorvane_style** out, const char* data, size_t size);
/* The same from a file; a file's failure as sorvane_weights_load's. Since 1.3.0.0. */
SORVANE_API int sorvane_style_load(sorvane_style** out, const char* path);
/* Writes the style file's bytes and a NUL into `buf` when they fit in `cap`; returns the
   number of bytes without the NUL either way, so a call with cap 0 asks the size (0 for a
   NULL style or when memory runs out). Since 1.3.0.0. */
SORVANE_API size_t sorvane_style_format(const sorvane_style* s, char* buf, size_t cap);
/* Writes a style file atomically, as sorvane_weights_save writes a .svs file. Since 1.3.0.0. */
SORVANE_API int sorvane_style_save(const sorvane_style* s, const char* path);
/* A generator as sorvane_generator_new makes it, whose names follow `s` where `s` (which
   may be NULL) holds a style for `lang`; the generator keeps what it needs, so `s` may be
   freed at once. Every generating call takes it: sorvane_generate, sorvane_generate_lines
   and sorvane_generate_lines_filtered, whose filters apply as to any names (a filter a
   style's names cannot pass ends with SORVANE_ERR_FILTERED rather than
   SORVANE_ERR_UNPASSABLE). Since 1.3.0.0. */
SORVANE_API int sorvane_generator_new_styled(const sorvane_weights* w, const sorvane_style* s,
                                             sorvane_lang lang, sorvane_generator** out);

#ifdef __cplusplus
}
#endif

#endif /* SORVANE_SORVANE_H */
