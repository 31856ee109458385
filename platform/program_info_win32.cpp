/*
 * Recognises no request and writes no text, so WriteInfo's answer is false for any request.
 */
#include "platform/program_info.h"

InfoRequest InfoRequestOf(int, char**) {
  return InfoRequest::none;
}

bool WriteInfo(InfoRequest) {
  return false;
}
