// A stand-in for the outside mirror library "clientzub.dll": it records every frame the plug-in hands it,
// with the folder it was loaded from, on the debugger output ("zub <folder> send <frame>") and in memory
// (ZubRecord). ZubSend is a standard-call function and ZubRecv a C-call one, so the plug-in's call must suit
// either convention.
#include <cstdint>
#include <string>

#include "common/windows_lean.h"

namespace {

std::string g_record;
std::string g_folder;

void Record(const char* kind, const char* frame, int32_t length, int32_t first, int32_t last) {
  std::string line = "zub " + g_folder + " " + kind + " " + std::string(frame, length > 0 ? length : 0);
  if (first != 0 || last != 0) line += " (bad arguments)";
  g_record += line + "\n";
  OutputDebugStringA(line.c_str());
}

}  // namespace

extern "C" int32_t __stdcall ZubSend(int32_t first, const char* frame, int32_t length,
                                                           int32_t last) {
  Record("send", frame, length, first, last);
  return 1;
}

extern "C" int32_t ZubRecv(int32_t first, const char* frame, int32_t length, int32_t last) {
  Record("recv", frame, length, first, last);
  return 1;
}

extern "C" const char* ZubRecord() { return g_record.c_str(); }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(instance, path, sizeof(path));
    std::string full(path);
    const size_t slash = full.find_last_of("\\/");
    const std::string dir = slash == std::string::npos ? std::string() : full.substr(0, slash);
    const size_t parent = dir.find_last_of("\\/");
    g_folder = parent == std::string::npos ? dir : dir.substr(parent + 1);
  }
  return TRUE;
}
