// The hand-over of request-token results: only a completed result under its own number is handed out, once.
#include "login/oauth/token_hand_over.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Veldra::TokenHandOver;
using Veldra::TokenResult;

// Exercises the hand-over table twice: step by step on one thread, then with sixteen workers
// completing while the owner polls. Both tests end with an empty table, which shows that taking
// and forgetting leave no entry behind.
TEST(TokenHandOver, HandsOutACompletedResultOnceUnderItsNumber) {
  TokenHandOver hand_over;
  const uint32_t first = hand_over.Open();
  const uint32_t second = hand_over.Open();
  EXPECT_NE(0u, first);
  EXPECT_NE(first, second);
  // The entry exists but is still empty. Take must leave it in place, or the Complete below would
  // find nothing.
  EXPECT_FALSE(hand_over.Take(first)) << "still running";
  EXPECT_FALSE(hand_over.Take(0));
  EXPECT_FALSE(hand_over.Take(0xDEADBEEF)) << "a number nobody opened";

  ASSERT_TRUE(hand_over.Complete(first, TokenResult{"http://a.example/", std::string("t:s")}));
  EXPECT_FALSE(hand_over.Complete(first, TokenResult{"http://other.example/", std::nullopt})) << "completed once";
  EXPECT_FALSE(hand_over.Complete(0xDEADBEEF, TokenResult{}));
  const auto result = hand_over.Take(first);
  ASSERT_TRUE(result);
  EXPECT_EQ("http://a.example/", result->address);
  EXPECT_EQ("t:s", result->code.value_or("<none>"));
  EXPECT_FALSE(hand_over.Take(first)) << "taken once";

  hand_over.Forget(second);
  EXPECT_FALSE(hand_over.Complete(second, TokenResult{})) << "a forgotten request keeps nothing";
  EXPECT_EQ(0u, hand_over.pending());
}

TEST(TokenHandOver, WorkersOnOtherThreadsCompleteWhileTheOwnerTakes) {
  TokenHandOver hand_over;
  constexpr int kWorkers = 16;
  std::vector<uint32_t> ids;
  // All numbers are stored before the first thread starts: the workers read ids by reference, and
  // a later push_back could move its storage under them.
  for (int i = 0; i < kWorkers; ++i) {
    hand_over.EnterBusy();
    ids.push_back(hand_over.Open());
  }
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) {
    workers.emplace_back([&, i] {
      EXPECT_TRUE(hand_over.Complete(ids[i], TokenResult{std::to_string(i), std::nullopt}));
    });
  }
  int taken = 0;
  // Polls until each number was taken once. Take gives nothing both for a worker that has not
  // completed and for a result taken in an earlier round, so the workers may finish in any order.
  while (taken < kWorkers) {
    for (int i = 0; i < kWorkers; ++i) {
      if (const auto result = hand_over.Take(ids[i])) {
        EXPECT_EQ(std::to_string(i), result->address);
        hand_over.LeaveBusy();
        ++taken;
      }
    }
  }
  // A std::thread destroyed while still joinable ends the process.
  for (std::thread& worker : workers) worker.join();
  EXPECT_FALSE(hand_over.IsBusy());
  EXPECT_EQ(0u, hand_over.pending());
}

}  // namespace
