// The companion's magic list and buff bits through the message hub: the whole list at server versions 1977
// and 1978 with the host's notices, one magic added, removed or changed, the skill messages' bits, and the
// buff bits of every pseudo message, reached through the text commands where they have one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mercenary/control/state_messages_test_fixture.h"
#include "mercenary/net/text_commands.h"

namespace world_messages {
namespace {

using Changes = std::vector<std::pair<int32_t, int32_t>>;  // magic id, removed

class MagicMessagesTest : public StateMessagesTest {};

// --- the whole list ---

TEST_F(MagicMessagesTest, TheMagicListStepsByTheRecordSizeOfTheServerVersion) {
  struct Case {
    const char* name;
    int32_t version;
    std::string body;
    std::string ids;
  } const cases[] = {
      {"84-byte records below 1978", 1977, Magic(1, "甲", 0, 84) + Magic(2, "乙", 0, 84) + Magic(3, "丙", 0, 84), " 1 2 3"},
      {"91-byte records from 1978", 1978, Magic(1, "甲") + Magic(2, "乙") + Magic(3, "丙"), " 1 2 3"},
      {"91-byte records read as 84 bytes", 1977, Magic(1, "甲") + Magic(2, "乙"), " 1"},
      {"a record cut short is not read", 1978, Magic(1, "甲") + Magic(2, "乙").substr(0, 90), " 1"},
      {"an invalid record leaves its entry to the next", 1978,
       Magic(1, "甲") + Bytes(MagicWire(2, "乙").U8(10, 13)) + Magic(3, "丙"), " 1 3"},
      {"an empty body empties the list", 1978, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Mer().server_version = c.version;
    Send(0, 211, 0, 0, 0, c.body);
    EXPECT_EQ(c.ids, MagicIds());
  }
  // 61 records fill the 60 entries; the host hears of every entry removed, then of the watched ones read.
  Fresh();
  host_.watched_magics = {2, 61};
  std::string sixty_one;
  for (uint16_t id = 1; id <= 61; ++id) sixty_one += Magic(id, "术");
  Send(0, 211, 0, 0, 0, sixty_one);
  EXPECT_EQ(60, Companion().m_Magics.GetCount());
  EXPECT_EQ(60, Companion().m_Magics.GetAt(59).m_wMagicId);
  EXPECT_EQ((Changes{{7, 1}, {95, 1}, {2, 0}}), host_.magic_changes);
  EXPECT_EQ("术", Companion().m_Magics.GetAt(0).m_strName.view());
}

TEST_F(MagicMessagesTest, MagicsReadSetTheirBuffsAndTheGearFlag) {
  // The warrior's own gear: a tool of kind 5 and shape 61 in slot 1, a dress of kind 10 and shape 25 in 0.
  const auto wear_gear = [this] {
    CMerItem& tool = Companion().m_Equip.GetAt(1);
    tool.m_nMakeIndex = 1;
    tool.m_nKind = 5;
    tool.m_btShape = 61;
    CMerItem& dress = Companion().m_Equip.GetAt(0);
    dress.m_nMakeIndex = 2;
    dress.m_nKind = 10;
    dress.m_btShape = 25;
  };
  for (bool gear : {false, true}) {
    SCOPED_TRACE(gear);
    Fresh();
    if (gear) wear_gear();
    Send(0, 211, 0, 0, 0, Magic(12, "a") + Magic(55, "b") + Magic(95, "c") + Magic(96, "d") + Magic(97, "e") + Magic(98, "f"));
    EXPECT_EQ(0x02u | 0x4000u, Companion().m_nBuffBits);
    for (int32_t i = 2; i <= 4; ++i) EXPECT_EQ(gear ? 0 : 1, Companion().m_Magics.GetAt(i).m_btGearFlag) << i;
    EXPECT_EQ(0, Companion().m_Magics.GetAt(5).m_btGearFlag) << "98 is no gear magic";
  }
  // Added one at a time, the same.
  Fresh();
  Send(0, 210, 0, 0, 0, Magic(55, "b"));
  Send(0, 210, 0, 0, 0, Magic(96, "d"));
  EXPECT_EQ(0x4000u, Companion().m_nBuffBits);
  EXPECT_EQ(" 7 95 55 96", MagicIds());
  EXPECT_EQ(1, Companion().m_Magics.GetAt(3).m_btGearFlag);
}

// --- single magics ---

TEST_F(MagicMessagesTest, AMagicAddedFillsTheFirstEmptyEntry) {
  host_.watched_magics = {9};
  Companion().m_Magics.GetAt(0).m_wMagicId = 0;  // a hole before 95
  Send(0, 210, 0, 0, 0, Magic(9, "冰", 3).substr(0, 75));
  EXPECT_EQ(" 9 95", MagicIds()) << "the shortest record, 75 bytes";
  EXPECT_EQ(3, Companion().m_Magics.GetAt(0).m_nLevel);
  EXPECT_EQ((Changes{{9, 0}}), host_.magic_changes);
  EXPECT_EQ(0, ai_->m_btTogglesSettled);
  // An invalid record changes nothing.
  ai_->m_btTogglesSettled = 1;
  Send(0, 210, 0, 0, 0, Bytes(MagicWire(10, "x").U8(10, 0)));
  EXPECT_EQ(" 9 95", MagicIds());
  EXPECT_EQ(1, ai_->m_btTogglesSettled);
  // A full list takes no more.
  for (int32_t i = 0; i < CMerCharacter::kMagicCount; ++i) {
    Companion().m_Magics.GetAt(i).m_wMagicId = static_cast<uint16_t>(100 + i);
  }
  Send(0, 210, 0, 0, 0, Magic(9, "冰"));
  EXPECT_FALSE(Companion().HasMagic(9));
}

TEST_F(MagicMessagesTest, AMagicRemovedTellsTheHostWhenItWatchesIt) {
  host_.watched_magics = {7};
  Companion().m_Magics.GetAt(2).m_wMagicId = 8;
  Send(0x00010007, 212);  // the low 16 bits name the magic
  EXPECT_EQ(" 95 8", MagicIds());
  EXPECT_EQ((Changes{{7, 1}}), host_.magic_changes);
  EXPECT_EQ(0, ai_->m_btTogglesSettled);
  // A watched magic the companion does not know: no notice; an unwatched one: removed without one.
  Send(7, 212);
  Send(95, 212);
  EXPECT_EQ(" 8", MagicIds());
  EXPECT_EQ(1u, host_.magic_changes.size());
}

TEST_F(MagicMessagesTest, AMagicsLevelAndKeyValues) {
  host_.watched_magics = {7};
  CMerMagic& fire = Companion().m_Magics.GetAt(0);
  fire.m_nLevel = 2;
  Send(0x00030007, 640, 0x00FF, 0x1234);  // level byte 0xFF: -1
  EXPECT_EQ(-1, fire.m_nLevel);
  EXPECT_EQ(0x1234, fire.m_wValue4);
  EXPECT_EQ((Changes{{7, 0}}), host_.magic_changes);
  EXPECT_EQ(0, ai_->m_btTogglesSettled);
  // The same level again: the host hears, the toggles stay settled.
  ai_->m_btTogglesSettled = 1;
  Send(7, 640, 0x00FF, 9);
  EXPECT_EQ(2u, host_.magic_changes.size());
  EXPECT_EQ(1, ai_->m_btTogglesSettled);
  // An unknown magic: nothing.
  const std::string before = WorldState();
  Send(8, 640, 3, 3);
  Send(0, 1832, 8, 0x0303);
  EXPECT_EQ(before, WorldState());
  // 1832: the magic in wArg1, the level in byte 8, the second value after the delay from byte 9.
  struct Case {
    uint8_t level, value;
    int32_t want_level, want_value;
  } const cases[] = {{4, 5, 4, 5}, {0x80, 0xFF, -128, 65535}, {0x7F, 0x80, 127, 65408}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.value});
    ai_->m_btTogglesSettled = 1;
    Send(0, 1832, 7, static_cast<uint16_t>(c.level | c.value << 8));
    EXPECT_EQ(c.want_level, fire.m_nLevel);
    EXPECT_EQ(c.want_value, fire.m_nAfterDelay[1]);
    EXPECT_EQ(0, ai_->m_btTogglesSettled);
  }
}

// --- skill and buff bits ---

TEST_F(MagicMessagesTest, SkillMessagesSwitchTheirBuffBits) {
  struct Case {
    uint16_t msg, value;
    uint8_t byte8;
    uint32_t before, after;
  } const cases[] = {
      {32896, 12, 0, 0, 0x02},         {32896, 25, 0, 0, 0x04},        {32896, 26, 0, 0, 0x08},
      {32896, 43, 0, 0, 0x800},        {32896, 43, 1, 0xFFFF, 0xF7FF},  {32896, 44, 0, 0, 0x1000},
      {32896, 55, 0, 0, 0x4000},       {32896, 55, 9, 0x4001, 0x01},   {32896, 13, 0, 0x10, 0x10},
      {32896, 13, 1, 0x10, 0x10},      {34904, 7, 0, 0x10, 0x11},      {34904, 40, 1, 0, 0x200},
      {34904, 41, 0, 0, 0x400},        {34904, 42, 0, 0x10, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.msg) + " " + std::to_string(c.value) + " " + std::to_string(c.byte8));
    Companion().m_nBuffBits = c.before;
    const uint16_t arg2 = c.byte8;
    Send(0, c.msg, 0, arg2, 0, std::string{static_cast<char>(c.value & 0xFF), static_cast<char>(c.value >> 8)});
    EXPECT_EQ(c.after, Companion().m_nBuffBits);
  }
}

