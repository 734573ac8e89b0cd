// The layout file through the system's ini reader.
#include "panel/layout_file_win.h"

#include <string>

#include "common/windows_lean.h"

namespace panel {

bool LoadLayoutFile(CPanelConfig* config, const char* path) {
  return config->Load([path](const char* key) {
    char value[kLayoutValueChars] = {};
    const DWORD length = GetPrivateProfileStringA(kLayoutSection, key, "", value, sizeof value, path);
    return std::string(value, length < sizeof value ? length : sizeof value - 1);
  });
}

}  // namespace panel
