// The binary contract of Retinue.dll, walked through raw vtable indices from the slot lists written here
// (not from the plug-in's headers): GetMerSys at ordinal 44, every one of the 45 IMSys slots, and every
// IMerHost slot the plug-in calls back, each one identified by what it does. Every call also checks that
// the slot pops exactly the argument bytes of its list (the thiscall callee cleans the stack), so slots of
// other argument lists cannot trade places unseen; slots of one argument list are told apart by what they
// do, each called where the others would do something else. Slots whose body does nothing the host can
// see yet (they wait for the AI) are walked too: right arguments, nothing sent, no host call. The attribute
// view of slot 39 is walked the same way, slot by slot. Records the host hands over are built here from the
// documented offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/windows_lean.h"
#include "mercenary/map/testing/map_file_builder.h"
#include "mercenary/testing/answering_game_server_win.h"
#include "mercenary/testing/fake_game_server_win.h"
#include "mercenary/testing/item_lists.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/testing/message_pump_win.h"
#include "mercenary/testing/test_codec_blobs.h"
#include "testing/debug_capture_win.h"
#include "testing/temp_dir.h"

namespace {

// IMSys, as the host sees it.
enum MSysSlot : int {
  kGetVersion = 0, kSetHost = 1, kInit = 2, kRelease = 3, kSetWindow = 4, kConnect = 5, kOnSocketMessage = 6,
  kDisconnect = 7, kTick = 8, kLogin = 9, kMoveTo = 10, kTakeOnItem = 11, kTakeOffItem = 12, kUseBagItem = 13,
  kDropItem = 14, kSendCmd1016 = 15, kSay = 16, kClearWorld = 17, kRecallIfFar = 18, kCycleMode = 19,
  kSetMode = 20, kDismiss = 21, kClearPending = 22, kSetServerVersion = 23, kSetMagicKey = 24,
  kSetAssignedTarget = 25, kRebuildPickupList = 26, kSetUseItemParam = 27, kSetGuardMode = 28, kSetPaused = 29,
  kSetHoldValue = 30, kGetTargetInfo = 31, kEraseItemAddon = 32, kSendCmd1825 = 33, kSendCmd1843 = 34,
  kCalcEquipStats = 35, kSetPlayerTarget = 36, kSetPlayerTarget2 = 37, kSetAssistTarget = 38,
  kGetCharacter = 39, kArmWardPill = 40, kIsConnected = 41, kSendCmd24247 = 42, kSendCmd64 = 43,
  kInstallHostCodec = 44,
};

// SlotTestCall(fn, self, args, count, &left) calls fn as a thiscall member (self in ECX, args[count - 1] ..
// args[0] pushed) and returns EAX; `left` receives the argument bytes the callee did not pop (negative: it
// popped more than it was given).
extern "C" uint32_t SlotTestCall(void* fn, void* self, const uint32_t* args, uint32_t count, int32_t* left);
asm(".text\n"
    ".globl _SlotTestCall\n"
    "_SlotTestCall:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 16(%ebp), %esi\n"
    "  movl 20(%ebp), %edi\n"
    "  movl %esp, %ebx\n"
    "1:\n"
    "  testl %edi, %edi\n"
    "  jz 2f\n"
    "  decl %edi\n"
    "  pushl (%esi,%edi,4)\n"
    "  jmp 1b\n"
    "2:\n"
    "  movl 12(%ebp), %ecx\n"
    "  call *8(%ebp)\n"
    "  movl %ebx, %edx\n"
    "  subl %esp, %edx\n"
    "  movl 24(%ebp), %ecx\n"
    "  movl %edx, (%ecx)\n"
    "  movl %ebx, %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");

// One argument word: integers and characters widened to 32 bits, pointers as their address.
struct Word {
  template <typename T>
  Word(T* p) : value(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p))) {}  // NOLINT: implicit on purpose
  Word(std::nullptr_t) : value(0) {}                                            // NOLINT
  Word(int32_t v) : value(static_cast<uint32_t>(v)) {}                          // NOLINT
  Word(uint32_t v) : value(v) {}                                                // NOLINT
  Word(char v) : value(static_cast<uint32_t>(static_cast<uint8_t>(v))) {}       // NOLINT
  uint32_t value;
};

// Calls `slot` of `object` with `args`, checking that it pops exactly those words; the slot's EAX.
uint32_t CallSlot(void* object, int slot, std::initializer_list<Word> args = {}) {
  std::vector<uint32_t> words;
  for (const Word& w : args) words.push_back(w.value);
  void** table = *static_cast<void***>(object);
  int32_t left = 0;
  const uint32_t eax = SlotTestCall(table[slot], object, words.data(), static_cast<uint32_t>(words.size()), &left);
  EXPECT_EQ(0, left) << "slot " << slot << " pops " << static_cast<int32_t>(4 * words.size()) - left
                     << " argument bytes, not " << 4 * words.size();
  return eax;
}
bool CallBool(void* object, int slot, std::initializer_list<Word> args = {}) {
  return (CallSlot(object, slot, args) & 0xFF) != 0;
}
int32_t CallInt(void* object, int slot, std::initializer_list<Word> args = {}) {
  return static_cast<int32_t>(CallSlot(object, slot, args));
}

