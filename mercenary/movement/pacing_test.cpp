// The pacing clocks and their gates: what each answered action allows next and when, from a clock that
// starts at 0, just below the wrap and past 2^31 (a machine up for more than 24.9 days).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/world/mer_action.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;
using mer_testing::ServerAnswer;

// The second start lies 4096 ms before the wrap, so a next-spell time 5000 ms after a send falls
// beyond zero. The third is above 0x80000000, where a signed reading of the tick turns negative.
constexpr uint32_t kStartTicks[] = {0u, 0xFFFFF000u, 0x90000000u};
constexpr uint32_t kMonster = 1001;
constexpr uint32_t kUnchanged = 0xFFFFFFFFu;  // the clock keeps the value it had before the answer

// Gives the companion a magic of that id, delay and MP cost (at level 0, cost = base / 4 + 0.5).
void Learn(CMerCharacter& me, int32_t slot, uint16_t id, uint16_t delay, uint16_t cost_base = 0) {
  CMerMagic& magic = me.m_Magics.GetAt(slot);
  magic.m_wMagicId = id;
  magic.m_wDelay = delay;
  // A base of 40 gives 40 / 4 + 0.5 = 10.5, which counts as 10 MP in the gate tests below.
  magic.m_wCostBase = cost_base;
  magic.m_nLevel = 0;
}

// A game with the companion logged in at (10, 10), the player beside it and a monster two cells away.
struct PacedGame {
  // The start tick goes in through the options, so the manager's clocks already start from it. The
  // player stands diagonally next to the companion, which gives Follow no reason to walk and
  // leaves the pushed action alone in the queue.
  explicit PacedGame(uint32_t start_tick) : game(Opts(start_tick)) {
    game.SetPlayer(11, 11);
    game.LogIn(10, 10);
    game.PlaceActor(kMonster, 12, 10);
  }
  // Static because it is called from the initializer list, before the game member exists.
  static MerScenario::Options Opts(uint32_t start_tick) {
    MerScenario::Options o;
    o.start_tick = start_tick;
    return o;
  }
  MerScenario game;
};

struct ClockCase {
  const char* name;
  int32_t kind;
  // Read by kind: the hit kind for a hit, the magic id for a spell, unused for a walk or run.
  int32_t hit_kind_or_magic;
  ServerAnswer answer;
  int32_t hit_speed;
  uint16_t delay;      // the magic's delay; 0: the magic is not in the list
  uint32_t next_move;  // after the sent tick, or kUnchanged
  uint32_t next_hit;
  uint32_t next_spell;
};

// Each row takes one branch of OnActionAck and gives its results as offsets from the send. Hit
// speed 3 expects 1080 - 240 = 840. The huge speed repeats the code's unsigned arithmetic, so both
// sides wrap to the same value.
const ClockCase kClockCases[] = {
    {"walk accepted", kMerActionWalk, 0, ServerAnswer::kAccept, 0, 0, 620, 620, kUnchanged},
    {"walk refused paces the same", kMerActionWalk, 0, ServerAnswer::kRefuse, 0, 0, 620, 620, kUnchanged},
    {"run accepted", kMerActionRun, 0, ServerAnswer::kAccept, 0, 0, 620, 620, kUnchanged},
    {"hit at speed 3", kMerActionHit, kMerHitPlain, ServerAnswer::kAccept, 3, 0, 550, 840, kUnchanged},
    {"hit at speed 0", kMerActionHit, kMerHitPlain, ServerAnswer::kAccept, 0, 0, 550, 1080, kUnchanged},
    {"hit refused paces the same", kMerActionHit, kMerHit3018, ServerAnswer::kRefuse, 3, 0, 550, 840, kUnchanged},
    {"hit at a speed from the wire that overflows 80 x speed", kMerActionHit, kMerHitPlain, ServerAnswer::kAccept,
     INT32_MAX, 0, 550, 1080u - 80u * static_cast<uint32_t>(INT32_MAX), kUnchanged},
    {"spell 37, delay 2000: 3000 more, moves after 720", kMerActionSpell, 37, ServerAnswer::kAccept, 0, 2000, 720, 720,
     5000},
    {"spell 27, delay 1000", kMerActionSpell, 27, ServerAnswer::kAccept, 0, 1000, 720, 720, 4000},
    {"spell 75, delay 900: at least 1800, moves blocked as long", kMerActionSpell, 75, ServerAnswer::kAccept, 0, 900,
     1800, 1800, 1800},
    {"spell 35, delay 2500", kMerActionSpell, 35, ServerAnswer::kAccept, 0, 2500, 2500, 2500, 2500},
    {"spell 12, a toggle: no move pause", kMerActionSpell, 12, ServerAnswer::kAccept, 0, 3000, kUnchanged, kUnchanged,
     3000},
    {"spell 88: no move pause", kMerActionSpell, 88, ServerAnswer::kAccept, 0, 700, kUnchanged, kUnchanged, 700},
    {"spell 31: moves after 720", kMerActionSpell, 31, ServerAnswer::kAccept, 0, 1000, 720, 720, 1000},
    {"spell 20, any other: moves after 520", kMerActionSpell, 20, ServerAnswer::kAccept, 0, 1500, 520, 520, 1500},
    {"spell 20 unknown: delay 10,000", kMerActionSpell, 20, ServerAnswer::kAccept, 0, 0, 520, 520, 10000},
};

