// CWQServiceClient: the panel's one service client of the SDK, with the player's identity it was initialised
// for, and the page addresses it asks for.
// Threads: the host's user-interface thread only. The notification function is the host's and is called
// by the SDK on its own thread, never here.
// Ownership: owns its SDK client; a replaced client and the last one (at destruction) go back to the SDK's
// release function, exactly once each.
// Edges: a failed initialisation leaves the object uninitialised (no address is asked for until a later
// initialisation succeeds), with the new client kept until it is replaced or destroyed.
#pragma once

#include <string>

#include "panel/wq_sdk_win.h"

namespace panel {

// The SDK's two exports; the panel library passes the imported ones.
struct SdkEntryPoints {
  IWQSDK*(__cdecl* create)();
  void(__stdcall* release)(IWQSDK*);
};

class CWQServiceClient {
 public:
  explicit CWQServiceClient(SdkEntryPoints sdk) : sdk_(sdk) {}
  ~CWQServiceClient();
  CWQServiceClient(const CWQServiceClient&) = delete;
  CWQServiceClient& operator=(const CWQServiceClient&) = delete;

  // A new SDK client initialised (slot 17) for the player; false when none could be made or the SDK refused.
  // Null texts are passed and kept as "".
  bool Init(int gameType, int area, int userType, const char* user, const char* role, NotifyCallback cb);
  // The address of page `urlType` on `server` (slot 18, into a 1,024-byte area offered as 512 bytes); false
  // before a successful Init and when the SDK gives none.
  bool GetUrl(int urlType, int server, std::string* address);

  bool initialised() const { return initialised_; }

 private:
  void ReleaseClient();

  SdkEntryPoints sdk_;
  IWQSDK* client_ = nullptr;
  int game_type_ = 0;
  int area_ = 0;
  int user_type_ = 0;
  std::string user_;
  std::string role_;
  bool initialised_ = false;
};

}  // namespace panel
