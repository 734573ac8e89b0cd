// Fighting with the job's skills in a scripted game: the warrior's hit by its buffs and the host's options,
// its spells at players, the casters' attack spells and their fall-back to plain hits, the talisman that
// must be worn, the warrior's toggle clock, the host-chosen skill's random cell and the talisman caster's
// heals.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;

constexpr uint32_t kTarget = 1001;
// Further monsters are numbered upward from this id, so it names the first extra one a row lists.
constexpr uint32_t kOther = 1002;

// The game must be running: this reads the AI of the current scenario, which Start replaces.
CMerAI& Ai() { return *Mer().ai; }

// The companion knows the magic, at level 0 with that cost base (its MP cost about a quarter of it).
void Learn(MerScenario& game, int32_t magic, uint16_t cost_base = 0) {
  MagicDataArray& magics = game.companion().m_Magics;
  for (int32_t i = 0; i < magics.GetCount(); ++i) {
    CMerMagic& m = magics.GetAt(i);
    // An id of 0 marks a free slot. Repeated calls therefore add magics side by side, and when no
    // slot is free the call does nothing.
    if (m.m_wMagicId != 0) continue;
    m.m_wMagicId = static_cast<uint16_t>(magic);
    m.m_wCostBase = cost_base;
    m.m_wDelay = 1000;
    return;
  }
}

// The magics of the spells the server received, in order.
std::vector<int32_t> SpellsSent(const MerScenario& game) {
  std::vector<int32_t> magics;
  // The list keeps the order of arrival, so a test can compare both which magics were sent and how
  // often.
  for (const auto& c : game.CommandsWithId(3017)) magics.push_back(mer_testing::TestMsgU16(c.message, 8));
  return magics;
}

std::vector<std::string> Statuses(MerScenario& game) { return game.host().statuses; }

// A companion at (10, 10) in stop mode (its own frames do nothing), ready to hit and cast, with the player
// beside it.
class JobSkills : public ::testing::Test {
 protected:
  void SetUp() override { Start(1000000); }
  // Tests call this again inside their loops, so that no buff, magic, option or queued action
  // passes from one row to the next.
  void Start(uint32_t tick, int32_t job = kMerJobWarrior) {
    // The old game is destroyed before the new one is built. Assigning alone would build the
    // second while the first still lives, and both would use the one process state behind Mer().
    game_.reset();
    MerScenario::Options o;
    o.start_tick = tick;
    game_ = std::make_unique<MerScenario>(o);
    game_->SetPlayer(9, 9);
    game_->LogIn(10, 10);
    game_->sys().SetMode(2);
    // The job is set on the companion after the login, so the setup itself is the same for every
    // job.
    game_->companion().m_nJob = job;
    game_->Advance(2000);  // the pacing clocks start at the login
  }
  CMerCharacter& me() { return game_->companion(); }
  // The queued action; none while only the idle action stands in.
  const CMerAction* Front() {
    const CMerAction* a = me().FrontAction();
    return a && !a->IsIdle() ? a : nullptr;
  }
  std::unique_ptr<MerScenario> game_;
};

