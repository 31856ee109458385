/*
 * Answers false for any argument, without looking at it.
 */
#include "platform/drive_letters.h"

bool LacksDriveLetter(const std::string&) {
  return false;
}
