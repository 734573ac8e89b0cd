// The fake SDK: its exports, its recording client and its controls.
#include "panel/testing/fake_wqsdk_win.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Plays an SDK by writing the calls it gets as lines in one log and answering from globals that
// the exported controls set. CreateWQClient hands out numbered clients, and a caller reaches their
// methods through the vtable, so the order in which the virtual methods are declared is the slot
// numbering. The globals are shared by all clients and last as long as the library stays loaded:
// the log only grows and numbers are not used twice.
#define FAKE_MEMBER __attribute__((thiscall))

namespace {

std::string g_log;
std::string g_url;
int g_init_result = 0;
bool g_fail_create = false;
int g_next_number = 1;
int g_live = 0;

void Append(const std::string& line) { g_log += line + "\n"; }

// It has no virtual destructor, since that would take vtable entries of its own and shift the
// slots declared after it.
class FakeClient final {
 public:
  explicit FakeClient(int number) : number_(number) {}

#define FAKE_STDCALL_SLOT(n) \
  virtual void __stdcall Slot##n() { Other(n); }
#define FAKE_MEMBER_SLOT(n) \
  virtual void FAKE_MEMBER Slot##n() { Other(n); }
  FAKE_STDCALL_SLOT(0) FAKE_STDCALL_SLOT(1) FAKE_STDCALL_SLOT(2) FAKE_STDCALL_SLOT(3) FAKE_STDCALL_SLOT(4)
  FAKE_STDCALL_SLOT(5) FAKE_STDCALL_SLOT(6) FAKE_STDCALL_SLOT(7) FAKE_STDCALL_SLOT(8) FAKE_STDCALL_SLOT(9)
  FAKE_MEMBER_SLOT(10) FAKE_MEMBER_SLOT(11) FAKE_MEMBER_SLOT(12) FAKE_MEMBER_SLOT(13) FAKE_MEMBER_SLOT(14)
  FAKE_MEMBER_SLOT(15) FAKE_MEMBER_SLOT(16)

  // Slot 17.
  virtual int FAKE_MEMBER Init(int game_type, int user_type, const char* user, void* cb) {
    char line[512];
    std::snprintf(line, sizeof line, "initZRWQSDK #%d game=%d user_type=%d user=%s cb=0x%08X", number_, game_type,
                  user_type, user ? user : "(null)", static_cast<unsigned>(reinterpret_cast<uintptr_t>(cb)));
    Append(line);
    return g_init_result;
  }
  // Slot 18.
  virtual int FAKE_MEMBER GetUrl(int page, int gm, int ar, int sv, int ut, const char* user, const char* rl,
                                 char* out, uint32_t* out_len) {
    char line[1024];
    // Logged before anything is written back, so the capacity shown is the one the caller passed
    // in.
    std::snprintf(line, sizeof line, "GetUrl #%d page=%d gm=%d ar=%d sv=%d ut=%d user=%s rl=%s capacity=%u", number_,
                  page, gm, ar, sv, ut, user ? user : "(null)", rl ? rl : "(null)",
                  out_len ? static_cast<unsigned>(*out_len) : 0u);
    Append(line);
    // The capacity must cover the terminator too: a 10-character address needs at least 11, and
    // then both *out_len and the result are 10. A refusal leaves the buffer and the length
    // untouched.
    if (!out || !out_len || g_url.empty() || g_url.size() + 1 > *out_len) return 0;
    std::memcpy(out, g_url.c_str(), g_url.size() + 1);
    *out_len = static_cast<uint32_t>(g_url.size());
    return static_cast<int>(g_url.size());
  }

  FAKE_MEMBER_SLOT(19) FAKE_MEMBER_SLOT(20) FAKE_MEMBER_SLOT(21) FAKE_MEMBER_SLOT(22) FAKE_MEMBER_SLOT(23)
  FAKE_MEMBER_SLOT(24) FAKE_MEMBER_SLOT(25) FAKE_MEMBER_SLOT(26) FAKE_MEMBER_SLOT(27)
#undef FAKE_STDCALL_SLOT
#undef FAKE_MEMBER_SLOT

  int number() const { return number_; }

 private:
  void Other(int slot) { Append("slot " + std::to_string(slot) + " #" + std::to_string(number_)); }
  int number_;
};

}  // namespace

extern "C" {

void* __cdecl CreateWQClient() {
  // A refusal comes before the counters, so it uses up no number.
  if (g_fail_create) {
    Append("CreateWQClient refused");
    return nullptr;
  }
  auto* client = new FakeClient(g_next_number++);
  ++g_live;
  Append("CreateWQClient #" + std::to_string(client->number()));
  return client;
}

void __stdcall FreeWQClient(void* object) {
  if (!object) {
    Append("FreeWQClient null");
    return;
  }
  auto* client = static_cast<FakeClient*>(object);
  Append("FreeWQClient #" + std::to_string(client->number()));
  --g_live;
  delete client;
}

// The pointer is into g_log and holds only until the next line is appended, so callers copy the
// text.
const char* __cdecl FakeSdkLog() { return g_log.c_str(); }
void __cdecl FakeSdkSetUrl(const char* url) { g_url = url ? url : ""; }
void __cdecl FakeSdkSetInitResult(int result) { g_init_result = result; }
void __cdecl FakeSdkFailCreate(int fail) { g_fail_create = fail != 0; }
int __cdecl FakeSdkLiveClients() { return g_live; }

}  // extern "C"