TEST_F(MagicMessagesTest, EveryBuffMessageSwitchesOneBit) {
  struct Case {
    const char* command;  // the text command that produces it; none for 65521 and 65519
    uint16_t id;
    uint32_t bit;
    bool set;
    bool toggle_time;
  } const cases[] = {
      {"PWR", 65532, 0x01, true, false},   {"LNG", 65531, 0x02, true, false},    {"ULNG", 65530, 0x02, false, false},
      {"WID", 65529, 0x04, true, false},   {"UWID", 65528, 0x04, false, false},  {"FIR", 65527, 0x08, true, true},
      {"UFIR", 65526, 0x08, false, false}, {"VIS", 65522, 0x200, true, false},   {nullptr, 65521, 0x200, false, false},
      {"SHAD", 65520, 0x400, true, false}, {nullptr, 65519, 0x400, false, false}, {"CIR", 65518, 0x800, true, false},
      {"UCIR", 65517, 0x800, false, false}, {"THU", 65516, 0x1000, true, true}, {"UTHU", 65515, 0x1000, false, false},
      {"PJ", 65512, 0x8000, true, false},  {"UPJ", 65511, 0x8000, false, false}, {"PD", 65510, 0x10000, true, false},
      {"UPD", 65509, 0x10000, false, false},
  };
  ticks_.now = 4242;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.command) {
      EXPECT_EQ(c.id, MerTextCommandId(c.command, std::strlen(c.command)));
    }
    for (uint32_t before : {0u, 0xFFFFFFFFu}) {
      world_->m_dwToggleTime = 1;
      Companion().m_nBuffBits = before;
      Send(0, c.id);
      EXPECT_EQ(c.set ? before | c.bit : before & ~c.bit, Companion().m_nBuffBits);
      EXPECT_EQ(c.toggle_time ? 4242u : 1u, world_->m_dwToggleTime);
    }
  }
  // The ids between the table's that have no handler: DIG, DES, UDES.
  for (uint16_t id : {65525, 65514, 65513}) {
    Companion().m_nBuffBits = 0;
    Send(0, id);
    EXPECT_EQ(0u, Companion().m_nBuffBits) << id;
  }
}

}  // namespace
}  // namespace world_messages
