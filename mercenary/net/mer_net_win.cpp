// Winsock, code areas, the settings' allow-list and the mirror library for the game connection.
#include "mercenary/net/mer_net_win.h"

#include <cstring>
#include <vector>

#include "mercenary/host/mer_process.h"
#include "mercenary/net/codec_trust.h"
#include "mercenary/net/mer_config.h"

namespace {

// The mirror's calling convention is its own: MerCallAnyConvention(fn, a, b, c, d) calls fn(a, b, c, d) and
// restores the stack from its frame pointer afterwards, so a callee that pops its arguments (standard call)
// and one that leaves them (C call) both return cleanly.
extern "C" void MerCallAnyConvention(void* fn, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
asm(".text\n"
    ".globl _MerCallAnyConvention\n"
    "_MerCallAnyConvention:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl 24(%ebp)\n"
    "  pushl 20(%ebp)\n"
    "  pushl 16(%ebp)\n"
    "  pushl 12(%ebp)\n"
    "  call *8(%ebp)\n"
    "  movl %ebp, %esp\n"
    "  popl %ebp\n"
    "  ret\n");

void CallMirror(void* entry, const char* frame, int32_t length) {
  if (!entry) return;
  MerCallAnyConvention(entry, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(frame)),
                       static_cast<uint32_t>(length), 0);
}

std::string ModulePath(HMODULE module) {
  if (!module) return std::string();
  std::vector<char> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) return std::string(path.data(), length);
    if (path.size() >= 32768) return std::string();
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::string MerPathBesideModule(HMODULE module, const char* file_name) {
  std::string path = ModulePath(module);
  if (path.empty()) return path;
  const size_t slash = path.find_last_of("\\/");
  path.resize(slash == std::string::npos ? 0 : slash + 1);
  return path + file_name;
}

std::string MerModulePathWithExtension(HMODULE module, const char* extension) {
  std::string path = ModulePath(module);
  if (path.empty()) return path;
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + extension;
}

MerWin32NetPlatform::MerWin32NetPlatform(HMODULE plugin_module)
    : MerWin32NetPlatform(MerModulePathWithExtension(plugin_module, mer_config::kSettingsExtension),
                          MerPathBesideModule(plugin_module, mer_config::kMirrorLibrary)) {}

MerWin32NetPlatform::MerWin32NetPlatform(std::string settings_path, std::string mirror_path)
    : settings_path_(std::move(settings_path)), mirror_path_(std::move(mirror_path)) {
  WSADATA data;
  winsock_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

MerWin32NetPlatform::~MerWin32NetPlatform() {
  if (Mer().unloading) return;
  if (mirror_) FreeLibrary(mirror_);
  if (winsock_) WSACleanup();
}

uint32_t MerWin32NetPlatform::OpenSocket(void* window, uint32_t message, int32_t event_mask) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kNoSocket;
  if (WSAAsyncSelect(s, static_cast<HWND>(window), message, event_mask) == SOCKET_ERROR) {
    closesocket(s);
    return kNoSocket;
  }
  BOOL no_delay = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof(no_delay));
  return static_cast<uint32_t>(s);
}

int32_t MerWin32NetPlatform::Connect(uint32_t socket, const char* address, int32_t port) {
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(port));
  to.sin_addr.s_addr = inet_addr(address);
  if (to.sin_addr.s_addr == INADDR_NONE && std::strcmp(address, "255.255.255.255") != 0) return WSAEINVAL;
  if (connect(static_cast<SOCKET>(socket), reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == 0) return 0;
  return WSAGetLastError();
}

int32_t MerWin32NetPlatform::Send(uint32_t socket, const uint8_t* data, size_t size, size_t* sent) {
  *sent = 0;
  const int chunk = size > 0x40000000u ? 0x40000000 : static_cast<int>(size);
  const int result = send(static_cast<SOCKET>(socket), reinterpret_cast<const char*>(data), chunk, 0);
  if (result == SOCKET_ERROR) return WSAGetLastError();
  *sent = static_cast<size_t>(result);
  return 0;
}

