// mer_test_host.exe: plays the game client for the end-to-end tests. It loads the plug-in by full path,
// takes GetMerSys by ordinal 44, implements a recording IMerHost, owns a window for the socket
// notifications and forwards them, and calls Tick every frame. Everything it sees goes to the debugger
// output as "host:..." lines (host callbacks as "host:call <slot name>"), in order.
// Usage: mer_test_host.exe <plug-in path> <port> <scenario>; the scenario names what the host does once the
// connection is up. Exit code 0 when the run ended as the scenario expects.
// Scenario "world": once the plug-in reports the logon, the host makes actor 1001 the player's target and
// 1002 the assist target; after every frame it asks GetTargetInfo and, whenever the answer changes, says it
// ("<id> <name> <x>,<y> <HP percent>" or "none") to the server through Say, which paces the server's script;
// the plug-in's chat lines are said as "chat <text>".
// Scenario "attributes": the host logs the companion in; once the server reports the logon, after every
// frame it reads the companion through GetCharacter and, whenever the line changes, says it to the server:
// "char <id> <name> <x>,<y> bag <names of the bag's items, comma-separated> equip <slot>:<name> ... colour
// <attribute colour 0>".
// Scenario "state": the host logs the companion in; once the server reports the logon, after every frame it
// reads the companion's numbers through GetCharacter and, whenever the line changes, says it to the server:
// "state level <level> hp <hp>/<max> mp <mp>/<max> gold <gold> exp <exp>/<needed> buffs <hex> magic <ids>".
// Scenario "follow": the host logs the companion in; once the server reports the logon, the player (the host's
// GetPlayerPos) walks east from (102, 100) one cell every 400 ms to (110, 100), and the host says
// "player 110,100" to the server when he stops there.
// Scenario "companion": the host logs the companion in and leaves it to its AI, the player standing at
// (104, 100), picking up by the host's flags with every item name flagged "wanted first" (8).
// Scenario "supply": the host logs the companion in with its HP rules on (threshold 0: the default ratio)
// and the ward pill option on, and says every notice the plug-in shows as "notice <text>".
// Scenario "orders": the host logs the companion in with escape on below 50 HP and the options of the
// warrior's charged hit (45) and the caster's first attack spell (50) on, the player at (99, 100). The
// server steers it through raw messages (3082) whose text is an order: "player <x> <y>" moves the player at
// once; "guard <x> <y>", "unguard" and "dismiss" call SetGuardMode(1, x, y), SetGuardMode(0, 0, 0) and
// Dismiss(0) after the frame. Every chat, notice and logout the host hears is said as "chat <text>",
// "notice <text>" and "logout <a> <b>", and after the frame told to the server in the same words; so is
// every change of the companion's target as GetTargetInfo gives it ("target <id>", "target none").
// The host also watches the plug-in's heap: it points the plug-in's imports of the C library's allocation
// functions at its own, and says "host:plug-in object freed" when the object of GetMerSys is freed and
// "host:plug-in memory freed at exit" when a block the plug-in allocated is freed after main has returned.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/windows_lean.h"
#include "mercenary/host/mer_character_view.h"
#include "mercenary/host/mer_sys.h"
#include "mercenary/testing/fake_mer_host.h"
#include "mercenary/testing/message_pump_win.h"
#include "mercenary/testing/test_codec_blobs.h"

