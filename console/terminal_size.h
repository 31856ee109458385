#pragma once

// The size of the terminal on the descriptor, in character cells, as it
// tells it: 0 for what it leaves unknown. False where it cannot be asked
// (the window size call is no POSIX one).
bool TerminalSize(int terminal, int& columns, int& rows);
