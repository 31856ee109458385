#pragma once

// A text about the program that the command line asks for in place of a run.
enum class InfoRequest {
  none,     // the run starts
  help,     // the usage, the drives of this machine, the environment, the exit status
  version,  // the name and version
};

// On POSIX an argument --help or --version, the first of them; a folder of
// such a name is given as ./--help. Always none on Windows, where every
// argument is an item dragged onto the icon.
InfoRequest InfoRequestOf(int argc, char** argv);

// Writes the text asked for to standard output; false when it could not be
// written.
bool WriteInfo(InfoRequest request);