namespace {

constexpr UINT kSocketMessage = WM_APP + 3;
constexpr DWORD kRunLimitMs = 20000;

IMSys* g_sys = nullptr;

void Say(const std::string& line) { OutputDebugStringA(("host:" + line).c_str()); }

// --- the plug-in's heap, seen through its imports ---
using MallocFn = void*(__cdecl*)(size_t);
using CallocFn = void*(__cdecl*)(size_t, size_t);
using ReallocFn = void*(__cdecl*)(void*, size_t);
using FreeFn = void(__cdecl*)(void*);
MallocFn g_malloc = nullptr;
CallocFn g_calloc = nullptr;
ReallocFn g_realloc = nullptr;
FreeFn g_free = nullptr;
// Blocks the plug-in holds. Never destroyed: it is used while the plug-in unloads at process exit, after
// this program's own static objects are gone. Filled with this program's allocator, which is not watched.
std::unordered_set<void*>* g_blocks = new std::unordered_set<void*>();
bool g_exiting = false;
bool g_told_exit_free = false;
void* g_plugin_object = nullptr;  // what GetMerSys returned

void Track(void* p) {
  if (p) g_blocks->insert(p);
}
void* __cdecl WatchMalloc(size_t size) {
  void* p = g_malloc(size);
  Track(p);
  return p;
}
void* __cdecl WatchCalloc(size_t count, size_t size) {
  void* p = g_calloc(count, size);
  Track(p);
  return p;
}
void* __cdecl WatchRealloc(void* old, size_t size) {
  void* p = g_realloc(old, size);
  if (p || size == 0) g_blocks->erase(old);
  Track(p);
  return p;
}
void __cdecl WatchFree(void* p) {
  if (p && p == g_plugin_object) OutputDebugStringA("host:plug-in object freed");
  if (p && g_exiting && g_blocks->count(p) && !g_told_exit_free) {
    g_told_exit_free = true;
    OutputDebugStringA("host:plug-in memory freed at exit");
  }
  g_blocks->erase(p);
  g_free(p);
}

// Points `module`'s import of msvcrt's `name` at `hook`; the import it replaced, or null.
void* HookImport(HMODULE module, const char* name, void* hook) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name; ++dll) {
    if (_stricmp(reinterpret_cast<const char*>(base + dll->Name), "msvcrt.dll") != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), name) != 0) continue;
      DWORD old = 0;
      if (!VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &old)) return nullptr;
      void* replaced = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<uintptr_t>(hook);
      VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), old, &old);
      return replaced;
    }
  }
  return nullptr;
}

bool WatchHeap(HMODULE module) {
  g_malloc = reinterpret_cast<MallocFn>(HookImport(module, "malloc", reinterpret_cast<void*>(&WatchMalloc)));
  g_calloc = reinterpret_cast<CallocFn>(HookImport(module, "calloc", reinterpret_cast<void*>(&WatchCalloc)));
  g_realloc = reinterpret_cast<ReallocFn>(HookImport(module, "realloc", reinterpret_cast<void*>(&WatchRealloc)));
  g_free = reinterpret_cast<FreeFn>(HookImport(module, "free", reinterpret_cast<void*>(&WatchFree)));
  return g_malloc && g_calloc && g_realloc && g_free;
}

class RecordingHost : public FakeMerHost {
 public:
  // Reports the callbacks made since the last call.
  void Flush() {
    for (; reported_ < calls.size(); ++reported_) Say("call " + calls[reported_]);
  }
  void OnLogon(int32_t companion_id) override {
    FakeMerHost::OnLogon(companion_id);
    logged_on = true;
  }
  void OnLogout(int32_t a, int32_t b) override {
    FakeMerHost::OnLogout(a, b);
    Flush();
    Say("logout " + std::to_string(a) + " " + std::to_string(b));
  }
  void ShowNotice(const char* text, int32_t length, int32_t flags, int32_t colour) override {
    FakeMerHost::ShowNotice(text, length, flags, colour);
    if (say_notices) Say("notice " + notices.back().first);
  }
  void ShowChat(const char* text, int32_t colour) override {
    FakeMerHost::ShowChat(text, colour);
    if (say_chats) Say("chat " + chats.back().first);
  }
  void OnRawMessage(const char* message, int32_t length) override {
    FakeMerHost::OnRawMessage(message, length);
    if (on_raw) on_raw(raw_messages.back());
  }

  bool say_notices = false;
  bool say_chats = false;
  std::function<void(const std::string&)> on_raw;  // sees every raw message, whole

  bool logged_on = false;

 private:
  size_t reported_ = 0;
};

// The "world" scenario's look at the plug-in's world after each frame.
class WorldWatch {
 public:
  explicit WorldWatch(RecordingHost* host) : host_(host) {}

  void AfterFrame() {
    if (!targets_set_) {
      if (!host_->logged_on) return;
      g_sys->SetPlayerTarget(1001);
      g_sys->SetAssistTarget(1002);
      targets_set_ = true;
      last_ = Target();
      Tell("logon " + last_);
    }
    const std::string target = Target();
    if (target != last_) {
      last_ = target;
      Tell(target);
    }
    for (; chats_told_ < host_->chats.size(); ++chats_told_) Tell("chat " + host_->chats[chats_told_].first);
  }

