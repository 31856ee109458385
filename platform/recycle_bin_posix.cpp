/*
 * Answers true for any folder and leaves root as the caller passed it.
 */
#include "platform/recycle_bin.h"

bool HasRecycleBin(const std::string&, std::string&) {
  return true;
}