// Builds the row's action with the fields its kind needs. The walk goes one cell west of (10, 10)
// and the run two, away from both the player and the monster.
std::unique_ptr<CMerAction> MakeAction(const ClockCase& c) {
  auto action = std::make_unique<CMerAction>(c.kind);
  switch (c.kind) {
    case kMerActionWalk: action->SetCell(9, 10); break;
    case kMerActionRun: action->SetCell(8, 10); break;
    case kMerActionHit:
      action->SetHitKind(c.hit_kind_or_magic);
      action->SetTarget(static_cast<int32_t>(kMonster));
      break;
    // Spells are the only other kind in the table.
    default:
      action->SetMagic(c.hit_kind_or_magic);
      action->SetTarget(static_cast<int32_t>(kMonster));  // the spells 27, 37, 62 read this one
      action->SetTargetActor(static_cast<int32_t>(kMonster));
      break;
  }
  return action;
}

// Every pair of start tick and row gets a fresh game, so no clock carries over from one case to
// the next.
TEST(Pacing, EachAnsweredActionSetsTheNextMoveHitAndSpell) {
  for (uint32_t start : kStartTicks) {
    for (const ClockCase& c : kClockCases) {
      SCOPED_TRACE(testing::Message() << c.name << " from tick " << start);
      PacedGame paced(start);
      MerScenario& game = paced.game;
      CMerCharacter& me = game.companion();
      CMerSysMgr& mgr = game.mgr();
      me.m_nHitSpeed = c.hit_speed;
      // Delay 0 leaves the magic unlearned, which is how the last row reaches the 10,000 ms delay
      // of an unknown spell.
      if (c.delay) Learn(me, 0, static_cast<uint16_t>(c.hit_kind_or_magic), c.delay);
      game.RunFor(1000);  // past the login's clocks
      // Drops what the login sent, so the last command read below is the one this action caused.
      game.ClearCommands();
      // Taken before the push: a row marked kUnchanged must find exactly these values after the
      // answer.
      const uint32_t before_move = mgr.m_dwNextMove, before_hit = mgr.m_dwNextHit, before_spell = mgr.m_dwNextSpell;
      // Queued before the frame that performs the action, so its command meets this answer.
      game.QueueAnswers({c.answer});
      ASSERT_TRUE(me.PushAction(MakeAction(c)));
      game.Frame();
      ASSERT_FALSE(game.Commands().empty()) << "performed";
      // The tick of the command is the base of every offset in the row, as OnActionAck counts from
      // the send and not from the answer.
      const uint32_t sent = game.Commands().back().tick;
      EXPECT_FALSE(me.FrontAction()->IsDone());
      EXPECT_FALSE(mgr.CanAct()) << "waiting for the answer";
      game.RunFor(100);  // the answer arrives
      // By now the answered action may have left the queue, gone idle or be done; any of these
      // lets the gates open.
      EXPECT_TRUE(me.FrontAction() == nullptr || me.FrontAction()->IsIdle() || me.FrontAction()->IsDone());
      // The sum is unsigned and wraps like the clock itself, so the comparison also holds when the
      // send is just below the wrap.
      EXPECT_EQ(c.next_move == kUnchanged ? before_move : sent + c.next_move, mgr.m_dwNextMove);
      EXPECT_EQ(c.next_hit == kUnchanged ? before_hit : sent + c.next_hit, mgr.m_dwNextHit);
      EXPECT_EQ(c.next_spell == kUnchanged ? before_spell : sent + c.next_spell, mgr.m_dwNextSpell);
      // The move gate opens just after the next move's time, across the wrap.
      if (c.next_move != kUnchanged && c.next_move > 100) {
        // The clock is set by hand and no frame runs in between, so nothing new is queued and only
        // the time decides: shut at the exact tick, open one later.
        game.clock().now = mgr.m_dwNextMove;
        EXPECT_FALSE(mgr.CanAct());
        game.clock().now = mgr.m_dwNextMove + 1;
        EXPECT_TRUE(mgr.CanAct());
      }
      // An exception caught inside the per-tick step would show only here.
      EXPECT_EQ("", game.ExceptionLog());
    }
  }
}

