/*
 * Reads the link that Linux keeps to the running program's file.
 */
#include <limits.h>
#include <unistd.h>

#include "platform/program_path.h"

std::string ProgramPath() {
  char program[PATH_MAX];
  // readlink adds no terminating null, so the string below is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return "";
  return std::string(program, static_cast<size_t>(length));
}
