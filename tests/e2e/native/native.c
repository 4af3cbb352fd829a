/* A library for the callnative tests: text functions that return memory
   the caller hands back through Delete (left out with NATIVE_NO_DELETE). */
#include <stdlib.h>
#include <string.h>

/* "echo:" followed by the argument, in memory of its own. */
const char* Echo(const char* text) {
  size_t n = strlen(text);
  char* out = malloc(n + 6);
  if (!out) return NULL;
  memcpy(out, "echo:", 5);
  memcpy(out + 5, text, n + 1);
  return out;
}

const char* Nothing(const char* text) {
  (void)text;
  return NULL;
}

#ifndef NATIVE_NO_DELETE
void Delete(const char* text) { free((void*)text); }
#endif