 private:
  static std::string Target() {
    char name[1024] = "?";
    int32_t x = -1, y = -1;
    float hp = -1.0f;
    const int32_t id = g_sys->GetTargetInfo(name, &x, &y, &hp);
    if (id == 0) return "none";
    char line[1200];
    std::snprintf(line, sizeof(line), "%d %s %d,%d %.1f", static_cast<int>(id), name, static_cast<int>(x),
                  static_cast<int>(y), static_cast<double>(hp));
    return line;
  }
  static void Tell(const std::string& text) {
    Say("world " + text);
    g_sys->Say(text.c_str());
  }

  RecordingHost* host_;
  bool targets_set_ = false;
  std::string last_;
  size_t chats_told_ = 0;
};

// A record array as the host reads it: the records' address from its first word, their count from its second.
template <typename Record>
int32_t HostRecords(const void* array, const Record** records) {
  const uint8_t* bytes = static_cast<const uint8_t*>(array);
  int32_t count = 0;
  std::memcpy(records, bytes, sizeof *records);
  std::memcpy(&count, bytes + sizeof *records, sizeof count);
  return count;
}

// The names of the items in the array, comma-separated, or with their slots ("<slot>:<name>", blank-separated).
std::string ItemNames(GoodArray* array, bool with_slots) {
  if (!array) return "none";
  const CMerItem* records = nullptr;
  const int32_t count = HostRecords(array, &records);
  std::string names;
  for (int32_t i = 0; i < count; ++i) {
    if (records[i].m_nMakeIndex == 0) continue;
    if (!names.empty()) names += with_slots ? " " : ",";
    if (with_slots) names += std::to_string(i) + ":";
    names += records[i].m_strName.c_str();
  }
  return names;
}

// The "attributes" scenario's line: the companion's id, name, cell, items and first attribute colour.
std::string AttributesLine() {
  ICharacter* me = g_sys->GetCharacter();
  if (!me) return "no view";
  int32_t x = -1, y = -1;
  me->GetPos(&x, &y);
  char line[600];
  std::snprintf(line, sizeof(line), "char %u %s %d,%d bag %s equip %s colour %d", static_cast<unsigned>(me->GetId()),
                me->GetName(), static_cast<int>(x), static_cast<int>(y), ItemNames(me->GetBag(), false).c_str(),
                ItemNames(me->GetEquipment(), true).c_str(), static_cast<int>(me->GetAttrColor0()));
  return line;
}

// The "state" scenario's line: the companion's numbers, buffs and magic ids.
std::string StateLine() {
  ICharacter* me = g_sys->GetCharacter();
  if (!me) return "no view";
  std::string magic;
  if (MagicDataArray* list = me->GetMagicList()) {
    const CMerMagic* records = nullptr;
    const int32_t count = HostRecords(list, &records);
    for (int32_t i = 0; i < count; ++i) {
      if (records[i].m_wMagicId) magic += " " + std::to_string(records[i].m_wMagicId);
    }
  }
  char line[300];
  std::snprintf(line, sizeof(line), "state level %u hp %d/%d mp %d/%d gold %u exp %u/%u buffs %x magic%s",
                static_cast<unsigned>(me->GetLevel()), static_cast<int>(me->GetHP()), static_cast<int>(me->GetMaxHP()),
                static_cast<int>(me->GetMP()), static_cast<int>(me->GetMaxMP()), static_cast<unsigned>(me->GetGold()),
                static_cast<unsigned>(me->GetExp()), static_cast<unsigned>(me->GetMaxExp()),
                static_cast<unsigned>(me->GetBuffBits()), magic.c_str());
  return line;
}

// A look at the companion through the attribute view after each frame, once it is in the game: whenever the
// line changes, the host reports it (after `prefix`) and says it to the server.
class LineWatch {
 public:
  LineWatch(RecordingHost* host, std::string prefix, std::string (*line)())
      : host_(host), prefix_(std::move(prefix)), line_(line) {}

  void AfterFrame() {
    if (!host_->logged_on) return;
    const std::string line = line_();
    if (line == last_) return;
    last_ = line;
    Say(prefix_ + line);
    g_sys->Say(line.c_str());
  }

