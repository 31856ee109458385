#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Keys, colours and the cursor on the console; the console text streams; and
// the window requests of the screen set-up. On an output that is no console
// (a pipe or file) the colour, cursor and window requests do nothing, so the
// output is exactly the program's text lines.

void InitConsole();

// One 8-bit character per key press, without echo; 0 announces an extended
// code, which the next call returns without waiting. At end of input the run
// ends (EndRun).
uint8_t ReadKeyChar();
// Never waits and removes nothing.
bool KeyWaiting();

void SetTextColour(uint8_t colour);
void SetBackColour(uint8_t colour);
// 1-based, relative to the screen buffer taken at InitConsole.
void MoveCursor(int16_t column, int16_t row);

// Text streams. A control character of the text shows as '?' (ShownText).
// WriteLine sends its line out at once, so that it is out before the work
// it announces.
void WriteText(std::string_view text);
void WriteLine(std::string_view text = {});
void FlushConsole();
// The progress of the copy that the last line written names, shown at that
// line's end, in place, on a console or terminal once the copy has taken
// about half a second; nothing on a pipe. EndCopyProgress takes it away, so
// that the line reads as it was written.
void ShowCopyProgress(uint64_t copied, uint64_t total);
void EndCopyProgress();
// Gives the console or terminal back the colours and modes it had at the
// start. Safe to call more than once, and on every end of the run.
void RestoreConsole();
// One typed line without its line end, taken as typed. At end of input the run
// ends (EndRun).
std::string ReadLine();
// Drops what was typed at a console or terminal so far, so that a key
// pressed during a long action does not answer the wait that follows. Piped
// input is kept: it is never typed during an action.
void DropTypedKeys();

// Window requests of the screen set-up; their outcome is ignored. A terminal,
// or a console whose buffer is its window, keeps the size it has.
// Rows of the largest window the console could show; 0 when unknown.
int LargestWindowRows();
// The window, in buffer cells counted from 0.
void SetWindowRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
// The current text attribute: background in the high four bits.
void SetTextAttribute(uint8_t attribute);
void SetOutputCodePage(unsigned codePage);
void SetTitle(std::string_view title);
// Rows of the screen when the console is a terminal, or a console whose
// buffer is its window (Windows Terminal): a screen that cannot be scrolled
// back under program control. 0 otherwise (a Windows console with a larger
// buffer can scroll, an output that is no console has no screen).
int TerminalRows();
// Fills the screen with blanks in the current attribute.
void PaintScreen();
// The cursor to buffer cell (x, y), counted from 0.
void PlaceCursor(int16_t x, int16_t y);
// The buffer row of the cursor, counted from 0; 0 on an output that is no
// console.
int16_t CursorRow();
