// The console on a POSIX terminal: termios for the keys, ANSI sequences for
// colours, cursor and title. Standard input and output may each be a pipe or
// a file instead; then keys are plain bytes and no sequence is written. A
// terminal whose TERM is dumb gets the lines as a pipe does; NO_COLOR (not
// empty) leaves the colours out.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/copy_progress.h"
#include "console/key_decoder.h"
#include "console/key_reading.h"
#include "console/screen.h"
#include "console/shown_text.h"
#include "console/terminal_size.h"
#include "console/typed_line.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"
#include "platform/text_lines.h"

namespace {

// How long the rest of a key sequence may take after its ESC.
constexpr int sequenceWaitMs = 50;
// The attribute of a terminal before any colour request: light grey on black.
constexpr uint8_t terminalAttribute = 7;
constexpr int16_t fallbackColumns = 80, fallbackRows = 24;
constexpr size_t outputChunk = 65536;

bool inputIsTerminal = false;
bool outputIsTerminal = false;
bool sequencesAllowed = false;  // a terminal that takes control sequences
bool coloursAllowed = false;
ConsoleWindow consoleWindow;
uint8_t textAttribute = 0;
std::string output;   // written but not yet flushed
std::string pending;  // bytes read from standard input but not yet taken
termios startMode{};  // the terminal's mode before the run, given back at its end
termios keyMode{};    // the mode between line reads
bool terminalQuietened = false;
bool coloursSent = false;  // colours to give back at the end
bool titlePushed = false;

// The line last ended, for the progress of the copy it names.
std::string lineShown;      // the line being written, as shown
std::string lastLineShown;  // the line last ended
std::chrono::steady_clock::time_point lastLineTime;
std::string progressShown;   // the progress text on the screen
bool progressBelow = false;  // at the start of the row below the line, else at its end
int progressColumn = 0;

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      output.clear();
      EndRun();
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// A control sequence for the terminal; nothing when the output is no
// terminal or a dumb one.
void Control(const std::string& sequence) {
  if (!sequencesAllowed) return;
  FlushConsole();
  WriteAll(STDOUT_FILENO, sequence);
}

void ColourControl(const std::string& sequence) {
  if (!coloursAllowed) return;
  coloursSent = true;
  Control(sequence);
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

enum class ReadOutcome { bytes, timedOut, ended };

// A read that an interruption broke ends the run; any other signal reads on.
void EndIfInterrupted() {
  if (Interrupted()) EndRun();
}

// Appends what standard input has, waiting up to timeoutMs (-1: for ever).
ReadOutcome ReadInput(int timeoutMs) {
  while (true) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&fd, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) {
      EndIfInterrupted();
      continue;
    }
    if (ready == 0) return ReadOutcome::timedOut;
    char buffer[4096];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) EndIfInterrupted();
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return ReadOutcome::ended;
    pending.append(buffer, static_cast<size_t>(n));
    return ReadOutcome::bytes;
  }
}

termios TerminalMode() {
  termios mode{};
  tcgetattr(STDIN_FILENO, &mode);
  return mode;
}

