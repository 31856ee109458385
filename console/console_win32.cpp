// The console on Windows: the wide console functions for text, keys and the
// title, so that every name shows right whatever the code page. Standard
// input and output may each be a pipe or a file instead; then keys are plain
// bytes and the output is the program's UTF-8 text.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/copy_progress.h"
#include "console/key_codes.h"
#include "console/key_reading.h"
#include "console/screen.h"
#include "console/shown_text.h"
#include "platform/interrupt_win32.h"
#include "platform/run_end.h"
#include "platform/text_lines.h"
#include "platform/wide_win32.h"

namespace {

constexpr size_t outputChunk = 65536;
// Characters per console write; older consoles refuse much longer ones.
constexpr size_t consoleWriteChunk = 16384;

HANDLE inputHandle = INVALID_HANDLE_VALUE;
HANDLE outputHandle = INVALID_HANDLE_VALUE;
bool inputIsConsole = false;
bool outputIsConsole = false;
// Set when the console's screen buffer could not be read; the first write ends the run.
DWORD pendingIoError = 0;
ConsoleWindow consoleWindow;
// A buffer that is its window (Windows Terminal, a terminal under Wine) keeps
// no rows to scroll back to: the terminal decides its size.
bool bufferIsWindow = false;
uint8_t textAttribute = 0;
std::string output;  // written but not yet flushed, UTF-8

// What the console had at the start, given back at the end (RestoreConsole).
struct StartState {
  bool taken = false;
  WORD attribute = 0;
  UINT outputCodePage = 0;
  DWORD inputMode = 0;
  std::wstring title;
};
StartState start;

// The line last ended, for the progress at its end.
size_t lineWidth = 0;
size_t lastLineWidth = 0;
std::chrono::steady_clock::time_point lastLineTime;
std::string progressShown;
COORD progressCell{0, 0};

// Bytes of standard input read ahead: of a pipe or file, or the UTF-8 of
// lines typed at the console.
std::string pending;
// The first half of a UTF-16 pair that a full console read ended on, which
// waits for its second half.
std::wstring halfPair;

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

void WriteToConsole(std::string_view text) {
  std::wstring wide = Wide(text);
  for (size_t at = 0; at < wide.size();) {
    DWORD count = static_cast<DWORD>(std::min(consoleWriteChunk, wide.size() - at));
    // A pair is written whole, never split between two writes.
    if (at + count < wide.size() && IS_HIGH_SURROGATE(wide[at + count - 1])) --count;
    DWORD written = 0;
    if (!WriteConsoleW(outputHandle, wide.data() + at, count, &written, nullptr) || written == 0) {
      EndRun();
    }
    at += written;
  }
}

void WriteToFile(std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(outputHandle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0) {
      EndRun();
    }
    text.remove_prefix(written);
  }
}

// Writes what is buffered; on a console a character cut at the end waits
// for its rest.
void Flush(bool whole) {
  if (output.empty()) return;
  size_t length = outputIsConsole && !whole ? WholeCharactersLength(output) : output.size();
  std::string text = output.substr(0, length);
  output.erase(0, length);
  if (outputIsConsole) {
    WriteToConsole(text);
  } else {
    WriteToFile(text);
  }
}

// Appends the next bytes of a piped standard input to pending; the run ends with the input.
void ReadInput() {
  char buffer[4096];
  DWORD length = 0;
  if (!ReadFile(inputHandle, buffer, sizeof buffer, &length, nullptr) || length == 0) EndRun();
  pending.append(buffer, length);
}

// How long a read that Ctrl+C or Ctrl+Break broke off waits for the control
// handler to note it.
constexpr DWORD interruptionWaitMilliseconds = 1000;

// Waits for a key to be pressed, taking out of the input what comes before
// it and a line read passes over (key releases, focus and mouse events);
// false when an interruption comes first.
bool AwaitKeyPress() {
  while (!AwaitInputOrInterruption(inputHandle)) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(inputHandle, &count) || count == 0) return true;
    std::vector<INPUT_RECORD> events(count);
    DWORD copied = 0;
    if (!PeekConsoleInputW(inputHandle, events.data(), count, &copied)) return true;
    for (DWORD i = 0; i < copied; ++i) {
      if (events[i].EventType == KEY_EVENT && events[i].Event.KeyEvent.bKeyDown) return true;
    }
    // The oldest events first: exactly those looked at.
    if (!ReadConsoleInputW(inputHandle, events.data(), copied, &copied)) return true;
  }
  return false;
}

