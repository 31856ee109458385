#pragma once

#include <string>

#include "platform/status.h"

// The message of the last failed operation of this layer: trailing blanks,
// line ends and full stops removed.
std::string SystemErrorText();
