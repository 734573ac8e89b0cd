// The plug-in object over the scripted connection platform: the managers' lifecycle, the slots that work
// on the connection and the world model, and every slot safe before Init.
#include "mercenary/dll/mer_sys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "mercenary/control/mer_control.h"
#include "mercenary/diag/exception_log.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/net/mer_net.h"
#include "mercenary/testing/fake_mer_host.h"
#include "mercenary/testing/fake_net_platform.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"
#include "testing/temp_dir.h"

namespace {

using mer_testing::TestMessage;

// The factory is a plain function pointer and can capture nothing, so the platforms it makes reach
// their script through this global. The connections of one test share it, so its calls, written
// bytes and mirror loads add up across reconnects and repeated Inits.
std::shared_ptr<mer_testing::FakeNetState> g_state;

std::unique_ptr<MerNetPlatform> MakeFakePlatform() { return std::make_unique<mer_testing::FakeNetPlatform>(g_state); }

// The plug-in object and its managers are process-wide, so the constructor and destructor put back
// what one test could leave to the next. Init is left to the tests, because some of them check the
// state before it.
class SysTest : public ::testing::Test {
 protected:
  SysTest() : cwd_(dir_.MakeDir("client")) {
    g_state = std::make_shared<mer_testing::FakeNetState>();
    // Must be in place before a test calls Init: a connection created without a factory has no
    // platform and cannot connect.
    SetMerNetPlatformFactory(&MakeFakePlatform);
    ResetMerNetProcessStateForTest();
    ResetExceptionLogForTest();
    sys_ = MerGetSys();
  }
  ~SysTest() override {
    // Release comes first, while host_ is still alive. The host pointer is then cleared because
    // host_ dies with the fixture while the plug-in object lives on. The server version is kept in
    // MerProcess and one test sets it to 1978, so it goes back to 0.
    sys_->Release();
    sys_->SetHost(nullptr);
    sys_->SetServerVersion(0);
    SetMerNetPlatformFactory(nullptr);
    ResetExceptionLogForTest();
  }
  // Needs Init first. Connect alone leaves the connection pending; event 16 on the socket
  // completes it. A failed ASSERT here returns from this helper only, so the calling test would
  // still run on.
  void ConnectNow() {
    sys_->SetWindow(reinterpret_cast<void*>(0x10), 0x400, "nm");
    sys_->Connect("127.0.0.1", 7000);
    sys_->OnSocketMessage(g_state->next_socket, 16);
    ASSERT_TRUE(sys_->IsConnected());
  }
  // Splits a copy, so g_state->written stays whole and every call returns all frames since the
  // test began. Counts and indexes in the tests are therefore cumulative.
  std::vector<mer_testing::SentFrame> Sent() const {
    std::string stream = g_state->written;
    return mer_testing::TestSplitSent(&stream);
  }