// IMerHost, as the plug-in sees it: 72 ordinary slots in this order, each recording its number.
using cstr = const char*;
using pvoid = void*;
struct SlotHost {
  std::vector<int> hits;
  std::vector<std::string> texts;  // what ShowNotice (1) and ShowChat (7) showed
  std::string blob = mer_testing::FaultBlob();
  int32_t player_x = 0, player_y = 0;
  bool pick = false;  // picking up by the host's flags (41) and pick-up on (59)
  char pick_flags = 0;
  void Hit(int slot) { hits.push_back(slot); }

#define SLOT(n, ret, name, ...) \
  virtual ret name(__VA_ARGS__) { Hit(n); return ret(); }
  SLOT(0, void, OnItemUpdated, void*, int32_t)
  virtual void ShowNotice(cstr text, int32_t length, int32_t flags, int32_t colour) {
    Hit(1);
    texts.push_back(std::string(text, static_cast<size_t>(length)) + " " + std::to_string(flags) + " " +
                    std::to_string(colour));
  }
  SLOT(2, void, OnLevelChanged, int32_t, int32_t)
  SLOT(3, void, OnExpProgress)
  SLOT(4, void, ShowFoundText, cstr)
  SLOT(5, void, OnLogon, int32_t)
  SLOT(6, void, OnLogout, int32_t, int32_t)
  virtual void ShowChat(cstr text, int32_t colour) {
    Hit(7);
    texts.push_back(std::string(text) + " " + std::to_string(colour));
  }
  SLOT(8, void, ShowStatus, cstr)
  SLOT(9, void, OnMagicChanged, void*, int32_t)
  SLOT(10, void, OnRawMessage, cstr, int32_t)
  SLOT(11, void, Refresh, int32_t)
  virtual cstr GetAccountName() { Hit(12); return "acc"; }
  SLOT(13, void, Unused13)
  virtual int32_t GetLoginValue() { Hit(14); return 7; }
  SLOT(15, int32_t, GetPlayerId)
  SLOT(16, void, Unused16)
  SLOT(17, void, Unused17)
  virtual void GetPlayerPos(int32_t* x, int32_t* y) {
    Hit(18);
    *x = player_x;
    *y = player_y;
  }
  virtual cstr GetPlayerName() { Hit(19); return "me"; }
  SLOT(20, int32_t, GetPlayerHP)
  SLOT(21, void, Unused21)
  SLOT(22, int32_t, GetPlayerMaxHP)
  SLOT(23, void, Unused23)
  virtual cstr GetVersionText() { Hit(24); return "v-24"; }
  SLOT(25, bool, HasPlayerEffect15)
  SLOT(26, bool, HasPlayerEffect14)
  virtual cstr GetCodecBlob(int32_t* length) {
    Hit(27);
    *length = static_cast<int32_t>(blob.size());
    return blob.data();
  }
  virtual cstr GetMapFileName(cstr) { Hit(28); return "m0"; }
  SLOT(29, pvoid, GetHostItem)
  SLOT(30, bool, IsDismissLocked)
  SLOT(31, bool, IsMiningEnabled)
  SLOT(32, char, GetMineDirection)
  SLOT(33, bool, IsMPRuleOn, int32_t)
  SLOT(34, bool, IsHPRuleOn, int32_t)
  SLOT(35, void, GetHPRule, int32_t, int32_t*, int32_t*)
  SLOT(36, void, GetMPRule, int32_t, int32_t*, int32_t*)
  SLOT(37, bool, IsHPFamily3On)
  SLOT(38, bool, IsMPFamily3On)
  SLOT(39, bool, IsAutoEnchantOn)
  virtual char GetItemPickFlags(cstr) { Hit(40); return pick_flags; }
  virtual bool IsPickByHostFlags() { Hit(41); return pick; }
  SLOT(42, bool, GetOption42)
  SLOT(43, bool, GetOption43)
  SLOT(44, bool, GetOption44)
  SLOT(45, bool, GetOption45)
  SLOT(46, bool, GetOption46)
  SLOT(47, bool, GetOption47)
  SLOT(48, bool, GetOption48)
  SLOT(49, bool, GetOption49)
  SLOT(50, bool, GetOption50)
  SLOT(51, bool, GetOption51)
  SLOT(52, bool, GetOption52)
  SLOT(53, bool, GetOption53)
  SLOT(54, bool, GetOption54)
  SLOT(55, bool, GetOption55)
  SLOT(56, bool, GetOption56)
  SLOT(57, bool, GetOption57)
  SLOT(58, bool, GetOption58)
  virtual bool GetOption59() { Hit(59); return pick; }
  SLOT(60, cstr, GetOption60)
  SLOT(61, int32_t, GetOption61)
  SLOT(62, bool, IsRetreatOn)
  SLOT(63, int32_t, GetRetreatHP)
  SLOT(64, bool, IsEscapeOn)
  SLOT(65, int32_t, GetEscapeHP)
  SLOT(66, bool, GetOption66)
  virtual bool AreTargetsAllowed() { Hit(67); return true; }
  SLOT(68, bool, GetOption68)
  SLOT(69, bool, GetOption69)
  SLOT(70, bool, IsMagicWatched, int32_t)
  SLOT(71, bool, IsWardPillOn)
#undef SLOT
};

constexpr UINT kSocketMessage = WM_APP + 9;

// Every IMSys slot with the number of argument words the host pushes.
struct SlotArity {
  int slot;
  const char* name;
  int words;
};
const SlotArity kAllSlots[] = {
    {kGetVersion, "GetVersion", 0},       {kSetHost, "SetHost", 1},
    {kInit, "Init", 0},                   {kRelease, "Release", 0},
    {kSetWindow, "SetWindow", 3},         {kConnect, "Connect", 2},
    {kOnSocketMessage, "OnSocketMessage", 2}, {kDisconnect, "Disconnect", 0},
    {kTick, "Tick", 0},                   {kLogin, "Login", 0},
    {kMoveTo, "MoveTo", 2},               {kTakeOnItem, "TakeOnItem", 3},
    {kTakeOffItem, "TakeOffItem", 3},     {kUseBagItem, "UseBagItem", 2},
    {kDropItem, "DropItem", 1},           {kSendCmd1016, "SendCmd1016", 1},
    {kSay, "Say", 1},                     {kClearWorld, "ClearWorld", 0},
    {kRecallIfFar, "RecallIfFar", 0},     {kCycleMode, "CycleMode", 0},
    {kSetMode, "SetMode", 1},             {kDismiss, "Dismiss", 1},
    {kClearPending, "ClearPending", 1},   {kSetServerVersion, "SetServerVersion", 1},
    {kSetMagicKey, "SetMagicKey", 2},     {kSetAssignedTarget, "SetAssignedTarget", 1},
    {kRebuildPickupList, "RebuildPickupList", 0}, {kSetUseItemParam, "SetUseItemParam", 1},
    {kSetGuardMode, "SetGuardMode", 3},   {kSetPaused, "SetPaused", 1},
    {kSetHoldValue, "SetHoldValue", 1},   {kGetTargetInfo, "GetTargetInfo", 4},
    {kEraseItemAddon, "EraseItemAddon", 1}, {kSendCmd1825, "SendCmd1825", 4},
    {kSendCmd1843, "SendCmd1843", 4},     {kCalcEquipStats, "CalcEquipStats", 0},
    {kSetPlayerTarget, "SetPlayerTarget", 1}, {kSetPlayerTarget2, "SetPlayerTarget (again)", 1},
    {kSetAssistTarget, "SetAssistTarget", 1}, {kGetCharacter, "GetCharacter", 0},
    {kArmWardPill, "ArmWardPill", 0},     {kIsConnected, "IsConnected", 0},
    {kSendCmd24247, "SendCmd24247", 0},   {kSendCmd64, "SendCmd64", 2},
    {kInstallHostCodec, "InstallHostCodec", 0},
};