TEST(Pacing, TheCompanionMovesFromEveryStartOfTheClock) {
  // Clocks that started at 0 read as the future once the tick is past 2^31: the companion never moved.
  for (uint32_t start : kStartTicks) {
    SCOPED_TRACE(start);
    PacedGame paced(start);
    MerScenario& game = paced.game;
    // The companion needs four cells to stand beside the player. Even as single walks 620 ms apart
    // that is 2480 ms, within the 3000 given.
    game.SetPlayer(15, 10);
    game.RunFor(3000);
    EXPECT_FALSE(game.Moves().empty());
    // One column away counts as beside the player.
    EXPECT_LE(std::abs(game.companion().m_nX - 15), 1);
  }
}

TEST(Pacing, AHitClearsTheBuffBitOfItsKind) {
  struct Case {
    int32_t hit_kind;
    uint32_t cleared;
  } const cases[] = {{kMerHit3018, 0x01}, {kMerHit3025, 0x08}, {kMerHitMode44, 0x1000}, {kMerHitPlain, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit_kind);
    PacedGame paced(0);
    MerScenario& game = paced.game;
    game.RunFor(1000);
    // 0x1009 holds all three bits, 0x1000, 0x08 and 0x01, so each case shows that its own bit goes
    // and the others stay: kMerHit3025 leaves 0x1001.
    game.companion().m_nBuffBits = 0x1009;
    auto hit = std::make_unique<CMerAction>(kMerActionHit);
    hit->SetHitKind(c.hit_kind);
    hit->SetTarget(static_cast<int32_t>(kMonster));
    ASSERT_TRUE(game.companion().PushAction(std::move(hit)));
    // Long enough for the hit to be performed and answered; the bit is cleared by the answer, not
    // by the send.
    game.RunFor(200);
    EXPECT_EQ(0x1009u & ~c.cleared, game.companion().m_nBuffBits);
  }
}

