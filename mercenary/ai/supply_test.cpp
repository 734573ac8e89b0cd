// Auto-supply in a scripted game: which potion the host's rules pick, how a group waits after a use (across
// the tick's wrap), packs opened when the loose potions are gone and the wait for their contents, the ward
// pill on its maps, the wear warnings, and the bag count by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;
using mer_testing::TestMessage;
using Rule = FakeMerHost::Rule;

// These names repeat entries of the tables in supply.cpp: HP rule 0 picks the small potion and its
// pack, HP rule 1 the middle one, MP rule 0 the small MP potion, and rule 4 of either family the
// healing item kSun. The two sides must stay equal, or the supply code looks for a name the test
// bag does not hold.
constexpr char kSmallHP[] = "金创药(小量)";
constexpr char kSmallHPPack[] = "金创药（小）包";
constexpr char kMiddleHP[] = "金创药(中量)";
constexpr char kSmallMP[] = "魔法药(小量)";
constexpr char kSun[] = "太阳神水";
constexpr char kWardPill[] = "辟邪丹";

// Looked up again on each call, since Start replaces the whole scenario within a test and a kept
// reference could outlive its AI.
CMerAI& Ai() { return *Mer().ai; }

// Writes straight into the slot and overwrites what was there. Distinct make indices let a test
// tell copies of one name apart. Kind 31 marks a pack, which UseItem opens only with five free
// slots; the default 0 is no pack.
void PutInBag(MerScenario& game, int32_t slot, const char* name, int32_t make_index, int32_t kind = 0) {
  CMerItem& item = game.companion().m_Bag.GetAt(slot);
  item.Clear();
  item.m_nMakeIndex = make_index;
  item.m_strName.Assign(name);
  item.m_nKind = kind;
}

// The bag search holds back items that just came into an empty bag for 500 ms: let that pass.
void SettleBag(MerScenario& game) {
  // Called for its side effect: the first search that finds a filled bag after an empty one stores
  // the time and starts the hold. The bag must therefore be filled before SettleBag, as an empty
  // bag starts no hold.
  Ai().FindBagItem("");
  game.Advance(500);
}

// What the last item use sent: the item in the pending-use slot; "" when none was sent.
std::string Used(MerScenario& game) { return std::string(game.companion().m_ItemSlotA.m_strName.view()); }

// The server's answer to the use arrived: the pending-use slot is free again.
void Answered(MerScenario& game) { game.companion().m_ItemSlotA.Clear(); }

// A companion in the game at (10, 10) that does nothing by itself (stop mode), with the potions of the
// table in its bag.
class Supply : public ::testing::Test {
 protected:
  void SetUp() override { Start(MerScenario::Options()); }
  // Tests call this again for each case, so that no group wait, awaited pack or pending use
  // carries over from the case before.
  void Start(const MerScenario::Options& options) {
    // Without the reset, make_unique would build the new scenario before the assignment destroyed
    // the old one, and two would exist together.
    game_.reset();  // one scenario at a time
    game_ = std::make_unique<MerScenario>(options);
    game_->SetPlayer(10, 10);
    game_->LogIn(10, 10);
    game_->sys().SetMode(2);
  }
  // No packs and no large potions: a rule that fires for one of those finds neither item nor pack,
  // so UseItemByName returns false and the next rule gets its turn.
  void StockPotions() {
    PutInBag(*game_, 0, kSmallHP, 101);
    PutInBag(*game_, 1, kMiddleHP, 102);
    PutInBag(*game_, 2, kSmallMP, 103);
    PutInBag(*game_, 3, kSun, 104);
    SettleBag(*game_);
  }
  void Health(int32_t hp, int32_t max_hp, int32_t mp, int32_t max_mp) {
    CMerCharacter& me = game_->companion();
    me.m_nHP = hp;
    me.m_nMaxHP = max_hp;
    me.m_nMP = mp;
    me.m_nMaxMP = max_mp;
  }
  // At most one item goes out per call: the first use fills the pending slot, and UseItem refuses
  // another while that is fresh. Used() therefore shows which step came first in the order HP, MP,
  // healing.
  void Potions() {
    Ai().UseHPPotion();
    Ai().UseMPPotion();
    Ai().UseHealPotion();
  }
  std::unique_ptr<MerScenario> game_;
};