 private:
  RecordingHost* host_;
  std::string prefix_;
  std::string (*line_)();
  std::string last_;
};

// The "follow" scenario's player: he walks east once the companion is in the game, then stops.
class WalkingPlayer {
 public:
  static constexpr int32_t kStartX = 102, kEndX = 110, kY = 100;
  static constexpr DWORD kStepMs = 400;

  explicit WalkingPlayer(RecordingHost* host) : host_(host) {
    host_->player_x = kStartX;
    host_->player_y = kY;
  }

  void AfterFrame() {
    if (!host_->logged_on || told_) return;
    const DWORD now = GetTickCount();
    if (!walking_) {
      walking_ = true;
      last_step_ = now;
      return;
    }
    if (now - last_step_ < kStepMs) return;
    last_step_ = now;
    ++host_->player_x;
    Say("player " + std::to_string(host_->player_x) + "," + std::to_string(host_->player_y));
    if (host_->player_x == kEndX) {
      g_sys->Say(("player " + std::to_string(kEndX) + "," + std::to_string(kY)).c_str());
      told_ = true;
    }
  }

 private:
  RecordingHost* host_;
  bool walking_ = false;
  bool told_ = false;
  DWORD last_step_ = 0;
};

// The "orders" scenario's host: carries out the server's orders and tells it what it heard.
class OrderedHost {
 public:
  static constexpr size_t kHeader = 12;

  explicit OrderedHost(RecordingHost* host) : host_(host) {
    host_->player_x = 99;
    host_->player_y = 100;
    host_->options[45] = true;  // the warrior's charged hit
    host_->options[50] = true;  // the caster's first attack spell
    host_->options[64] = true;  // escape on
    host_->escape_hp = 50;
    host_->say_notices = true;
    host_->say_chats = true;
    host_->on_raw = [this](const std::string& message) { Order(message); };
  }

  // After every frame: the orders left for it, then what the host heard since the last frame.
  void AfterFrame() {
    for (const std::string& order : later_) {
      int x = 0, y = 0;
      if (std::sscanf(order.c_str(), "guard %d %d", &x, &y) == 2) g_sys->SetGuardMode(1, x, y);
      if (order == "unguard") g_sys->SetGuardMode(0, 0, 0);
      if (order == "dismiss") g_sys->Dismiss(0);
    }
    later_.clear();
    for (; chats_ < host_->chats.size(); ++chats_) Tell("chat " + host_->chats[chats_].first);
    for (; notices_ < host_->notices.size(); ++notices_) Tell("notice " + host_->notices[notices_].first);
    for (; logouts_ < host_->logouts.size(); ++logouts_) {
      Tell("logout " + std::to_string(host_->logouts[logouts_].first) + " " +
           std::to_string(host_->logouts[logouts_].second));
    }
    char name[1024] = "";
    int32_t x = 0, y = 0;
    float hp = 0;
    const int32_t target = g_sys->GetTargetInfo(name, &x, &y, &hp);
    if (target != target_) {
      target_ = target;
      Tell(target ? "target " + std::to_string(target) : std::string("target none"));
    }
  }

 private:
  void Order(const std::string& message) {
    if (message.size() <= kHeader) return;
    const std::string order(message.c_str() + kHeader);
    int x = 0, y = 0;
    if (std::sscanf(order.c_str(), "player %d %d", &x, &y) == 2) {
      host_->player_x = x;
      host_->player_y = y;
      return;
    }
    later_.push_back(order);  // the plug-in is not called back from inside its own callback
  }
  static void Tell(const std::string& line) { g_sys->Say(line.c_str()); }

  RecordingHost* host_;
  std::vector<std::string> later_;
  size_t chats_ = 0, notices_ = 0, logouts_ = 0;
  int32_t target_ = 0;
};