// The gates, with the clocks set by hand at `now`.
class Gates : public ::testing::Test {
 protected:
  Gates() {
    game_.SetPlayer(11, 11);
    game_.LogIn(10, 10);
    // Lets the login's own pauses run out before the clocks are set by hand.
    game_.RunFor(5000);
    // Time stands still from here unless a test runs a frame or sets the clock, so offsets from
    // this value stay exact.
    now_ = game_.Now();
    CMerCharacter& me = game_.companion();
    me.m_nMP = 50;
    Learn(me, 0, 12, 1000);      // a toggle
    Learn(me, 1, 1, 1000);       // gates at 720
    Learn(me, 2, 20, 1000, 40);  // gates at 520, costs 10 MP
    // One tick back is the latest value at which the strict move and hit gates are open.
    mgr().m_dwNextMove = mgr().m_dwNextHit = mgr().m_dwNextSpell = now_ - 1;
    // Well past both the 720 and the 520 ms pause, so neither holds a spell back.
    mgr().m_dwLastMoveSent = mgr().m_dwLastHitSent = now_ - 5000;
  }
  CMerSysMgr& mgr() { return game_.mgr(); }
  MerScenario game_;
  uint32_t now_ = 0;
};

// The baseline for the tests below: with every gate open here, a gate found shut there is shut by
// what that test changed.
TEST_F(Gates, EveryGateIsOpenWhenNothingWaits) {
  EXPECT_TRUE(mgr().CanAct());
  EXPECT_TRUE(mgr().CanHit());
  EXPECT_TRUE(mgr().CanCast(12));
  EXPECT_TRUE(mgr().CanCast(1));
  EXPECT_TRUE(mgr().CanCast(20));
}

TEST_F(Gates, AToggleWaitsForTheNextSpellOnly) {
  // Magic 20 would have to wait until now + 520 for the move and just beyond that for the hit; the
  // toggle reads neither clock.
  mgr().m_dwLastMoveSent = mgr().m_dwLastHitSent = now_;  // just moved and hit
  EXPECT_TRUE(mgr().CanCast(12));
  EXPECT_FALSE(mgr().CanCast(20));
  mgr().m_dwNextSpell = now_;
  EXPECT_TRUE(mgr().CanCast(12)) << "now >= next spell";
  mgr().m_dwNextSpell = now_ + 1;
  EXPECT_FALSE(mgr().CanCast(12));
}

TEST_F(Gates, OtherSpellsWaitAfterTheLastMoveAndHitByTheirClass) {
  struct Case {
    int32_t magic;
    uint32_t d;
  } const cases[] = {{1, 720}, {20, 520}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.magic);
    // Puts the hit far back again, since the previous round left it close, so that the move clock
    // alone decides the next two checks.
    mgr().m_dwLastHitSent = now_ - 5000;
    // One millisecond short of the pause: for d = 720 the move was sent 719 ms ago.
    mgr().m_dwLastMoveSent = now_ - c.d + 1;
    EXPECT_FALSE(mgr().CanCast(c.magic));
    mgr().m_dwLastMoveSent = now_ - c.d;
    EXPECT_TRUE(mgr().CanCast(c.magic)) << "now >= last move + d";
    // The move stays at exactly d, which was just enough, so the hit clock is now what shuts the
    // gate.
    mgr().m_dwLastHitSent = now_ - c.d;
    EXPECT_FALSE(mgr().CanCast(c.magic)) << "now > last hit + d, strictly";
    mgr().m_dwLastHitSent = now_ - c.d - 1;
    EXPECT_TRUE(mgr().CanCast(c.magic));
  }
}

