// Process-wide state of the plug-in: the host, the server version and the six managers. The plug-in has no
// threads and takes no locks: everything here is read and written on the host's user-interface thread.
// Pointers are null until IMSys::SetHost / IMSys::Init set them; callers that may run without them check.
#pragma once

#include <cstdint>

struct IMerHost;
class CMerWorld;
class CMerMap;
class CMerControl;
class CMerAI;
class CMerNet;
class CMerSysMgr;

struct MerProcess {
  IMerHost* host = nullptr;
  // Selects record and message layouts (1920, 1940, 1970, 1978 are the boundaries); 0 until set.
  int32_t server_version = 0;
  CMerWorld* world = nullptr;
  CMerMap* map = nullptr;
  CMerControl* control = nullptr;
  CMerAI* ai = nullptr;
  CMerNet* net = nullptr;
  CMerSysMgr* mgr = nullptr;
  uint32_t last_follow_request = 0;  // tick of the last follow-mode request
  uint32_t last_auto_enchant = 0;    // tick of the last automatic enchant use (message 1843)
  // Set while the library is being unloaded by the loader: nothing may then be freed that takes the
  // loader lock or talks to other libraries (sockets, the mirror library).
  bool unloading = false;
};

MerProcess& Mer();
