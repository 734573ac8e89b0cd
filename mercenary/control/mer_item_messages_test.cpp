// The item, bag and equipment messages through the message hub, over a companion with a stocked bag,
// equipment and pending slots: every id at its minimum length and one byte short, the whole lists plain and
// compressed, single items, names and add-ons, the answers to wear, drop and use with their notices, and
// the enchant values with their thresholds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mercenary/control/world_messages_test_fixture.h"
#include "mercenary/records/record_bytes_for_test.h"
#include "mercenary/testing/item_lists.h"

namespace world_messages {
namespace {

// Tests that push raw item messages through the hub and then read back what changed in the
// companion, the world's name and add-on maps and the recording host. Wire and Addon build the
// bytes a message carries, while Item builds the object that is put straight into a slot. Stock()
// lays out the state the constants describe, Send() wraps header words and a body and dispatches
// them, and Slots() turns a container into a short string to compare. Messages change the shared
// world, so the table-driven tests stock again for each case. Make-indices are distinct, so a slot
// string tells exactly which item went where.
constexpr int32_t kPotion = 11;   // bag 0, "药水", kind 0
constexpr int32_t kPill = 12;     // bag 1, "辟邪丹", kind 0
constexpr int32_t kSword = 21;    // equipment 1, "剑", with an add-on of grade 1 and a raised attribute
constexpr int32_t kStone = 31;    // the drop slot
constexpr int32_t kHelmet = 41;   // the wear slot, for equipment slot 3
constexpr int32_t kHerb = 51;     // the pending-use slot, from bag slot 5; the item the AI is using
constexpr uint16_t kSwordMagic = 95;  // the warrior's gear magic (job 0 + 95)
constexpr int32_t kChat = 14591;
constexpr int32_t kNoticeFlags = 128;
// The colour as a signed value, -16711936. The tests expect it in m_nAttrColor[0] once a raised
// attribute has been counted, against -1 when none has.
const int32_t kRaised = static_cast<int32_t>(0xff00ff00u);

using mer_testing::Deflate;
using mer_testing::EquipEntry;

// The 68-byte form in which an item travels inside a message body. Use it for what the hub has to
// parse, and Item() below for what the companion already holds.
std::string Wire(const std::string& name, int32_t make_index, int kind = 0, int shape = 0, int dura = 0) {
  return mer_testing::ItemRecord(name, make_index, kind, shape, dura);
}

// An add-on block of 40 bytes for an item, with its grade and enchant value.
std::string Addon(int32_t make_index, uint8_t grade, uint16_t enchant, uint8_t layout = 2) {
  RecordBytes r(40);
  // Make-index at byte 0, grade at 25, enchant value at 32 and layout at 38. The enchant test
  // reaches the same grade byte in a parsed add-on as m_btValues22[3], since 22 + 3 = 25.
  r.U32(0, static_cast<uint32_t>(make_index)).U8(25, grade).U16(32, enchant).U8(38, layout);
  return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

// Current and maximum durability get the same number, so passing 0 gives a used-up item. No bag
// index is set here; a test that depends on one assigns it after the copy.
CMerItem Item(const std::string& name, int32_t make_index, int32_t kind = 0, uint8_t shape = 0, int32_t dura = 0) {
  CMerItem item;
  item.m_nMakeIndex = make_index;
  item.m_strName = name;
  item.m_nKind = kind;
  item.m_btShape = shape;
  item.m_nDura = item.m_nMaxDura = dura;
  return item;
}

// The constructor stocks the world, so a test may send its first message at once. Tests that need
// an untouched state again call Stock() themselves.
class ItemMessagesTest : public WorldMessagesTest {
 protected:
  ItemMessagesTest() { Stock(); }

  // A fresh world (Rebuild) with the companion's items: see the constants above.
  void Stock() {
    // Must come first, as the lines below fill the world it builds. A reference into the companion
    // taken before this call should be fetched again afterwards, which is what the looping tests
    // do.
    Rebuild();
    // This version makes the hub read 68-byte item records; at 1919 it reads 52-byte ones, as the
    // bag list test shows.
    Mer().server_version = 1920;
    CMerCharacter& c = Companion();
    c.m_Bag.GetAt(0).CopyFrom(Item("药水", kPotion));
    c.m_Bag.GetAt(1).CopyFrom(Item("辟邪丹", kPill));
    CMerItem& sword = c.m_Equip.GetAt(1);
    // Kind 5 with shape 61 is the tool half of the job's gear; the equipment test completes the
    // pair with kind 10, shape 25 in slot 0.
    sword.CopyFrom(Item("剑", kSword, 5, 61, 900));
    // Writing the byte does not recompute the statistics, so m_nAttrColor[0] is still -1 after
    // stocking. A test can therefore tell that a message recomputed them by seeing kRaised appear.
    sword.m_btValues58[0] = 0x10;
    const std::string addon = Addon(kSword, 1, 4000);
    // The add-on is stored twice, in the sword itself and in the world's map by make-index.
    // Messages 207 and 1843 have to keep both in step, and the tests check the two copies
    // separately.
    sword.m_Addon.ReadFromWire(reinterpret_cast<const uint8_t*>(addon.data()), addon.size());
    world_->AddAddon(kSword, reinterpret_cast<const uint8_t*>(addon.data()), addon.size());
    world_->SetItemName(kSword, "好剑");
    c.m_DropSlot.CopyFrom(Item("石", kStone));
    c.m_WearSlot.CopyFrom(Item("盔", kHelmet, 15));
    // The equipment slot the pending helmet is meant for; the answers 615 and 620 read it to
    // decide where the helmet goes.
    c.m_nUsingItem = 3;
    c.m_ItemSlotA.CopyFrom(Item("草", kHerb));
    // Remembers where the herb was taken from, so that a refused use can put it back into slot 5
    // instead of the first free slot, which is 2.
    c.m_ItemSlotA.m_nBagIndex = 5;
    // Any value but 0 would do: the use answers and the deletion reset this to 0, and the tests
    // look for that change.
    c.m_dwLastItemUse = 1234;
    world_->m_nItemInUse = kHerb;
    c.m_Magics.GetAt(0).m_wMagicId = kSwordMagic;
  }

  // The header is 12 bytes: id in 0-3, message number in 4-5, then a1, a2 and a3 in 6-7, 8-9 and
  // 10-11. Some messages join two words into one 32-bit value, such as a1 with a2 or a2 with a3.
  void Send(int32_t id, uint16_t msg, uint16_t a1 = 0, uint16_t a2 = 0, uint16_t a3 = 0, const std::string& body = "") {
    Dispatch(TestMessage(id, msg, a1, a2, a3, body));
  }
  // The make-indices of the bag's (or the equipment's) slots, "-" for an empty one, up to the last item.
  static std::string Slots(GoodArray& items) {
    std::string out, gap;
    for (int32_t i = 0; i < items.GetCount(); ++i) {
      const CMerItem& item = items.GetAt(i);
      if (item.IsEmpty()) {
        // Dashes are held back until a later item proves they lie between items. A bag with only
        // slot 1 filled by 12 gives " - 12", and an empty container gives "" however many slots it
        // has.
        gap += " -";
        continue;
      }
      out += gap + " " + std::to_string(item.m_nMakeIndex);
      gap.clear();
    }
    return out;
  }
  std::string Bag() { return Slots(Companion().m_Bag); }
  std::string Equip() { return Slots(Companion().m_Equip); }
  // Checks the value recorded beside each text while collecting, so the cases need to list texts
  // only. The recorded chats are left in place, and a later call returns the earlier ones as well.
  std::vector<std::string> ChatTexts() const {
    std::vector<std::string> texts;
    for (const auto& chat : host_.chats) {
      EXPECT_EQ(kChat, chat.second);
      texts.push_back(chat.first);
    }
    return texts;
  }
  // Notices and their colours are kept in two parallel lists, hence the loop by index.
  std::vector<std::string> NoticeTexts() const {
    std::vector<std::string> texts;
    for (size_t i = 0; i < host_.notices.size(); ++i) {
      EXPECT_EQ(kNoticeFlags, host_.notices[i].second);
      EXPECT_EQ(65023, host_.notice_colours[i]);
      texts.push_back(host_.notices[i].first);
    }
    return texts;
  }
};

// --- lengths ---

struct LengthCase {
  const char* name;
  std::string message;
  // In bytes, header included. 12 is the header alone, 60 adds the first 48 record bytes, which
  // just reach the end of the make-index at 44-47, and 80 adds a whole 68-byte record.
  size_t minimum;
  bool acts_at_minimum;  // false: it needs its body to change anything
};

// Sends each message at three lengths: one byte short, exactly the minimum, and whole. Message 201
// already acts at 12 bytes because an empty list empties the bag, and 621 because the statistics
// are recomputed even when no entry was read. The cases for 206 and 207 that announce one entry
// need the entry itself.
TEST_F(ItemMessagesTest, EveryItemIdActsFromItsMinimumLengthAndNotOneByteShort) {
  const std::string record = Wire("新", 61);
  const LengthCase cases[] = {
      {"35 puts a bag item on", TestMessage(kPotion, 35, 2), 12, true},
      {"200 adds an item", TestMessage(0, 200, 0, 0, 0, record), 80, true},
      {"201 replaces the bag", TestMessage(0, 201, 0, 0, 0, record), 12, true},
      {"202 deletes an item", TestMessage(0, 202, 0, 0, 0, Wire("药水", kPotion)), 60, true},
      {"203 updates an item", TestMessage(0, 203, 0, 0, 0, Wire("药水", kPotion, 3, 4, 5)), 80, true},
      {"206 names items", TestMessage(kCompanion, 206, 0, 0, 1, I32(kPotion) + "名" + std::string(1, '\0')), 12, false},
      {"207 drops an add-on", TestMessage(kCompanion, 207, kSword, 0, 0), 12, true},
      {"207 maps add-ons", TestMessage(7, 207, 40, 0, 1, Addon(kPotion, 0, 9)), 12, false},
      {"509 sets a durability", TestMessage(kPotion, 509, 5, 9), 12, true},
      {"600 confirms the drop", TestMessage(0, 600), 12, true},
      {"601 refuses the drop", TestMessage(0, 601), 12, true},
      {"615 confirms the wear", TestMessage(77, 615, 5), 12, true},
      {"616 refuses the wear", TestMessage(0, 616), 12, true},
      {"618 deletes an item", TestMessage(kPotion, 618), 12, true},
      {"619 confirms the removal", TestMessage(77, 619, 5), 12, true},
      {"620 refuses the removal", TestMessage(0, 620), 12, true},
      {"621 replaces the equipment", TestMessage(0, 621, 0, 0, 0, std::string{2, 0} + record), 12, true},
      {"635 confirms the use", TestMessage(0, 635), 12, true},
      {"636 refuses the use", TestMessage(0, 636), 12, true},
      {"642 wears an item down", TestMessage(100, 642, 1, 0, 0), 12, true},
      {"1843 sets an enchant value", TestMessage(kSword, 1843, 2000), 12, true},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, substr would quietly return a shorter message than the case claims to test.
    ASSERT_LE(c.minimum, c.message.size());
    Stock();
    // Compared again after the second Stock() below, so two freshly stocked worlds must render to
    // the same text. State that differs from run to run must stay out of WorldState().
    const std::string start = WorldState();
    Dispatch(c.message.substr(0, c.minimum - 1));
    EXPECT_EQ(start, WorldState()) << "one byte short changes nothing";
    // No restocking is needed in between, since the check above has just shown that the short
    // message left the state as it was.
    Dispatch(c.message.substr(0, c.minimum));
    if (c.acts_at_minimum) {
      EXPECT_NE(start, WorldState()) << "the minimum length is enough";
    } else {
      EXPECT_EQ(start, WorldState());
    }
    Stock();
    Dispatch(c.message);
    EXPECT_NE(start, WorldState()) << "the whole message acts";
  }
  EXPECT_FALSE(dir_.Exists("clientexception.log"));
}

// --- whole lists ---

struct ListCase {
  const char* name;
  int32_t version;
  // For 201 and 621 only the value 1 marks a compressed body; 2 is read as plain, like 0.
  uint16_t arg1;
  std::string body;
  std::string bag;  // afterwards; "stocked" for the bag left as it was
};

// Message 201 replaces the bag as a whole. A plain body is cut into records of the version's size
// and a partial last record is dropped, while a compressed body must inflate completely or the bag
// stays as it was.
TEST_F(ItemMessagesTest, TheWholeBagPlainOrCompressed) {
  std::string forty_one, padded;
  // One record more than the bag has slots. Make-indices run from 100 to 140, and the expected
  // string stops at 139 because the 41st finds no room.
  for (int32_t i = 0; i < 41; ++i) forty_one += Wire("物", 100 + i);
  std::string expected_forty;
  for (int32_t i = 0; i < 40; ++i) expected_forty += " " + std::to_string(100 + i);
  const std::string three = Wire("甲", 1) + Wire("乙", 2) + Wire("丙", 3);
  std::string three_short;  // the records of the layout before 1920
  // The shorter layout is a prefix of the longer one. 52 bytes still hold the make-index at 44 and
  // the durability at 48, so three records take 156 bytes.
  for (const std::string& r : {Wire("甲", 1), Wire("乙", 2), Wire("丙", 3)}) three_short += r.substr(0, 52);
  // Three records are 204 bytes, so 9,796 zero bytes bring the inflated size to the limit of
  // 10,000. The zero records add no items, which is why the expected bag is still the first three.
  const std::string exactly = three + std::string(10000 - three.size(), '\0');
  // The two empty bodies differ on purpose: plain, it is a list of no items and clears the bag;
  // compressed, it does not inflate and is ignored. The cut-short case carries 2 * 68 + 67 = 203
  // bytes, one too few for its third record.
  const ListCase cases[] = {
      {"plain", 1920, 0, three, " 1 2 3"},
      {"compressed", 1920, 1, Deflate(three), " 1 2 3"},
      {"another wArg1 is plain", 1920, 2, three, " 1 2 3"},
      {"41 records fill the 40 slots", 1920, 0, forty_one, expected_forty},
      {"41 records compressed", 1920, 1, Deflate(forty_one), expected_forty},
      {"a record cut short is not read", 1920, 0, three.substr(0, 2 * 68 + 67), " 1 2"},
      {"52-byte records before 1920", 1919, 0, three_short, " 1 2 3"},
      {"an invalid record leaves its place to the next", 1920, 0,
       Wire("甲", 1) + std::string(1, '\x0f') + std::string(67, '\0') + Wire("丙", 3), " 1 3"},
      {"an empty body empties the bag", 1920, 0, "", ""},
      {"inflating to exactly 10,000 bytes", 1920, 1, Deflate(exactly), " 1 2 3"},
      {"inflating to 10,001 bytes is ignored", 1920, 1, Deflate(exactly + std::string(1, '\0')), "stocked"},
      {"a body that does not inflate is ignored", 1920, 1, three, "stocked"},
      {"an empty compressed body is ignored", 1920, 1, "", "stocked"},
      {"a compressed body cut short is ignored", 1920, 1, Deflate(three).substr(0, 20), "stocked"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stock();
    Mer().server_version = c.version;
    // Taken before the message is sent, because the cases marked "stocked" compare against it
    // afterwards.
    const std::string stocked = Bag();
    Send(0, 201, c.arg1, 0, 0, c.body);
    EXPECT_EQ(c.bag == "stocked" ? stocked : c.bag, Bag());
  }
  // The records' fields and their bag slots.
  Stock();
  Send(0, 201, 0, 0, 0, Wire("甲", 1, 3, 4, 50) + Wire("乙", 2));
  const CMerItem& second = Companion().m_Bag.GetAt(1);
  EXPECT_EQ("乙", second.m_strName);
  // The index comes from the slot the record was put into, here the second.
  EXPECT_EQ(1, second.m_nBagIndex);
  EXPECT_EQ(3, Companion().m_Bag.GetAt(0).m_nKind);
  EXPECT_EQ(50, Companion().m_Bag.GetAt(0).m_nDura);
}

// Message 621 merges instead of replacing: a listed slot takes its record, and slots not listed
// keep theirs. Reading stops at the first slot number above 13, so entries before it count and
// entries after it are lost, even well-formed ones.
TEST_F(ItemMessagesTest, TheWholeEquipment) {
  const std::string helmet = Wire("盔", 71), ring = Wire("戒", 72);
  std::string ring_raised = ring;
  // Byte 58 of a record becomes m_btValues58[0], the byte Stock() raises on the sword.
  ring_raised[58] = 0x20;  // attribute 0
  // An entry is a two-byte slot number followed by a 68-byte record, 70 bytes in all; the cut case
  // keeps 69 of them.
  const auto entry = EquipEntry;
  struct Case {
    const char* name;
    std::string body;
    uint16_t arg1;
    std::string equipment;
  } const cases[] = {
      {"entries into their slots", entry(3, helmet) + entry(6, ring), 0, " - 21 - 71 - - 72"},
      {"compressed", Deflate(entry(3, helmet) + entry(6, ring)), 1, " - 21 - 71 - - 72"},
      {"slot 13 is the last", entry(13, ring), 0, " - 21 - - - - - - - - - - - 72"},
      {"slot 14 ends the list", entry(14, ring) + entry(3, helmet), 0, " - 21"},
      {"slot 200 ends the list", entry(3, helmet) + entry(200, ring) + entry(6, ring), 0, " - 21 - 71"},
      {"an entry cut short ends the list", entry(3, helmet) + entry(6, ring).substr(0, 69), 0, " - 21 - 71"},
      {"an invalid record empties its slot", entry(1, std::string(1, '\x0f') + std::string(67, '\0')), 0, ""},
      {"slots not listed keep their items", entry(1, ring), 0, " - 72"},
      {"a body that does not inflate is ignored", entry(3, helmet), 1, " - 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stock();
    Send(0, 621, c.arg1, 0, 0, c.body);
    EXPECT_EQ(c.equipment, Equip());
  }
  // Afterwards the colours and the gear flag follow the equipment, also when no entry was read.
  Stock();
  // The only entry names slot 14, so nothing is stored, yet the sword's raised attribute shows up
  // in the colour because the recomputation still runs.
  Send(0, 621, 0, 0, 0, entry(14, ring));
  EXPECT_EQ(kRaised, world_->m_nAttrColor[0]) << "the sword's attribute";
  EXPECT_EQ(1, Companion().m_Magics.GetAt(0).m_btGearFlag) << "slot 0 does not hold the job's dress";
  // These sends build on one another without restocking. This one puts the dress into slot 0 but
  // replaces the sword with the raised ring, so the colour stays and the gear is still incomplete.
  Send(0, 621, 0, 0, 0, entry(1, ring_raised) + entry(0, Wire("衣", 73, 10, 25)));
  EXPECT_EQ(kRaised, world_->m_nAttrColor[0]);
  EXPECT_EQ(1, Companion().m_Magics.GetAt(0).m_btGearFlag) << "slot 1 no longer holds the job's tool";
  // The dress is still in slot 0 from the message before, so this sword completes the gear and the
  // flag drops to 0. It carries no raised attribute, which returns the colour to -1.
  Send(0, 621, 0, 0, 0, entry(1, Wire("剑", 74, 5, 61)));
  EXPECT_EQ(-1, world_->m_nAttrColor[0]);
  EXPECT_EQ(0, Companion().m_Magics.GetAt(0).m_btGearFlag) << "the job's gear is worn";
}

// --- single items ---

TEST_F(ItemMessagesTest, OneItemIntoTheBag) {
  // The three make-indices have a name and an add-on mapped before their items arrive, so only the
  // kind can decide whether the add-on is attached. The long name is taken for kind 0 and kind 34
  // as well.
  for (int32_t make_index : {61, 62, 63}) {
    world_->SetItemName(make_index, "好" + std::to_string(make_index));
    const std::string addon = Addon(make_index, 0, 7);
    world_->AddAddon(make_index, reinterpret_cast<const uint8_t*>(addon.data()), addon.size());
  }
  // The first free slot is 2, after the potion and the pill.
  Send(0, 200, 0, 0, 0, Wire("符", 61, 34, 0, 9));
  EXPECT_EQ(" 11 12 61", Bag());
  EXPECT_EQ("好61", Companion().m_Bag.GetAt(2).m_strLongName);
  EXPECT_EQ(9, Companion().m_Bag.GetAt(2).m_nDura);
  EXPECT_EQ(std::vector<std::string>{""}, host_.statuses) << "kind 34 clears the status text";
  EXPECT_EQ(std::vector<std::string>{"符 被分身发现"}, host_.found_texts);
  // The add-on is attached to a repairable item only (kind 5 is, 34 and 0 are not); only kind 34 touches
  // the status text.
  Send(0, 200, 0, 0, 0, Wire("刀", 62, 5));
  Send(0, 200, 0, 0, 0, Wire("瓶", 63, 0));
  EXPECT_EQ(" 11 12 61 62 63", Bag());
  EXPECT_EQ(0, Companion().m_Bag.GetAt(2).m_Addon.GetMakeIndex());
  EXPECT_EQ(62, Companion().m_Bag.GetAt(3).m_Addon.GetMakeIndex());
  EXPECT_EQ(0, Companion().m_Bag.GetAt(4).m_Addon.GetMakeIndex());
  EXPECT_EQ("好63", Companion().m_Bag.GetAt(4).m_strLongName);
  EXPECT_EQ(1u, host_.statuses.size());
  EXPECT_EQ(3u, host_.found_texts.size());
  // An invalid record: nothing at all.
  const std::string before = WorldState();
  Send(0, 200, 0, 0, 0, std::string(1, '\x0f') + std::string(67, '\0'));
  EXPECT_EQ(before, WorldState());
  // A full bag: nothing at all.
  for (int32_t i = 0; i < 40; ++i) {
    // Fills only the gaps and keeps the items already there, so that no slot is left for the next
    // message.
    if (Companion().m_Bag.GetAt(i).IsEmpty()) Companion().m_Bag.GetAt(i).CopyFrom(Item("满", 200 + i));
  }
  const std::string full = WorldState();
  Send(0, 200, 0, 0, 0, Wire("新药", 63, 34));
  EXPECT_EQ(full, WorldState());
}

// Message 203 overwrites the held item and reports its previous m_nValue42 to the host. A
// multi-use item, kind 0 with shape 200 or 201, that arrives with durability 0 is dropped instead:
// message 1000 goes out and the item moves from the bag into the drop slot.
TEST_F(ItemMessagesTest, OneItemUpdatedReportsTheOldValueOrDropsAUsedUpItem) {
  struct Case {
    const char* name;
    int kind, shape, dura;
    bool dropped;
  } const cases[] = {
      {"an ordinary item is reported", 3, 4, 0, false},
      {"a multi-use item with uses left is reported", 0, 200, 2, false},
      {"a used-up multi-use item (200) is dropped", 0, 200, 0, true},
      {"a used-up multi-use item (201) is dropped", 0, 201, 0, true},
      {"shape 202 is not multi-use", 0, 202, 0, false},
      {"kind 1 is not multi-use", 1, 200, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stock();
    // Stock() leaves a stone here. The slot has to be free for the used-up potion to be dropped
    // into it.
    Companion().m_DropSlot.Clear();
    // Differs from the 707 in the message, so the test can tell that the old value is reported
    // while the new one is stored.
    Companion().m_Bag.GetAt(0).m_nValue42 = 606;
    world_->SetItemName(kPotion, "好药水");
    // Built by hand because Wire() has no parameter for the value at byte 42. Kind is at 15, shape
    // at 16, make-index at 44 and durability at 48.
    RecordBytes r(68);
    r.U8(0, 2).Text(1, "药").U8(15, static_cast<uint8_t>(c.kind)).U8(16, static_cast<uint8_t>(c.shape));
    r.U16(42, 707).U32(44, kPotion).U16(48, static_cast<uint16_t>(c.dura));
    Send(0, 203, 0, 0, 0, std::string(reinterpret_cast<const char*>(r.data()), r.size()));
    const std::vector<std::string> sent = Sent();
    if (c.dropped) {
      EXPECT_TRUE(host_.item_updates.empty());
      ASSERT_EQ(1u, sent.size());
      // The text is the name from the message just received, neither the stocked name nor the long
      // one.
      EXPECT_EQ(TestMessage(kPotion, 1000, 0, 0, 0, "药"), sent[0]);
      EXPECT_EQ(" - 12", Bag());
      EXPECT_EQ(kPotion, Companion().m_DropSlot.m_nMakeIndex);
    } else {
      EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{kPotion, 606}}), host_.item_updates);
      EXPECT_TRUE(sent.empty());
      const CMerItem& item = Companion().m_Bag.GetAt(0);
      EXPECT_EQ(707, item.m_nValue42);
      EXPECT_EQ("药", item.m_strName);
      EXPECT_EQ("好药水", item.m_strLongName);
    }
  }
  // An item the companion does not have, and make-index 0: nothing (the host's own item is asked for).
  Stock();
  const std::string before = ItemState();
  Send(0, 203, 0, 0, 0, Wire("无", 999));
  Send(0, 203, 0, 0, 0, Wire("无", 0));
  EXPECT_EQ(before, ItemState());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ItemMessagesTest, ItemsDeletedMovedAndWornDown) {
  // 202: the bag first, else the equipment; make-index 0 names nothing.
  Send(0, 202, 0, 0, 0, Wire("", kPotion));
  Send(0, 202, 0, 0, 0, Wire("", kSword));
  EXPECT_EQ(" - 12", Bag());
  EXPECT_EQ("", Equip());
  Stock();
  Companion().m_Bag.GetAt(1).Clear();
  const std::string before = WorldState();
  Send(0, 202, 0, 0, 0, Wire("", 0));
  Send(0, 35, 0, 0, 0);  // make-index 0: the empty bag slot 1 is no item
  EXPECT_EQ(before, WorldState());

  // 35: a bag item into an equipment slot 0-13.
  for (int slot : {13, 14, 255}) {
    SCOPED_TRACE(slot);
    Stock();
    Send(kPotion, 35, static_cast<uint16_t>(slot));
    if (slot < 14) {
      EXPECT_EQ(" - 12", Bag());
      EXPECT_EQ(" - 21 - - - - - - - - - - - 11", Equip());
      EXPECT_EQ(kRaised, world_->m_nAttrColor[0]) << "the statistics follow";
    } else {
      EXPECT_EQ(" 11 12", Bag());
      // Still the stocked -1: a refused slot number must not set off the recomputation either.
      EXPECT_EQ(-1, world_->m_nAttrColor[0]);
    }
  }

  // 509: the equipment item with the make-index, else the bag item.
  Stock();
  // Gives the pill the sword's make-index, so both places match and the order of the search
  // becomes visible. The pill's durability staying 0 shows that the equipment was taken.
  Companion().m_Bag.GetAt(1).m_nMakeIndex = kSword;
  Send(kSword, 509, 70, 80);
  EXPECT_EQ(70, Companion().m_Equip.GetAt(1).m_nDura);
  EXPECT_EQ(80, Companion().m_Equip.GetAt(1).m_nMaxDura);
  EXPECT_EQ(0, Companion().m_Bag.GetAt(1).m_nDura);
  Send(kPotion, 509, 3, 4);
  EXPECT_EQ(3, Companion().m_Bag.GetAt(0).m_nDura);

  // 642: equipment slots 0-13 by wArg1, the new durability in the id and the maximum in bytes 8-11.
  for (int slot : {1, 13, 14, 20}) {
    SCOPED_TRACE(slot);
    Stock();
    const std::string before_wear = WorldState();
    // The maximum is split over two words, low half first: 0x0001 above 0x2345 gives 0x00012345.
    // Slot 13 is empty after stocking, and its durability is written all the same.
    Send(1450, 642, static_cast<uint16_t>(slot), 0x2345, 0x0001);
    if (slot < 14) {
      EXPECT_EQ(1450, Companion().m_Equip.GetAt(slot).m_nDura);
      EXPECT_EQ(0x00012345, Companion().m_Equip.GetAt(slot).m_nMaxDura);
    } else {
      EXPECT_EQ(before_wear, WorldState());
    }
  }
  EXPECT_FALSE(dir_.Exists("clientexception.log"));
}

// --- names and add-ons ---

TEST_F(ItemMessagesTest, ItemNamesGoToTheMapAndTheCompanionsItems) {
  // Ends each name in the body. An entry is a four-byte make-index, the name and this zero byte,
  // so an empty name makes the shortest entry, five bytes long.
  const std::string z(1, '\0');
  Companion().m_Bag.GetAt(1).m_nMakeIndex = kSword;  // the equipment wins
  Send(kCompanion, 206, 0, 0, 3, I32(kSword) + "宝剑" + z + I32(kPotion) + "灵药" + z + I32(999) + "远" + z);
  EXPECT_EQ("宝剑", Companion().m_Equip.GetAt(1).m_strLongName);
  // With the make-index held twice, only the equipped item takes the long name; the bag item goes
  // without.
  EXPECT_EQ("", Companion().m_Bag.GetAt(1).m_strLongName);
  EXPECT_EQ("灵药", Companion().m_Bag.GetAt(0).m_strLongName);
  EXPECT_EQ("宝剑", world_->GetItemName(kSword));
  EXPECT_EQ("远", world_->GetItemName(999)) << "names of items the companion does not hold are kept";

  struct Case {
    const char* name;
    int32_t id;
    uint16_t count;
    std::string body;
    std::string names;  // the long-name map afterwards, besides the sword's
  } const cases[] = {
      {"n entries at most", kCompanion, 1, I32(61) + "甲" + z + I32(62) + "乙" + z, " 61=甲"},
      {"n = 0 reads nothing", kCompanion, 0, I32(61) + "甲" + z, ""},
      {"another actor's names are not the companion's", 7, 1, I32(61) + "甲" + z, ""},
      {"an empty name", kCompanion, 1, I32(61) + z, " 61="},
      {"a name running past the end is not read", kCompanion, 2, I32(61) + "甲" + z + I32(62) + "乙", " 61=甲"},
      {"four bytes left are no entry", kCompanion, 2, I32(61) + "甲" + z + I32(62), " 61=甲"},
      {"make-index 0 names nothing", kCompanion, 2, I32(0) + "零" + z + I32(62) + "乙" + z, " 62=乙"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stock();
    Send(static_cast<int32_t>(c.id), 206, 0, 0, c.count, c.body);
    std::string names;
    for (const auto& entry : world_->m_LongNames) {
      // Stock() puts the sword's name into the map, so it is left out to keep the expected strings
      // to what the message added.
      if (entry.first != kSword) names += " " + std::to_string(entry.first) + "=" + entry.second;
    }
    EXPECT_EQ(c.names, names);
    // An empty slot has make-index 0, so an entry for 0 could otherwise give it a name.
    EXPECT_EQ("", Companion().m_Bag.GetAt(2).m_strLongName) << "no empty slot takes a name";
  }
}

TEST_F(ItemMessagesTest, ItemAddonsMappedAndReadByTheirItems) {
  // n = 0: the add-on of make-index (bytes 6-9) goes; the companion's id means its equipment.
  Send(kCompanion, 207, kSword, 0, 0);
  // With a count of 0 the words a1 and a2 together are the make-index to remove. With a count
  // above 0, a1 is the block size instead.
  EXPECT_EQ(nullptr, world_->GetAddon(kSword));
  EXPECT_EQ(0, Companion().m_Equip.GetAt(1).m_Addon.GetMakeIndex());
  Stock();
  // The first value of an add-on is its make-index. It is set on the potion alone, without a map
  // entry, to show that the item is cleared on its own account.
  Companion().m_Bag.GetAt(0).m_Addon.m_nValues[0] = kPotion;
  Send(7, 207, kPotion, 0, 0);
  EXPECT_EQ(0, Companion().m_Bag.GetAt(0).m_Addon.GetMakeIndex()) << "another id: the bag";

  // n > 0: blocks of wArg1 bytes, each whole inside the message.
  struct Case {
    const char* name;
    int32_t id;
    // The size is the step from one block to the next, of which at most 256 bytes are used. With
    // 48, the second add-on starts at byte 48 and the eight filler bytes are skipped; with 8,
    // there is a make-index but no enchant value, so 0 is mapped.
    uint16_t block, count;
    std::string body;
    // In rising order of make-index, not of arrival: the sword's block comes first in the body,
    // yet 11 is listed before 21. A sword not named by the message keeps its stocked 4000.
    std::string mapped;       // the add-on map: make-index=enchant
    int32_t sword_enchant;    // the equipped sword's add-on afterwards
    int32_t potion_enchant;   // the bag potion's
  } const cases[] = {
      {"the companion's equipment", kCompanion, 40, 2, Addon(kSword, 1, 111) + Addon(kPotion, 0, 222),
       " 11=222 21=111", 111, 0},
      {"another id: the bag", 7, 40, 2, Addon(kSword, 1, 111) + Addon(kPotion, 0, 222), " 11=222 21=111", 4000, 222},
      {"at most n blocks", 7, 40, 1, Addon(kPotion, 0, 222) + Addon(61, 0, 1), " 11=222 21=4000", 4000, 222},
      {"longer blocks", 7, 48, 2, Addon(kPotion, 0, 222) + std::string(8, 'x') + Addon(61, 0, 1) + std::string(8, 'x'),
       " 11=222 21=4000 61=1", 4000, 222},
      {"a block cut by the end is not read", 7, 40, 2, Addon(kPotion, 0, 222) + Addon(61, 0, 1).substr(0, 39),
       " 11=222 21=4000", 4000, 222},
      {"a block shorter than 40 bytes maps an empty add-on", 7, 8, 1, Addon(kPotion, 0, 222).substr(0, 8),
       " 11=0 21=4000", 4000, 0},
      {"a block without a whole make-index is none", 7, 3, 5, std::string(15, '\x0b'), " 21=4000", 4000, 0},
      {"blocks past 256 bytes are cut", 7, 300, 1, Addon(kPotion, 0, 222) + std::string(260, 'y'),
       " 11=222 21=4000", 4000, 222},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stock();
    Send(static_cast<int32_t>(c.id), 207, c.block, 0, c.count, c.body);
    std::string mapped;
    for (const auto& entry : world_->m_Addons) {
      mapped += " " + std::to_string(entry.first) + "=" + std::to_string(entry.second->m_nEnchant);
    }
    EXPECT_EQ(c.mapped, mapped);
    EXPECT_EQ(c.sword_enchant, Companion().m_Equip.GetAt(1).m_Addon.m_nEnchant);
    // The map takes the potion's block whatever the id, but the potion itself is updated only when
    // the id is not the companion's; with the companion's id it stays 0.
    EXPECT_EQ(c.potion_enchant, Companion().m_Bag.GetAt(0).m_Addon.m_nEnchant);
  }
}

// --- wear, drop ---

TEST_F(ItemMessagesTest, TheWearAnswersUseTheWearIndexOnlyWithinTheEquipment) {
  struct Case {
    int32_t index;
    std::string equipment_on;   // after 615
    std::string equipment_off;  // after 620 from the stocked state
  } const cases[] = {
      {3, " - 21 - 41", " - 21 - 41"},
      {13, " - 21 - - - - - - - - - - - 41", " - 21 - - - - - - - - - - - 41"},
      {14, " - 21", " - 21"},
      {20, " - 21", " - 21"},
      {-1, " - 21", " - 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Stock();
    Companion().m_nUsingItem = c.index;
    // The id carries the new appearance and a1 the extra value.
    Send(0x00123456, 615, 200);
    // With an index outside 0-13 the helmet reaches no slot, yet 615 still empties the wear slot
    // and resets the index.
    EXPECT_EQ(c.equipment_on, Equip());
    EXPECT_EQ(-1, Companion().m_nUsingItem);
    EXPECT_TRUE(Companion().m_WearSlot.IsEmpty());
    EXPECT_EQ(0x00123456u, Companion().m_dwAppearance);
    EXPECT_EQ(16, Companion().m_nAppearanceExtra) << "200 stores 16";
    EXPECT_EQ(kRaised, world_->m_nAttrColor[0]);
    EXPECT_EQ(1, Companion().m_Magics.GetAt(0).m_btGearFlag);

    Stock();
    Companion().m_nUsingItem = c.index;
    Send(0, 620);
    EXPECT_EQ(c.equipment_off, Equip());
    // Unlike 615, a refused removal with an index outside the equipment leaves everything alone,
    // so the helmet stays in the wear slot and the index keeps its value.
    const bool inside = c.index >= 0 && c.index < 14;
    EXPECT_EQ(inside ? -1 : c.index, Companion().m_nUsingItem);
    EXPECT_EQ(inside, Companion().m_WearSlot.IsEmpty());
  }
  EXPECT_FALSE(dir_.Exists("clientexception.log"));

  // 616: a refused wear goes back into the bag; 619: a removal confirmed.
  Stock();
  Send(0, 616);
  EXPECT_EQ(" 11 12 41", Bag());
  EXPECT_EQ(-1, Companion().m_nUsingItem);
  EXPECT_TRUE(Companion().m_WearSlot.IsEmpty());
  // A marker that shows 616 returning early: with the wear slot empty, even the index is not
  // reset.
  Companion().m_nUsingItem = 4;
  Send(0, 616);  // nothing in the wear slot: nothing
  EXPECT_EQ(4, Companion().m_nUsingItem);
  Send(9, 619, 300);
  EXPECT_EQ(-1, Companion().m_nUsingItem);
  EXPECT_EQ(9u, Companion().m_dwAppearance);
  EXPECT_EQ(0, Companion().m_nAppearanceExtra) << "300 stores 0";
  EXPECT_EQ(kRaised, world_->m_nAttrColor[0]);
}

// Message 600 ends the stone for good, so its entries in the name and add-on maps go with it.
// Message 601 returns it to the first free bag slot, 2.
TEST_F(ItemMessagesTest, TheDropAnswers) {
  world_->SetItemName(kStone, "大石");
  const std::string addon = Addon(kStone, 0, 1);
  world_->AddAddon(kStone, reinterpret_cast<const uint8_t*>(addon.data()), addon.size());
  Send(0, 600);
  EXPECT_TRUE(Companion().m_DropSlot.IsEmpty());
  EXPECT_EQ("", world_->GetItemName(kStone));
  EXPECT_EQ(nullptr, world_->GetAddon(kStone));
  EXPECT_EQ(" 11 12", Bag());
  Stock();
  Send(0, 601);
  EXPECT_TRUE(Companion().m_DropSlot.IsEmpty());
  EXPECT_EQ(" 11 12 31", Bag());
  Send(0, 601);  // nothing to put back
  EXPECT_EQ(" 11 12 31", Bag());
}

// --- use ---

TEST_F(ItemMessagesTest, DeletedItemsLeaveEveryPlace) {
  // Puts the herb's make-index in the bag as well as in the pending slot. One 618 must clear both,
  // along with the item in use, the time of the last use and the mapped name.
  Companion().m_Bag.GetAt(5).CopyFrom(Item("草", kHerb));
  world_->SetItemName(kHerb, "仙草");
  Send(kHerb, 618);
  EXPECT_EQ(0, world_->m_nItemInUse);
  EXPECT_TRUE(Companion().m_ItemSlotA.IsEmpty());
  EXPECT_EQ(0u, Companion().m_dwLastItemUse);
  EXPECT_EQ(" 11 12", Bag()) << "one of the two is deleted";
  EXPECT_EQ("", world_->GetItemName(kHerb));
  Send(kHerb, 618);
  EXPECT_EQ(" 11 12", Bag());
  Send(kSword, 618);
  EXPECT_EQ("", Equip());
  const std::string before = WorldState();
  // Make-index 0 must match nothing, since empty slots have that number too.
  Send(0, 618);
  EXPECT_EQ(before, WorldState());
}

// Shared by the confirmed and the refused use. The shape and the durability make a difference only
// in the refused cases, where they mark an item with several uses.
struct UseCase {
  const char* name;
  std::string item;  // the pending item's name
  int32_t kind;
  uint8_t shape;
  int32_t dura;
  int32_t same_in_bag;  // items of that name (another letter case for ASCII) already in the bag
  bool in_use;          // the AI is using it
  std::vector<std::string> notices;
};

// After 635 the pending item is gone, so the count covers only what is still in the bag. Kind 31
// is announced as unpacked and kind 0 as used; another kind or an empty name gives no notice.
TEST_F(ItemMessagesTest, AUseConfirmedTellsWhatIsLeft) {
  const UseCase cases[] = {
      {"a pack", "pack", 31, 0, 0, 2, true, {"自动解包[pack],包裹里剩余[2]个"}},
      {"a potion", "药", 0, 0, 0, 1, true, {"自动使用[药],包裹里剩余[1]个"}},
      {"none left", "药", 0, 0, 0, 0, true, {"自动使用[药],包裹里剩余[0]个"}},
      {"another kind", "符", 5, 0, 0, 0, true, {}},
      {"no name", "", 0, 0, 0, 0, true, {}},
      {"not the item the AI is using", "药", 0, 0, 0, 1, false, {}},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stock();
    CMerCharacter& me = Companion();
    // Keeps the herb's make-index while the name and kind change, so the item still matches
    // m_nItemInUse.
    me.m_ItemSlotA.CopyFrom(Item(c.item, kHerb, c.kind, c.shape, c.dura));
    for (int32_t i = 0; i < c.same_in_bag; ++i) {
      // Letter case aside: "PACK" counts as "pack".
      me.m_Bag.GetAt(10 + i).CopyFrom(Item(c.item == "pack" && i == 0 ? "PACK" : c.item, 300 + i));
    }
    // With another item in use, the notice is withheld and that mark stays, but the pending slot
    // is emptied regardless.
    if (!c.in_use) world_->m_nItemInUse = 77;
    Send(0, 635);
    EXPECT_EQ(c.notices, NoticeTexts());
    EXPECT_EQ(c.in_use ? 0 : 77, world_->m_nItemInUse);
    EXPECT_TRUE(me.m_ItemSlotA.IsEmpty());
    EXPECT_EQ(0u, me.m_dwLastItemUse);
  }
}

// For multi-use items 636 also reports a use spent. With 5 uses and one more of the name in the
// bag, it tells 4 uses and 2 items, counting the returned one; at the last use it tells 0 uses and
// 1 item, no longer counting it. Durability 0 is handled like 1, not as -1 uses.
TEST_F(ItemMessagesTest, AUseRefusedPutsTheItemBackAndTellsWhy) {
  const UseCase cases[] = {
      {"a pack", "包", 31, 0, 0, 0, true, {"自动解包[包]失败"}},
      {"a potion", "药", 0, 1, 0, 0, true, {"自动使用[药]失败"}},
      {"a multi-use item with uses left", "卷", 0, 200, 5, 1, true, {"自动使用[卷],剩余[4]次,包裹里剩余[2]个"}},
      {"its last use", "卷", 0, 201, 1, 1, true, {"自动使用[卷],剩余[0]次,包裹里剩余[1]个"}},
      {"no use left is taken as the last", "卷", 0, 200, 0, 0, true, {"自动使用[卷],剩余[0]次,包裹里剩余[0]个"}},
      {"the ward pill waits and tells nothing", "辟邪丹", 0, 0, 0, 0, true, {}},
      {"another kind", "符", 5, 0, 0, 0, true, {}},
      {"not the item the AI is using", "药", 0, 1, 0, 0, false, {}},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stock();
    CMerCharacter& me = Companion();
    // Removes the stocked ward pill, so that in the case of that name the pending one is the only
    // one.
    me.m_Bag.GetAt(1).Clear();
    me.m_ItemSlotA.CopyFrom(Item(c.item, kHerb, c.kind, c.shape, c.dura));
    // Set again after the copy, because the item made by Item() was not given the slot it must
    // return to.
    me.m_ItemSlotA.m_nBagIndex = 5;
    for (int32_t i = 0; i < c.same_in_bag; ++i) me.m_Bag.GetAt(10 + i).CopyFrom(Item(c.item, 300 + i));
    if (!c.in_use) world_->m_nItemInUse = 77;
    Send(0, 636);
    EXPECT_EQ(c.notices, NoticeTexts());
    EXPECT_EQ(kHerb, me.m_Bag.GetAt(5).m_nMakeIndex) << "back in its own slot";
    EXPECT_EQ(c.in_use ? 0 : 77, world_->m_nItemInUse);
    EXPECT_TRUE(me.m_ItemSlotA.IsEmpty());
    EXPECT_EQ(0u, me.m_dwLastItemUse);
  }
  // Its own slot taken: the first empty one. Nothing pending: nothing.
  Stock();
  Companion().m_Bag.GetAt(5).CopyFrom(Item("满", 99));
  Send(0, 636);
  // Slot 5 is occupied, so the herb lands in slot 2, and 99 stays where it was.
  EXPECT_EQ(" 11 12 51 - - 99", Bag());
  const std::string before = WorldState();
  Send(0, 636);
  EXPECT_EQ(before, WorldState());
}

// --- enchant values ---

TEST_F(ItemMessagesTest, EnchantValuesWarnByTheAddonsGrade) {
  // The expected texts name the item and say whether it is worn or carried. For worn items the low
  // warning starts below 1,000, 3,000 and 7,000 for grades 0, 1 and 3. The escape warning replaces
  // it at a much smaller value, and later in the bag: 400 sets it off for a worn item but not for
  // a carried one.
  const std::string low_worn = "元神身上的附魔装备[剑]镇魔值不足，请速去增加镇魔值，防止心魔逃逸。";
  const std::string escape_worn = "元神身上的附魔装备[剑]心魔将马上逃逸，请速去增加镇魔值以防止属性降低。";
  const std::string low_bag = "元神包裹中的附魔装备[药水]镇魔值不足，请速去增加镇魔值，防止心魔逃逸。";
  const std::string escape_bag = "元神包裹中的附魔装备[药水]心魔将马上逃逸，请速去增加镇魔值以防止属性降低。";
  struct Case {
    const char* name;
    int32_t make_index;
    uint8_t grade;
    uint16_t value;
    std::vector<std::string> chats;
  } const cases[] = {
      {"worn, grade 1 at 2,000: low", kSword, 1, 2000, {low_worn}},
      {"worn, grade 1 at 2,999: low", kSword, 1, 2999, {low_worn}},
      {"worn, grade 1 at 3,000: nothing", kSword, 1, 3000, {}},
      {"worn, grade 1 at 400: escaping", kSword, 1, 400, {escape_worn}},
      {"worn, grade 1 at 501: low", kSword, 1, 501, {low_worn}},
      {"worn, grade 0 at 999: low", kSword, 0, 999, {low_worn}},
      {"worn, grade 0 at 1,000: nothing", kSword, 0, 1000, {}},
      {"worn, grade 2 at 4,999: low", kSword, 2, 4999, {low_worn}},
      {"worn, grade 3 at 6,999: low", kSword, 3, 6999, {low_worn}},
      {"worn, grade 3 at 7,000: nothing", kSword, 3, 7000, {}},
      {"worn, grade 4: no threshold", kSword, 4, 10, {}},
      {"in the bag, grade 1 at 2,000: low", kPotion, 1, 2000, {low_bag}},
      {"in the bag, grade 1 at 400: nothing", kPotion, 1, 400, {}},
      {"in the bag, grade 1 at 5: escaping", kPotion, 1, 5, {escape_bag}},
      {"in the bag, grade 3 at 8,000: nothing", kPotion, 3, 8000, {}},
      {"in the bag, grade 9 at 5: no threshold", kPotion, 9, 5, {}},
      {"neither", 999, 1, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stock();
    CMerItem& worn = Companion().m_Equip.GetAt(1);
    CMerItem& carried = Companion().m_Bag.GetAt(0);
    // Both items get the grade, so the make-index in the message alone decides which one is
    // judged.
    worn.m_Addon.m_btValues22[3] = c.grade;
    carried.m_Addon.m_btValues22[3] = c.grade;
    // Neither -1 nor kRaised, so a recomputation cannot be mistaken for the old value.
    world_->m_nAttrColor[0] = 5;
    Send(c.make_index, 1843, c.value);
    EXPECT_EQ(c.chats, ChatTexts());
    EXPECT_EQ(c.make_index == kSword ? c.value : 4000, worn.m_Addon.m_nEnchant);
    EXPECT_EQ(c.make_index == kPotion ? c.value : 0, carried.m_Addon.m_nEnchant);
    EXPECT_EQ(c.make_index == kSword ? c.value : 4000, world_->GetAddon(kSword)->m_nEnchant) << "the add-on map";
    // The statistics follow the worn item even when no warning is due, as with grade 1 at 3,000.
    // Grade 4 stores the value but does not recompute, and a carried item does not either.
    const bool recomputed = c.make_index == kSword && c.grade <= 3;
    EXPECT_EQ(recomputed ? kRaised : 5, world_->m_nAttrColor[0]);
    EXPECT_TRUE(Sent().empty()) << "no automatic use: the host has it off";
  }
}

TEST_F(ItemMessagesTest, EnchantValueBelowTheThresholdUsesACharmAutomatically) {
  // 4,096 ms before a 32-bit counter wraps. The steps of 2,000, 1 and 5,000 ms below bring it to
  // 2,905, so the last automatic use depends on an unsigned difference between the two times.
  ticks_.now = 0xFFFFF000u;
  host_.options[39] = true;  // IsAutoEnchantOn
  CMerCharacter& me = Companion();
  me.m_Bag.GetAt(2).CopyFrom(Item("空符", 81, 3, 27, 0));  // used up
  // The first charm with a use left is taken: slot 2 is passed over for its durability of 0, and
  // 83 is not preferred for having more.
  me.m_Bag.GetAt(3).CopyFrom(Item("镇魔符", 82, 3, 27, 1));
  me.m_Bag.GetAt(4).CopyFrom(Item("镇魔符", 83, 3, 27, 9));
  Send(kSword, 1843, 2000);
  EXPECT_EQ((std::vector<std::string>{TestMessage(kSword, 1843, 82, 0, 1)}), Sent());
  // The warning comes first and the announcement of the charm second.
  ASSERT_EQ(2u, ChatTexts().size());
  EXPECT_EQ("自动使用镇魔符,给[剑]增加镇魔值", ChatTexts()[1]);
  // Not again within 2,000 ms (across the wrap), then again.
  ticks_.now += 2000;
  Send(kSword, 1843, 2000);
  EXPECT_TRUE(Sent().empty());
  ticks_.now += 1;
  Send(kSword, 1843, 2000);
  // A single message, because Sent() hands over only what was sent since it was last called.
  EXPECT_EQ(1u, Sent().size());
  // Not at or above the threshold, not from equipment slot 0, not with the host's option off.
  ticks_.now += 5000;
  Send(kSword, 1843, 3000);
  // Moves the sword to slot 0 to show that an item there gets no charm even at 100, far below its
  // threshold.
  me.m_Equip.GetAt(0).CopyFrom(me.m_Equip.GetAt(1));
  me.m_Equip.GetAt(1).Clear();
  Send(kSword, 1843, 100);
  EXPECT_TRUE(Sent().empty());
  me.m_Equip.GetAt(1).CopyFrom(me.m_Equip.GetAt(0));
  me.m_Equip.GetAt(0).Clear();
  host_.options[39] = false;
  Send(kSword, 1843, 100);
  EXPECT_TRUE(Sent().empty());
  // The counterpart to the silent sends above: with the sword back in slot 1, the option on and
  // the clock unchanged, the charm is used. The silence was therefore not due to the waiting time.
  host_.options[39] = true;
  Send(kSword, 1843, 100);
  EXPECT_EQ((std::vector<std::string>{TestMessage(kSword, 1843, 82, 0, 1)}), Sent());
}

}  // namespace
}  // namespace world_messages
