// Shows what the console layer makes of the keys typed on a terminal: before
// each key whether KeyWaiting saw one, then the code that ReadKeyChar gave.
// After q it reads one line and shows it, then ends.

#include <string>

#include "console/console.h"
#include "platform/run_end.h"

int main() {
  try {
    InitConsole();
    WriteLine("ready");
    while (true) {
      bool waiting = KeyWaiting();
      uint8_t code = ReadKeyChar();
      WriteLine(std::string("waiting ") + (waiting ? "yes" : "no") + " key " +
                std::to_string(code));
      if (code == 'q') break;
    }
    WriteLine("line [" + ReadLine() + "]");
    FlushConsole();
  } catch (const RunEnd&) {
    FlushConsole();
  }
  return 0;
}
