// Test support: what a console's screen buffer shows, for tests of what was written to a console.
#pragma once

#include <string>
#include <vector>

#include "common/windows_lean.h"

namespace runtime_testing {

// One line per row with its trailing blanks cut, empty rows left out; "" when `console` is no console.
inline std::string ConsoleText(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console, &info)) return std::string();
  std::string text;
  std::vector<char> row(static_cast<size_t>(info.dwSize.X));
  for (SHORT y = 0; y < info.dwSize.Y; ++y) {
    DWORD read = 0;
    const COORD at = {0, y};
    if (!ReadConsoleOutputCharacterA(console, row.data(), info.dwSize.X, at, &read)) break;
    std::string line(row.data(), row.size());
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) text += line + "\n";
  }
  return text;
}

// Where the console's cursor stands; (-1, -1) when `console` is no console.
inline COORD ConsoleCursor(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console, &info)) return COORD{-1, -1};
  return info.dwCursorPosition;
}

}  // namespace runtime_testing