// Appends the next typed line, as UTF-8, to pending. Ctrl+C or Ctrl+Break
// ends the read with no character (or, on some systems, with the operation
// aborted): that is an interruption, never the end of input. The run then
// ends in order once the handler has noted it, or reads on when nothing
// interrupted it. A console that reads on after Ctrl+C (Wine's) is left
// when the interruption comes before the line's first key.
void ReadConsoleText() {
  constexpr DWORD bufferLength = 1024;
  wchar_t buffer[bufferLength];
  while (true) {
    if (!AwaitKeyPress()) EndRun();
    DWORD length = 0;
    bool read = ReadConsoleW(inputHandle, buffer, bufferLength, &length, nullptr);
    if (read && length > 0) {
      std::wstring text = halfPair + std::wstring(buffer, length);
      halfPair.clear();
      if (length == bufferLength && IS_HIGH_SURROGATE(text.back())) {
        halfPair = text.back();
        text.pop_back();
      }
      pending += Narrow(text);
      return;
    }
    if (!read && GetLastError() != ERROR_OPERATION_ABORTED) EndRun();
    if (AwaitInterruption(interruptionWaitMilliseconds)) EndRun();
  }
}

uint8_t NextInputByte() {
  if (pending.empty()) ReadInput();
  auto byte = static_cast<uint8_t>(pending[0]);
  pending.erase(0, 1);
  return byte;
}

// A key's character as the key tables know it: its byte in the console's
// input code page.
uint8_t CodePageByte(wchar_t character) {
  if (character < 128) return static_cast<uint8_t>(character);
  char byte = '?';
  WideCharToMultiByte(GetConsoleCP(), 0, &character, 1, &byte, 1, nullptr, nullptr);
  return static_cast<uint8_t>(byte);
}

KeyEvent KeyEventOf(const INPUT_RECORD& record) {
  KeyEvent event;
  event.isKeyEvent = (record.EventType & KEY_EVENT) != 0;
  if (!event.isKeyEvent) return event;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  event.keyDown = key.bKeyDown != 0;
  event.virtualKey = key.wVirtualKeyCode;
  event.character = CodePageByte(key.uChar.UnicodeChar);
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
    if (!ReadConsoleInputW(inputHandle, &record, 1, &read) || read == 0) {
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

bool BufferInfo(CONSOLE_SCREEN_BUFFER_INFO& info) {
  return outputIsConsole && GetConsoleScreenBufferInfo(outputHandle, &info) != 0;
}

void TakeStartState(const CONSOLE_SCREEN_BUFFER_INFO& buffer) {
  start.attribute = buffer.wAttributes;
  start.outputCodePage = GetConsoleOutputCP();
  wchar_t title[1024] = {};
  if (GetConsoleTitleW(title, 1024) > 0) start.title = title;
  start.taken = true;
}

// A click into the window would hold all output while it selects text.
void LeaveQuickEdit() {
  if (!inputIsConsole || !GetConsoleMode(inputHandle, &start.inputMode)) return;
  if ((start.inputMode & ENABLE_QUICK_EDIT_MODE) == 0) return;
  SetConsoleMode(inputHandle, (start.inputMode & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE)) |
                                  ENABLE_EXTENDED_FLAGS);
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
  LeaveQuickEdit();
  if (!outputIsConsole) return;
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  if (!GetConsoleScreenBufferInfo(outputHandle, &buffer)) {
    pendingIoError = GetLastError();
    return;
  }
  TakeStartState(buffer);
  bufferIsWindow = buffer.srWindow.Bottom - buffer.srWindow.Top + 1 >= buffer.dwSize.Y;
  consoleWindow = ConsoleWindow{.right = static_cast<int16_t>(buffer.dwSize.X - 1),
                                .bottom = static_cast<int16_t>(buffer.dwSize.Y - 1)};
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
  if (!PeekConsoleInputW(inputHandle, events.data(), count, &copied)) return false;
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
  std::string shown = ShownText(text);
  lineWidth += ShownWidth(shown);
  output += shown;
  if (output.size() >= outputChunk) Flush(false);
}

// Each line is out before the work it announces, on a pipe too.
void WriteLine(std::string_view text) {
  WriteText(text);
  output += "\r\n";
  lastLineWidth = lineWidth;
  lineWidth = 0;
  lastLineTime = std::chrono::steady_clock::now();
  progressShown.clear();
  FlushConsole();
}

void FlushConsole() {
  Flush(true);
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
    if (inputIsConsole) {
      ReadConsoleText();
    } else {
      ReadInput();
    }
  }
}