// FightMelee is called directly and no frame is run, so the action examined is exactly what that
// one call queued. The rows cover each buff with and without its option, MP or neighbour, and a
// few with two buffs to pin down the order.
TEST_F(JobSkills, TheWarriorsHitFollowsItsBuffsAndTheHostsOptions) {
  enum Who { kMonster, kPlayer };
  struct Case {
    const char* name;
    Who who;
    uint32_t buffs;
    std::vector<int> options;
    std::vector<int32_t> magics;
    int32_t mp;
    // Further monsters around the companion (it stands at 10, 10; the target east of it at 11, 10).
    std::vector<std::pair<int32_t, int32_t>> monsters;
    int32_t hit_kind;  // -1: none
    // The default lets rows leave the field out. Only the row with an actor behind the target
    // names another id, because there the hit passes over the target itself.
    uint32_t hit_at = kTarget;
  } const cases[] = {
      {"no buff: a plain hit", kMonster, 0, {}, {}, 100, {}, kMerHitPlain},
      {"0x01: sub-kind 1", kMonster, 0x01, {}, {}, 100, {}, kMerHit3018},
      {"0x08 with option 45: sub-kind 5", kMonster, 0x08 | 0x01, {45}, {}, 100, {}, kMerHit3025},
      {"0x08 without option 45", kMonster, 0x08, {}, {}, 100, {}, kMerHitPlain},
      {"0x1000 with option 45: sub-kind 6", kMonster, 0x1000, {45}, {}, 100, {}, kMerHitMode44},
      {"magic 88 known: sub-kind 10", kMonster, 0x01, {}, {88}, 100, {}, kMerHitMode88},
      {"0x8000, option 47 and the MP: sub-kind 7", kMonster, 0x8000, {47}, {59}, 100, {}, kMerHitMode59},
      {"0x8000 without the MP", kMonster, 0x8000, {47}, {59}, 9, {}, kMerHitPlain},
      {"0x04 and a monster at d + 2", kMonster, 0x04, {}, {25}, 100, {{10, 11}}, kMerHit3024},
      {"0x04 and a monster at d - 1", kMonster, 0x04, {}, {25}, 100, {{11, 9}}, kMerHit3024},
      {"0x04 and a monster only at d + 4", kMonster, 0x04, {}, {25}, 100, {{9, 10}}, kMerHitPlain},
      {"0x800 and a monster beside", kMonster, 0x800, {}, {43}, 100, {{9, 11}}, kMerHitMode43},
      {"0x800 alone with its target", kMonster, 0x800, {}, {43}, 100, {}, kMerHitMode43},
      {"0x02 and option 66: the actor behind", kMonster, 0x02, {66}, {}, 100, {{12, 10}}, kMerHit3019, kOther},
      {"0x02 and option 66, nobody behind", kMonster, 0x02, {66}, {}, 100, {}, kMerHitPlain},
      {"a player, 0x10000, option 46: sub-kind 8", kPlayer, 0x10000, {46}, {60}, 100, {}, kMerHitMode60},
      {"a player and 0x8000 after 0x10000", kPlayer, 0x8000 | 0x10000, {47}, {59, 60}, 100, {}, kMerHitMode59},
      {"a player and 0x04: no area hit", kPlayer, 0x04, {}, {25}, 100, {{10, 11}}, kMerHitPlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(1000000);
    game_->PlaceActor(kTarget, 11, 10, c.who == kPlayer ? MerScenario::kPlayerLooks : MerScenario::kMonsterLooks,
                      "foe");
    uint32_t id = kOther;
    // The first cell listed gets id 1002, which is how the monster at (12, 10) becomes the
    // expected kOther.
    for (const auto& cell : c.monsters) game_->PlaceActor(id++, cell.first, cell.second);
    game_->sys().SetAssignedTarget(static_cast<int32_t>(kTarget));
    for (int option : c.options) game_->host().options[option] = true;
    // A cost base of 40 gives a cost of 10, so the row with 9 MP falls one short and the others
    // can afford the hit.
    for (int32_t magic : c.magics) Learn(*game_, magic, 40);  // cost 10
    me().m_nBuffBits = c.buffs;
    me().m_nMP = c.mp;
    Ai().FightMelee();
    // The lines below read through this pointer, so the test must stop here if nothing was queued.
    ASSERT_NE(nullptr, Front());
    EXPECT_EQ(kMerActionHit, Front()->GetKind());
    EXPECT_EQ(c.hit_kind, Front()->m_nHitKind);
    EXPECT_EQ(static_cast<int32_t>(c.hit_at), Front()->m_nTarget);
  }
}

// The two calls sit on both sides of the limit. Time does not advance between them; only the
// stored time of the last such hit is moved, from 5000 to 5001 ms ago.
TEST_F(JobSkills, SubKind10WaitsMoreThanFiveSeconds) {
  game_->PlaceActor(kTarget, 11, 10);
  game_->sys().SetAssignedTarget(static_cast<int32_t>(kTarget));
  Learn(*game_, 88);
  game_->world().m_dwHit10Time = game_->Now() - 5000;
  Ai().FightMelee();
  EXPECT_EQ(kMerHitPlain, Front()->m_nHitKind) << "exactly 5,000 ms after the last";
  // The first hit must be removed, or Front would still show it and the second check would read
  // the old action.
  me().m_Actions.clear();
  game_->world().m_dwHit10Time = game_->Now() - 5001;
  Ai().FightMelee();
  EXPECT_EQ(kMerHitMode88, Front()->m_nHitKind);
}

TEST_F(JobSkills, AWarriorCastsAtAPlayerItMayAttackAndTheSpellReachesTheServer) {
  // Each magic is tested alone, since the fight code prefers 62 and would hide 27 if both were
  // known.
  for (int32_t magic : {62, 27}) {
    SCOPED_TRACE(magic);
    Start(1000000);
    // A tag value of 0 equals the companion's, which leaves this player open to attack. The last
    // part uses 5 to get the opposite case.
    game_->PlaceActor(kTarget, 11, 10, MerScenario::kPlayerLooks, "rival")->m_nTagValue = 0;
    game_->sys().SetAssignedTarget(static_cast<int32_t>(kTarget));
    game_->host().options[44] = true;
    Learn(*game_, magic);
    Ai().FightMelee();
    ASSERT_NE(nullptr, Front());
    ASSERT_EQ(kMerActionSpell, Front()->GetKind());
    EXPECT_EQ(magic, Front()->m_nMagicId);
    // Perform turns toward the actor of the target field: without it the spell would be cancelled.
    game_->Frame();
    EXPECT_EQ(std::vector<int32_t>{magic}, SpellsSent(*game_));
    ASSERT_EQ(1u, game_->CommandsWithId(3010).size()) << "one turn first";
    EXPECT_EQ(2, mer_testing::TestMsgU16(game_->CommandsWithId(3010)[0].message, 8)) << "east";
  }
  // A player the companion must not attack (its tag value above the companion's 0) only gets hits.
  Start(1000000);
  game_->PlaceActor(kTarget, 11, 10, MerScenario::kPlayerLooks, "friend")->m_nTagValue = 5;
  game_->sys().SetAssignedTarget(static_cast<int32_t>(kTarget));
  game_->host().options[44] = true;
  Learn(*game_, 62);
  Ai().FightMelee();
  ASSERT_NE(nullptr, Front());
  // The spell is known and its option is on, so a hit here shows that the relation to the player
  // alone held the spell back.
  EXPECT_EQ(kMerActionHit, Front()->GetKind());
}

TEST_F(JobSkills, ACasterWithoutAttackMagicWalksUpAndHits) {
  Start(1000000, kMerJobCaster);
  // This test needs the companion's own frames, to walk and then hit, so it leaves the stop mode
  // that Start sets.
  game_->sys().SetMode(0);
  game_->PlaceActor(kTarget, 15, 10);
  game_->sys().SetAssignedTarget(static_cast<int32_t>(kTarget));
  ASSERT_TRUE(game_->RunUntil([&] { return !game_->CommandsWithId(3014).empty(); }, 8000));
  EXPECT_FALSE(game_->Moves().empty());
  // A hit alone would not rule out a spell cast on the way, so the list of spells must be empty as
  // well.
  EXPECT_TRUE(SpellsSent(*game_).empty());
}

TEST_F(JobSkills, ACasterCastsItsAttackMagicWhileItsMPLasts) {
  Start(1000000, kMerJobCaster);
  // Three cells away is out of reach for a plain hit, so the queued action must come from the
  // spell path.
  game_->PlaceActor(kTarget, 13, 10);
  game_->sys().SetAssignedTarget(static_cast<int32_t>(kTarget));
  game_->host().options[51] = true;
  Learn(*game_, 11, 40);  // cost 10
  Ai().FightSpell();
  ASSERT_NE(nullptr, Front());
  EXPECT_EQ(11, Front()->m_nMagicId);
  EXPECT_EQ(static_cast<int32_t>(kTarget), Front()->m_nTargetActor);
  // Exactly one status is expected, and it is empty: a successful attempt wipes the earlier
  // message but adds none of its own.
  EXPECT_EQ(std::vector<std::string>{""}, Statuses(*game_)) << "the status text cleared";
  me().m_Actions.clear();
  // One MP below the cost of 10 turns the same situation into the refusal.
  me().m_nMP = 9;
  Ai().FightSpell();
  EXPECT_EQ("分身魔法值不够了", Statuses(*game_).back());
  // An empty queue is accepted because the player stands beside the companion, so following may
  // need no step.
  EXPECT_TRUE(Front() == nullptr || Front()->GetKind() != kMerActionSpell) << "it follows instead";
}

TEST_F(JobSkills, ATalismanSpellNeedsAWornTalisman) {
  enum Bag { kNone, kTooHeavy, kLight };
  for (Bag bag : {kNone, kTooHeavy, kLight}) {
    SCOPED_TRACE(bag);
    Start(1000000, kMerJobTalisman);
    game_->sys().SetMode(0);
    // The player is put six cells away so that following him shows as movement, which the last
    // check of the loop relies on.
    game_->SetPlayer(10, 16);
    game_->PlaceActor(kTarget, 13, 10);
    game_->sys().SetAssignedTarget(static_cast<int32_t>(kTarget));
    game_->host().options[56] = true;
    // The cost base is left at 0, so the MP cannot be what stops the spell; only the talisman can.
    Learn(*game_, 13);
    // The companion carries 10 of 12, leaving room for 2. The light talisman brings it to exactly
    // 12 and may be worn, while the heavy one would make 13.
    me().m_btWeight2[0] = 10;
    me().m_btWeight2[1] = 12;
    if (bag != kNone) {
      CMerItem& talisman = me().m_Bag.GetAt(0);
      talisman.m_nMakeIndex = 700;
      talisman.m_strName.Assign("道符");
      talisman.m_nKind = 34;
      talisman.m_btShape = 5;
      talisman.m_nValue17 = bag == kTooHeavy ? 3 : 2;  // its weight byte
    }
    game_->RunFor(1500);
    if (bag == kLight) {
      // Exactly one request is expected, so repeating it on later frames while the server's answer
      // is awaited would fail the test.
      ASSERT_EQ(1u, game_->CommandsWithId(1003).size()) << "put on";
      EXPECT_EQ(5, mer_testing::TestMsgU16(game_->CommandsWithId(1003)[0].message, 6)) << "into amulet slot 5";
      EXPECT_TRUE(game_->RunUntil([&] { return !SpellsSent(*game_).empty(); }, 5000)) << "then the spell";
      // The checks below are for the two cases without a usable talisman, so the light one must
      // not reach them.
      continue;
    }
    EXPECT_TRUE(game_->CommandsWithId(1003).empty());
    EXPECT_TRUE(SpellsSent(*game_).empty()) << "no talisman spell without a talisman";
    ASSERT_FALSE(Statuses(*game_).empty());
    EXPECT_EQ("分身没有道符", Statuses(*game_).back());
    EXPECT_FALSE(game_->Moves().empty()) << "it follows the player";
  }
}

TEST_F(JobSkills, Toggle26IsNotCastAgainWithinTenSeconds) {
  // The second start lies 16,384 ms before the 32-bit clock wraps, so the wrap falls inside the 25
  // second run. A wait that compared ticks directly instead of their difference would fail there.
  for (uint32_t start : {1000000u, 0xFFFFC000u}) {
    SCOPED_TRACE(start);
    Start(start);
    game_->sys().SetMode(0);
    game_->host().options[45] = true;
    Learn(*game_, 26);
    game_->RunFor(25000);
    std::vector<uint32_t> casts;
    for (const auto& c : game_->CommandsWithId(3017)) {
      if (mer_testing::TestMsgU16(c.message, 8) == 26) casts.push_back(c.tick);
    }
    // With more than 10 seconds between casts, 25 seconds hold three at most: near the start,
    // after 10 and after 20 seconds. Asking for exactly three also catches a wait that is much too
    // long.
    ASSERT_EQ(3u, casts.size());
    for (size_t i = 1; i < casts.size(); ++i) EXPECT_GT(casts[i] - casts[i - 1], 10000u);
  }
}

// The scripted dice fix the cell, which lies at most 8 from the companion at 10 on each axis: 0
// gives 2, 32767 gives 18 and 16383 gives 9. One cell off on both axes is refused, but one cell on
// x with 8 on y is accepted.
TEST_F(JobSkills, TheHostsMovementSkillGoesToARandomCell) {
  struct Case {
    int32_t dice_x, dice_y;
    bool cast;
    int32_t x, y;
  } const cases[] = {
      {0, 32767, true, 2, 18},
      {16383, 16383, false, 0, 0},  // -1, -1: too close to bother
      {32767, 0, true, 18, 2},
      {16383, 32767, true, 9, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dice_x);
    Start(1000000, kMerJobCaster);
    Learn(*game_, 35);
    me().m_Magics.GetAt(0).m_strName.Assign("jump");
    game_->host().options[58] = true;
    // The host names its skill by text, so this has to equal the name given to the magic two lines
    // above.
    game_->host().option60 = "jump";
    game_->host().option61 = 1000;
    // Any nonzero value serves here; it only has to be seen turning to 0 when the skill is used.
    game_->world().m_dwAssignedTarget = 77;
    game_->dice().Push({c.dice_x, c.dice_y});
    EXPECT_EQ(c.cast, Ai().UseHostSkill());
    if (!c.cast) {
      // Refusing must also leave the queue empty, not just return false.
      EXPECT_EQ(nullptr, Front());
      continue;
    }
    ASSERT_NE(nullptr, Front());
    EXPECT_EQ(35, Front()->m_nMagicId);
    EXPECT_EQ(c.x, Front()->CellX());
    EXPECT_EQ(c.y, Front()->CellY());
    EXPECT_EQ(0u, game_->world().m_dwAssignedTarget) << "the targets are cleared";
    // No time has passed since the first call, so the 1000 ms interval set above is certainly
    // still running.
    EXPECT_FALSE(Ai().UseHostSkill()) << "not again within the host's interval";
  }
}

// At 70 of 100 the player is healed and at 90 of 100 he is not. A maximum of 0 means unknown: even
// 10 HP must then not count as hurt, but the companion at 50 of 100 must still be able to heal
// itself.
TEST_F(JobSkills, TheTalismanCasterHealsThePlayerOnlyWithAKnownMaximum) {
  struct Case {
    const char* name;
    int32_t player_hp, player_max, own_hp;
    uint32_t target;  // 0 none
  } const cases[] = {
      {"the player hurt", 70, 100, 100, MerScenario::kPlayerId},
      {"the player well", 90, 100, 100, 0},
      {"the player's maximum unknown", 10, 0, 100, 0},
      {"the player's maximum unknown, the companion hurt", 10, 0, 50, MerScenario::kCompanionId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(1000000, kMerJobTalisman);
    Learn(*game_, 2);
    game_->host().player_hp = c.player_hp;
    game_->host().player_max_hp = c.player_max;
    // Full HP keeps the companion's own need out of the rows about the player, so an action there
    // can only be meant for him.
    me().m_nHP = c.own_hp;
    Ai().PrepareTalisman();
    if (c.target == 0) {
      EXPECT_EQ(nullptr, Front());
      continue;
    }
    ASSERT_NE(nullptr, Front());
    EXPECT_EQ(2, Front()->m_nMagicId);
    // The two heals are aimed differently: at the player by his actor id, at the companion itself
    // by its cell with no actor named.
    if (c.target == MerScenario::kPlayerId) {
      EXPECT_EQ(static_cast<int32_t>(c.target), Front()->m_nTargetActor);
    } else {
      EXPECT_EQ(0, Front()->m_nTargetActor) << "at its own cell";
      EXPECT_EQ(10, Front()->CellX());
    }
  }
}

}  // namespace
