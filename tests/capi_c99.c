/* The header as a C99 program sees it: compiled with every warning as an error, it prints the
   first batch of a seed, which the test compares with the command line's. */
#include <stdio.h>
#include <stdlib.h>

#include "sorvane/sorvane.h"

static int Check(int status, const char* what) {
  if (status != SORVANE_OK) fprintf(stderr, "%s: %s\n", what, sorvane_strerror(status));
  return status == SORVANE_OK;
}

int main(int argc, char** argv) {
  sorvane_weights weights;
  sorvane_generator* generators[2] = {NULL, NULL};
  uint32_t state = argc > 1 ? (uint32_t)strtoul(argv[1], NULL, 10) : 2u;
  char name[SORVANE_NAME_BUFFER_SIZE];
  int ok = 1;
  int lang, i;

  sorvane_weights_fill(&weights, SORVANE_WEIGHT_INITIAL);
  ok = ok && Check(sorvane_generator_new(&weights, SORVANE_RU, &generators[0]), "ru");
  ok = ok && Check(sorvane_generator_new(&weights, SORVANE_EN, &generators[1]), "en");
  for (lang = 0; ok && lang < 2; ++lang) {
    for (i = 0; ok && i < 5; ++i) {
      size_t length = 0;
      ok = Check(sorvane_generate(generators[lang], &state, name, sizeof name, &length), "name");
      if (ok) printf("%s\n", name);
    }
  }
  sorvane_generator_free(generators[0]);
  sorvane_generator_free(generators[1]);
  return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