  // dir_ must be declared before cwd_, which is built from it; in the reverse order of destruction
  // cwd_ also ends before the directory does.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
  IMSys* sys_ = nullptr;
  FakeMerHost host_;
};

TEST_F(SysTest, OneObjectWhoseVersionNeedsNoInit) {
  EXPECT_EQ(sys_, MerGetSys());
  EXPECT_EQ(20071001, sys_->GetVersion());
}

TEST_F(SysTest, InitCreatesOnceAndReleaseDestroysEverything) {
  sys_->Init();
  MerProcess& p = Mer();
  ASSERT_NE(nullptr, p.world);
  ASSERT_NE(nullptr, p.map);
  ASSERT_NE(nullptr, p.control);
  ASSERT_NE(nullptr, p.net);
  ASSERT_NE(nullptr, p.mgr);
  CMerWorld* world = p.world;
  CMerNet* net = p.net;
  // A second Init must keep the existing managers: the pointers stay the same, and the mirror
  // count of 1 shows that no second connection was built.
  sys_->Init();
  EXPECT_EQ(world, p.world);
  EXPECT_EQ(net, p.net);
  EXPECT_EQ(1, g_state->mirror_loads);
  sys_->Release();
  EXPECT_EQ(nullptr, p.world);
  EXPECT_EQ(nullptr, p.map);
  EXPECT_EQ(nullptr, p.control);
  EXPECT_EQ(nullptr, p.net);
  EXPECT_EQ(nullptr, p.ai);
  EXPECT_EQ(nullptr, p.mgr);
  sys_->Init();
  EXPECT_NE(nullptr, p.net);
  EXPECT_EQ(2, g_state->mirror_loads) << "each connection loads the mirror for its own lifetime";
}

TEST_F(SysTest, EverySlotIsSafeWithoutInitAndWithoutAHost) {
  // Marker values: without Init, GetTargetInfo returns 0 and must leave the caller's buffers as
  // they were.
  char name[CMerSys::kTargetNameBuffer] = "untouched";
  int32_t x = -5, y = -6;
  float hp = -1.0f;
  sys_->SetWindow(nullptr, 0, nullptr);
  EXPECT_FALSE(sys_->Connect("127.0.0.1", 1));
  sys_->OnSocketMessage(1, 1);
  sys_->Disconnect();
  sys_->Tick();
  sys_->Login();
  sys_->MoveTo(1, 2);
  sys_->TakeOnItem(1, 2, "x");
  sys_->TakeOffItem(1, 2, nullptr);
  sys_->UseBagItem(0, 0);
  EXPECT_FALSE(sys_->DropItem(nullptr));
  sys_->SendCmd1016(1);
  sys_->Say("hi");
  sys_->ClearWorld();
  sys_->RecallIfFar();
  sys_->CycleMode();
  sys_->SetMode(1);
  sys_->Dismiss(1);
  sys_->ClearPending(0);
  sys_->SetMagicKey(1, 'a');
  sys_->SetAssignedTarget(1);
  sys_->RebuildPickupList();
  sys_->SetUseItemParam(1);
  sys_->SetGuardMode(1, 2, 3);
  sys_->SetPaused(1);
  sys_->SetHoldValue(0);
  EXPECT_EQ(0, sys_->GetTargetInfo(name, &x, &y, &hp));
  sys_->EraseItemAddon(1);
  sys_->SendCmd1825(1, 2, 'c', 'd');
  sys_->SendCmd1843(1, 2, 'c', 'd');
  sys_->CalcEquipStats();
  sys_->SetPlayerTarget(1);
  sys_->SetPlayerTargetAgain(1);
  sys_->SetAssistTarget(1);
  sys_->ArmWardPill();
  EXPECT_FALSE(sys_->IsConnected());
  EXPECT_EQ(0, sys_->SendCmd24247());
  sys_->SendCmd64('a', 1);
  sys_->InstallHostCodec();
  EXPECT_STREQ("untouched", name);
  EXPECT_EQ(-5, x);
  // Second half: the managers now exist but there is still no host, so the slots that would ask it
  // for something must cope with null.
  sys_->Init();
  sys_->SetHost(nullptr);
  sys_->InstallHostCodec();
  sys_->Login();
  sys_->Tick();
}

TEST_F(SysTest, SetWindowPreparesTheConnectionAndKeepsTheName) {
  sys_->Init();
  sys_->SetWindow(reinterpret_cast<void*>(0x77), 0x401, "hero");
  EXPECT_EQ("hero", Mer().world->m_strLoginName);
  sys_->Connect("127.0.0.1", 7000);
  // The window and message of SetWindow in decimal: 0x77 is 119 and 0x401 is 1025.
  EXPECT_EQ("open 119 1025 51", g_state->calls.at(0));
  EXPECT_EQ("connect 127.0.0.1:7000", g_state->calls.at(1));
}

TEST_F(SysTest, ConnectClosesTheOpenSocketFirst) {
  sys_->Init();
  ConnectNow();
  sys_->Connect("127.0.0.1", 7001);
  // The second open reuses window 16 and message 1024 without another SetWindow, and the old
  // socket is closed before it. The new connection stays unconnected because no event 16 follows.
  EXPECT_EQ((std::vector<std::string>{"open 16 1024 51", "connect 127.0.0.1:7000", "close 100", "open 16 1024 51",
                                      "connect 127.0.0.1:7001"}),
            g_state->calls);
  EXPECT_FALSE(sys_->IsConnected());
}

TEST_F(SysTest, SendCmd24247IsAFramedHeader) {
  sys_->Init();
  ConnectNow();
  // The slot also returns 0 without Init, so the result proves nothing about sending; only the
  // frame does.
  EXPECT_EQ(0, sys_->SendCmd24247());
  ASSERT_EQ(1u, Sent().size());
  EXPECT_EQ(TestMessage(0, 24247), Sent()[0].message);
}

TEST_F(SysTest, InstallHostCodecAnswersAfterTheOutcome) {
  sys_->Init();
  sys_->SetHost(&host_);
  ConnectNow();
  host_.codec_blob = "no-decoder";
  host_.codec_blob_length = 10;
  sys_->InstallHostCodec();
  EXPECT_EQ(0, Mer().net->GetCodecMode());
  ASSERT_EQ(1u, Sent().size());
  EXPECT_EQ(TestMessage(0, 1813), Sent()[0].message) << "a refused blob is answered as refused";

  host_.codec_blob = "xor-of-the-host";
  host_.codec_blob_length = 15;
  sys_->InstallHostCodec();
  EXPECT_EQ(2, Mer().net->GetCodecMode());
  EXPECT_EQ(15, Mer().net->GetExpectedStagedLength());
  sys_->SendCmd24247();
  // The expected text is encoded instead of decoding what was sent. The 1810 answer already being
  // encoded shows that the codec is switched before the answer goes out.
  const auto xor5a = [](std::string bytes) {
    for (char& c : bytes) c = static_cast<char>(c ^ 0x5A);
    return bytes;
  };
  ASSERT_EQ(3u, Sent().size());
  EXPECT_EQ(xor5a(TestMessage(-1, 1810)), Sent()[1].message) << "as 808 answers: after the switch, encoded";
  EXPECT_EQ(xor5a(TestMessage(0, 24247)), Sent()[2].message);

  // A blob of length 0 is neither installed nor refused: no answer is sent and the count stays at
  // 3.
  host_.codec_blob_length = 0;
  sys_->InstallHostCodec();
  EXPECT_EQ(3u, Sent().size());
}

TEST_F(SysTest, TargetInfoOfTheChosenTarget) {
  sys_->Init();
  CMerWorld* world = Mer().world;
  CMerActor* actor = world->m_Pool.GetOrCreateActor(4242);
  actor->m_strName = std::string(1500, 'n');
  actor->m_nX = 31;
  actor->m_nY = 47;
  actor->m_nHP = 30;
  actor->m_nMaxHP = 120;
  sys_->SetAssignedTarget(4242);
  // Eight bytes more than the slot may use, filled with 'z'. The 1,500-byte name is cut to 1,023
  // bytes with its NUL at index 1023, so index 1024 must still hold 'z'.
  char name[CMerSys::kTargetNameBuffer + 8];
  std::memset(name, 'z', sizeof(name));
  int32_t x = 0, y = 0;
  float hp = 0;
  EXPECT_EQ(4242, sys_->GetTargetInfo(name, &x, &y, &hp));
  EXPECT_EQ(std::string(1023, 'n'), std::string(name));
  EXPECT_EQ('z', name[1024]) << "nothing beyond the 1,024-byte buffer";
  EXPECT_EQ(31, x);
  EXPECT_EQ(47, y);
  // 30 of 120 HP is 25 percent; a maximum of 0 must give 0 instead of a division by zero.
  EXPECT_FLOAT_EQ(25.0f, hp);
  actor->m_nMaxHP = 0;
  sys_->GetTargetInfo(name, &x, &y, &hp);
  EXPECT_FLOAT_EQ(0.0f, hp);
}

TEST_F(SysTest, PlayerTargetSkipsTheCompanionAndOwnPets) {
  sys_->Init();
  sys_->SetHost(&host_);
  host_.player_name = "me";
  CMerWorld* world = Mer().world;
  world->m_Companion.m_dwId = 9;
  CMerActor* pet = world->m_Pool.GetOrCreateActor(77);
  pet->m_dwAppearance = 1;  // a monster
  pet->m_strName = "wolf(me)";
  // Id 5 is accepted although this test puts no such actor in the pool. The companion (9) and the
  // pet (77) are ignored, leaving 5 in place, while 0 clears the target.
  sys_->SetPlayerTarget(5);
  EXPECT_EQ(5u, world->GetPlayerTargetId());
  sys_->SetPlayerTarget(9);
  EXPECT_EQ(5u, world->GetPlayerTargetId());
  sys_->SetPlayerTargetAgain(77);
  EXPECT_EQ(5u, world->GetPlayerTargetId());
  sys_->SetPlayerTargetAgain(0);
  EXPECT_EQ(0u, world->GetPlayerTargetId());
}

TEST_F(SysTest, WorldSlotsReachTheWorldModel) {
  sys_->Init();
  CMerWorld* world = Mer().world;
  sys_->SetUseItemParam(33);
  sys_->SetPaused(2);
  sys_->SetHoldValue(4);
  sys_->SetServerVersion(1978);
  EXPECT_EQ(33, world->m_nUseItemParam);
  EXPECT_EQ(2, world->m_Companion.m_btPaused);
  EXPECT_EQ(4, world->m_Companion.m_nHoldValue);
  EXPECT_EQ(1978, Mer().server_version);
  sys_->SetAssignedTarget(8);
  sys_->ClearWorld();
  EXPECT_EQ(0u, world->GetAssignedTargetId());
}

TEST_F(SysTest, ReceivedFramesReachTheHubAndAreDispatchedOnTick) {
  sys_->Init();
  sys_->SetHost(&host_);
  ConnectNow();
  host_.codec_blob = "xor";
  host_.codec_blob_length = 3;
  g_state->reads = {mer_testing::TestFrame(TestMessage(0, 808))};
  sys_->OnSocketMessage(g_state->next_socket, 1);
  EXPECT_TRUE(host_.calls.empty()) << "handlers run only in Tick";
  sys_->Tick();
  EXPECT_EQ(std::vector<std::string>{"GetCodecBlob"}, host_.calls);
  EXPECT_EQ(2, Mer().net->GetCodecMode());
}

TEST_F(SysTest, TickLetsAConnectionThatFoundTheHubFullReadOn) {
  sys_->Init();
  ConnectNow();
  CMerControl* hub = Mer().control;
  const std::string filler = TestMessage(0, 1);
  while (!hub->IsFull()) hub->PushMsg(reinterpret_cast<const uint8_t*>(filler.data()), filler.size());
  // No second socket event follows in this test, so Tick itself must resume the reading. It does
  // so after dispatching the queue, which is why message 7 is still queued afterwards.
  g_state->reads = {mer_testing::TestFrame(TestMessage(0, 7))};
  sys_->OnSocketMessage(g_state->next_socket, 1);
  EXPECT_EQ(1u, g_state->reads.size()) << "nothing read while the hub is full";
  sys_->Tick();
  EXPECT_TRUE(g_state->reads.empty());
  EXPECT_EQ(1u, hub->QueuedCount()) << "read once the tick emptied the queue";
}

TEST_F(SysTest, ItemSlotsReachTheCompanionsItems) {
  sys_->Init();
  sys_->SetHost(&host_);
  ConnectNow();
  CMerCharacter& companion = Mer().world->m_Companion;
  companion.m_Bag.GetAt(2).m_nMakeIndex = 77;
  sys_->UseBagItem(2, 4);
  CMerItem item;
  item.m_nMakeIndex = 88;
  item.m_strName = "ax";
  EXPECT_TRUE(sys_->DropItem(&item));
  EXPECT_FALSE(sys_->DropItem(&item)) << "one drop at a time";
  sys_->Dismiss(0x100);  // only the low byte counts: 0, and below 1940 the connection closes anyway
  // Three frames for four calls: the refused second drop sent nothing.
  ASSERT_EQ(3u, Sent().size());
  EXPECT_EQ(TestMessage(77, 1006, 4, 0), Sent()[0].message);
  EXPECT_EQ(TestMessage(88, 1000, 0, 0, 0, "ax"), Sent()[1].message);
  EXPECT_EQ(TestMessage(0, 1009), Sent()[2].message);
  EXPECT_FALSE(sys_->IsConnected());
  EXPECT_EQ("OnLogout", host_.calls.back());
}

TEST(CycleMode, NextModeAndText) {
  struct Case {
    int32_t mode;
    bool riding;
    uint8_t ride_act;
    int32_t next;
  };
  // Riding matters only without the flag: mode 2 then goes to 1, skipping 0, while with the flag
  // it goes to 0 as on foot.
  const Case cases[] = {{0, false, 0, 1}, {1, false, 0, 2}, {2, false, 0, 0}, {0, true, 0, 1},
                        {1, true, 0, 2},  {2, true, 0, 1},  {0, true, 1, 1},  {2, true, 1, 0}};
  for (const Case& c : cases) {
    // Packs the case into one number for the failure text: mode 2, riding, flag 0 shows as 210.
    SCOPED_TRACE(c.mode * 100 + c.riding * 10 + c.ride_act);
    EXPECT_EQ(c.next, MerNextCycleMode(c.mode, c.riding, c.ride_act));
  }
  EXPECT_STREQ("元神分身听到你的召唤，进入跟随模式", MerCycleModeText(1));
  EXPECT_EQ(nullptr, MerCycleModeText(3));
}

}  // namespace