// TCSANOW, so that keys typed ahead stay in the input.
void SetTerminalMode(const termios& mode) {
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

// The mode of the whole run but its line reads: keys one by one as typed,
// never echoed, whether the program reads them now or later (a key pressed
// during a copy); no flow control, CR not turned into LF. Ctrl+C interrupts
// as the terminal was set to before the run.
termios KeyMode(termios mode) {
  mode.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

uint8_t ReadTerminalKey() {
  uint8_t result = 0;
  while (!TakePendingKey(pending, false, result)) {
    // Pending holds the start of a sequence: its rest comes at once or never.
    ReadOutcome outcome = ReadInput(pending.empty() ? -1 : sequenceWaitMs);
    if (outcome == ReadOutcome::ended) EndRun();
    if (outcome == ReadOutcome::timedOut && TakePendingKey(pending, true, result)) break;
  }
  return result;
}

uint8_t ReadPipedByte() {
  while (pending.empty()) {
    if (ReadInput(-1) == ReadOutcome::ended) EndRun();
  }
  auto byte = static_cast<uint8_t>(pending[0]);
  pending.erase(0, 1);
  return byte;
}

// Moves everything the terminal holds into pending without waiting.
void TakeTypedAhead() {
  while (ReadInput(0) == ReadOutcome::bytes) {
  }
}

// The rest of the line in the terminal's line mode, with echo.
std::string ReadTerminalLine() {
  std::string line;
  TakeTypedAhead();
  std::string echo;
  bool ended = TakeTypedLineStart(pending, line, echo);
  if (outputIsTerminal) WriteAll(STDOUT_FILENO, echo);
  if (ended) return line;
  // The terminal's own line mode, with echo, for this line alone.
  termios lineMode = startMode;
  lineMode.c_lflag |= ICANON | ECHO;
  lineMode.c_iflag |= ICRNL;
  SetTerminalMode(lineMode);
  while (true) {
    if (ReadInput(-1) == ReadOutcome::ended) {
      SetTerminalMode(keyMode);
      EndRun();
    }
    size_t end = pending.find('\n');
    if (end == std::string::npos) continue;
    line += pending.substr(0, end);
    pending.erase(0, end + 1);
    break;
  }
  SetTerminalMode(keyMode);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// A line of a pipe or file by the text-line rule. The input ending before
// the line is whole ends the run, as it does at any wait.
std::string ReadPipedLine() {
  while (true) {
    TextLine line = FirstTextLine(pending);
    if (line.ended) {
      pending.erase(0, line.length);
      return line.text;
    }
    if (line.textEnded || ReadInput(-1) == ReadOutcome::ended) EndRun();
  }
}

[[noreturn]] void StreamError(const char* stream) {
  std::string report = std::string("Input/output error: standard ") + stream + " cannot be used (" +
                       std::strerror(errno) + ")\n";
  // A failure here has nowhere left to be reported.
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, report.data(), report.size());
  EndRun();
}

bool Opened(int fd, bool forWriting) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  int access = flags & O_ACCMODE;
  if (access == O_RDWR) return true;
  if (access == (forWriting ? O_WRONLY : O_RDONLY)) return true;
  errno = EBADF;
  return false;
}

// One mode from the start to the end of the run, left only for a line read,
// so that no key is ever echoed or held back by a line mode, as a console
// does not show keys pressed during a copy. The start mode comes back at
// every end of the process (RestoreConsole).
void QuietenTerminal() {
  startMode = TerminalMode();
  terminalQuietened = true;
  atexit(RestoreConsole);
  keyMode = KeyMode(startMode);
  SetTerminalMode(keyMode);
}

}  // namespace

void InitConsole() {
  if (!Opened(STDIN_FILENO, false)) StreamError("input");
  if (!Opened(STDOUT_FILENO, true)) StreamError("output");
  if (!Opened(STDERR_FILENO, true)) StreamError("error");
  // A closed reader of the output ends the run through the failed write.
  signal(SIGPIPE, SIG_IGN);
  inputIsTerminal = isatty(STDIN_FILENO) != 0;
  outputIsTerminal = isatty(STDOUT_FILENO) != 0;
  const char* term = std::getenv("TERM");
  sequencesAllowed = outputIsTerminal && (term == nullptr || std::strcmp(term, "dumb") != 0);
  coloursAllowed = sequencesAllowed && !Set("NO_COLOR");
  if (inputIsTerminal) QuietenTerminal();
  textAttribute = terminalAttribute;
  if (outputIsTerminal) {
    int columns = 0;
    int rows = 0;
    if (!TerminalSize(STDOUT_FILENO, columns, rows) || columns <= 0 || rows <= 0) {
      columns = fallbackColumns;
      rows = fallbackRows;
    }
    consoleWindow = {0, 0, static_cast<int16_t>(columns - 1), static_cast<int16_t>(rows - 1)};
  }
}

uint8_t ReadKeyChar() {
  uint8_t code = 0;
  if (TakeHeldCode(code)) return code;
  FlushConsole();
  return inputIsTerminal ? ReadTerminalKey() : ReadPipedByte();
}

bool KeyWaiting() {
  // Scripted input is never typed during an action.
  if (!inputIsTerminal) return false;
  TakeTypedAhead();
  return PendingKeyWaiting(pending);
}

void SetTextColour(uint8_t colour) {
  textAttribute = WithTextColour(textAttribute, colour);
  ColourControl(ColourSequence(textAttribute));
}

void SetBackColour(uint8_t colour) {
  textAttribute = WithBackColour(textAttribute, colour);
  ColourControl(ColourSequence(textAttribute));
}

void MoveCursor(int16_t column, int16_t row) {
  int16_t x = 0, y = 0;
  if (CursorCell(consoleWindow, column, row, x, y)) PlaceCursor(x, y);
}

void WriteText(std::string_view text) {
  std::string shown = ShownText(text);
  lineShown += shown;
  output += shown;
  if (output.size() >= outputChunk) FlushConsole();
}

