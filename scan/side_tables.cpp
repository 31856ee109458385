/*
 * Defines the two global side tables, which start out empty.
 */
#include "scan/side_tables.h"

#include <vector>

std::vector<FileEntry> internalFiles;
std::vector<FileEntry> extraFiles;
