// The hub and the connection under a burst from a real loopback server: far more messages than the queue
// holds arrive before the host's next frame. The connection stops reading while the hub is full, the bytes
// wait in the socket, and every message is handled, in order, over the following ticks.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mercenary/control/mer_control.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/net/mer_net.h"
#include "mercenary/net/mer_net_win.h"
#include "mercenary/testing/fake_game_server_win.h"
#include "mercenary/testing/message_pump_win.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/testing/probe_hub.h"
#include "testing/temp_dir.h"

namespace {

using mer_testing::TestFrame;
using mer_testing::TestMessage;

constexpr UINT kSocketMessage = WM_APP + 11;

TEST(HubBackPressure, BurstWellAboveTheQueueCapIsHandledWholeAndInOrder) {
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir cwd(dir.MakeDir("client"));
  ResetMerNetProcessStateForTest();
  mer_testing::FakeGameServer server;
  ASSERT_NE(0, server.port());
  mer_testing::ProbeHub hub;
  auto net = std::make_unique<CMerNet>(std::make_unique<MerWin32NetPlatform>("", ""));
  net->SetSink(&hub);
  Mer().net = net.get();  // the hub answers 808 through it
  mer_testing::MessageWindow window(kSocketMessage,
                                    [&](uint32_t socket, uint32_t event) { net->OnSocketEvent(socket, event); });
  ASSERT_NE(nullptr, window.handle());
  net->Setup(window.handle(), kSocketMessage, 51);

  constexpr uint32_t kBurst = 100000;
  std::string stream;
  stream.reserve(kBurst * 18 + 32);
  for (uint32_t i = 0; i < kBurst; ++i) {
    stream += TestFrame(TestMessage(static_cast<int32_t>(i), mer_testing::ProbeHub::kProbe));
  }
  stream += TestFrame(TestMessage(1, 808));  // closes the burst; answered with 1810 when it is handled

  std::atomic<bool> sent{false}, answered{false};
  std::vector<mer_testing::SentFrame> frames;
  std::thread peer([&] {
    if (!server.Accept(10000)) return;
    sent = server.Send(stream);
    answered = server.ReadFrames(1, 30000, &frames);
  });
  EXPECT_FALSE(net->Connect("127.0.0.1", server.port()));
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return net->IsConnected(); }, 10000));

  // No frame of the host's yet: the hub fills up and the connection stops reading.
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return net->IsReceivePaused(); }, 20000));
  EXPECT_GE(hub.QueuedCount(), CMerControl::kMaxQueued);
  EXPECT_LE(hub.QueuedCount(), CMerControl::kMaxQueued + 8192 / 3 + 1) << "at most one receive beyond the cap";
  // The host's frames: Tick empties the queue, then the connection reads on (as IMSys::Tick does).
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return answered.load(); }, 30000, [&] {
    hub.Tick();
    net->ResumeReceive();
  }));
  peer.join();

  EXPECT_TRUE(sent);
  EXPECT_EQ(kBurst, hub.handled);
  EXPECT_EQ(0u, hub.out_of_order);
  ASSERT_EQ(1u, frames.size());
  EXPECT_EQ(TestMessage(0, 1810), frames[0].message);
  EXPECT_TRUE(net->IsConnected());
  Mer().net = nullptr;
}

}  // namespace
