#include "platform/drive_letters.h"

// An argument stays a host path only when no letter was free for it; one
// holding a backslash, which no drive text can name, is not such a case.
bool LacksDriveLetter(const std::string& argument) {
  return !argument.empty() && argument[0] == '/' && argument.find('\\') == std::string::npos;
}