// A message of the fake server: header fields, then the body.
using mer_testing::TestMessage;
std::string U16(uint32_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string I32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
// Message 10 bringing a monster of race 20 into view at (x, y) with HP 80 and the text "<name>/0".
std::string Appear(int32_t id, uint16_t x, uint16_t y, const std::string& name) {
  return TestMessage(id, 10, x, y, 0,
                     I32(20) + U16(0) + U16(0) + U16(80) + U16(0) + name + "/0" + std::string(7, '\0'));
}

// The host's CMerItem as a host built with another compiler lays it out: 360 bytes, the make-index at 0 and
// the name (16 bytes, NUL-terminated) at 4; 16 guard bytes follow.
struct HostItemBytes {
  uint8_t bytes[360 + 16];
  HostItemBytes(int32_t make_index, const char* name) {
    std::memset(bytes, 0x5A, sizeof bytes);
    std::memset(bytes, 0, 360);
    std::memcpy(bytes, &make_index, 4);
    std::memcpy(bytes + 4, name, std::strlen(name) + 1);
  }
  int32_t MakeIndex() const {
    int32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
  }
};

class RetinueSlots : public ::testing::Test {
 protected:
  RetinueSlots() : cwd_(dir_.MakeDir("client")) {}
  void SetUp() override {
    module_ = LoadLibraryA(testing_support::BesideTestBinary("Retinue.dll").c_str());
    ASSERT_NE(nullptr, module_);
    using Get = void* (*)();
    get_ = reinterpret_cast<Get>(reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(44))));
    ASSERT_NE(nullptr, get_);
    sys_ = get_();
    ASSERT_NE(nullptr, sys_);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  // SetHost, Init, SetWindow and Connect as the host does, then pumps until the connection is up.
  void ConnectTo(uint16_t port, mer_testing::MessageWindow* window, const char* name) {
    CallSlot(sys_, kSetHost, {&host_});
    CallSlot(sys_, kInit);
    EXPECT_FALSE(CallBool(sys_, kIsConnected));
    CallSlot(sys_, kSetWindow, {window->handle(), static_cast<uint32_t>(kSocketMessage), name});
    CallBool(sys_, kConnect, {"127.0.0.1", static_cast<int32_t>(port)});
    EXPECT_TRUE(mer_testing::PumpUntil([&] { return CallBool(sys_, kIsConnected); }, 10000));
  }

  // Writes the 40 x 40 map "m0", connects, logs the companion (500) in at (10, 10) beside the player at
  // (11, 10) and ticks until the logon reached the host (slot 5); `more` comes with the logon messages.
  void LogInBesideThePlayer(mer_testing::AnsweringGameServer* server, mer_testing::MessageWindow* window,
                            const std::string& more = std::string()) {
    dir_.Write("Data/map/m0-3d.nmp", map_files::NmpFile5(40, 40, std::vector<uint8_t>(40 * 40, 0)));
    server->SetCell(10, 10);
    host_.player_x = 11;
    host_.player_y = 10;
    ConnectTo(server->port(), window, "nm");
    CallSlot(sys_, kSetServerVersion, {1978});
    CallSlot(sys_, kLogin);
    server->Send(mer_testing::TestFrame(TestMessage(500, 51, 10, 10, 0, "m")) +
                 mer_testing::TestFrame(TestMessage(500, 53, 100, 0, 100)) +
                 mer_testing::TestFrame(TestMessage(0, 38409)) + more);
    ASSERT_TRUE(mer_testing::PumpUntil(
        [&] { return std::find(host_.hits.begin(), host_.hits.end(), 5) != host_.hits.end(); }, 10000,
        [&] { CallSlot(sys_, kTick); }));
  }
  // Disconnects, stops the server and releases the managers; the session logged nothing.
  void EndSession(mer_testing::AnsweringGameServer* server) {
    CallSlot(sys_, kDisconnect);
    server->Stop();
    CallSlot(sys_, kRelease);
    CallSlot(sys_, kSetHost, {nullptr});
    EXPECT_FALSE(dir_.Exists("clientexception.log"));
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;  // the exception log goes one folder up
  HMODULE module_ = nullptr;
  void* (*get_)() = nullptr;
  void* sys_ = nullptr;
  SlotHost host_;
};

TEST_F(RetinueSlots, OrdinalFortyFourGivesOneObject) {
  EXPECT_EQ(sys_, get_());
  EXPECT_EQ(nullptr, GetProcAddress(module_, MAKEINTRESOURCEA(1)));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module_, "GetMerSys")),
            reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(44))));
  EXPECT_EQ(20071001, CallInt(sys_, kGetVersion));
}

