// The game connection's platform on Windows: Winsock with window-message notification, execute-read code
// areas for codec blobs, the codec allow-list read from the plug-in's settings file, and the optional mirror
// library loaded by full path from the plug-in's own folder.
// Lifetime: the mirror library stays loaded as long as this object (that is, its connection) lives, so no
// connection ever calls a freed mirror. While the plug-in unloads from the loader (MerProcess::unloading)
// nothing is freed or closed: the loader lock is held and the process may be ending.
#pragma once

#include <memory>
#include <string>

#include "common/windows_lean.h"
#include "mercenary/net/mer_net_platform.h"

class MerWin32NetPlatform : public MerNetPlatform {
 public:
  // `plugin_module` is the plug-in's own module: the settings file and the mirror lie beside it.
  explicit MerWin32NetPlatform(HMODULE plugin_module);
  // Explicit paths, for tests: the settings file and the mirror library (empty: none).
  MerWin32NetPlatform(std::string settings_path, std::string mirror_path);
  ~MerWin32NetPlatform() override;

  uint32_t OpenSocket(void* window, uint32_t message, int32_t event_mask) override;
  int32_t Connect(uint32_t socket, const char* address, int32_t port) override;
  int32_t Send(uint32_t socket, const uint8_t* data, size_t size, size_t* sent) override;
  int32_t Receive(uint32_t socket, uint8_t* buffer, size_t capacity, size_t* received) override;
  void CloseSocket(uint32_t socket) override;

  void* PlaceCode(const uint8_t* blob, size_t size) override;
  MerCodecEntry CodeEntry(void* area) override;
  void ReleaseCode(void* area) override;
  void CodecProcs(void** get_module_handle, void** load_library, void** get_proc_address) override;
  bool IsTrustedServerCodec(const uint8_t* blob, size_t size) override;

  bool LoadMirror() override;
  void MirrorSend(const char* frame, int32_t length) override;
  void MirrorRecv(const char* frame, int32_t length) override;

 private:
  std::string settings_path_;
  std::string mirror_path_;
  bool winsock_ = false;
  HMODULE mirror_ = nullptr;
  void* mirror_send_ = nullptr;
  void* mirror_recv_ = nullptr;
};

// The platform for a connection of the plug-in whose module is `plugin_module`.
std::unique_ptr<MerNetPlatform> MerMakeWin32NetPlatform(HMODULE plugin_module);

// The full path of a file beside a module, and the module's path with its extension replaced.
std::string MerPathBesideModule(HMODULE module, const char* file_name);
std::string MerModulePathWithExtension(HMODULE module, const char* extension);
