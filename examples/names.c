/*
 * One batch of names from libsorvane: five Russian, then five English, as the Sorvane
 * window shows them for a seed. Plain C99.
 *
 *   names [SEED [PRESET]]     SEED 0..4294967295 (default 2), PRESET equal|names|hiss|lala|zero
 *
 * Build against the installed library with either
 *   cc -std=c99 names.c $(pkg-config --cflags --libs sorvane) -o names
 *   cmake -S . -B build && cmake --build build        (find_package(sorvane 1))
 */
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif
#include <errno.h>
#include <sorvane/sorvane.h>
#include <stdio.h>
#include <stdlib.h>

#define BATCH_PER_LANGUAGE 5

static int fail(const char* what, int status) {
  fprintf(stderr, "names: %s: %s\n", what, sorvane_strerror(status));
  return EXIT_FAILURE;
}

int main(int argc, char** argv) {
  uint32_t state = 2;
  sorvane_weights weights;
  sorvane_generator* ru = NULL;
  sorvane_generator* en = NULL;
  char name[SORVANE_NAME_BUFFER_SIZE];
  int status;
  int i;

#ifdef _WIN32
  /* The names are UTF-8 bytes, written as they are (a text stream would turn them into the
     C runtime's code page on a console) and in whole lines (a console given a character's
     bytes one by one shows each as a character of its own) to a console that reads UTF-8. */
  _setmode(_fileno(stdout), _O_BINARY);
  setvbuf(stdout, NULL, _IOFBF, BUFSIZ);
  SetConsoleOutputCP(CP_UTF8);
#endif
  if (argc > 3) {
    fputs("usage: names [SEED [PRESET]]\n", stderr);
    return 2;
  }
  if (argc > 1) {
    char* end;
    unsigned long seed;
    errno = 0;
    seed = strtoul(argv[1], &end, 10);
    if (argv[1][0] < '0' || argv[1][0] > '9' || *end != '\0' || errno != 0 || seed > 0xFFFFFFFFUL) {
      fprintf(stderr, "names: not a seed: %s\n", argv[1]);
      return 2;
    }
    state = (uint32_t)seed;
  }

  /* Every letter starts at the window's weight; a preset then sets both languages. */
  sorvane_weights_fill(&weights, SORVANE_WEIGHT_INITIAL);
  if (argc > 2 && (status = sorvane_weights_preset(&weights, argv[2])) != SORVANE_OK)
    return fail(argv[2], status);

  if ((status = sorvane_generator_new(&weights, SORVANE_RU, &ru)) != SORVANE_OK ||
      (status = sorvane_generator_new(&weights, SORVANE_EN, &en)) != SORVANE_OK) {
    sorvane_generator_free(ru);
    return fail("weights", status);
  }

  /* One state runs through both languages, so the ten names are the window's batch. */
  for (i = 0; i < 2 * BATCH_PER_LANGUAGE; i++) {
    status = sorvane_generate(i < BATCH_PER_LANGUAGE ? ru : en, &state, name, sizeof name, NULL);
    if (status != SORVANE_OK) break;
    puts(name);
  }
  sorvane_generator_free(ru);
  sorvane_generator_free(en);
  if (status != SORVANE_OK) return fail("names", status);
  if (fflush(stdout) != 0) return fail("output", SORVANE_ERR_IO);
  return EXIT_SUCCESS;
}
