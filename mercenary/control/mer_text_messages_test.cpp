// The server's texts through the message hub: the system texts that switch the companion's buff bytes or
// delay it, each with and without a closing NUL; the other texts and the raw host message; the end of the
// companion's stay on a lost or closed connection; and the one answer to each query 658.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mercenary/control/state_messages_test_fixture.h"

namespace world_messages {
namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

class TextMessagesTest : public StateMessagesTest {
 protected:
  // The messages the companion sent since the last call, by id.
  std::vector<uint16_t> SentIds() {
    std::vector<uint16_t> ids;
    for (const std::string& m : Sent()) ids.push_back(mer_testing::TestMsgId(m));
    return ids;
  }
};

TEST_F(TextMessagesTest, SystemTextsSwitchTheBuffBytesAndAreAlwaysShown) {
  constexpr int kKeep = -1;  // the buff byte as it was
  struct Case {
    const char* text;
    int first, second;  // the buff bytes afterwards (both start at 1, but for the texts that set them)
    bool delay;
  } const cases[] = {
      {"抗魔法力增加30秒", kKeep, 1, false},
      {"抗魔法力增加", kKeep, 1, false},                  // exactly 12 bytes
      {"防御力增加", kKeep, kKeep, false},                // 10 bytes: only shown
      {"防御力增加10", 1, kKeep, false},
      {"抗魔法力恢复正常", kKeep, 0, false},
      {"抗魔法力恢复正常了", kKeep, kKeep, false},       // the resets need the whole text
      {"防御力恢复正常", 0, kKeep, false},
      {"你的灵兽(狗)防御力增加", kKeep, kKeep, false},  // the pet's texts change nothing
      {"缺乏震退力量", kKeep, kKeep, true},
      {"缺乏震退力量了", kKeep, kKeep, false},
      {"缺乏冲撞力量", kKeep, kKeep, false},
      {"短", kKeep, kKeep, false},
      {"", kKeep, kKeep, false},
  };
  for (const Case& c : cases) {
    for (bool nul : {false, true}) {
      SCOPED_TRACE(std::string(c.text) + (nul ? " with its NUL" : ""));
      Fresh();
      // The bytes that a text sets start at the other value.
      const bool sets_first = c.first == 1, sets_second = c.second == 1;
      Companion().m_btBuffByte1 = sets_first ? 0 : 1;
      Companion().m_btBuffByte2 = sets_second ? 0 : 1;
      const std::string body = std::string(c.text) + (nul ? std::string(1, '\0') : std::string());
      Send(0, 100, 4321, 0, 0, body);
      EXPECT_EQ(c.first == kKeep ? (sets_first ? 0 : 1) : c.first, Companion().m_btBuffByte1);
      EXPECT_EQ(c.second == kKeep ? (sets_second ? 0 : 1) : c.second, Companion().m_btBuffByte2);
      EXPECT_EQ(c.delay ? 780u : 0u, mgr_->m_dwNextMove);
      EXPECT_EQ(c.delay ? 780u : 0u, mgr_->m_dwNextHit);
      ASSERT_EQ(1u, host_.notices.size());
      EXPECT_EQ(body, host_.notices[0].first) << "the body as it came, with its length";
      EXPECT_EQ(128, host_.notices[0].second);
      EXPECT_EQ(4321, host_.notice_colours[0]);
    }
  }
}

TEST_F(TextMessagesTest, TheServersOtherTextsAndTheRawHostMessage) {
  struct Case {
    uint16_t id;
    int32_t flags;
  } const cases[] = {{103, 2}, {40, 32}, {104, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Fresh();
    const std::string body = std::string("文字") + std::string(1, '\0') + "x";
    Send(0, c.id, 999, 0, 0, body);
    EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{body, c.flags}}), host_.notices);
    EXPECT_EQ((std::vector<int32_t>{999}), host_.notice_colours);
  }
  const std::string raw = TestMessage(5, 3082, 1, 2, 3, std::string("raw") + std::string(1, '\0'));
  Dispatch(raw);
  EXPECT_EQ((std::vector<std::string>{raw}), host_.raw_messages);
  // Without a host nothing is shown and nothing fails.
  Mer().host = nullptr;
  Send(0, 100, 1, 0, 0, "缺乏震退力量");
  Send(0, 103, 1, 0, 0, "x");
  Dispatch(raw);
  Send(0, 65533);
  Mer().host = &host_;
  EXPECT_FALSE(dir_.Exists("clientexception.log"));
}

TEST_F(TextMessagesTest, TheEndOfTheStayReachesTheHostAsALogout) {
  struct Case {
    uint16_t id;
    std::pair<int32_t, int32_t> logout;
    bool closes;
  } const cases[] = {{65533, {0, 1}, false}, {528, {1, 1}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Fresh();
    ai_->m_nFailCount = 2;
    Companion().m_nGold = 5;
    Send(0, c.id);
    EXPECT_EQ((Pairs{c.logout}), host_.logouts);
    EXPECT_EQ(0, world_->m_btActive);
    EXPECT_EQ(0u, Companion().m_dwId) << "the world model is reset";
    EXPECT_EQ(0u, Companion().m_nGold);
    EXPECT_EQ(0, ai_->m_nPickupId) << "the pick-up state starts afresh";
    EXPECT_EQ(0, ai_->m_btPending);
    EXPECT_EQ(0, ai_->m_nFailCount);
    EXPECT_EQ(!c.closes, net_->IsConnected());
  }
}

TEST_F(TextMessagesTest, ALostConnectionEndsTheStayAndEachQueryGetsOneAnswer) {
  net_->SetSink(&control_);
  // Two queries, then the server closes: the connection queues them and its loss.
  state_->reads.push_back(mer_testing::TestFrame(TestMessage(0, 658)) + mer_testing::TestFrame(TestMessage(0, 658)));
  net_->OnSocketEvent(state_->next_socket, 32);  // FD_CLOSE
  EXPECT_EQ(3u, control_.QueuedCount());
  control_.Tick();
  EXPECT_EQ((Pairs{{0, 1}}), host_.logouts);
  EXPECT_EQ(0u, Companion().m_dwId);
  net_->SetSink(nullptr);
  // Each 658 is answered by exactly one 1018 while connected.
  Fresh();
  Send(0, 658);
  EXPECT_EQ((std::vector<uint16_t>{1018}), SentIds());
  Send(0, 658, 1, 2, 3, "body");
  Send(7, 658);
  EXPECT_EQ((std::vector<uint16_t>{1018, 1018}), SentIds());
}

}  // namespace
}  // namespace world_messages