void DropTypedKeys() {
  if (!inputIsConsole) return;
  FlushConsoleInputBuffer(inputHandle);
  pending.clear();
}

int LargestWindowRows() {
  if (!outputIsConsole) return 0;
  return GetLargestConsoleWindowSize(outputHandle).Y;
}

// The buffer takes the window's width, so that lines wrap where the window
// ends; its height stays. A window must fit its buffer at every step.
void SetWindowRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (bufferIsWindow || !BufferInfo(info)) return;
  SMALL_RECT fitting{0, 0, std::min<SHORT>(right, info.srWindow.Right - info.srWindow.Left),
                     std::min<SHORT>(bottom, info.srWindow.Bottom - info.srWindow.Top)};
  SetConsoleWindowInfo(outputHandle, TRUE, &fitting);
  COORD size{static_cast<SHORT>(right + 1), std::max<SHORT>(info.dwSize.Y, bottom + 1)};
  if (SetConsoleScreenBufferSize(outputHandle, size)) {
    consoleWindow = ConsoleWindow{.right = right, .bottom = static_cast<int16_t>(size.Y - 1)};
  }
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
  if (outputIsConsole) SetConsoleTitleW(Wide(ShownText(title)).c_str());
}

// A console whose buffer is its window cannot scroll back under program
// control, as a terminal cannot.
int TerminalRows() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!bufferIsWindow || !BufferInfo(info)) return 0;
  return info.dwSize.Y;
}

// In one call per buffer: cell by cell would take seconds.
void PaintScreen() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!BufferInfo(info)) return;
  FlushConsole();
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(outputHandle, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(outputHandle, textAttribute, cells, COORD{0, 0}, &done);
}

void PlaceCursor(int16_t x, int16_t y) {
  if (!outputIsConsole) return;
  FlushConsole();
  SetConsoleCursorPosition(outputHandle, COORD{x, y});
}

int16_t CursorRow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return BufferInfo(info) ? info.dwCursorPosition.Y : 0;
}

void ShowCopyProgress(uint64_t copied, uint64_t total) {
  if (!outputIsConsole) return;
  auto elapsed = std::chrono::steady_clock::now() - lastLineTime;
  int64_t elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  std::string text = ProgressText(copied, total, elapsedMs);
  if (text.empty() || text == progressShown) return;
  if (progressShown.empty()) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    int column = 0;
    if (!BufferInfo(info) || info.dwCursorPosition.Y == 0 ||
        !ProgressColumn(lastLineWidth, text.size(), info.dwSize.X, column)) {
      return;
    }
    progressCell =
        COORD{static_cast<SHORT>(column), static_cast<SHORT>(info.dwCursorPosition.Y - 1)};
  }
  std::wstring wide = Wide(text);
  DWORD written = 0;
  WriteConsoleOutputCharacterW(outputHandle, wide.data(), static_cast<DWORD>(wide.size()),
                               progressCell, &written);
  progressShown = text;
}

void EndCopyProgress() {
  if (progressShown.empty()) return;
  DWORD done = 0;
  FillConsoleOutputCharacterW(outputHandle, L' ', static_cast<DWORD>(progressShown.size()),
                              progressCell, &done);
  progressShown.clear();
}

// Only console calls: this runs on every way out, also after an interruption.
void RestoreConsole() {
  if (inputIsConsole && start.inputMode != 0) SetConsoleMode(inputHandle, start.inputMode);
  if (!start.taken) return;
  start.taken = false;
  SetConsoleTextAttribute(outputHandle, start.attribute);
  if (start.outputCodePage != 0) SetConsoleOutputCP(start.outputCodePage);
  if (!start.title.empty()) SetConsoleTitleW(start.title.c_str());
}
