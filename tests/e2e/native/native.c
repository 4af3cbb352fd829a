/* A library for the callnative tests: text functions that return memory
   the caller hands back through Delete. Built with NATIVE_NO_DELETE it
   exports no Delete and returns a static buffer instead, which nobody
   needs to free. */
#include <stdlib.h>
#include <string.h>

/* "echo:" followed by the argument. */
const char* Echo(const char* text) {
  size_t n = strlen(text);
#ifdef NATIVE_NO_DELETE
  static char out[256];
  if (n + 6 > sizeof out) return NULL;
#else
  char* out = malloc(n + 6);
  if (!out) return NULL;
#endif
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
