// The companion's action queue in a scripted game: what each action sends, once; how long it waits; what a
// push does while an action waits; a target that vanished before its action was performed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_action.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;
using mer_testing::ServerAnswer;
using mer_testing::TestMessage;

// Drives the action queue through a scripted game and compares the recorded commands with the
// expected ones. The fixture logs the companion in at (10, 10) with a monster, a corpse and the
// player around it, so each expected direction follows from the layout. A test pushes an action,
// runs frames so that the queue performs it, then reads what was sent. The answer mode decides how
// an action ends: with kNone it stays in front until the test cancels it or moves the clock past
// the time-out.
constexpr uint32_t kMonster = 1001;  // at (12, 10): east of the companion
constexpr uint32_t kCorpse = 1002;   // dead, at (10, 12): south

class ActionQueue : public ::testing::Test {
 protected:
  // The commands are cleared last, after two seconds of play, so that whatever the login and the
  // first ticks sent does not count in a test.
  ActionQueue() {
    game_.SetPlayer(11, 9);  // north-east of the companion, beside it
    game_.LogIn(10, 10);
    game_.PlaceActor(kMonster, 12, 10);
    game_.PlaceActor(kCorpse, 10, 12)->m_btDead = 1;
    game_.RunFor(2000);
    game_.ClearCommands();
  }
  CMerCharacter& me() { return game_.companion(); }
  // Hands over ownership and returns the queue's verdict: false while the action in front is
  // neither idle nor done.
  bool Push(std::unique_ptr<CMerAction> action) { return me().PushAction(std::move(action)); }
  static std::unique_ptr<CMerAction> Walk(int32_t x, int32_t y) {
    auto action = std::make_unique<CMerAction>(kMerActionWalk);
    action->SetCell(x, y);
    return action;
  }
  // Reading also empties the record, so each call returns only what was sent since the last one. A
  // bare call serves to discard earlier commands.
  std::vector<std::string> Sent() {
    std::vector<std::string> sent;
    for (const auto& command : game_.Commands()) sent.push_back(command.message);
    game_.ClearCommands();
    return sent;
  }
  MerScenario game_;
};

TEST_F(ActionQueue, AnIdleQueueTakesAnyActionAndAWaitingOneNone) {
  ASSERT_NE(nullptr, me().FrontAction());
  EXPECT_TRUE(me().FrontAction()->IsIdle());
  EXPECT_FALSE(me().FrontAction()->IsDone()) << "the idle action is never done";
  // Without an answer the walk cannot finish by itself, so both refusals below depend on its state
  // alone.
  game_.SetAnswer(ServerAnswer::kNone);
  ASSERT_TRUE(Push(Walk(9, 10)));
  EXPECT_FALSE(Push(Walk(11, 10))) << "the walk is not performed yet, so not done";
  game_.Frame();
  EXPECT_FALSE(Push(Walk(11, 10))) << "waiting for its answer";
  EXPECT_EQ(kMerActionWalk, me().FrontAction()->GetKind());
  EXPECT_EQ(9, me().FrontAction()->CellX());
  // One entry shows that the walk took the place of the idle action and that the refused pushes
  // added nothing.
  EXPECT_EQ(1u, me().m_Actions.size());
}

TEST_F(ActionQueue, AnUnansweredWalkStopsBlockingAfterExactlyTenSeconds) {
  game_.SetAnswer(ServerAnswer::kNone);
  ASSERT_TRUE(Push(Walk(9, 10)));
  game_.Frame();
  // The send tick is the walk's start tick, as Perform reads the clock once and sends at that
  // time. Both limits below are counted from it.
  const uint32_t performed = game_.Commands().back().tick;
  // Valid only while the walk is in the queue; the push at the end puts another action in front,
  // so the pointer is not used after it.
  CMerAction* walk = me().FrontAction();
  // The clock is set directly and no frame runs, so elapsed time is the only thing that changes
  // between the two checks.
  game_.clock().now = performed + 9999;
  EXPECT_FALSE(walk->IsDone());
  EXPECT_FALSE(game_.mgr().CanAct());
  game_.clock().now = performed + 10000;
  EXPECT_TRUE(walk->IsDone());
  EXPECT_TRUE(game_.mgr().CanAct());
  EXPECT_TRUE(Push(Walk(11, 10)));
  EXPECT_EQ(11, me().FrontAction()->CellX());
}

