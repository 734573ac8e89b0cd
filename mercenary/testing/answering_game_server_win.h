// A fake game server on a thread of its own that plays the server's side of the companion's actions, for the
// tests under Wine whose host runs in the test's own thread: it accepts the plug-in on 127.0.0.1, sends what
// the test queues, answers every action (ActionAnswers: "+G/x/y") `answer_delay_ms` after it arrived, and
// records every frame the plug-in sent. Stop, or the destructor, ends the thread within a few milliseconds.
// Threads: Send, Frames and CountOf from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mercenary/testing/action_answers.h"
#include "mercenary/testing/fake_game_server_win.h"

namespace mer_testing {

class AnsweringGameServer {
 public:
  explicit AnsweringGameServer(uint32_t answer_delay_ms = 30);
  ~AnsweringGameServer();
  AnsweringGameServer(const AnsweringGameServer&) = delete;
  AnsweringGameServer& operator=(const AnsweringGameServer&) = delete;

  uint16_t port() const { return server_.port(); }
  // Raw text for the plug-in (server frames), sent by the server's thread at its next pass.
  void Send(const std::string& text);
  // The companion's cell as the server knows it, for the answers to hits and spells.
  void SetCell(int32_t x, int32_t y);
  std::vector<SentFrame> Frames() const;
  size_t CountOf(uint16_t id) const;
  void Stop();

 private:
  struct Due {
    uint32_t at;
    std::string text;
  };
  void Run();

  FakeGameServer server_;
  const uint32_t delay_;
  mutable std::mutex mu_;
  std::vector<SentFrame> frames_;  // guarded by mu_
  std::string outbox_;             // guarded by mu_
  ActionAnswers answers_;          // guarded by mu_
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace mer_testing
