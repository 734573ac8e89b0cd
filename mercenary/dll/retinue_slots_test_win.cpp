// The binary contract of Retinue.dll, walked through raw vtable indices from the slot lists written here
// (not from the plug-in's headers): GetMerSys at ordinal 44, the IMSys slots the host calls, and the
// IMerHost slots the plug-in calls back, each one identified by what it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "mercenary/testing/fake_game_server_win.h"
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

template <typename R, typename... A>
R CallSlot(void* object, int slot, A... args) {
  using Fn = R(__attribute__((thiscall)) *)(void*, A...);
  void** table = *static_cast<void***>(object);
  return reinterpret_cast<Fn>(table[slot])(object, args...);
}

// IMerHost, as the plug-in sees it: 72 ordinary slots in this order, each recording its number.
using cstr = const char*;
using pvoid = void*;
struct SlotHost {
  std::vector<int> hits;
  std::string blob = mer_testing::FaultBlob();
  void Hit(int slot) { hits.push_back(slot); }

#define SLOT(n, ret, name, ...) \
  virtual ret name(__VA_ARGS__) { Hit(n); return ret(); }
  SLOT(0, void, OnItemUpdated, void*, int32_t)
  SLOT(1, void, ShowNotice, cstr, int32_t, int32_t, int32_t)
  SLOT(2, void, OnLevelChanged, int32_t, int32_t)
  SLOT(3, void, OnExpProgress)
  SLOT(4, void, ShowFoundText, cstr)
  SLOT(5, void, OnLogon, int32_t)
  SLOT(6, void, OnLogout, int32_t, int32_t)
  SLOT(7, void, ShowChat, cstr, int32_t)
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
  SLOT(18, void, GetPlayerPos, int32_t*, int32_t*)
  SLOT(19, cstr, GetPlayerName)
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
  SLOT(28, cstr, GetMapFileName, cstr)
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
  SLOT(40, char, GetItemPickFlags, cstr)
  SLOT(41, bool, IsPickByHostFlags)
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
  SLOT(59, bool, GetOption59)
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
  EXPECT_EQ(20071001, CallSlot<int32_t>(sys_, kGetVersion));
}

TEST_F(RetinueSlots, HostSlotsAreCalledByTheirNumbers) {
  CallSlot<void>(sys_, kSetHost, static_cast<void*>(&host_));
  CallSlot<void>(sys_, kInit);
  // 44 asks slot 27 for the blob; the blob faults, so the exception log asks slot 24 for the version.
  CallSlot<void>(sys_, kInstallHostCodec);
  EXPECT_EQ((std::vector<int>{27, 24}), host_.hits);
  EXPECT_NE(std::string::npos, dir_.Read("clientexception.log").find("Version:v-24,File:.\\MerNet,"));
  // 31 looks for the attack target: the player's id (15) and whether targets are allowed (67).
  host_.hits.clear();
  char name[1024] = "x";
  int32_t x = 0, y = 0;
  float hp = 0;
  EXPECT_EQ(0, CallSlot<int32_t>(sys_, kGetTargetInfo, name, &x, &y, &hp));
  std::sort(host_.hits.begin(), host_.hits.end());
  host_.hits.erase(std::unique(host_.hits.begin(), host_.hits.end()), host_.hits.end());
  EXPECT_EQ((std::vector<int>{15, 67}), host_.hits);
  EXPECT_STREQ("x", name);
  EXPECT_EQ(nullptr, CallSlot<void*>(sys_, kGetCharacter));
  // After 3 the managers are gone: 44 asks nothing.
  CallSlot<void>(sys_, kRelease);
  host_.hits.clear();
  CallSlot<void>(sys_, kInstallHostCodec);
  EXPECT_TRUE(host_.hits.empty());
  CallSlot<void>(sys_, kSetHost, static_cast<void*>(nullptr));
}