TEST_F(RetinueSlots, EverySlotPopsItsArgumentsAndIsSafeWithoutInit) {
  std::vector<int> covered;
  for (const SlotArity& s : kAllSlots) covered.push_back(s.slot);
  std::sort(covered.begin(), covered.end());
  for (int i = 0; i < 45; ++i) ASSERT_EQ(i, covered.at(static_cast<size_t>(i))) << "every slot once";
  for (const SlotArity& s : kAllSlots) {
    if (s.slot == kInit) continue;  // the managers would then exist
    SCOPED_TRACE(s.name);
    // Zero for every argument: no host, no window, no address, no buffers.
    switch (s.words) {
      case 0: CallSlot(sys_, s.slot); break;
      case 1: CallSlot(sys_, s.slot, {0}); break;
      case 2: CallSlot(sys_, s.slot, {0, 0}); break;
      case 3: CallSlot(sys_, s.slot, {0, 0, 0}); break;
      default: CallSlot(sys_, s.slot, {0, 0, 0, 0}); break;
    }
  }
  EXPECT_EQ(20071001, CallInt(sys_, kGetVersion));
  EXPECT_FALSE(CallBool(sys_, kConnect, {nullptr, 0}));
  EXPECT_FALSE(CallBool(sys_, kDropItem, {nullptr}));
  EXPECT_EQ(0, CallInt(sys_, kGetTargetInfo, {nullptr, nullptr, nullptr, nullptr}));
  EXPECT_NE(0u, CallSlot(sys_, kGetCharacter)) << "the attribute view needs no Init";
  EXPECT_FALSE(CallBool(sys_, kIsConnected));
  EXPECT_EQ(0, CallInt(sys_, kSendCmd24247));
  CallSlot(sys_, kInit);
  CallSlot(sys_, kRelease);
  EXPECT_FALSE(dir_.Exists("clientexception.log"));
}

TEST_F(RetinueSlots, InstallHostCodecAsksTheHostsSlotsByNumber) {
  CallSlot(sys_, kSetHost, {&host_});
  CallSlot(sys_, kInit);
  // 44 asks slot 27 for the blob; the blob faults, so the exception log asks slot 24 for the version.
  CallSlot(sys_, kInstallHostCodec);
  EXPECT_EQ((std::vector<int>{27, 24}), host_.hits);
  EXPECT_NE(std::string::npos, dir_.Read("clientexception.log").find("Version:v-24,File:.\\MerNet,"));
  // After 3 the managers are gone: 44 asks nothing.
  CallSlot(sys_, kRelease);
  host_.hits.clear();
  CallSlot(sys_, kInstallHostCodec);
  EXPECT_TRUE(host_.hits.empty());
  CallSlot(sys_, kSetHost, {nullptr});
}

// The server reports a map, three monsters, the logon, a feature change and the companion's death; the host
// calls the target slots and reads the answers through slot 31.
TEST_F(RetinueSlots, WorldSlotsAndTheHostSlotsTheyCall) {
  mer_testing::MessageWindow window(kSocketMessage,
                                    [&](uint32_t socket, uint32_t event) { CallSlot(sys_, kOnSocketMessage, {socket, event}); });
  ASSERT_NE(nullptr, window.handle());
  mer_testing::FakeGameServer server;
  constexpr int32_t kCompanion = 500;
  std::string script;
  for (const std::string& m :
       {TestMessage(kCompanion, 51, 10, 10, 0, "m"), Appear(1001, 12, 12, "wolf"), Appear(1002, 13, 13, "bat(me)"),
        Appear(1003, 14, 14, "rat"), TestMessage(0, 38409), TestMessage(kCompanion, 41, 0, 0, 0, I32(0) + "\x05\x01"),
        TestMessage(kCompanion, 34, 10, 10, 0, I32(0))}) {
    script += mer_testing::TestFrame(m);
  }
  bool closed = false;
  std::thread peer([&] {
    if (!server.Accept(10000) || !server.Send(script)) return;
    std::string rest;
    closed = server.ReadUntilClosed(20000, &rest);
  });
  ConnectTo(server.port(), &window, "nm");
  CallSlot(sys_, kSetServerVersion, {1978});
  EXPECT_TRUE(mer_testing::PumpUntil(
      [&] { return std::find(host_.hits.begin(), host_.hits.end(), 7) != host_.hits.end(); }, 10000,
      [&] { CallSlot(sys_, kTick); }));
  // 51 asks for the map's file (28), 38409 reports the logon (5), 41 asks for a refresh (11), 34 shows the
  // death in the chat (7).
  EXPECT_EQ((std::vector<int>{28, 5, 11, 7}), host_.hits);

  struct Target {
    int32_t id;
    std::string name;
    int32_t x, y;
  };
  const auto target = [&]() -> Target {
    char name[1024] = "";
    int32_t x = -1, y = -1;
    float hp = -1;
    const int32_t id = CallInt(sys_, kGetTargetInfo, {name, &x, &y, &hp});
    if (id != 0) {
      EXPECT_FLOAT_EQ(80.0f, hp);
    }
    return Target{id, name, x, y};
  };
  host_.hits.clear();
  CallSlot(sys_, kSetAssignedTarget, {1001});
  const Target assigned = target();
  EXPECT_EQ(1001, assigned.id);
  EXPECT_EQ("wolf", assigned.name);
  EXPECT_EQ(12, assigned.x);
  EXPECT_EQ(12, assigned.y);
  CallSlot(sys_, kSetAssignedTarget, {0});
  CallSlot(sys_, kSetPlayerTarget, {1003});
  EXPECT_EQ(1003, target().id);
  CallSlot(sys_, kSetPlayerTarget, {1002});  // the player's own pet: ignored
  CallSlot(sys_, kSetPlayerTarget, {kCompanion});  // the companion: ignored
  EXPECT_EQ(1003, target().id);
  CallSlot(sys_, kSetPlayerTarget2, {0});  // clears the player's target
  EXPECT_EQ(0, target().id);
  CallSlot(sys_, kSetAssistTarget, {1001});
  EXPECT_EQ(1001, target().id) << "the assist target while the player has none";
  CallSlot(sys_, kSetPlayerTarget2, {1003});
  EXPECT_EQ(1003, target().id);
  CallSlot(sys_, kClearWorld);
  EXPECT_EQ(0, target().id);
  // The target choice asks for the player's id (15), his name for the own-pet test (19) and whether targets
  // are allowed (67).
  std::sort(host_.hits.begin(), host_.hits.end());
  host_.hits.erase(std::unique(host_.hits.begin(), host_.hits.end()), host_.hits.end());
  EXPECT_EQ((std::vector<int>{15, 19, 67}), host_.hits);

  CallSlot(sys_, kDisconnect);
  peer.join();
  EXPECT_TRUE(closed);
  CallSlot(sys_, kRelease);
  CallSlot(sys_, kSetHost, {nullptr});
}

