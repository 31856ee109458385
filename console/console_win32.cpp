#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/key_reading.h"
#include "console/screen.h"
#include "platform/run_end.h"
#include "platform/text_lines.h"

namespace {

HANDLE inputHandle = INVALID_HANDLE_VALUE;
HANDLE outputHandle = INVALID_HANDLE_VALUE;
bool inputIsConsole = false;
bool outputIsConsole = false;
// Set when the console's screen buffer could not be read; the first write ends the run.
DWORD pendingIoError = 0;
ConsoleWindow consoleWindow;
uint8_t textAttribute = 0;

// Bytes of standard input read ahead; a console in line mode gives one line per read.
std::string pending;

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Appends the next bytes of standard input to pending; the run ends with the input.
void ReadInput() {
  char buffer[4096];
  DWORD length = 0;
  if (!ReadFile(inputHandle, buffer, sizeof buffer, &length, nullptr) || length == 0) EndRun();
  pending.append(buffer, length);
}

uint8_t NextInputByte() {
  if (pending.empty()) ReadInput();
  auto byte = static_cast<uint8_t>(pending[0]);
  pending.erase(0, 1);
  return byte;
}

KeyEvent KeyEventOf(const INPUT_RECORD& record) {
  KeyEvent event;
  event.isKeyEvent = (record.EventType & KEY_EVENT) != 0;
  if (!event.isKeyEvent) return event;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  event.keyDown = key.bKeyDown != 0;
  event.virtualKey = key.wVirtualKeyCode;
  event.character = static_cast<uint8_t>(key.uChar.AsciiChar);
  event.controlState = key.dwControlKeyState;
  // Wine's terminal console gives a lone Esc with character 0; Windows gives 27.
  if (event.virtualKey == VK_ESCAPE && event.character == 0 &&
      (event.controlState & (leftAltPressed | rightAltPressed)) == 0) {
    event.character = 27;
  }
  return event;
}

uint8_t ReadConsoleKey() {
  DWORD savedMode = 0;
  GetConsoleMode(inputHandle, &savedMode);
  // No line input, no echo, and Ctrl+C arrives as character 3.
  SetConsoleMode(inputHandle, 0);
  while (true) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputA(inputHandle, &record, 1, &read) || read == 0) {
      SetConsoleMode(inputHandle, savedMode);
      EndRun();
    }
    uint8_t result = 0;
    if (TakeKeyEvent(KeyEventOf(record), result)) {
      SetConsoleMode(inputHandle, savedMode);
      return result;
    }
  }
}

// Text written so far must reach the console before its colours or cursor change.
void HandOnAttribute() {
  if (!outputIsConsole) return;
  FlushConsole();
  SetConsoleTextAttribute(outputHandle, textAttribute);
}

}  // namespace

void InitConsole() {
  if (_setmode(_fileno(stdin), _O_BINARY) == -1 || _setmode(_fileno(stdout), _O_BINARY) == -1 ||
      _setmode(_fileno(stderr), _O_BINARY) == -1) {
    std::fputs("Input/output error at start\r\n", stderr);
    EndRun();
  }
  inputHandle = GetStdHandle(STD_INPUT_HANDLE);
  outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
  inputIsConsole = IsConsole(inputHandle);
  outputIsConsole = IsConsole(outputHandle);
  if (!outputIsConsole) return;
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  if (!GetConsoleScreenBufferInfo(outputHandle, &buffer)) {
    pendingIoError = GetLastError();
    return;
  }
  consoleWindow = ConsoleWindow{0, 0, static_cast<int16_t>(buffer.dwSize.X - 1),
                                static_cast<int16_t>(buffer.dwSize.Y - 1)};
  textAttribute = static_cast<uint8_t>(buffer.wAttributes);
}

uint8_t ReadKeyChar() {
  uint8_t code = 0;
  if (TakeHeldCode(code)) return code;
  FlushConsole();
  return inputIsConsole ? ReadConsoleKey() : NextInputByte();
}

bool KeyWaiting() {
  if (!inputIsConsole) return false;
  // A look at the handle makes Wine's terminal console take in what was typed;
  // on Windows it only tells, without waiting, whether input is there.
  WaitForSingleObject(inputHandle, 0);
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(inputHandle, &count) || count == 0) return false;
  std::vector<INPUT_RECORD> events(count);
  DWORD copied = 0;
  if (!PeekConsoleInputA(inputHandle, events.data(), count, &copied)) return false;
  for (DWORD i = 0; i < copied; ++i) {
    if (CountsAsWaitingKey(KeyEventOf(events[i]))) return true;
  }
  return false;
}

void SetTextColour(uint8_t colour) {
  textAttribute = WithTextColour(textAttribute, colour);
  HandOnAttribute();
}

void SetBackColour(uint8_t colour) {
  textAttribute = WithBackColour(textAttribute, colour);
  HandOnAttribute();
}

void MoveCursor(int16_t column, int16_t row) {
  int16_t x = 0, y = 0;
  if (CursorCell(consoleWindow, column, row, x, y)) PlaceCursor(x, y);
}

void WriteText(std::string_view text) {
  if (pendingIoError != 0) EndRun();
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) EndRun();
}

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteText("\r\n");
}

void FlushConsole() {
  if (std::fflush(stdout) != 0) EndRun();
}

// By the text-line rule. The input ending before the line is whole ends the run.
std::string ReadLine() {
  FlushConsole();
  while (true) {
    TextLine line = FirstTextLine(pending);
    if (line.ended) {
      pending.erase(0, line.length);
      return line.text;
    }
    if (line.textEnded) EndRun();
    ReadInput();
  }
}

int LargestWindowRows() {
  if (!outputIsConsole) return 0;
  return GetLargestConsoleWindowSize(outputHandle).Y;
}

void SetWindowRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!outputIsConsole) return;
  SMALL_RECT window{left, top, right, bottom};
  SetConsoleWindowInfo(outputHandle, TRUE, &window);
}

void SetTextAttribute(uint8_t attribute) {
  textAttribute = attribute;
  HandOnAttribute();
}

void SetOutputCodePage(unsigned codePage) {
  if (outputIsConsole) SetConsoleOutputCP(codePage);
}

void SetTitle(std::string_view title) {
  if (outputIsConsole) SetConsoleTitleA(std::string(title).c_str());
}

// A Windows console keeps a scrollable buffer.
int TerminalRows() {
  return 0;
}

void PaintScreen() {
  if (!outputIsConsole) return;
  constexpr int paintWrites = 1200;
  for (int i = 0; i < paintWrites; ++i) {
    WriteText("                    ");
    FlushConsole();
  }
}

void PlaceCursor(int16_t x, int16_t y) {
  if (!outputIsConsole) return;
  FlushConsole();
  SetConsoleCursorPosition(outputHandle, COORD{x, y});
}

void ShowCopyProgress(uint64_t, uint64_t) {}

void EndCopyProgress() {}

void RestoreConsole() {}
