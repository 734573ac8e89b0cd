// The actor record: race classes and forms, names, the appearance and level rules, the attack counter.
#include "mercenary/world/mer_actor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mercenary/host/mer_process.h"
#include "mercenary/world/mer_world.h"

namespace {

// The race is or-ed in below the fixed 0xAB, so it must stay within 0-255: 256 would already set a
// bit of the next byte. Everything but the appearance keeps its start value, so the name stays
// empty until a test sets one.
CMerActor WithRace(uint32_t race) {
  CMerActor actor;
  actor.m_dwAppearance = 0x00AB0000u | race;  // the byte above the race code never changes the class
  return actor;
}

TEST(MerActor, RaceClassesAndForms) {
  struct Case {
    uint32_t race;
    int32_t kind;
    bool special;
    int32_t form;
    bool riding;
  };
  // The rows sit on both sides of the borders. 124 - 94 = 30 opens the first riding block and 130
  // - 94 = 36 lies just past it; 224 - 94 = 130 is the last of that rule, since 225 - 224 = 1
  // starts the next. 244 falls in the gap between 243 and 248 and has form 0. 254 and 255 are
  // special and still of the player kind.
  const Case cases[] = {
      {0, kMerRacePlayer, false, 0, false},    {1, kMerRaceMonster, false, 0, false},
      {49, kMerRaceMonster, false, 0, false},  {50, kMerRaceNpc, false, 0, false},
      {51, kMerRaceMonster, false, 0, false},  {123, kMerRaceMonster, false, 0, false},
      {124, kMerRacePlayer, false, 30, true},  {129, kMerRacePlayer, false, 35, true},
      {130, kMerRacePlayer, false, 36, false}, {224, kMerRacePlayer, false, 130, false},
      {225, kMerRacePlayer, false, 1, false},  {230, kMerRacePlayer, false, 6, true},
      {235, kMerRacePlayer, false, 11, true},  {236, kMerRacePlayer, false, 12, false},
      {238, kMerRacePlayer, false, 14, true},  {243, kMerRacePlayer, false, 19, true},
      {244, kMerRacePlayer, false, 0, false},  {248, kMerRacePlayer, false, 24, true},
      {253, kMerRacePlayer, false, 29, true},  {254, kMerRacePlayer, true, 0, false},
      {255, kMerRacePlayer, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.race);
    const CMerActor actor = WithRace(c.race);
    EXPECT_EQ(c.kind, actor.GetRaceKind());
    // The three predicates are compared with one expected kind, so exactly one of them has to be
    // true for each race.
    EXPECT_EQ(c.kind == kMerRacePlayer, actor.IsPlayer());
    EXPECT_EQ(c.kind == kMerRaceNpc, actor.IsNPC());
    EXPECT_EQ(c.kind == kMerRaceMonster, actor.IsMonster());
    EXPECT_EQ(c.special, actor.IsSpecialRace());
    EXPECT_EQ(c.form, actor.GetForm());
    EXPECT_EQ(c.riding, actor.IsRiding());
    // Forms 30-35 come from races 124-129 alone: the other rule, r - 224, ends at 253 - 224 = 29.
    EXPECT_EQ(c.race >= 124 && c.race <= 129, actor.IsPlayerInForm());
  }
}

TEST(MerActor, SetNameSplitsLinesAtBackslashes) {
  struct Case {
    const char* label;
    std::string text;
    std::string name;
    std::vector<std::string> lines;
  };
  // The GBK literals are written as adjacent strings because a hex escape swallows every hex digit
  // after it: without the break, the letter a behind \x5C would become part of the escape.
  const Case cases[] = {
      {"two lines", "abc\\def", "abc", {"abc", "def"}},
      {"empty pieces are dropped", "\\\\abc\\\\def\\", "abc", {"abc", "def"}},
      {"one line", "abc", "abc", {"abc"}},
      {"empty text", "", "", {}},
      {"only backslashes", "\\\\", "", {}},
      // 0x5C after a lead byte is the trail byte of one character, not a separator.
      {"GBK trail byte 0x5C", "\x81\x5C" "a\\b", "\x81\x5C" "a", {"\x81\x5C" "a", "b"}},
      {"GBK name", "\xca\xf7\\x", "\xca\xf7", {"\xca\xf7", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CMerActor actor;
    // The old name and lines must be gone in every case, which shows that SetName replaces the
    // lines instead of appending to them, also when the new text yields no line at all.
    actor.m_strName = "old";
    actor.m_NameLines = {"old", "lines"};
    actor.SetName(c.text.c_str());
    EXPECT_EQ(c.name, actor.m_strName);
    EXPECT_EQ(c.lines, actor.m_NameLines);
  }
  CMerActor actor;
  actor.SetName("abc");
  actor.SetName(nullptr);
  EXPECT_EQ("", actor.m_strName);
  EXPECT_TRUE(actor.m_NameLines.empty());
}

TEST(MerActor, SetNameKeepsTheFirst1023BytesAndNoHalfCharacter) {
  CMerActor actor;
  // Of 1,100 bytes without a backslash, 1,023 stay as one line.
  actor.SetName(std::string(1100, 'x').c_str());
  EXPECT_EQ(1023u, actor.m_strName.size());

  // The two-byte character starts at offset 1022, so the limit of 1,023 bytes would keep only its
  // lead byte. That byte is dropped as well, which leaves 1,022.
  const std::string cut_character = std::string(1022, 'x') + "\xb0\xa1" + "yy";
  actor.SetName(cut_character.c_str());
  EXPECT_EQ(std::string(1022, 'x'), actor.m_strName);

  // One byte earlier the character ends exactly at the limit (1021 + 2 = 1023) and stays whole;
  // only the yy is cut.
  const std::string whole_character = std::string(1021, 'x') + "\xb0\xa1" + "yy";
  actor.SetName(whole_character.c_str());
  EXPECT_EQ(std::string(1021, 'x') + "\xb0\xa1", actor.m_strName);

  // A text given with its length ends there, or at an earlier NUL.
  const char body[] = {'a', 'b', '\\', 'c', 'd'};
  // The array has no NUL, so the length alone ends the text: four bytes give ab, the backslash and
  // c, and the d is left out.
  actor.SetName(body, 4);
  EXPECT_EQ((std::vector<std::string>{"ab", "c"}), actor.m_NameLines);
  const char with_nul[] = {'a', '\0', 'b'};
  // sizeof counts all three bytes, yet the NUL at offset 1 ends the text before the b.
  actor.SetName(with_nul, sizeof with_nul);
  EXPECT_EQ("a", actor.m_strName);
}

TEST(MerActor, AppearanceExtraAndExtraLevelRules) {
  const struct {
    int32_t value, stored;
  } extras[] = {{200, 16}, {300, 0}, {256, 0}, {255, 255}, {199, 199}, {0, 0}, {16, 16}};
  for (const auto& c : extras) {
    CMerActor actor;
    // 77 is none of the expected results, so the rows that expect 0 also prove that the field was
    // written.
    actor.m_nAppearanceExtra = 77;
    actor.SetAppearanceExtra(c.value);
    EXPECT_EQ(c.stored, actor.m_nAppearanceExtra) << c.value;
  }
  // The floor matters for 0 and 1: less 2 in a byte they would wrap to 254 and 255. From 3 on the
  // subtraction applies, 3 to 1 and 255 to 253.
  const struct {
    uint8_t value, stored;
  } levels[] = {{0, 0}, {2, 0}, {3, 1}, {10, 8}, {255, 253}};
  for (const auto& c : levels) {
    CMerActor actor;
    actor.SetExtraLevel(c.value);
    // The cast makes a failure print the number; a uint8_t would be streamed as a character.
    EXPECT_EQ(c.stored, actor.m_btExtraLevel) << static_cast<int>(c.value);
  }
}

TEST(MerActor, OwnerTagsAndBracketsOnlyForMonstersAndSpecialRaces) {
  struct Case {
    const char* label;
    uint32_t race;
    const char* name;
    const char* owner;
    bool tagged;
    bool bracket;
  };
  // The closing bracket belongs to the tag, so (Ann) is not found in Wolf(Anna). Race 254 passes
  // although its kind is player, because special races are let in by their own test, while race 0
  // and the NPC fail both queries whatever their name holds.
  const Case cases[] = {
      {"monster with its owner", 10, "Wolf(Ann)", "Ann", true, true},
      {"monster with another owner", 10, "Wolf(Bob)", "Ann", false, true},
      {"owner as a prefix only", 10, "Wolf(Anna)", "Ann", false, true},
      {"special race", 254, "Ghost(Ann)", "Ann", true, true},
      {"player with brackets", 0, "Hero(Ann)", "Ann", false, false},
      {"NPC with brackets", 50, "Smith(Ann)", "Ann", false, false},
      {"monster without brackets", 10, "Wolf", "Ann", false, false},
      {"no owner given", 10, "Wolf(Ann)", nullptr, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CMerActor actor = WithRace(c.race);
    actor.SetName(c.name);
    EXPECT_EQ(c.tagged, actor.HasOwnerTag(c.owner));
    EXPECT_EQ(c.bracket, actor.HasBracketName());
  }
}

TEST(MerActor, StateLockedByBits20And80) {
  // 0x5F has every bit except 0x20 and 0x80, so it proves that no other bit locks the actor; 0xFF
  // adds those two and locks.
  const struct {
    uint8_t bits;
    bool locked;
  } cases[] = {{0x80, true}, {0x20, true}, {0x03, false}, {0x5F, false}, {0xFF, true}};
  for (const auto& c : cases) {
    CMerActor actor;
    actor.m_btStateBits = c.bits;
    EXPECT_EQ(c.locked, actor.IsStateLocked()) << static_cast<int>(c.bits);
  }
}

TEST(MerActor, RelationCounterFollowsTheTagValues) {
  struct Case {
    const char* label;
    int32_t companion_tag, own_tag, counter_before;
    int32_t result, counter_after;
  };
  // Each pair is the companion's tag, then the actor's. With a companion tag of 5, own tags 5 and
  // 9 give -1 and 4 gives -2, whatever the counter was. With a companion tag of 0 only a positive
  // own tag decides; 0 and -3 leave the counter as it stood.
  const Case cases[] = {
      {"tag at the companion's: do not attack", 5, 5, 2, -1, -1},
      {"tag above the companion's", 5, 9, 0, -1, -1},
      {"tag below the companion's: attack", 5, 4, 0, -2, -2},
      {"companion without tag, positive tag", 0, 1, 2, -1, -1},
      {"no tags keep the attempts", 0, 0, 2, 0, 2},
      {"no tags keep a negative counter", 0, 0, -2, -2, -2},
      {"negative own tag is not above 0", 0, -3, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CMerActor actor;
    actor.m_nTagValue = c.own_tag;
    actor.m_nRelation = c.counter_before;
    // The result is also stored: a verdict of -1 or -2 overwrites the attempts counted so far.
    EXPECT_EQ(c.result, actor.RelationTo(c.companion_tag));
    EXPECT_EQ(c.counter_after, actor.m_nRelation);
  }

  CMerActor actor;
  // A fresh actor starts at 0. The fourth step would reach 4, which is above 3 and so becomes -1;
  // the fifth finds a negative counter and leaves it.
  for (int32_t expected : {1, 2, 3, -1, -1}) {
    actor.AdvanceCounter();
    EXPECT_EQ(expected, actor.m_nRelation);
  }
  actor.ResetCounter();
  EXPECT_EQ(-1, actor.m_nRelation);  // negative counters stay
  actor.m_nRelation = 0;
  actor.ResetCounter();
  EXPECT_EQ(-2, actor.m_nRelation);
}

TEST(MerActor, RelationToCompanionReadsTheWorldModel) {
  CMerActor actor;
  actor.m_nTagValue = 3;
  // The companion's tag then reads as 0, and the actor's 3 is above it, hence -1. With a companion
  // tag of 4 further down, 3 lies below it and the answer turns to -2.
  Mer().world = nullptr;
  EXPECT_EQ(-1, actor.RelationToCompanion());  // no world: the companion has no tag

  CMerWorld world;
  world.m_Companion.m_nTagValue = 4;
  Mer().world = &world;
  EXPECT_EQ(-2, actor.RelationToCompanion());
  // The world is a local object and the pointer is shared by the process, so it must be taken back
  // before the test ends or later tests would read a destroyed world. The EXPECT checks above do
  // not return on failure, so this line is still reached.
  Mer().world = nullptr;
}

TEST(MerActor, ClearRestoresTheStartValues) {
  // Camp and ride run cells are the telling fields: they start at 255 and 3, so filling the record
  // with zeros would not pass.
  CMerActor actor = WithRace(10);
  actor.m_dwId = 5;
  actor.SetName("a\\b");
  actor.m_btCamp = 1;
  actor.m_nRideRunCells = 2;
  actor.m_nHP = 50;
  actor.Clear();
  EXPECT_EQ(0u, actor.m_dwId);
  EXPECT_EQ(0u, actor.m_dwAppearance);
  EXPECT_EQ("", actor.m_strName);
  EXPECT_TRUE(actor.m_NameLines.empty());
  EXPECT_EQ(255, actor.m_btCamp);
  EXPECT_EQ(3, actor.m_nRideRunCells);
  EXPECT_EQ(0, actor.m_nHP);
}

}  // namespace