TEST_F(RetinueSlots, ConnectionAndCommandSlotsDriveARealConnection) {
  mer_testing::MessageWindow window(kSocketMessage,
                                    [&](uint32_t socket, uint32_t event) { CallSlot(sys_, kOnSocketMessage, {socket, event}); });
  ASSERT_NE(nullptr, window.handle());
  host_.blob = mer_testing::ShiftBlob();

  mer_testing::FakeGameServer server;
  std::atomic<int> stage{0};
  std::vector<mer_testing::SentFrame> frames;
  std::string after_codec, second_connection;
  bool closed = false, second_closed = false;
  std::thread peer([&] {
    if (!server.Accept(10000)) return;
    stage = 1;
    if (!server.ReadFrames(1, 10000, &frames)) return;
    server.Send(mer_testing::TestFrame(TestMessage(0, 808)));
    stage = 2;
    if (!server.ReadFrames(1, 10000, &frames)) return;
    stage = 3;
    closed = server.ReadUntilClosed(10000, &after_codec);
    stage = 4;
    if (!server.Accept(10000)) return;
    stage = 5;
    second_closed = server.ReadUntilClosed(10000, &second_connection);
    stage = 6;
  });

  ConnectTo(server.port(), &window, "nm");
  EXPECT_EQ(0, CallInt(sys_, kSendCmd24247));
  // 808 arrives with the socket message (6) but is handled only by the tick (8).
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return stage.load() >= 2; }, 10000));
  mer_testing::PumpUntil([] { return false; }, 100);
  EXPECT_TRUE(host_.hits.empty());
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return stage.load() >= 3; }, 10000, [&] { CallSlot(sys_, kTick); }));
  EXPECT_EQ(std::vector<int>{27}, host_.hits);

  // The commands, now through the host's encoder.
  host_.hits.clear();
  CallSlot(sys_, kLogin);
  EXPECT_EQ((std::vector<int>{12, 14}), host_.hits);
  host_.hits.clear();
  CallSlot(sys_, kSay, {"hi"});
  CallSlot(sys_, kTakeOnItem, {5u, 1234, "sword"});
  CallSlot(sys_, kTakeOffItem, {6u, 99, "ring"});
  CallSlot(sys_, kSendCmd1016, {-7});
  CallSlot(sys_, kSetMagicKey, {20u, 'k'});
  CallSlot(sys_, kSendCmd1825, {1, 2, 'c', 'd'});
  CallSlot(sys_, kSendCmd1843, {3, 4, 'e', 'f'});
  CallSlot(sys_, kSetHoldValue, {4});
  CallSlot(sys_, kSendCmd64, {'x', 1});  // not while the companion holds
  CallSlot(sys_, kSetHoldValue, {0});
  CallSlot(sys_, kSendCmd64, {'g', 0x00050006});
  // The host's own item record: sent as 1000, then emptied in place; one drop at a time.
  HostItemBytes axe(555, "axe");
  EXPECT_TRUE(CallBool(sys_, kDropItem, {axe.bytes}));
  EXPECT_EQ(0, axe.MakeIndex());
  EXPECT_EQ(std::string(16, '\0'), std::string(reinterpret_cast<const char*>(axe.bytes + 4), 16));
  EXPECT_EQ(std::string(16, '\x5a'), std::string(reinterpret_cast<const char*>(axe.bytes + 360), 16));
  HostItemBytes hoe(556, "hoe");
  EXPECT_FALSE(CallBool(sys_, kDropItem, {hoe.bytes}));
  EXPECT_EQ(556, hoe.MakeIndex());
  // Slots that need a logged-in companion, the AI or records that do not exist yet: they take their
  // arguments and do nothing.
  CallSlot(sys_, kUseBagItem, {0, 0});  // an empty bag slot
  CallSlot(sys_, kMoveTo, {3, 4});
  CallSlot(sys_, kRecallIfFar);
  CallSlot(sys_, kCycleMode);
  CallSlot(sys_, kSetMode, {1});
  CallSlot(sys_, kClearPending, {0});
  CallSlot(sys_, kRebuildPickupList);
  CallSlot(sys_, kSetUseItemParam, {9});
  CallSlot(sys_, kSetPaused, {1});
  CallSlot(sys_, kSetPaused, {0});
  CallSlot(sys_, kEraseItemAddon, {555});
  CallSlot(sys_, kCalcEquipStats);
  CallSlot(sys_, kArmWardPill);
  EXPECT_TRUE(host_.hits.empty());
  CallSlot(sys_, kSetServerVersion, {1940});
  CallSlot(sys_, kDismiss, {0});  // from 1940 on the connection stays
  EXPECT_EQ(std::vector<int>{6}, host_.hits);
  EXPECT_TRUE(CallBool(sys_, kIsConnected));
  CallSlot(sys_, kSetServerVersion, {1939});
  CallSlot(sys_, kDismiss, {0});  // before 1940 it closes
  EXPECT_FALSE(CallBool(sys_, kIsConnected));
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return stage.load() >= 4; }, 10000));
  // A second connection, ended by the host (7).
  CallBool(sys_, kConnect, {"127.0.0.1", static_cast<int32_t>(server.port())});
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return CallBool(sys_, kIsConnected); }, 10000));
  CallSlot(sys_, kDisconnect);
  EXPECT_FALSE(CallBool(sys_, kIsConnected));
  peer.join();
  CallSlot(sys_, kRelease);
  CallSlot(sys_, kSetHost, {nullptr});

  EXPECT_EQ(6, stage.load());
  EXPECT_TRUE(closed);
  EXPECT_TRUE(second_closed);
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(TestMessage(0, 24247), frames[0].message);
  EXPECT_EQ(TestMessage(-1, 1810), mer_testing::Shifted(frames[1].message, -3));
  std::vector<std::string> commands;
  for (const auto& frame : mer_testing::TestSplitSent(&after_codec)) {
    commands.push_back(mer_testing::Shifted(frame.message, -3));
  }
  EXPECT_EQ((std::vector<std::string>{"&*acc/nm/7/20090925/0", TestMessage(0, 3030, 0, 0, 0, "hi"),
                                      TestMessage(1234, 1003, 5, 0, 0, "sword"), TestMessage(99, 1004, 6, 0, 0, "ring"),
                                      TestMessage(-7, 1016), TestMessage(20, 1008, 'k'),
                                      TestMessage(1, 1825, 2, 0, 'c' | 'd' << 8),
                                      TestMessage(3, 1843, 4, 0, 'e' | 'f' << 8), TestMessage(0, 64, 'g' << 8, 6, 5),
                                      TestMessage(555, 1000, 0, 0, 0, "axe"), TestMessage(0, 24246),
                                      TestMessage(0, 1009)}),
            commands);
  EXPECT_TRUE(second_connection.empty());
}

