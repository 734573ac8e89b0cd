// Routing of the debugger texts.
#include "mercenary/diag/debug_text.h"

void MerPlatformDebugText(const char* text);  // debug_text_win.cpp / debug_text_native.cpp

namespace {
void (*g_sink)(const char*) = nullptr;
}  // namespace

void MerDebugText(const char* text) {
  if (!text) return;
  if (g_sink) {
    g_sink(text);
    return;
  }
  MerPlatformDebugText(text);
}

void SetMerDebugTextSink(void (*sink)(const char* text)) { g_sink = sink; }
