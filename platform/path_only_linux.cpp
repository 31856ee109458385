/*
 * Defines the flag as O_PATH; the header's extern declaration is what gives this const external
 * linkage.
 */
#include <fcntl.h>

#include "platform/path_only.h"

const int pathOnlyFlag = O_PATH;