TEST_F(Gates, MpPauseRidingAndAWaitingActionShutThem) {
  CMerCharacter& me = game_.companion();
  // Magic 20 costs 10 MP, so 9 and 10 are the two sides of the limit.
  me.m_nMP = 9;
  EXPECT_FALSE(mgr().CanCast(20)) << "below the cost";
  me.m_nMP = 10;
  EXPECT_TRUE(mgr().CanCast(20));
  // Magic 12 was learned with a cost base of 0, so the cost comparison alone would not stop it.
  me.m_nMP = 0;
  EXPECT_FALSE(mgr().CanCast(12)) << "MP 0 casts nothing, not even what costs nothing";
  me.m_nMP = 50;

  me.m_dwAppearance = 230;  // form 6: riding
  me.m_btRideAct = 0;
  // Riding holds back hits and spells but not moves.
  EXPECT_TRUE(mgr().CanAct());
  EXPECT_FALSE(mgr().CanHit());
  EXPECT_FALSE(mgr().CanCast(12));
  me.m_btRideAct = 1;
  EXPECT_TRUE(mgr().CanHit());
  EXPECT_TRUE(mgr().CanCast(12));
  // Ends the riding, so that the pause alone is tested next.
  me.m_dwAppearance = 0;

  game_.sys().SetPaused(1);
  EXPECT_FALSE(mgr().CanAct());
  EXPECT_FALSE(mgr().CanHit());
  EXPECT_FALSE(mgr().CanCast(12));
  // The pause has to end before the walk below can be performed.
  game_.sys().SetPaused(0);

  // With no answer coming, the walk stays at the front of the queue, waiting.
  game_.SetAnswer(ServerAnswer::kNone);
  auto walk = std::make_unique<CMerAction>(kMerActionWalk);
  walk->SetCell(9, 10);
  ASSERT_TRUE(me.PushAction(std::move(walk)));
  EXPECT_FALSE(mgr().CanAct()) << "pushed, not yet performed";
  game_.Frame();
  // The clocks go back into the past after the frame, which leaves the unanswered walk as the only
  // thing that can shut the gates.
  mgr().m_dwNextMove = mgr().m_dwNextHit = game_.Now() - 1;
  EXPECT_FALSE(mgr().CanAct());
  EXPECT_FALSE(mgr().CanHit());
  // The toggle ignores the move just sent and its next-spell time has passed, so the waiting
  // action alone stops it.
  EXPECT_FALSE(mgr().CanCast(12));
}

TEST_F(Gates, TheMoveAndHitGatesOpenStrictlyAfterTheirTime) {
  // Moves and hits are still shut at the exact tick, unlike a toggle, which may be cast at its
  // next-spell time.
  mgr().m_dwNextMove = mgr().m_dwNextHit = now_;
  EXPECT_FALSE(mgr().CanAct());
  EXPECT_FALSE(mgr().CanHit());
  game_.clock().now = now_ + 1;
  EXPECT_TRUE(mgr().CanAct());
  EXPECT_TRUE(mgr().CanHit());
}

TEST_F(Gates, ServerDelaysPushTheNextMoveAndHit) {
  // Message 9 put the companion back: both wait 620 ms beyond the later of the two.
  mgr().m_dwNextMove = now_ + 100;
  // The later of the two is now + 300, and 300 + 620 = 920 for both.
  mgr().m_dwNextHit = now_ + 300;
  mgr().OnMoveAck();
  EXPECT_EQ(now_ + 920, mgr().m_dwNextMove);
  EXPECT_EQ(now_ + 920, mgr().m_dwNextHit);
  // A move time in the past counts from now.
  mgr().m_dwNextMove = mgr().m_dwNextHit = now_ - 1000;
  // Both times are lifted to now first; counted from now - 1000 they would end at now - 380,
  // already past.
  mgr().OnMoveAck();
  EXPECT_EQ(now_ + 620, mgr().m_dwNextMove);
  // Message 100's delay.
  mgr().m_dwNextMove = now_ + 50;
  // The hit time is lifted to now, the move time at now + 50 is the later one, and 50 + 780 = 830.
  mgr().m_dwNextHit = now_ - 10;
  mgr().AddDelay(780);
  EXPECT_EQ(now_ + 830, mgr().m_dwNextMove);
  EXPECT_EQ(now_ + 830, mgr().m_dwNextHit);
  // Message 17: the server reports a cast of magic 1 (delay 1000).
  mgr().OnSpellCast(1);
  EXPECT_EQ(now_, mgr().m_dwLastSpellSent);
  EXPECT_EQ(now_ + 1000, mgr().m_dwNextSpell);
  // A reported cast overwrites the clocks instead of taking the later time, so the move goes back
  // from now + 830 to now + 720.
  EXPECT_EQ(now_ + 720, mgr().m_dwNextMove);
  EXPECT_EQ(now_ + 720, mgr().m_dwNextHit);
}

}  // namespace
