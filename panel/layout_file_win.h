// Reads the layout file (ini format, section "UI") into a CPanelConfig.
#pragma once

#include "panel/panel_config.h"

namespace panel {

// CPanelConfig::Load over GetPrivateProfileStringA of `path` (a missing file or key reads as ""), each
// value into a buffer of 1,023 characters.
bool LoadLayoutFile(CPanelConfig* config, const char* path);

}  // namespace panel
