#pragma once

// Interruptions from outside a key read: Ctrl+C or Ctrl+Break, the console
// window closing; on POSIX SIGINT, SIGTERM and SIGHUP. Once watched, a file
// size limit makes a write fail instead of ending the process.
void WatchInterruptions();
// True once an interruption came: the run then ends in order at its next check.
bool Interrupted();