TEST_F(RetinueSlots, ConnectionAndCommandSlotsDriveARealConnection) {
  mer_testing::MessageWindow window(kSocketMessage, [&](uint32_t socket, uint32_t event) {
    CallSlot<void>(sys_, kOnSocketMessage, socket, event);
  });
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
    server.Send(mer_testing::TestFrame(mer_testing::TestMessage(0, 808)));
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

  CallSlot<void>(sys_, kSetHost, static_cast<void*>(&host_));
  CallSlot<void>(sys_, kInit);
  EXPECT_FALSE(CallSlot<bool>(sys_, kIsConnected));
  CallSlot<void>(sys_, kSetWindow, static_cast<void*>(window.handle()), static_cast<uint32_t>(kSocketMessage), "nm");
  CallSlot<bool>(sys_, kConnect, "127.0.0.1", static_cast<int32_t>(server.port()));
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return CallSlot<bool>(sys_, kIsConnected); }, 10000));
  EXPECT_EQ(0, CallSlot<int32_t>(sys_, kSendCmd24247));
  // 808 arrives with the socket message (6) but is handled only by the tick (8).
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return stage.load() >= 2; }, 10000));
  mer_testing::PumpUntil([] { return false; }, 100);
  EXPECT_TRUE(host_.hits.empty());
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return stage.load() >= 3; }, 10000,
                                     [&] { CallSlot<void>(sys_, kTick); }));
  EXPECT_EQ(std::vector<int>{27}, host_.hits);

  // The commands, now through the host's encoder.
  host_.hits.clear();
  CallSlot<void>(sys_, kLogin);
  EXPECT_EQ((std::vector<int>{12, 14}), host_.hits);
  CallSlot<void>(sys_, kSay, "hi");
  CallSlot<void>(sys_, kTakeOnItem, static_cast<uint16_t>(5), static_cast<int32_t>(1234), "sword");
  CallSlot<void>(sys_, kTakeOffItem, static_cast<uint16_t>(6), static_cast<int32_t>(99), "ring");
  CallSlot<void>(sys_, kSendCmd1016, static_cast<int32_t>(-7));
  CallSlot<void>(sys_, kSetMagicKey, static_cast<uint16_t>(20), 'k');
  CallSlot<void>(sys_, kSendCmd1825, static_cast<int32_t>(1), static_cast<int32_t>(2), 'c', 'd');
  CallSlot<void>(sys_, kSendCmd1843, static_cast<int32_t>(3), static_cast<int32_t>(4), 'e', 'f');
  CallSlot<void>(sys_, kSendCmd64, 'g', static_cast<int32_t>(0x00050006));
  CallSlot<void>(sys_, kUseBagItem, static_cast<int32_t>(0), static_cast<int32_t>(0));  // an empty bag slot
  CallSlot<void>(sys_, kSetServerVersion, static_cast<int32_t>(1940));
  host_.hits.clear();
  CallSlot<void>(sys_, kDismiss, static_cast<int32_t>(0));  // from 1940 on the connection stays
  EXPECT_EQ(std::vector<int>{6}, host_.hits);
  EXPECT_TRUE(CallSlot<bool>(sys_, kIsConnected));
  CallSlot<void>(sys_, kSetServerVersion, static_cast<int32_t>(1939));
  CallSlot<void>(sys_, kDismiss, static_cast<int32_t>(0));  // before 1940 it closes
  EXPECT_FALSE(CallSlot<bool>(sys_, kIsConnected));
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return stage.load() >= 4; }, 10000));
  // A second connection, ended by the host (7).
  CallSlot<bool>(sys_, kConnect, "127.0.0.1", static_cast<int32_t>(server.port()));
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return CallSlot<bool>(sys_, kIsConnected); }, 10000));
  CallSlot<void>(sys_, kDisconnect);
  EXPECT_FALSE(CallSlot<bool>(sys_, kIsConnected));
  peer.join();
  CallSlot<void>(sys_, kRelease);
  CallSlot<void>(sys_, kSetHost, static_cast<void*>(nullptr));

  EXPECT_EQ(6, stage.load());
  EXPECT_TRUE(closed);
  EXPECT_TRUE(second_closed);
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(mer_testing::TestMessage(0, 24247), frames[0].message);
  EXPECT_EQ(mer_testing::TestMessage(-1, 1810), mer_testing::Shifted(frames[1].message, -3));
  std::vector<std::string> commands;
  for (const auto& frame : mer_testing::TestSplitSent(&after_codec)) {
    commands.push_back(mer_testing::Shifted(frame.message, -3));
  }
  using mer_testing::TestMessage;
  EXPECT_EQ((std::vector<std::string>{"&*acc/nm/7/20090925/0", TestMessage(0, 3030, 0, 0, 0, "hi"),
                                      TestMessage(1234, 1003, 5, 0, 0, "sword"), TestMessage(99, 1004, 6, 0, 0, "ring"),
                                      TestMessage(-7, 1016), TestMessage(20, 1008, 'k'),
                                      TestMessage(1, 1825, 2, 0, 'c' | 'd' << 8),
                                      TestMessage(3, 1843, 4, 0, 'e' | 'f' << 8), TestMessage(0, 64, 'g' << 8, 6, 5),
                                      TestMessage(0, 24246),
                                      TestMessage(0, 1009)}),
            commands);
  EXPECT_TRUE(second_connection.empty());
}

TEST_F(RetinueSlots, UnloadingWithLiveManagersIsClean) {
  // The host forgets Release: the library's unload destroys the managers itself.
  CallSlot<void>(sys_, kSetHost, static_cast<void*>(&host_));
  CallSlot<void>(sys_, kInit);
  CallSlot<void>(sys_, kSetHost, static_cast<void*>(nullptr));
  FreeLibrary(module_);
  module_ = nullptr;
  EXPECT_EQ(nullptr, GetModuleHandleA("Retinue.dll"));
}

}  // namespace