std::string Describe(const std::vector<mer_testing::SentFrame>& frames) {
  std::string out;
  for (const auto& frame : frames) {
    out += " " + std::to_string(mer_testing::TestMsgId(frame.message)) + "@" +
           std::to_string(mer_testing::TestMsgU16(frame.message, 0)) + "," +
           std::to_string(mer_testing::TestMsgU16(frame.message, 2));
  }
  return out;
}

// The slots that move the companion and speak to the host, each seen at the server or at the host, each
// called where the slots of its argument list that could take its place would do something else:
// 10 (a move order) moves where 13 (a bag slot) would not; 29 (pause) stops a move where 20, 22, 27 and 32
// would not; 20 (the mode) decides what 19 (the mode key) announces next; 18 (recall) sends 3079 far from the
// player where 19 would announce a mode near him and 18 does nothing; 28 (guard mode) shows its notices.
// Slot 26 is told from 35 and 40 by the test after this one; 35 is also seen through the attribute view
// (CharacterSlotsByNumber).
TEST_F(RetinueSlots, CompanionSlotsAreSeenAtTheServerAndTheHost) {
  mer_testing::MessageWindow window(kSocketMessage,
                                    [&](uint32_t socket, uint32_t event) { CallSlot(sys_, kOnSocketMessage, {socket, event}); });
  ASSERT_NE(nullptr, window.handle());
  mer_testing::AnsweringGameServer server;
  const auto tick = [&] { CallSlot(sys_, kTick); };
  const auto moves = [&] { return server.CountOf(3011) + server.CountOf(3013); };
  const auto settle = [&](uint32_t ms) { mer_testing::PumpUntil([] { return false; }, ms, tick); };
  LogInBesideThePlayer(&server, &window);
  if (HasFatalFailure()) return;
  CallSlot(sys_, kSetMode, {2});  // stop: only the host's orders move the companion
  settle(200);
  ASSERT_EQ(0u, moves());

  CallSlot(sys_, kSetPaused, {1});
  CallSlot(sys_, kMoveTo, {14, 10});
  settle(800);
  EXPECT_EQ(0u, moves()) << "paused: the order is not taken";
  CallSlot(sys_, kSetPaused, {0});
  CallSlot(sys_, kUseBagItem, {0, 0});  // an empty bag slot: nothing
  settle(800);
  EXPECT_EQ(0u, moves());
  CallSlot(sys_, kMoveTo, {14, 10});
  ASSERT_TRUE(mer_testing::PumpUntil(
      [&] {
        const auto frames = server.Frames();
        return !frames.empty() && frames.back().message == TestMessage(14 | 10 << 16, 3013, 0, 2);  // east
      },
      10000, tick))
      << "a run to (12, 10), answered, then one to (14, 10); frames: " << Describe(server.Frames());
  EXPECT_EQ(2u, moves());

  host_.hits.clear();
  host_.texts.clear();
  CallSlot(sys_, kRecallIfFar);  // near the player: nothing
  CallSlot(sys_, kSetMode, {1});
  CallSlot(sys_, kCycleMode);    // 1 -> 2
  CallSlot(sys_, kCycleMode);    // 2 -> 0
  host_.player_x = 40;
  CallSlot(sys_, kRecallIfFar);  // far, nothing to fight: recalled
  ASSERT_TRUE(mer_testing::PumpUntil([&] { return server.CountOf(3079) == 1; }, 10000, tick));
  CallSlot(sys_, kCalcEquipStats);  // still far: a recall now would be a second one
  settle(300);
  EXPECT_EQ(1u, server.CountOf(3079));
  host_.player_x = 11;
  CallSlot(sys_, kSetGuardMode, {1, 5, 6});
  CallSlot(sys_, kSetGuardMode, {0, 0, 0});
  EXPECT_EQ((std::vector<std::string>{"元神分身听到你的召唤，进入停止模式 14591", "元神分身听到你的召唤，进入战斗模式 14591",
                                      "进入守护模式，守护中心点为（5，6），巡逻范围为7×7！ 128 1535",
                                      "退出守护模式 128 1535"}),
            host_.texts);
  EndSession(&server);
}

