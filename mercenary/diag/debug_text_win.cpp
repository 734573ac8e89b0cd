// Debugger texts on the Windows target.
#include "common/windows_lean.h"

void MerPlatformDebugText(const char* text) { OutputDebugStringA(text); }
