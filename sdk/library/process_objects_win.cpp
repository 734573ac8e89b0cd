// The library's process-wide objects.
#include "sdk/library/process_objects_win.h"

#include <atomic>
#include <mutex>
#include <string>

#include "common/windows_lean.h"
#include "runtime/library/cfg/cfg_help_win.h"
#include "runtime/library/log/log_config_win.h"
#include "runtime/library/net/sock/sock_api_factory_win.h"
#include "runtime/library/time/wall_clock.h"
#include "sdk/log/agent_log_sink_win.h"
#include "sdk/query/service_queries_win.h"
#include "sdk/sdk_settings.h"
#include "sdk/udp/udp_trace_win.h"

namespace sdk_library {
namespace {

std::mutex& ScopeLock() {
  static std::mutex lock;
  return lock;
}
int g_scopes = 0;  // guarded by ScopeLock()
bool g_winsockStarted = false;
std::atomic<int64_t> g_loadTime{0};

// The configuration file's settings, kept here because their users borrow the texts. A setting is only
// applied when the file has it (tests set the same values by hand), and taken back when a later build finds
// it gone.
std::string g_serverHost, g_serverPort, g_traceFile;
bool g_serverApplied = false, g_traceApplied = false;

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

void ApplyConfiguredServers() {
  const runtime_library::config::CCfgHelp ini(nullptr, 1);
  g_serverHost = ini.SGetString(sdk_settings::kIniServerSection, sdk_settings::kIniServerHost, "");
  g_serverPort = ini.SGetString(sdk_settings::kIniServerSection, sdk_settings::kIniServerPort, "");
  g_traceFile = ini.SGetString(sdk_settings::kIniServerSection, sdk_settings::kIniTraceFile, "");
  const bool server = !g_serverHost.empty() || !g_serverPort.empty();
  if (server || g_serverApplied) SetServiceConfigServer(OrNull(g_serverHost), OrNull(g_serverPort));
  g_serverApplied = server;
  if (!g_traceFile.empty() || g_traceApplied) SetUdpTraceFile(OrNull(g_traceFile));
  g_traceApplied = !g_traceFile.empty();
}

void Build() {
  // Entered once per process, like the socket-API variants; the log agent's pools look at the outcome.
  runtime_library::ns_log::RegisterLogQueuePools();
  WSADATA data;
  g_winsockStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  g_loadTime.store(runtime_library::ns_time::GetWallClock().CalendarSeconds());
  // Entered once per process: a known identifier keeps its first creator.
  runtime_library::ns_net::ns_sock::socket_version::RegisterSockAPIs();
  ApplyConfiguredServers();
  sdk_log::StartLogService();
}

void TakeDown() {
  sdk_log::EndLogService();
  if (g_winsockStarted) WSACleanup();
  g_winsockStarted = false;
}

}  // namespace

CSdkProcessScope::CSdkProcessScope() {
  std::lock_guard<std::mutex> lock(ScopeLock());
  if (g_scopes == 0) Build();
  ++g_scopes;
}

CSdkProcessScope::~CSdkProcessScope() {
  std::lock_guard<std::mutex> lock(ScopeLock());
  if (--g_scopes == 0) TakeDown();
}

int64_t SdkLoadTime() { return g_loadTime.load(); }

}  // namespace sdk_library