// Slot 26 (the pick-up list afresh from the ground) sends the companion after an item the host has come to
// want since it was dropped, where 35 (the equipment's colours, which the attribute view shows) and 40 (the
// ward's arming, which only the ward's use shows) change nothing the server sees. Slot 22 (clear the
// pending pick-up) changes nothing anyone sees: nothing sets the flag it clears.
TEST_F(RetinueSlots, RebuildPickupListWantsWhatTheHostNowWants) {
  mer_testing::MessageWindow window(kSocketMessage,
                                    [&](uint32_t socket, uint32_t event) { CallSlot(sys_, kOnSocketMessage, {socket, event}); });
  ASSERT_NE(nullptr, window.handle());
  mer_testing::AnsweringGameServer server;
  host_.pick = true;
  const auto tick = [&] { CallSlot(sys_, kTick); };
  const auto settle = [&](uint32_t ms) { mer_testing::PumpUntil([] { return false; }, ms, tick); };
  LogInBesideThePlayer(&server, &window, mer_testing::TestFrame(TestMessage(7001, 610, 12, 12, 0, "sword")));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(mer_testing::PumpUntil(
      [&] { return std::find(host_.hits.begin(), host_.hits.end(), 40) != host_.hits.end(); }, 10000, tick))
      << "the item came, not wanted yet";
  settle(300);
  host_.pick_flags = 8;  // the player now wants it
  CallSlot(sys_, kCalcEquipStats);
  CallSlot(sys_, kArmWardPill);
  settle(800);
  EXPECT_EQ(0u, server.CountOf(1001));
  CallSlot(sys_, kRebuildPickupList);
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return server.CountOf(1001) > 0; }, 10000, tick))
      << "frames:" << Describe(server.Frames());
  EndSession(&server);
}

// ICharacter, as the host sees it: the slots by number, with the argument words each takes and what it
// gives (0 a value, 1 a text, 2 a record's address).
enum CharacterSlot : int {
  kCharGetId = 0, kCharGetName = 1, kCharSetName = 2, kCharGetStatus = 22, kCharGetCharName = 31,
  kCharGetPos = 35, kCharGetFeature = 36, kCharGetDir = 37, kCharGetHitSpeed = 40, kCharGetCamp = 43,
  kCharGetTagValue = 54, kCharGetTagText = 55, kCharGetTagByte = 57, kCharGetAttrColor3 = 63,
  kCharGetAttrColor4 = 64, kCharGetAttrColor0 = 65, kCharGetAttrColor2 = 66, kCharGetAttrColor1 = 67,
  kCharGetWorldCounter = 68, kCharSetWorldCounter = 69, kCharHasMagic = 72, kCharGetMode = 73,
  kCharIsStatusLocked = 74, kCharSetMode = 77, kCharGetBag = 79, kCharGetEquipment = 80, kCharGetMagicList = 81,
  kCharGetItemSlotA = 82, kCharGetItemSlotB = 83, kCharGetUsingItem = 84, kCharSetUsingItem = 85,
  kCharGetRideActFlag = 87, kCharGetRideRunCells = 88, kCharSetRideActFlag = 89, kCharSetRideRunCells = 90,
};
struct CharacterArity {
  int slot;
  int words;
  int gives;  // 0 a value, 1 a text, 2 an address, -1 nothing
};
std::vector<CharacterArity> CharacterSlots() {
  std::vector<CharacterArity> slots;
  for (int slot = 0; slot < 105; ++slot) {
    int words = 0;
    if (slot == kCharSetName || slot == kCharSetWorldCounter || slot == kCharHasMagic || slot == kCharSetMode ||
        slot == kCharSetUsingItem || slot == kCharSetRideActFlag || slot == kCharSetRideRunCells) {
      words = 1;
    }
    if (slot == kCharGetPos) words = 2;
    const bool text = slot == 1 || slot == 3 || slot == 4 || slot == 30 || slot == 31 || slot == 55;
    const bool address = slot >= kCharGetBag && slot <= kCharGetItemSlotB;
    const bool nothing = slot == kCharGetPos || (words == 1 && slot != kCharHasMagic);
    slots.push_back({slot, words, nothing ? -1 : text ? 1 : address ? 2 : 0});
  }
  return slots;
}