// What the host does once the connection is up; false ends the program at once, as a game that exits
// with the plug-in still connected and initialised.
bool OnConnected(const std::string& scenario) {
  if (scenario == "follow" || scenario == "attributes" || scenario == "companion" || scenario == "state" ||
      scenario == "supply" || scenario == "orders") {
    g_sys->Login();
  }
  if (scenario == "spine") g_sys->SendCmd24247();
  if (scenario == "commands") {
    g_sys->Login();
    g_sys->Say("a\rb");
    g_sys->TakeOnItem(5, 1234, "剑");
    g_sys->Dismiss(1);  // the companion leaves and the connection closes
  }
  return scenario != "leave";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string plugin = argv[1];
  const int port = std::atoi(argv[2]);
  const std::string scenario = argv[3];

  HMODULE module = LoadLibraryA(plugin.c_str());
  if (!module) {
    Say("no plug-in");
    return 3;
  }
  if (!WatchHeap(module)) {
    Say("heap not watched");
    return 7;
  }
  using GetMerSysFn = IMSys* (*)();
  const auto get = reinterpret_cast<GetMerSysFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(44))));
  if (!get) {
    Say("no ordinal 44");
    return 4;
  }
  g_sys = get();
  if (!g_sys) return 5;
  g_plugin_object = g_sys;
  if (get() == g_sys) Say("same object");
  Say("version " + std::to_string(g_sys->GetVersion()));

  static const std::string blob = mer_testing::ShiftBlob();
  RecordingHost host;
  host.codec_blob = blob.data();
  host.codec_blob_length = static_cast<int32_t>(blob.size());
  host.account_name = "acc";
  host.login_value = 7;
  host.version_text = "test-1.0";
  host.map_file_name = "m0";
  host.options[67] = true;  // AreTargetsAllowed
  WorldWatch world(&host);
  LineWatch attributes(&host, "attributes ", &AttributesLine);
  LineWatch state(&host, "", &StateLine);
  WalkingPlayer player(&host);
  std::unique_ptr<OrderedHost> ordered;
  if (scenario == "orders") ordered = std::make_unique<OrderedHost>(&host);
  if (scenario == "supply") {
    host.player_x = 101;
    host.player_y = 100;
    host.options[34] = true;  // every HP rule on, threshold 0
    host.options[71] = true;  // the ward pill
    host.say_notices = true;
  }
  if (scenario == "companion") {
    host.player_x = 104;
    host.player_y = 100;
    host.options[41] = true;  // IsPickByHostFlags
    host.options[59] = true;  // pick-up on
    host.item_pick_flags = 8;
  }

  // The game's window: it hands the socket notifications to the plug-in.
  auto window = std::make_unique<mer_testing::MessageWindow>(kSocketMessage, [](uint32_t socket, uint32_t event) {
    if (g_sys) g_sys->OnSocketMessage(socket, event);
  });
  if (!window->handle()) return 6;

  g_sys->SetHost(&host);
  g_sys->Init();
  g_sys->SetWindow(window->handle(), kSocketMessage, "nm");
  g_sys->SetServerVersion(1940);
  Say(g_sys->Connect("127.0.0.1", port) ? "connect at once" : "connect pending");

  bool was_connected = false;
  bool leave = false;
  // Every pass of the pump is one frame of the game.
  const bool ended = mer_testing::PumpUntil(
      [&] {
        const bool connected = g_sys->IsConnected();
        if (connected && !was_connected) {
          was_connected = true;
          Say("connected");
          leave = !OnConnected(scenario);
          host.Flush();
          return leave;
        }
        if (!connected && was_connected) {
          Say("disconnected");
          return true;
        }
        return false;
      },
      kRunLimitMs,
      [&] {
        g_sys->Tick();
        host.Flush();
        if (scenario == "world" && was_connected) world.AfterFrame();
        if (scenario == "follow" && was_connected) player.AfterFrame();
        if (scenario == "attributes" && was_connected) attributes.AfterFrame();
        if (scenario == "state" && was_connected) state.AfterFrame();
        if (ordered && was_connected) ordered->AfterFrame();
      });
  if (leave) {
    Say("leaving");
    g_exiting = true;
    return 0;  // the process ends with the plug-in loaded, initialised and connected
  }
  if (!ended) Say("time-out");

  // A second life of the managers: nothing of the first may be left dangling.
  g_sys->Release();
  g_sys->Init();
  g_sys->Release();
  host.Flush();
  g_sys = nullptr;
  window.reset();
  FreeLibrary(module);
  Say("unloaded");
  return ended ? 0 : 1;
}