// Each line is out before the work it announces, on a pipe too.
void WriteLine(std::string_view text) {
  WriteText(text);
  output += '\n';
  lastLineShown.swap(lineShown);
  lineShown.clear();
  lastLineTime = std::chrono::steady_clock::now();
  progressShown.clear();
  FlushConsole();
}

void FlushConsole() {
  std::string text;
  text.swap(output);
  WriteAll(STDOUT_FILENO, text);
}

std::string ReadLine() {
  FlushConsole();
  return inputIsTerminal ? ReadTerminalLine() : ReadPipedLine();
}

// A terminal's window is its own size: the program can neither learn a
// larger one nor set it, nor choose its code page.
int LargestWindowRows() {
  return 0;
}

void SetWindowRect(int16_t, int16_t, int16_t, int16_t) {}

// A dumb terminal is written as a pipe is.
int TerminalRows() {
  return sequencesAllowed ? consoleWindow.bottom - consoleWindow.top + 1 : 0;
}

void SetOutputCodePage(unsigned) {}

void SetTextAttribute(uint8_t attribute) {
  textAttribute = attribute;
  ColourControl(ColourSequence(textAttribute));
}

void SetTitle(std::string_view title) {
  if (!sequencesAllowed) return;
  // The terminal's own title is kept on its title stack until the run ends.
  if (!titlePushed) Control("\x1b[22;0t");
  titlePushed = true;
  Control("\x1b]0;" + ShownText(title) + "\x07");
}

void PaintScreen() {
  ColourControl(ColourSequence(textAttribute));
  Control("\x1b[2J\x1b[H");
}

// A terminal's rows are no buffer that the program could come back to.
int16_t CursorRow() {
  return 0;
}

void PlaceCursor(int16_t x, int16_t y) {
  if (x < 0 || y < 0) return;
  Control("\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H");
}

namespace {

int TerminalColumns() {
  int columns = 0;
  int rows = 0;
  if (TerminalSize(STDOUT_FILENO, columns, rows) && columns > 0) return columns;
  return consoleWindow.right + 1;
}

// Text at the end of the line above the cursor, the rest of the row erased:
// cursor saved (ESC 7), one row up, to the column, and restored (ESC 8).
void WriteAtLineEnd(const std::string& text) {
  Control("\0337\033[A\033[" + std::to_string(progressColumn + 1) + "G" + text + "\033[K\0338");
}

// Text at the start of the row below the line, where the cursor waits for
// the next line: with a carriage return alone, which any terminal takes.
void WriteBelowLine(const std::string& text) {
  FlushConsole();
  WriteAll(STDOUT_FILENO, text + "\r");
}

}  // namespace

void ShowCopyProgress(uint64_t copied, uint64_t total) {
  if (!outputIsTerminal) return;
  auto elapsed = std::chrono::steady_clock::now() - lastLineTime;
  int64_t elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  std::string text = ProgressText(copied, total, elapsedMs);
  if (text.empty() || text == progressShown) return;
  if (progressShown.empty()) {
    int columns = TerminalColumns();
    if (columns <= static_cast<int>(text.size())) return;
    // Where the line leaves no room on its last row, the row below takes it.
    progressBelow = !sequencesAllowed ||
                    !ProgressColumn(ShownRowEnd(lastLineShown, static_cast<size_t>(columns)),
                                    text.size(), columns, progressColumn);
  }
  if (progressBelow) {
    WriteBelowLine(text);
  } else {
    WriteAtLineEnd(text);
  }
  progressShown = text;
}

void EndCopyProgress() {
  if (progressShown.empty()) return;
  if (progressBelow) {
    WriteBelowLine(std::string(progressShown.size(), ' '));
  } else {
    WriteAtLineEnd("");
  }
  progressShown.clear();
}

void RestoreConsole() {
  // Only plain writes here: this runs as the program ends, also from exit.
  std::string sequence;
  if (coloursSent) sequence += "\x1b[0m";
  if (titlePushed) sequence += "\x1b[23;0t";
  coloursSent = titlePushed = false;
  if (!sequence.empty()) {
    // Nothing is left to report a failure to.
    [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, sequence.data(), sequence.size());
  }
  if (terminalQuietened) tcsetattr(STDIN_FILENO, TCSANOW, &startMode);
  terminalQuietened = false;
}

void DropTypedKeys() {
  if (!inputIsTerminal) return;
  TakeTypedAhead();
  pending.clear();
}