// The server reports the companion's cell, name colour, status, tag, a bag item and (compressed) a ring in
// equipment slot 2 with two raised attributes; then deletes the ring, which leaves the colours as they were
// until the host's slot 35 recomputes them.
TEST_F(RetinueSlots, CharacterSlotsByNumber) {
  void* view = reinterpret_cast<void*>(static_cast<uintptr_t>(CallSlot(sys_, kGetCharacter)));
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(view, reinterpret_cast<void*>(static_cast<uintptr_t>(CallSlot(sys_, kGetCharacter))));
  // Before Init: every slot takes its arguments and gives 0, "" or null; GetPos writes zeros.
  int32_t x = -1, y = -1;
  for (const CharacterArity& s : CharacterSlots()) {
    SCOPED_TRACE(s.slot);
    const uint32_t eax = s.words == 2   ? CallSlot(view, s.slot, {&x, &y})
                         : s.words == 1 ? CallSlot(view, s.slot, {0})
                                        : CallSlot(view, s.slot);
    if (s.gives == 1) {
      ASSERT_NE(0u, eax);
      EXPECT_EQ('\0', *reinterpret_cast<const char*>(static_cast<uintptr_t>(eax)));
    } else if (s.gives >= 0) {
      EXPECT_EQ(0u, eax);
    }
  }
  EXPECT_EQ(0, x);
  EXPECT_EQ(0, y);

  mer_testing::MessageWindow window(kSocketMessage,
                                    [&](uint32_t socket, uint32_t event) { CallSlot(sys_, kOnSocketMessage, {socket, event}); });
  ASSERT_NE(nullptr, window.handle());
  mer_testing::FakeGameServer server;
  std::string ring = mer_testing::ItemRecord("戒", 62);
  ring[58] = 0x10;  // attribute 0
  ring[61] = 0x20;  // attribute 3
  std::string script;
  for (const std::string& m :
       {TestMessage(0, 9, 12, 34, 3, I32(0x1234)), TestMessage(0, 656, 9), TestMessage(0, 657, 0, 0x0400, 5),
        TestMessage(0, 21292, 0x0708, 0x0605, 0x0004, "tag"), TestMessage(0, 200, 0, 0, 0, mer_testing::ItemRecord("刀", 61)),
        TestMessage(0, 621, 1, 0, 0, mer_testing::Deflate(mer_testing::EquipEntry(2, ring))),
        TestMessage(0, 202, 0, 0, 0, ring)}) {
    script += mer_testing::TestFrame(m);
  }
  std::thread peer([&] {
    if (!server.Accept(10000) || !server.Send(script)) return;
    std::string rest;
    server.ReadUntilClosed(20000, &rest);
  });
  ConnectTo(server.port(), &window, "nm");
  CallSlot(sys_, kSetServerVersion, {1978});
  const auto equipment_item = [&](int slot) {
    const uint8_t* array = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(CallSlot(view, kCharGetEquipment)));
    uint32_t records = 0;
    std::memcpy(&records, array, 4);
    int32_t make_index = 0;
    std::memcpy(&make_index, reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(records)) + 360 * slot, 4);
    return make_index;
  };
  // Until the ring has been put on and deleted again.
  ASSERT_TRUE(mer_testing::PumpUntil(
      [&] { return CallInt(view, kCharGetAttrColor0) != -1 && equipment_item(2) == 0; }, 10000,
      [&] { CallSlot(sys_, kTick); }));

  CallSlot(view, kCharGetPos, {&x, &y});
  EXPECT_EQ(12, x);
  EXPECT_EQ(34, y);
  EXPECT_EQ(3u, CallSlot(view, kCharGetDir));
  EXPECT_EQ(0x1234u, CallSlot(view, kCharGetFeature));
  EXPECT_EQ(9u, CallSlot(view, kCharGetCamp));
  EXPECT_EQ(0x0400u, CallSlot(view, kCharGetStatus));
  EXPECT_EQ(1, CallInt(view, kCharIsStatusLocked));
  EXPECT_EQ(5u, CallSlot(view, kCharGetHitSpeed));
  EXPECT_EQ(0x0407, CallInt(view, kCharGetTagValue));
  EXPECT_STREQ("tag", reinterpret_cast<const char*>(static_cast<uintptr_t>(CallSlot(view, kCharGetTagText))));
  EXPECT_EQ(6, CallInt(view, kCharGetTagByte));
  const int32_t raised = static_cast<int32_t>(0xff00ff00u);
  EXPECT_EQ((std::vector<int32_t>{raised, -1, -1, raised, -1}),
            (std::vector<int32_t>{CallInt(view, kCharGetAttrColor0), CallInt(view, kCharGetAttrColor1),
                                  CallInt(view, kCharGetAttrColor2), CallInt(view, kCharGetAttrColor3),
                                  CallInt(view, kCharGetAttrColor4)}))
      << "slots 63-67 give the colours 3, 4, 0, 2, 1";
  CallSlot(sys_, kCalcEquipStats);  // the ring is gone: nothing is raised any more
  EXPECT_EQ(-1, CallInt(view, kCharGetAttrColor0));
  EXPECT_EQ(-1, CallInt(view, kCharGetAttrColor3));
  // The arrays and items as the host reads them: the records' address, then the count.
  for (const auto& a : {std::make_pair(kCharGetBag, 40), std::make_pair(kCharGetEquipment, 14),
                        std::make_pair(kCharGetMagicList, 60)}) {
    const uint8_t* array = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(CallSlot(view, a.first)));
    ASSERT_NE(nullptr, array);
    int32_t count = 0;
    std::memcpy(&count, array + 4, 4);
    EXPECT_EQ(a.second, count) << a.first;
  }
  const uint8_t* bag = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(CallSlot(view, kCharGetBag)));
  uint32_t bag_records = 0;
  std::memcpy(&bag_records, bag, 4);
  const char* first = reinterpret_cast<const char*>(static_cast<uintptr_t>(bag_records));
  EXPECT_EQ(61, *reinterpret_cast<const int32_t*>(first));
  EXPECT_STREQ("刀", first + 4);
  EXPECT_NE(0u, CallSlot(view, kCharGetItemSlotA));
  EXPECT_NE(CallSlot(view, kCharGetItemSlotA), CallSlot(view, kCharGetItemSlotB));
  EXPECT_EQ(0u, CallSlot(view, kCharHasMagic, {0}));
  // The setters, each read back by its own getter.
  CallSlot(view, kCharSetName, {"甲\\乙"});
  EXPECT_STREQ("甲", reinterpret_cast<const char*>(static_cast<uintptr_t>(CallSlot(view, kCharGetName))));
  EXPECT_STREQ("甲", reinterpret_cast<const char*>(static_cast<uintptr_t>(CallSlot(view, kCharGetCharName))));
  CallSlot(view, kCharSetWorldCounter, {68});
  CallSlot(view, kCharSetMode, {2});
  CallSlot(view, kCharSetUsingItem, {9});
  CallSlot(view, kCharSetRideActFlag, {1});
  CallSlot(view, kCharSetRideRunCells, {7});
  EXPECT_EQ(68, CallInt(view, kCharGetWorldCounter));
  EXPECT_EQ(2, CallInt(view, kCharGetMode));
  EXPECT_EQ(9, CallInt(view, kCharGetUsingItem));
  EXPECT_EQ(1u, CallSlot(view, kCharGetRideActFlag));
  EXPECT_EQ(7, CallInt(view, kCharGetRideRunCells));

  CallSlot(sys_, kDisconnect);
  peer.join();
  CallSlot(sys_, kRelease);
  EXPECT_EQ(0u, CallSlot(view, kCharGetId)) << "after Release: nothing again";
  EXPECT_EQ(0u, CallSlot(view, kCharGetBag));
  CallSlot(sys_, kSetHost, {nullptr});
  EXPECT_FALSE(dir_.Exists("clientexception.log"));
}

TEST_F(RetinueSlots, UnloadingWithLiveManagersIsClean) {
  // The host forgets Release: the library's unload destroys the managers itself.
  CallSlot(sys_, kSetHost, {&host_});
  CallSlot(sys_, kInit);
  CallSlot(sys_, kSetHost, {nullptr});
  FreeLibrary(module_);
  module_ = nullptr;
  EXPECT_EQ(nullptr, GetModuleHandleA("Retinue.dll"));
}

}  // namespace
