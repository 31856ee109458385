// Bench only: preloaded into the program, it makes every folder listing below
// one tree wait, as a slow stick does for each directory read.
//   SLOW_LISTING_BELOW=/path/of/tree SLOW_LISTING_MICROSECONDS=1000
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void WaitIfSlow(int folder) {
  const char* below = getenv("SLOW_LISTING_BELOW");
  if (below == NULL) return;
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
  ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 0) return;
  path[length] = '\0';
  if (strncmp(path, below, strlen(below)) != 0) return;
  const char* wait = getenv("SLOW_LISTING_MICROSECONDS");
  usleep(wait != NULL ? (useconds_t)atoi(wait) : 1000);
}

DIR* fdopendir(int folder) {
  static DIR* (*real)(int) = NULL;
  if (real == NULL) real = (DIR * (*)(int)) dlsym(RTLD_NEXT, "fdopendir");
  WaitIfSlow(folder);
  return real(folder);
}