int32_t MerWin32NetPlatform::Receive(uint32_t socket, uint8_t* buffer, size_t capacity, size_t* received) {
  *received = 0;
  WSABUF part;
  part.len = static_cast<u_long>(capacity);
  part.buf = reinterpret_cast<char*>(buffer);
  DWORD count = 0;
  DWORD flags = 0;
  if (WSARecv(static_cast<SOCKET>(socket), &part, 1, &count, &flags, nullptr, nullptr) == SOCKET_ERROR) {
    return WSAGetLastError();
  }
  *received = count;
  return 0;
}

void MerWin32NetPlatform::CloseSocket(uint32_t socket) {
  if (Mer().unloading) return;
  shutdown(static_cast<SOCKET>(socket), SD_BOTH);
  closesocket(static_cast<SOCKET>(socket));
}

void* MerWin32NetPlatform::PlaceCode(const uint8_t* blob, size_t size) {
  if (!blob || size == 0 || size >= mer_config::kCodeArea) return nullptr;
  // Written while only readable and writable, then execute-read: never both writable and executable.
  void* area = VirtualAlloc(nullptr, mer_config::kCodeArea, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!area) return nullptr;
  std::memset(area, 0, mer_config::kCodeArea);
  std::memcpy(area, blob, size);
  DWORD old = 0;
  if (!VirtualProtect(area, mer_config::kCodeArea, PAGE_EXECUTE_READ, &old)) {
    VirtualFree(area, 0, MEM_RELEASE);
    return nullptr;
  }
  FlushInstructionCache(GetCurrentProcess(), area, mer_config::kCodeArea);
  return area;
}

MerCodecEntry MerWin32NetPlatform::CodeEntry(void* area) { return reinterpret_cast<MerCodecEntry>(area); }

void MerWin32NetPlatform::ReleaseCode(void* area) {
  if (area && !Mer().unloading) VirtualFree(area, 0, MEM_RELEASE);
}

void MerWin32NetPlatform::CodecProcs(void** get_module_handle, void** load_library, void** get_proc_address) {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  *get_module_handle = reinterpret_cast<void*>(GetProcAddress(kernel, "GetModuleHandleA"));
  *load_library = reinterpret_cast<void*>(GetProcAddress(kernel, "LoadLibraryA"));
  *get_proc_address = reinterpret_cast<void*>(GetProcAddress(kernel, "GetProcAddress"));
}

bool MerWin32NetPlatform::IsTrustedServerCodec(const uint8_t* blob, size_t size) {
  if (settings_path_.empty()) return false;
  // Read at each offer, so a changed list applies without restarting the game.
  std::vector<char> section(32768);
  const DWORD length = GetPrivateProfileSectionA(mer_config::kTrustedCodecSection, section.data(),
                                                 static_cast<DWORD>(section.size()), settings_path_.c_str());
  return MerIsTrustedBlob(blob, size, MerParseTrustedDigests(section.data(), length));
}

bool MerWin32NetPlatform::LoadMirror() {
  if (mirror_) return true;
  if (mirror_path_.empty()) return false;
  mirror_ = LoadLibraryA(mirror_path_.c_str());
  if (!mirror_) return false;
  mirror_send_ = reinterpret_cast<void*>(GetProcAddress(mirror_, mer_config::kMirrorSend));
  mirror_recv_ = reinterpret_cast<void*>(GetProcAddress(mirror_, mer_config::kMirrorRecv));
  return true;
}

void MerWin32NetPlatform::MirrorSend(const char* frame, int32_t length) { CallMirror(mirror_send_, frame, length); }

void MerWin32NetPlatform::MirrorRecv(const char* frame, int32_t length) { CallMirror(mirror_recv_, frame, length); }

std::unique_ptr<MerNetPlatform> MerMakeWin32NetPlatform(HMODULE plugin_module) {
  return std::make_unique<MerWin32NetPlatform>(plugin_module);
}