// The limits are strict. 80 of 100 gives the same float as 0.8f, so "below" fails at 80 % and
// holds at 79 %. A threshold above 0 replaces the ratio: 499 of 10,000 fires for being below 500,
// while 500 does not.
TEST_F(Supply, TheHostsRulesPickThePotion) {
  struct Case {
    const char* name;
    // Rule number to {threshold, interval}; an interval of 0 takes the group's default.
    std::map<int32_t, Rule> hp, mp;
    // Job 0 is treated as the warrior, with a mana limit of 0.4, and job 1 as a caster, with 0.7.
    // At 60 of 100 MP only the caster drinks.
    int32_t hp_now, max_hp, mp_now, max_mp, job;
    const char* used;  // "" nothing
  } const cases[] = {
      {"HP rule 0 at 79 %", {{0, {0, 0}}}, {}, 79, 100, 100, 100, 0, kSmallHP},
      {"HP rule 0 at 80 %", {{0, {0, 0}}}, {}, 80, 100, 100, 100, 0, ""},
      {"threshold 500 at HP 499, whatever the maximum", {{1, {500, 0}}}, {}, 499, 10000, 100, 100, 0, kMiddleHP},
      {"threshold 500 at HP 500", {{1, {500, 0}}}, {}, 500, 10000, 100, 100, 0, ""},
      {"a negative threshold never fires", {{0, {-1, 0}}}, {}, 1, 100, 100, 100, 0, ""},
      {"the first rule that fires wins", {{0, {0, 0}}, {1, {500, 0}}}, {}, 70, 1000, 100, 100, 0, kSmallHP},
      {"a rule without its item or pack gives way", {{0, {-1, 0}}, {3, {0, 0}}, {2, {0, 0}}}, {{0, {0, 0}}}, 70, 1000, 10, 100, 0, kSmallMP},
      {"a warrior at 60 % MP does not drink", {}, {{0, {0, 0}}}, 100, 100, 60, 100, 0, ""},
      {"a caster at 60 % MP drinks", {}, {{0, {0, 0}}}, 100, 100, 60, 100, 1, kSmallMP},
      {"a warrior at 39 % MP drinks", {}, {{0, {0, 0}}}, 100, 100, 39, 100, 0, kSmallMP},
      {"no maximum MP: no MP potion", {}, {{0, {0, 0}}}, 100, 100, 0, 0, 1, ""},
      {"healing by HP rule 4 below 60 %", {{4, {0, 0}}}, {}, 59, 100, 100, 100, 0, kSun},
      {"healing by HP rule 4 at 60 %", {{4, {0, 0}}}, {}, 60, 100, 100, 100, 0, ""},
      {"healing by MP rule 4 below 25 %", {}, {{4, {0, 0}}}, 100, 100, 24, 100, 0, kSun},
      {"healing by MP rule 4 without a maximum MP", {}, {{4, {0, 0}}}, 100, 100, 0, 0, 0, ""},
      {"no maximum HP: nothing at all", {{0, {0, 0}}, {4, {0, 0}}}, {{4, {0, 0}}}, 0, 0, 0, 100, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(MerScenario::Options());
    StockPotions();
    game_->host().hp_rules = c.hp;
    game_->host().mp_rules = c.mp;
    // The supply code asks for rules 0 to 7 only, so an entry for 99 fills the table and leaves
    // the whole family off.
    if (c.hp.empty()) game_->host().hp_rules = {{99, {-1, 0}}};  // an empty table would mean "every rule on"
    if (c.mp.empty()) game_->host().mp_rules = {{99, {-1, 0}}};
    Health(c.hp_now, c.max_hp, c.mp_now, c.max_mp);
    game_->companion().m_nJob = c.job;
    Potions();
    EXPECT_EQ(c.used, Used(*game_));
    if (*c.used) {
      // UseItem notes the make index of the item it sends; it has to name the same item as the
      // pending slot.
      EXPECT_EQ(game_->companion().m_ItemSlotA.m_nMakeIndex, game_->world().m_nItemInUse);
    }
  }
}

TEST_F(Supply, AGroupWaitsForItsReadyTimeAcrossTheWrap) {
  // The second start lies 2,048 ms before the tick wraps to 0. The 500 ms of SettleBag and the
  // 3,000 ms interval carry the ready time past the wrap; the first start checks the same steps
  // far from it.
  for (uint32_t start : {1000000u, 0xFFFFF800u}) {
    SCOPED_TRACE(start);
    MerScenario::Options o;
    o.start_tick = start;
    Start(o);
    for (int32_t i = 0; i < 3; ++i) PutInBag(*game_, i, kSmallHP, 201 + i);
    // Bait for rule 1, which also fires at 50 % HP. If the wait held back only the rule that
    // drank, this potion would be used during it.
    PutInBag(*game_, 5, kMiddleHP, 301);
    SettleBag(*game_);
    game_->host().hp_rules = {{0, {0, 3000}}, {1, {0, 0}}};
    Health(50, 100, 100, 100);
    Ai().UseHPPotion();
    ASSERT_EQ(kSmallHP, Used(*game_));
    const uint32_t used_at = game_->Now();
    // With the pending slot free, UseItem's own wait cannot be what stops the next call; only the
    // group's ready time is left to do so.
    Answered(*game_);
    game_->clock().now = used_at + 3000;  // "now <= ready": still busy, and no other rule is tried
    Ai().UseHPPotion();
    EXPECT_EQ("", Used(*game_));
    game_->clock().now = used_at + 3001;
    Ai().UseHPPotion();
    EXPECT_EQ(kSmallHP, Used(*game_));
  }
}

TEST_F(Supply, APackIsOpenedOnlyWithFiveFreeSlotsAndItsPotionAwaited) {
  for (int32_t free : {4, 5}) {
    SCOPED_TRACE(free);
    Start(MerScenario::Options());
    PutInBag(*game_, 0, kSmallHPPack, 400, 31);
    // The pack in slot 0 and the rocks after it fill all but the last "free" slots, so the two
    // rounds stand on either side of the limit of five.
    for (int32_t i = 1; i < CMerCharacter::kBagSize - free; ++i) PutInBag(*game_, i, "rock", 500 + i);
    SettleBag(*game_);
    game_->host().hp_rules = {{0, {0, 0}}};
    Health(50, 100, 100, 100);
    // No loose potion is held, so UseItemByName turns to the pack. With four free slots UseItem
    // refuses it before anything is sent, and UnpackPack then records no wait.
    Ai().UseHPPotion();
    if (free == 4) {
      EXPECT_EQ("", Used(*game_)) << "nothing is used";
      EXPECT_FALSE(Ai().UnpackPending());
      continue;
    }
    EXPECT_EQ(kSmallHPPack, Used(*game_));
    ASSERT_TRUE(Ai().UnpackPending());
    Answered(*game_);
    // Waiting for the potion: the HP step does nothing else, for at most 3,001 ms.
    const uint32_t opened = game_->Now();
    PutInBag(*game_, 0, kSmallHPPack, 401, 31);  // another pack: it is not opened while one is awaited
    game_->clock().now = opened + 3000;
    Ai().UseHPPotion();
    EXPECT_EQ("", Used(*game_));
    EXPECT_TRUE(Ai().UnpackPending());
    game_->clock().now = opened + 3001;
    // This call only ends the wait: UsePlainPotions returns after UnpackPack whatever came of it.
    // Opening the second pack takes one more call.
    Ai().UseHPPotion();
    EXPECT_FALSE(Ai().UnpackPending()) << "given up after 3,001 ms";
    // Opened again; this time the potion arrives and ends the wait at once.
    Ai().UseHPPotion();
    ASSERT_TRUE(Ai().UnpackPending());
    Answered(*game_);
    PutInBag(*game_, 7, kSmallHP, 402);
    // Again two calls: the first sees the potion in the bag and clears the wait, the second
    // drinks. The group is not waiting, because opening a pack sets no ready time.
    Ai().UseHPPotion();
    EXPECT_FALSE(Ai().UnpackPending());
    Ai().UseHPPotion();
    EXPECT_EQ(kSmallHP, Used(*game_));
  }
}

TEST_F(Supply, ItemsThatCameIntoAnEmptyBagAreNotSeenFor500Ms) {
  EXPECT_EQ(-1, Ai().FindBagItem(kSmallHP));
  PutInBag(*game_, 3, kSmallHP, 101);
  PutInBag(*game_, 9, kSmallHP, 102);
  // The 500 ms run from this search, the first to find items, and not from their arrival. It
  // stores the time and returns -1; 499 ms later the items are still hidden, at 500 ms they are
  // seen.
  EXPECT_EQ(-1, Ai().FindBagItem(kSmallHP));
  game_->Advance(499);
  EXPECT_EQ(-1, Ai().FindBagItem(kSmallHP));
  game_->Advance(1);
  EXPECT_EQ(9, Ai().FindBagItem(kSmallHP)) << "the last slot holding the name";
  PutInBag(*game_, 12, kSun, 103);  // the bag was not empty: seen at once
  EXPECT_EQ(12, Ai().FindBagItem(kSun));
}

TEST_F(Supply, UseItemWaitsForAnUnansweredUse) {
  PutInBag(*game_, 0, kSmallHP, 101);
  PutInBag(*game_, 1, kSmallHP, 102);
  SettleBag(*game_);
  EXPECT_TRUE(Ai().UseItem(kSmallHP));
  EXPECT_EQ(102, game_->companion().m_ItemSlotA.m_nMakeIndex);
  game_->Advance(2999);
  EXPECT_FALSE(Ai().UseItem(kSmallHP)) << "the first use is not answered yet";
  game_->Advance(1);
  // After 3,000 ms a use without an answer no longer blocks, and the new item takes over the
  // pending slot. The search takes the last copy, so 102 went first and 101 follows.
  EXPECT_TRUE(Ai().UseItem(kSmallHP));
  EXPECT_EQ(101, game_->companion().m_ItemSlotA.m_nMakeIndex);
  game_->Frame();
  EXPECT_EQ(2u, game_->CommandsWithId(1006).size());
  EXPECT_FALSE(Ai().UseItem("nothing of that name"));
}

// The ward pill's map, with the host's option on and pills in bag slots 3 and 7.
class Ward : public Supply {
 protected:
  void OnMap(const char* map_name) {
    game_->WriteMap(map_name, 40, 40, std::vector<uint8_t>(40 * 40, 0));
    game_->host().map_file_name = map_name;
    game_->ServerSends(TestMessage(static_cast<int32_t>(MerScenario::kCompanionId), 51, 10, 10, 0, map_name));
    game_->Frame();
    ASSERT_EQ(map_name, game_->map().map_name());
  }
  // The pills go in before arming, since ArmWardPill leaves the state at 0 when the bag holds
  // none. No SettleBag is needed: the ward code searches the bag directly and not through
  // FindBagItem.
  void Pills() {
    PutInBag(*game_, 3, kWardPill, 603);
    PutInBag(*game_, 7, kWardPill, 607);
    game_->sys().ArmWardPill();
    game_->host().options[71] = true;
  }
  // The make indices of all item uses sent so far, in order. It does not filter by name, so it
  // counts pills only while nothing else is used.
  std::vector<int32_t> WardUses() {
    std::vector<int32_t> made;
    for (const auto& use : game_->CommandsWithId(1006)) made.push_back(mer_testing::TestMsgI32(use.message, 0));
    return made;
  }
};

TEST_F(Ward, IsUsedOnItsMapThenNotForTwentyMinutes) {
  OnMap("SWYTONGDAO");
  Pills();
  game_->Frame();
  EXPECT_EQ(std::vector<int32_t>{603}, WardUses()) << "the first pill, where item use takes the last";
  EXPECT_EQ(CMerAI::kWardIntervalMs, Ai().m_nWardState);
  Answered(*game_);
  const uint32_t used = game_->Now();
  game_->Advance(CMerAI::kWardIntervalMs - 16);
  game_->Frame(16);  // exactly 1,200,000 ms later: not yet
  EXPECT_EQ(1u, WardUses().size());
  ASSERT_EQ(used + CMerAI::kWardIntervalMs, game_->Now());
  // UseWard needs more than the interval: a difference of 1,200,000 still returns, 1,200,001 sends
  // the next pill.
  game_->Frame(1);
  EXPECT_EQ((std::vector<int32_t>{603, 607}), WardUses());
}

TEST_F(Ward, ARefusedPillIsTriedAgainAfterASecond) {
  // The other ward map, in lower case, as UseWard compares map names without regard to case.
  OnMap("swybaozang");
  Pills();
  game_->Frame();
  ASSERT_EQ(1u, WardUses().size());
  // 636 for the pill: the pending slot is settled and the ward waits 1,000 ms instead.
  game_->ServerSends(TestMessage(0, 636));
  game_->Frame();
  EXPECT_TRUE(game_->companion().m_ItemSlotA.IsEmpty());
  // The refusal leaves 1,000 as the wait, counted from the last use, so the second pill can go
  // from 1,001 ms on; the limit of 1,100 leaves room for the frame steps.
  EXPECT_TRUE(game_->RunUntil([&] { return WardUses().size() == 2; }, 1100));
  EXPECT_LE(game_->Now() - game_->CommandsWithId(1006)[0].tick, 1100u);
  EXPECT_GT(game_->CommandsWithId(1006)[1].tick - game_->CommandsWithId(1006)[0].tick, 1000u);
}

TEST_F(Ward, IsNeverUsedElsewhereOrWithoutTheHostsOption) {
  Pills();
  game_->RunFor(3000);
  EXPECT_TRUE(WardUses().empty()) << "on another map";
  // Off the ward maps a running interval drops to 1, so a later arrival uses a pill at once
  // instead of waiting out the rest.
  Ai().m_nWardState = 1000;
  game_->Frame();
  EXPECT_EQ(1, Ai().m_nWardState) << "an interval falls back to armed";
  // Switched off before the map change, or the armed ward would use a pill on arrival.
  game_->host().options[71] = false;
  OnMap("SWYTONGDAO");
  game_->RunFor(3000);
  EXPECT_TRUE(WardUses().empty()) << "the host's option off";
  game_->host().options[71] = true;
  for (int32_t slot : {3, 7}) game_->companion().m_Bag.GetAt(slot).Clear();
  // The armed ward finds no pill and goes to 0. It stays there until ArmWardPill runs with a pill
  // in the bag.
  game_->Frame();
  EXPECT_TRUE(WardUses().empty());
  EXPECT_EQ(0, Ai().m_nWardState) << "no pill: disarmed";
}

// Repair marks warn on falling below them, so 1,500 to 1,499 counts; amulet marks warn on reaching
// them, so 501 to 500 counts and 500 to 400 does not. A maximum below 100 selects the counted
// marks, 5 for kind 34 and 3 for kind 25. A fall from 1,600 to 400 passes both repair marks but
// gives one line.
TEST_F(Supply, WearWarnings) {
  const std::string kWorn = "您分身的刀持久磨损过度，请速将其进行修理！";
  const std::string kBreaking = "您分身的刀即将损坏，请速将其进行修理！";
  struct Case {
    const char* name;
    int32_t kind, shape, looks, max_dura, slot, old_dura, new_dura;
    std::string line;  // "" none
  } const cases[] = {
      {"a weapon from 1,600 to 1,450", 5, 0, 0, 20000, 1, 1600, 1450, kWorn},
      {"a weapon from 1,450 to 1,400", 5, 0, 0, 20000, 1, 1450, 1400, ""},
      {"a weapon from 510 to 490", 5, 0, 0, 20000, 1, 510, 490, kBreaking},
      {"a weapon from 1,600 to 400: the first rule only", 5, 0, 0, 20000, 1, 1600, 400, kWorn},
      {"a weapon from 1,500 to 1,499", 5, 0, 0, 20000, 1, 1500, 1499, kWorn},
      {"the exempt item of slot 2", 33, 1, 0, 20000, 2, 1600, 400, ""},
      {"the same item in slot 3", 33, 1, 0, 20000, 3, 1600, 400, kWorn},
      {"a talisman at 500", 34, 5, 0, 5000, 5, 501, 500, "您分身的道符快要用完了！"},
      {"a talisman below 500 already", 34, 5, 0, 5000, 5, 500, 400, ""},
      {"a counted talisman at 5", 34, 5, 0, 50, 12, 6, 5, "您分身的刀快要用完了！"},
      {"a counted talisman at 6", 34, 5, 0, 50, 12, 7, 6, ""},
      {"a talisman item outside the amulet slots", 34, 5, 0, 5000, 1, 1600, 1400, kWorn},
      {"poison powder at 300", 25, 1, 100, 5000, 12, 301, 300, "您分身的毒药快要用完了！"},
      {"poison powder of looks 834", 25, 1, 834, 5000, 5, 301, 300, "您分身的毒药快要用完了！"},
      {"a straw doll at 300", 25, 2, 272, 5000, 5, 301, 300, "您分身的稻草人偶快要用完了！"},
      {"a counted poison at 3", 25, 1, 100, 40, 5, 4, 3, "您分身的刀快要用完了！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one host, so old lines must go before the count of 1 means this case.
    game_->host().chats.clear();
    CMerItem item;
    item.m_nMakeIndex = 1;
    item.m_strName.Assign("刀");
    item.m_nKind = c.kind;
    item.m_btShape = static_cast<uint8_t>(c.shape);
    item.m_nLooks = c.looks;
    item.m_nMaxDura = c.max_dura;
    item.m_nDura = c.old_dura;
    Ai().CheckItemWear(&item, c.slot, c.new_dura);
    if (c.line.empty()) {
      EXPECT_TRUE(game_->host().chats.empty());
    } else {
      ASSERT_EQ(1u, game_->host().chats.size());
      EXPECT_EQ(c.line, game_->host().chats[0].first);
      EXPECT_EQ(14591, game_->host().chats[0].second);
    }
  }
  Ai().CheckItemWear(nullptr, 1, 0);  // nothing to check
}

// CheckItemWear compares the new value with the one still in the item. Were 1,450 stored first,
// the old value would already be below 1,500 and no warning would appear.
TEST_F(Supply, TheDurabilityMessageWarnsBeforeItStoresTheValue) {
  CMerItem& sword = game_->companion().m_Equip.GetAt(1);
  sword.m_nMakeIndex = 77;
  sword.m_strName.Assign("刀");
  sword.m_nKind = 5;
  sword.m_nDura = sword.m_nMaxDura = 1600;
  game_->ServerSends(TestMessage(1450, 642, 1, 20000, 0));
  game_->Frame();
  ASSERT_EQ(1u, game_->host().chats.size());
  EXPECT_EQ("您分身的刀持久磨损过度，请速将其进行修理！", game_->host().chats[0].first);
  EXPECT_EQ(1450, sword.m_nDura);
}

TEST_F(Supply, BagItemsAreCountedIgnoringTheCaseOfSingleByteLettersOnly) {
  PutInBag(*game_, 0, "Pill", 1);
  PutInBag(*game_, 4, "pILL", 2);
  PutInBag(*game_, 8, "\xb0\x41", 3);  // a double-byte character whose trail byte is 'A'
  EXPECT_EQ(2, Ai().CountBagItems("PILL"));
  // Folding case byte by byte would turn the trail byte 0x61 into 0x41 and wrongly match the item
  // in slot 8.
  EXPECT_EQ(0, Ai().CountBagItems("\xb0\x61")) << "another character, not the same one in lower case";
  EXPECT_EQ(1, Ai().CountBagItems("\xb0\x41"));
  EXPECT_EQ(0, Ai().CountBagItems(""));
}

}  // namespace
