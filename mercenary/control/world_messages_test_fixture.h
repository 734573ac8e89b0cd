// The fixture of the actor and map message tests: a message hub over a world model, a map loaded from a
// 20 x 20 map file in a temporary game folder, a recording host and a connection whose written frames the
// tests decode. A few actors and a ground item stand ready; WorldState() describes everything a handler
// can change, so a test can see that a message changed nothing at all.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mercenary/control/mer_control.h"
#include "mercenary/diag/debug_text.h"
#include "mercenary/diag/exception_log.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/map/testing/map_file_builder.h"
#include "mercenary/net/mer_net.h"
#include "mercenary/testing/fake_mer_host.h"
#include "mercenary/testing/fake_net_platform.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"
#include "testing/temp_dir.h"

namespace world_messages {

using mer_testing::TestMessage;

// Builds a small game world, feeds it messages one at a time and writes the resulting state out as
// text that a test can compare before and after. The constructor prepares the files, the
// connection and the process-wide Mer() pointers, and Rebuild then puts a fresh world and map
// behind them. Dispatch hands a message to control_, and its effects land in world_, map_, host_
// and the frames in state_->written. WorldState joins these into one text with the help of
// ItemState and NumberState. It also takes the written frames, so a test that wants to decode them
// must call Sent first.
inline std::string U16(uint32_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
// The low half goes first, so the number is little-endian throughout: 1001 (0x3E9) becomes the
// bytes E9 03 00 00.
inline std::string I32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

// Time stands still until a test changes `now`, so tick values stored by a handler are exact and
// repeatable.
struct ManualTicks : MerTickSource {
  uint32_t now = 0;
  uint32_t NowMs() override { return now; }
};

constexpr uint32_t kCompanion = 500;
constexpr uint32_t kMonster = 1001;      // race 20, at (102, 101), HP 50
constexpr uint32_t kPlayer = 1002;       // race 0, at (103, 103)
constexpr uint32_t kDeadMonster = 1003;  // at (104, 104)
constexpr int32_t kItem = 77;            // at (101, 100)
constexpr int32_t kDynObject = 7;        // stamps (0, 0) blocked and (1, 0) with the second kind
constexpr int32_t kMapSide = 20;
const char kMapName[] = "m";             // the current map; its file is "mf"

// The debug sink is a plain function pointer and cannot carry a fixture, so the texts collect in a
// static list. The list outlives a single test, which is why both the constructor and Rebuild
// clear it.
inline std::vector<std::string>& DebugTexts() {
  static std::vector<std::string> texts;
  return texts;
}

class WorldMessagesTest : public ::testing::Test {
 protected:
  // The current directory becomes the "client" folder inside dir_, while the Data files below are
  // written beside that folder, not in it.
  WorldMessagesTest() : cwd_(dir_.MakeDir("client")) {
    // The network and exception-log state belongs to the process, so an earlier test in the same
    // run may have changed it.
    ResetMerNetProcessStateForTest();
    ResetExceptionLogForTest();
    DebugTexts().clear();
    SetMerDebugTextSink([](const char* text) { DebugTexts().push_back(text); });
    SetMerTickSource(&ticks_);
    // The data files must exist before Rebuild runs, because Rebuild loads the map and applies the
    // dynamic object.
    dir_.Write("Data/config/DynObj.dat",
               map_files::DynObjFile({{kDynObject, {{0, 0, 0x01}, {1, 0, 0x80}}}}));
    dir_.Write("Data/map/mf-3d.nmp", map_files::NmpFile5(kMapSide, kMapSide, std::vector<uint8_t>(kMapSide * kMapSide, 0)));
    // A second map of another size: after a change of map the size in WorldState reads 5x5 instead
    // of 20x20.
    dir_.Write("Data/map/other-3d.nmp", map_files::NmpFile5(5, 5, std::vector<uint8_t>(25, 0)));
    // The platform object moves into CMerNet, so the shared state is what lets the fixture still
    // read the written bytes and the socket number.
    state_ = std::make_shared<mer_testing::FakeNetState>();
    net_ = std::make_unique<CMerNet>(std::make_unique<mer_testing::FakeNetPlatform>(state_));
    net_->Connect("127.0.0.1", 1);
    // No real socket reports anything here, so the event is delivered by hand, after Connect.
    // StateMessagesTest repeats this pair of calls when a test has left the connection closed.
    net_->OnSocketEvent(state_->next_socket, 16);
    // Mer() gets raw pointers only; the fixture remains the owner of the connection and the host.
    Mer().net = net_.get();
    Mer().host = &host_;
    Rebuild();
  }
  // This body runs before the members are destroyed, so the process-wide pointers are gone before
  // ticks_, host_, net_, world_ and map_ are.
  ~WorldMessagesTest() override {
    SetMerTickSource(nullptr);
    SetMerDebugTextSink(nullptr);
    Mer() = MerProcess();
    ResetExceptionLogForTest();
  }

  // A fresh world and map in the starting state: map "m" current, the companion logged in at (100, 100),
  // the ready actors and item in the pool; nothing sent, no host call recorded.
  void Rebuild() {
    // The old world is destroyed here, so a pointer or reference from Place, Actor or Companion
    // must not be kept across a Rebuild.
    world_ = std::make_unique<CMerWorld>();
    map_ = std::make_unique<CMerMap>();
    Mer().world = world_.get();
    Mer().map = map_.get();
    // A test that needs another version must set it after Rebuild, as StateMessagesTest::Fresh
    // does.
    Mer().server_version = 0;
    // Set before LoadMap, since the map is called "m" but its file is mf-3d.nmp.
    host_.map_file_name = "mf";
    map_->LoadMap(kMapName);
    CMerCharacter& companion = world_->m_Companion;
    companion.m_dwId = kCompanion;
    companion.m_nX = companion.m_nY = 100;
    companion.m_nHP = companion.m_nMaxHP = 300;
    // Place sets the maximum to 100, so this monster stands at 50/100 and both a loss and a gain
    // of HP show.
    Place(kMonster, 102, 101, 20)->m_nHP = 50;
    Place(kPlayer, 103, 103, 0);
    Place(kDeadMonster, 104, 104, 20)->m_btDead = 1;
    world_->m_Pool.AddGroundItem(101, 100, kItem);
    // The object's cells are offsets from this point, so its two stamps belong to (5, 5) and (6,
    // 5).
    map_->ApplyDynObj(kDynObject, 5, 5);
    // The records are dropped last, so that whatever the setup itself caused does not count as the
    // work of a handler.
    host_.ClearRecords();
    DebugTexts().clear();
    Sent();
  }

  // The position goes in twice: to MoveActor, which files the actor under its cell, and to the
  // node's own coordinates, which Describe prints. HP is not set here, so a caller that depends on
  // it sets it on the returned node. The pool keeps the node.
  CMerActorNode* Place(uint32_t id, int32_t x, int32_t y, uint32_t appearance) {
    CMerActorNode* actor = world_->m_Pool.MoveActor(x, y, id);
    actor->m_nX = x;
    actor->m_nY = y;
    actor->m_dwAppearance = appearance;
    actor->m_nMaxHP = 100;
    return actor;
  }

  // The message in a heap block of exactly its length, so the sanitizers see a read past its end.
  void Dispatch(const std::string& message) {
    const std::vector<uint8_t> exact(message.begin(), message.end());
    control_.DoMsg(exact.data(), exact.size());
  }
  // The messages written since the last call.
  std::vector<std::string> Sent() {
    // The split works on the written buffer itself and uses it up, so a second call with nothing
    // sent in between returns an empty list. Rebuild relies on this to discard frames.
    std::vector<std::string> messages;
    for (const auto& frame : mer_testing::TestSplitSent(&state_->written)) messages.push_back(frame.message);
    return messages;
  }
  CMerCharacter& Companion() { return world_->m_Companion; }
  CMerActorNode* Actor(uint32_t id) { return world_->m_Pool.FindActor(id); }
  // Returns a copy, one byte per cell, that stays valid when the map changes; without a grid it is
  // empty.
  std::vector<uint8_t> Grid() {
    const uint8_t* grid = map_->CopyGrid();
    if (!grid) return {};
    return std::vector<uint8_t>(grid, grid + static_cast<size_t>(map_->width()) * map_->height());
  }

  // Serves the companion as well as the actors of the pool. The int{} around byte fields makes the
  // stream print them as numbers instead of characters.
  static void Describe(std::ostream& out, const CMerActor& a) {
    out << a.m_dwId << " '" << a.m_strName << "' lines " << a.m_NameLines.size() << " camp " << int{a.m_btCamp}
        << " app " << a.m_dwAppearance << " dir " << int{a.m_btDir} << " hp " << a.m_nHP << '/' << a.m_nMaxHP
        << " mp " << a.m_nMP << '/' << a.m_nMaxMP << " at " << a.m_nX << ',' << a.m_nY << " dead "
        << int{a.m_btDead} << " speed " << a.m_nHitSpeed << " feature " << a.m_nFeatureByte << " status "
        << a.m_wStatus << " stamp " << a.m_nStruckStamp << " state " << int{a.m_btStateBits} << " tag "
        << a.m_nTagData << '/' << a.m_nTagValue << " '" << a.m_strTagText << "' rel " << a.m_nRelation
        << " extra " << a.m_nAppearanceExtra << " level " << a.m_nMonsterLevel << " ride "
        << int{a.m_btRideAct} << '/' << a.m_nRideRunCells << " levels " << int{a.m_btExtraLevel} << '/'
        << int{a.m_btExtraLevel2} << '\n';
  }

  // An empty slot writes nothing, so an item that appears or vanishes adds or removes a whole
  // line, and `where` tells in which slot.
  static void Describe(std::ostream& out, const char* where, const CMerItem& i) {
    if (i.IsEmpty()) return;
    out << where << ' ' << i.m_nMakeIndex << " '" << i.m_strName.view() << "' kind " << i.m_nKind << " shape "
        << int{i.m_btShape} << " dura " << i.m_nDura << '/' << i.m_nMaxDura << " v42 " << i.m_nValue42 << " long '"
        << i.m_strLongName.view() << "' addon " << i.m_Addon.m_nValues[0] << '/' << i.m_Addon.m_nEnchant << '/'
        << int{i.m_Addon.GetGrade()} << " bag " << i.m_nBagIndex << '\n';
  }

  // The companion's items, their slots and maps, and what the equipment colours.
  std::string ItemState() {
    // Besides the slots this takes in what the host was told, such as status texts, notices and
    // chats, so a handler that only reports something still changes the text.
    std::ostringstream out;
    CMerCharacter& c = world_->m_Companion;
    // The temporary string lives until the whole call has ended, so its c_str() is valid inside
    // Describe.
    for (int32_t i = 0; i < c.m_Bag.GetCount(); ++i) Describe(out, ("bag " + std::to_string(i)).c_str(), c.m_Bag.GetAt(i));
    for (int32_t i = 0; i < c.m_Equip.GetCount(); ++i) {
      Describe(out, ("equip " + std::to_string(i)).c_str(), c.m_Equip.GetAt(i));
    }
    Describe(out, "use", c.m_ItemSlotA);
    Describe(out, "wear", c.m_WearSlot);
    Describe(out, "drop", c.m_DropSlot);
    out << "using " << c.m_nUsingItem << " last use " << c.m_dwLastItemUse << " in use " << world_->m_nItemInUse
        << " sum " << c.m_nEquipSum << " colours";
    for (int32_t colour : world_->m_nAttrColor) out << ' ' << colour;
    out << "\ngear";
    for (int32_t i = 0; i < c.m_Magics.GetCount(); ++i) {
      const CMerMagic& m = c.m_Magics.GetAt(i);
      if (m.m_wMagicId) out << ' ' << m.m_wMagicId << '/' << int{m.m_btGearFlag};
    }
    out << "\nlong names";
    for (const auto& entry : world_->m_LongNames) out << ' ' << entry.first << '=' << entry.second;
    out << "\naddons";
    for (const auto& entry : world_->m_Addons) out << ' ' << entry.first << '=' << entry.second->m_nEnchant;
    out << "\nfound";
    for (const std::string& text : host_.found_texts) out << ' ' << text;
    out << "\nstatus";
    for (const std::string& text : host_.statuses) out << " '" << text << '\'';
    out << "\nupdates";
    for (const auto& update : host_.item_updates) out << ' ' << update.first << ':' << update.second;
    out << "\nnotices";
    for (const auto& notice : host_.notices) out << " [" << notice.first << ' ' << notice.second << ']';
    out << "\nchats";
    for (const auto& chat : host_.chats) out << " [" << chat.first << ' ' << chat.second << ']';
    out << '\n';
    return out.str();
  }

  // The companion's own numbers, its magic list and buffs, and the world model's state values.
  std::string NumberState() {
    std::ostringstream out;
    const CMerCharacter& c = world_->m_Companion;
    // The array arrives as a bare pointer, so the calls below state its length by hand; a field
    // that changes size needs its count changed here too.
    const auto bytes = [&out](const uint8_t* b, size_t n) {
      for (size_t i = 0; i < n; ++i) out << ' ' << int{b[i]};
    };
    out << "level " << c.m_wLevel << " job " << c.m_nJob << " exp " << c.m_nExp << '/' << c.m_nMaxExp << " gold "
        << c.m_nGold << " abilities";
    bytes(c.m_btAbility, 10);
    out << " extras";
    bytes(c.m_btAbilityExtra, 3);
    out << " weight " << c.m_wWeight << '/' << c.m_wMaxWeight << ' ' << c.m_wWeightB << '/' << c.m_wMaxWeightB;
    bytes(c.m_btWeight2, 4);
    out << " word " << c.m_nAbilityWord << " 38417 " << c.m_nValue38417A << '/' << c.m_nValue38417B << " 752 "
        << c.m_nStateValue1 << '/' << c.m_nStateValue2 << " state";
    bytes(c.m_btStateBytes, 5);
    out << " extra " << int{c.m_btExtraByte} << " buffs " << c.m_nBuffBits << ' ' << int{c.m_btBuffByte1} << '/'
        << int{c.m_btBuffByte2} << "\nmagic";
    for (int32_t i = 0; i < c.m_Magics.GetCount(); ++i) {
      const CMerMagic& m = c.m_Magics.GetAt(i);
      // Id 0 marks a free entry. The index is printed with the id, so a magic that moves to
      // another entry shows: id 7 in the first entry starts with "0:7".
      if (m.m_wMagicId) {
        out << ' ' << i << ':' << m.m_wMagicId << " '" << m.m_strName.view() << "' " << m.m_nLevel << '/'
            << m.m_wValue4 << '/' << m.m_nAfterDelay[1] << '/' << int{m.m_btGearFlag};
      }
    }
    out << "\nlocks " << int{world_->m_btHPFamilyLock} << '/' << int{world_->m_btMPFamilyLock} << " counter "
        << world_->m_nStateCounter << " block";
    bytes(world_->m_btStateBlock, 4);
    bytes(world_->m_btStateBlock2, 5);
    out << " run " << world_->m_nRunLimit << " toggle " << world_->m_dwToggleTime << '\n';
    for (const auto& change : host_.magic_changes) out << "magic changed " << change.first << ':' << change.second << '\n';
    for (const auto& change : host_.level_changes) out << "level changed " << change.first << ':' << change.second << '\n';
    for (const auto& logout : host_.logouts) out << "logout " << logout.first << ':' << logout.second << '\n';
    // Only the length goes into the text; a test that cares about the content must look at
    // host_.raw_messages.
    for (const std::string& raw : host_.raw_messages) out << "raw " << raw.size() << '\n';
    for (int32_t value : host_.refreshes) out << "refresh " << value << '\n';
    return out.str();
  }

  // Everything the handlers may change, as text.
  std::string WorldState() {
    std::ostringstream out;
    const CMerCharacter& c = world_->m_Companion;
    Describe(out, c);
    out << NumberState();
    out << ItemState();
    out << "mode " << c.m_nMode << '/' << c.m_nRideState << " flag " << int{c.m_btPickupSpellFlag} << " map '"
        << c.m_strMapName << "' pets";
    for (int32_t pet : c.m_Pets) out << ' ' << pet;
    out << "\nactive " << int{world_->m_btActive} << " targets " << world_->m_dwOwnTarget << ' '
        << world_->m_dwAssignedTarget << ' ' << world_->m_dwPlayerTarget << ' ' << world_->m_dwAssistTarget
        << " death " << world_->m_dwDeathTick << " tags " << world_->m_nTagValue1 << ' ' << world_->m_nTagValue2
        << " addons " << world_->m_Addons.size() << '\n';
    // Actors are listed from the pool's index here and from the cell chains below, so an actor
    // that is updated in one but not in the other shows up as a difference.
    for (const auto& entry : world_->m_Pool.Actors()) Describe(out, *entry.second);
    for (int32_t x = 0; x < CMerObjectPool::kCellSpan; ++x) {
      for (int32_t y = 0; y < CMerObjectPool::kCellSpan; ++y) {
        // The chain is followed in its own order, so a changed order within one cell changes the
        // text too.
        for (const CMerActorNode* a = world_->m_Pool.GetCellActors(x, y); a; a = a->NextInCell()) {
          out << "cell " << x << ',' << y << " actor " << a->m_dwId << '\n';
        }
        for (const CMerGroundItem* i = world_->m_Pool.GetCellItems(x, y); i; i = i->NextInCell()) {
          out << "cell " << x << ',' << y << " item " << i->m_nMakeIndex << '\n';
        }
      }
    }
    for (const auto& entry : world_->m_Pool.GroundItems()) {
      const CMerGroundItem& i = *entry.second;
      out << "item " << i.m_nMakeIndex << " '" << i.m_strName << "' looks " << i.m_nLooks << " at " << i.m_nX
          << ',' << i.m_nY << '\n';
    }
    out << "map '" << map_->map_name() << "' " << map_->width() << 'x' << map_->height() << ' ';
    // One letter per cell, from the low four bits plus 16 for the top bit: 0x00 gives 'a', 0x01
    // gives 'b' and 0x80 gives 'q'. Bits 4 to 6 have no part in the letter.
    for (uint8_t cell : Grid()) out << static_cast<char>('a' + (cell & 0x0F) + (cell >> 7) * 16);
    out << "\nsent";
    // This empties the written frames, while the host calls and debug texts below stay until the
    // next Rebuild. Frames still waiting at a "before" text would therefore be absent from the
    // "after" text.
    for (const std::string& m : Sent()) out << ' ' << mer_testing::TestMsgId(m);
    out << "\nhost";
    for (const std::string& call : host_.calls) out << ' ' << call;
    out << "\ndebug";
    for (const std::string& text : DebugTexts()) out << ' ' << text;
    return out.str();
  }

  // Must stay ahead of cwd_, which is initialised from it; in the reverse order of destruction
  // cwd_ also ends first, while the folder still exists.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
  std::shared_ptr<mer_testing::FakeNetState> state_;
  std::unique_ptr<CMerNet> net_;
  std::unique_ptr<CMerWorld> world_;
  std::unique_ptr<CMerMap> map_;
  FakeMerHost host_;
  ManualTicks ticks_;
  // Lives through each Rebuild and is handed no world or map; the current ones are set in Mer().
  CMerControl control_;
};

}  // namespace world_messages
