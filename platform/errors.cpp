/*
 * Cuts blanks, line ends and full stops off the end: "Denied. \r\n" becomes "Denied".
 */
#include "platform/errors.h"

std::string TrimSystemMessage(std::string message) {
  while (!message.empty()) {
    char last = message.back();
    if (last != ' ' && last != '\t' && last != '\r' && last != '\n' && last != '.') break;
    message.pop_back();
  }
  return message;
}