// Runs each kind and sub-kind through the real queue, one table row at a time, and compares the
// complete list of messages, so an extra or repeated command fails as well.
TEST_F(ActionQueue, EachActionSendsItsCommandOnce) {
  // The direction bytes: the monster lies east (2), the corpse south (4), the player north-east (1).
  struct Case {
    const char* name;
    int32_t kind;
    int32_t hit_kind;
    int32_t magic;
    int32_t target;        // the target field: an actor id, or a cell when `cell` is set
    bool cell;
    int32_t target_actor;
    std::vector<std::string> sent;
  };
  const int32_t monster = static_cast<int32_t>(kMonster);
  // Packed as SetCell does it: 10 * 65536 + 10 = 655370.
  const int32_t here = 10 | 10 << 16;  // the companion's cell in bytes 0-3
  // Some rows fill in a target that must be ignored: spells 7 and 8 name the monster, yet send no
  // actor id. The last row names a living actor, so the work action has to fall back to the turn.
  // An actor id in a spell is split into 16-bit halves around the magic number: 1001 gives 1001
  // and 0.
  const Case cases[] = {
      {"walk", kMerActionWalk, 0, 0, 9 | 10 << 16, true, 0, {TestMessage(9 | 10 << 16, 3011, 0, 0)}},
      {"run", kMerActionRun, 0, 0, 8 | 10 << 16, true, 0, {TestMessage(8 | 10 << 16, 3013)}},
      {"hit 0", kMerActionHit, 0, 0, monster, false, 0, {TestMessage(monster, 3014, 0, 2)}},
      {"hit 1", kMerActionHit, 1, 0, monster, false, 0, {TestMessage(here, 3018, 0, 2)}},
      {"hit 2", kMerActionHit, 2, 0, monster, false, 0, {TestMessage(here, 3019, 0, 2)}},
      {"hit 3", kMerActionHit, 3, 0, monster, false, 0, {TestMessage(here, 3024, 0, 2)}},
      {"hit 4", kMerActionHit, 4, 0, monster, false, 0, {TestMessage(here, 3026, 0, 2, 43)}},
      {"hit 5", kMerActionHit, 5, 0, monster, false, 0, {TestMessage(here, 3025, 0, 2)}},
      {"hit 6", kMerActionHit, 6, 0, monster, false, 0, {TestMessage(here, 3026, 0, 2, 44)}},
      {"hit 7", kMerActionHit, 7, 0, monster, false, 0, {TestMessage(here, 3026, 0, 2, 59)}},
      {"hit 8", kMerActionHit, 8, 0, monster, false, 0, {TestMessage(here, 3026, 0, 2, 60)}},
      {"hit 9 at the stored cell (west)", kMerActionHit, 9, 0, 9 | 10 << 16, true, 0, {TestMessage(here, 3015, 0, 6)}},
      {"hit 10", kMerActionHit, 10, 0, monster, false, 0, {TestMessage(here, 3026, 0, 2, 88)}},
      {"spell 7, no target", kMerActionSpell, 0, 7, 0, false, monster, {TestMessage(0, 3017, 0, 7)}},
      {"spell 8 at the companion", kMerActionSpell, 0, 8, 0, false, monster, {TestMessage(here, 3017, 0, 8)}},
      {"spell 37 turns first", kMerActionSpell, 0, 37, monster, false, 0,
       {TestMessage(here, 3010, 0, 2), TestMessage(0, 3017, monster & 0xFFFF, 37, monster >> 16)}},
      {"spell 62 carries the direction", kMerActionSpell, 0, 62, monster, false, 0,
       {TestMessage(here, 3010, 0, 2), TestMessage(2, 3017, 0, 62)}},
      {"spell 20 at its target actor", kMerActionSpell, 0, 20, 0, false, monster,
       {TestMessage(12 | 10 << 16, 3017, monster & 0xFFFF, 20, monster >> 16)}},
      {"spell 20 at a cell", kMerActionSpell, 0, 20, 5 | 6 << 16, true, 0, {TestMessage(5 | 6 << 16, 3017, 0, 20)}},
      {"work on a corpse", kMerActionWork, 0, 0, 0, false, static_cast<int32_t>(kCorpse),
       {TestMessage(static_cast<int32_t>(kCorpse), 1007, 10, 12, 4)}},
      {"work without a corpse turns to the player", kMerActionWork, 0, 0, 0, false, monster,
       {TestMessage(here, 3012, 0, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_.RunFor(3000);  // the last answer in, the clocks past
    Sent();
    auto action = std::make_unique<CMerAction>(c.kind);
    action->SetHitKind(c.hit_kind);
    action->SetMagic(c.magic);
    // Writes the raw field, which suits both an actor id and a cell already packed in the table.
    action->SetTarget(c.target);
    action->SetTargetActor(c.target_actor);
    // Switched off only after the wait above, which still needs answers. From here the action must
    // stay in front for the checks below.
    game_.SetAnswer(ServerAnswer::kNone);
    ASSERT_TRUE(Push(std::move(action)));
    // One frame would be enough to send; the others show that a performed action is not sent
    // again.
    game_.RunFrames(3);
    EXPECT_EQ(c.sent, Sent());
    EXPECT_TRUE(me().FrontAction()->IsPerformed());
    // Ends the wait so that the next row's push is accepted.
    me().FrontAction()->Cancel();
    game_.SetAnswer(ServerAnswer::kAccept);
  }
}

TEST_F(ActionQueue, ActionsStampTheWorldsTimes) {
  // A failed ASSERT inside this lambda leaves only the lambda, not the test. No target actor is
  // set, so the spell goes to the cell and needs nobody there. The cancel lets the next cast be
  // pushed without an answer.
  const auto cast = [&](int32_t magic) {
    auto spell = std::make_unique<CMerAction>(kMerActionSpell);
    spell->SetMagic(magic);
    spell->SetCell(5, 5);
    ASSERT_TRUE(Push(std::move(spell)));
    game_.Frame();
    me().FrontAction()->Cancel();
  };
  CMerWorld& world = game_.world();
  game_.sys().SetServerVersion(1969);
  world.m_dwLastSpellTick = 0;
  cast(75);
  EXPECT_EQ(game_.Now(), world.m_dwLastSpellTick) << "75 below 1970";
  // Moves the clock off the first stamp; otherwise the old value would equal the current time and
  // the check for version 1970 would fail.
  game_.RunFor(1000);
  game_.sys().SetServerVersion(1970);
  cast(75);
  EXPECT_NE(game_.Now(), world.m_dwLastSpellTick) << "75 from 1970";
  cast(77);
  EXPECT_EQ(game_.Now(), world.m_dwLastSpellTick) << "77 always";
  // Perform does not write this clock in its spell branch, so the check covers the sending path
  // behind it.
  EXPECT_EQ(game_.Now(), game_.mgr().m_dwLastSpellSent);

  auto hit = std::make_unique<CMerAction>(kMerActionHit);
  hit->SetHitKind(kMerHitMode88);
  hit->SetTarget(static_cast<int32_t>(kMonster));
  game_.RunFor(1000);
  ASSERT_TRUE(Push(std::move(hit)));
  game_.Frame();
  EXPECT_EQ(game_.Now(), world.m_dwHit10Time);
  EXPECT_EQ(game_.Now(), game_.mgr().m_dwLastHitSent);
}

TEST_F(ActionQueue, ATargetThatVanishedCancelsAtOnceAndSendsNothing) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t magic;
  } const cases[] = {{"hit", kMerActionHit, 0}, {"spell 37", kMerActionSpell, 37}, {"spell 20", kMerActionSpell, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_.RunFor(3000);
    // The previous round removed the monster, so it has to be put back before the next push.
    game_.PlaceActor(kMonster, 12, 10);
    Sent();
    auto action = std::make_unique<CMerAction>(c.kind);
    action->SetMagic(c.magic);
    action->SetTarget(static_cast<int32_t>(kMonster));
    // Hits and spell 37 look in the target field, spell 20 in the target actor; filling both lets
    // one setup serve all three cases.
    action->SetTargetActor(static_cast<int32_t>(kMonster));
    ASSERT_TRUE(Push(std::move(action)));
    // Removed after the push and before the frame, so the action is accepted but its lookup fails
    // when it is performed.
    game_.RemoveActor(kMonster);
    game_.Frame();
    EXPECT_TRUE(Sent().empty());
    // The cancelled action may still be in front or already be gone; either is accepted, as long
    // as it no longer blocks.
    EXPECT_TRUE(me().FrontAction() == nullptr || me().FrontAction()->IsIdle() || me().FrontAction()->IsDone());
    EXPECT_TRUE(game_.mgr().CanAct()) << "the companion acts on the next tick";
    EXPECT_TRUE(Push(Walk(9, 10)));
    game_.Frame();
    // Exactly one command, the walk's, so nothing of the cancelled action was sent late.
    EXPECT_EQ(1u, Sent().size());
    me().FrontAction()->Cancel();
  }
}

TEST_F(ActionQueue, AHitOfAnUnknownSubKindIsCancelled) {
  auto odd = std::make_unique<CMerAction>(kMerActionHit);
  odd->SetHitKind(42);
  // The target must exist: the lookup comes before the sub-kind switch, and a missing actor would
  // cancel the hit without reaching the default case.
  odd->SetTarget(static_cast<int32_t>(kMonster));
  ASSERT_TRUE(Push(std::move(odd)));
  game_.Frame();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(me().FrontAction()->IsDone());
}

// A host whose player query throws, to show where the queue's step logs what it lets out.
struct ThrowingHost : FakeMerHost {
  void GetPlayerPos(int32_t*, int32_t*) override { throw std::runtime_error("no player"); }
};

TEST_F(ActionQueue, WhatTheStepLetsOutIsLoggedAndTheTickGoesOn) {
  ThrowingHost host;
  game_.sys().SetHost(&host);
  auto turn = std::make_unique<CMerAction>(kMerActionWork);  // no corpse: turns toward the player
  ASSERT_TRUE(Push(std::move(turn)));
  // Called directly, not through a frame, so an exception that got out of the step would fail the
  // test here.
  me().do_action();
  // Put back before frames run again, since the throwing host is a local of this test.
  game_.sys().SetHost(&game_.host());
  const std::string log = game_.ExceptionLog();
  // The text is matched literally, line number included, so 178 is part of the expected log
  // format.
  EXPECT_NE(std::string::npos, log.find("File:.\\MerCharacter,Function:CMerCharacter::do_action,Line:178,"));
  EXPECT_NE(std::string::npos, log.find("no player"));
  EXPECT_TRUE(me().FrontAction()->IsPerformed()) << "performed once, not again";
  game_.RunFrames(2);
  // The usual host is back, yet the turn is not retried: the performed flag was set before the
  // exception.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ActionQueue, AResetDestroysTheQueue) {
  game_.SetAnswer(ServerAnswer::kNone);
  ASSERT_TRUE(Push(Walk(9, 10)));
  game_.Frame();
  // The walk is still waiting here, so the reset has to drop an unfinished action too.
  me().Reset();
  EXPECT_TRUE(me().m_Actions.empty());
  EXPECT_EQ(kMerActionIdle, me().GetCurAction()->GetKind());
}

}  // namespace
