// The outgoing commands: each is built in the scratch buffer and framed through the connection.
#include <cstdio>
#include <cstring>
#include <string>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/diag/exception_log.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/net/le_bytes.h"
#include "mercenary/net/mer_msg_header.h"
#include "mercenary/net/mer_net.h"
#include "mercenary/world/mer_world.h"
#include "mercenary/movement/mer_sys_mgr.h"

namespace {

// Turns CMerControl calls into byte messages: a sender fills a MerMsgHeader, or stores the fields
// by hand, in one shared scratch buffer and passes the used part to the connection. Scratch comes
// before the write and SendScratch after it, because the next message overwrites the same bytes.
// Several senders also change the companion, for example by parking an item in a pending slot or
// stamping a time. SendScratch reports no result, so those changes stand even when there was no
// connection to send through.
constexpr int32_t kLoginVersion = 20090925;
// Counts from m_dwLastItemUse and matters only while m_ItemSlotA is filled; emptying that slot
// ends the wait early.
constexpr uint32_t kUseWaitMs = 3000;
constexpr int32_t kBagSlots = 40;
constexpr int32_t kDismissKeepsConnection = 1940;  // from this server version a plain dismiss keeps it

CMerCharacter* Companion() { return Mer().world ? &Mer().world->m_Companion : nullptr; }

// The companion's cell as two 16-bit halves (0 without the world model).
int32_t CompanionCell() {
  const CMerCharacter* companion = Companion();
  if (!companion) return 0;
  // x goes in the low half and y in the high half: 300 (0x012C) and 4660 (0x1234) give 0x1234012C.
  return static_cast<int32_t>((static_cast<uint32_t>(companion->m_nX) & 0xFFFFu) |
                              (static_cast<uint32_t>(companion->m_nY) & 0xFFFFu) << 16);
}

// The masks stop a negative coordinate from spilling over: x = -1 becomes 0xFFFF and leaves the
// half of y intact.
int32_t Cell(int32_t x, int32_t y) {
  return static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFFu) | (static_cast<uint32_t>(y) & 0xFFFFu) << 16);
}

// The kind of the companion's current action (the front of its queue); an empty queue reads as idle.
int32_t CurrentActionKind(const CMerCharacter& companion) {
  const CMerAction* current = companion.FrontAction();
  return current ? current->GetKind() : kMerActionIdle;
}

// The items of kind 37 whose use sends the host's use-item parameter instead of the caller's value.
bool UsesHostParameter(const CMerItem& item) {
  return item.m_nKind == 37 &&
         (item.m_btShape == 202 || item.m_btShape == 203 || item.m_btShape == 206 || item.m_btShape == 207);
}

}  // namespace

// Clears only the first `used` bytes, so anything beyond them may still hold an earlier message. A
// caller must either overwrite what it sends past `used` or send no more than that. Scratch(0)
// just fetches the pointer.
uint8_t* CMerControl::Scratch(size_t used) {
  if (used > kScratchSize) used = kScratchSize;
  std::memset(scratch_.get(), 0, used);
  return scratch_.get();
}

// Without a connection, or with a length beyond the buffer, the message is dropped silently.
void CMerControl::SendScratch(size_t length) {
  CMerNet* net = Mer().net;
  if (!net || length > kScratchSize) return;
  net->SendBuf(scratch_.get(), static_cast<int32_t>(length));
}

void CMerControl::SendHeaderOnly(uint16_t id, int32_t first) {
  MerMsgHeader header;
  header.nId = first;
  header.wMsg = id;
  header.Write(Scratch(MerMsgHeader::kSize));
  SendScratch(MerMsgHeader::kSize);
}

// Uses the companion's present cell, m_nX and m_nY, not the walk target that SendStep sends.
// Without the world model the cell is 0 and the message still goes.
void CMerControl::SendAtCompanion(uint16_t id, uint8_t dir, uint16_t arg3) {
  MerMsgHeader header;
  header.nId = CompanionCell();
  header.wMsg = id;
  header.wArg2 = dir;
  header.wArg3 = arg3;
  header.Write(Scratch(MerMsgHeader::kSize));
  SendScratch(MerMsgHeader::kSize);
}

// A null body counts as empty and a long one is cut to kMaxBody. The body must not lie in the
// scratch buffer, since the header is written there before the body is copied.
void CMerControl::SendWithBody(const MerMsgHeader& header, const char* body, size_t length) {
  if (!body) length = 0;
  if (length > kMaxBody) length = kMaxBody;
  // Clearing the header alone is enough: the copy overwrites the body bytes, and exactly header
  // plus body is sent.
  uint8_t* scratch = Scratch(MerMsgHeader::kSize);
  header.Write(scratch);
  if (length) std::memcpy(scratch + MerMsgHeader::kSize, body, length);
  SendScratch(MerMsgHeader::kSize + length);
}

// --- header only ---

void CMerControl::SendStep(uint16_t id) {
  const CMerCharacter* companion = Companion();
  const uint16_t x = companion ? companion->m_wWalkX : 0;
  const uint16_t y = companion ? companion->m_wWalkY : 0;
  MerMsgHeader header;
  header.nId = Cell(x, y);
  header.wMsg = id;
  header.wArg2 = companion ? companion->m_btDir : 0;
  header.Write(Scratch(MerMsgHeader::kSize));
  SendScratch(MerMsgHeader::kSize);
  // Runs after the step has been handed over, with the same cell the message named; without a
  // companion that is 0, 0.
  if (Mer().ai) Mer().ai->PickUpAt(x, y);
}

void CMerControl::SendWalk() { SendStep(3011); }
void CMerControl::SendRun() { SendStep(3013); }

void CMerControl::SendTurn(uint8_t dir) { SendAtCompanion(3010, dir); }
void CMerControl::SendTurnTo(uint8_t dir) { SendAtCompanion(3012, dir); }

void CMerControl::SendHit(uint8_t dir, int32_t target_id) {
  MerMsgHeader header;
  // A target id of 0 means no target, and the companion's own cell takes its place in the same
  // field.
  header.nId = target_id != 0 ? target_id : CompanionCell();
  header.wMsg = 3014;
  header.wArg2 = dir;
  header.Write(Scratch(MerMsgHeader::kSize));
  SendScratch(MerMsgHeader::kSize);
}

void CMerControl::SendHit3018(uint8_t dir) { SendAtCompanion(3018, dir); }
void CMerControl::SendHit3019(uint8_t dir) { SendAtCompanion(3019, dir); }
void CMerControl::SendHit3024(uint8_t dir) { SendAtCompanion(3024, dir); }
void CMerControl::SendHit3025(uint8_t dir) { SendAtCompanion(3025, dir); }
void CMerControl::SendHitAtCell(uint8_t dir) { SendAtCompanion(3015, dir); }
void CMerControl::SendHitMode(uint8_t dir, uint16_t code) { SendAtCompanion(3026, dir, code); }

// The cell occupies nId, so the 32-bit target id travels in two halves around the magic id: 65541
// (0x10005) puts 5 in wArg1 and 1 in wArg3.
void CMerControl::SendSpell(int32_t target_id, int32_t x, int32_t y, int32_t magic_id) {
  const uint32_t target = static_cast<uint32_t>(target_id);
  MerMsgHeader header;
  header.nId = Cell(x, y);
  header.wMsg = 3017;
  header.wArg1 = static_cast<uint16_t>(target & 0xFFFFu);
  header.wArg2 = static_cast<uint16_t>(magic_id);
  header.wArg3 = static_cast<uint16_t>(target >> 16);
  header.Write(Scratch(MerMsgHeader::kSize));
  SendScratch(MerMsgHeader::kSize);
  if (Mer().mgr) Mer().mgr->m_dwLastSpellSent = MerNowMs();
}

void CMerControl::SendWork(int32_t a, uint16_t b, uint16_t c, uint8_t d) {
  MerMsgHeader header;
  header.nId = a;
  header.wMsg = 1007;
  header.wArg1 = b;
  header.wArg2 = c;
  header.wArg3 = d;
  header.Write(Scratch(MerMsgHeader::kSize));
  SendScratch(MerMsgHeader::kSize);
}

void CMerControl::SendPickUp(int32_t x, int32_t y) {
  MerMsgHeader header;
  header.wMsg = 1001;
  header.wArg1 = static_cast<uint16_t>(x);
  header.wArg2 = static_cast<uint16_t>(y);
  header.Write(Scratch(MerMsgHeader::kSize));
  SendScratch(MerMsgHeader::kSize);
}

void CMerControl::SendMagicKey(uint16_t magic_id, char key) {
  if (CMerCharacter* companion = Companion()) {
    // The key is remembered locally only if the magic is in the companion's list; the message goes
    // out either way.
    if (CMerMagic* magic = companion->m_Magics.Find(magic_id)) magic->m_btKey = static_cast<uint8_t>(key);
  }
  MerMsgHeader header;
  header.nId = magic_id;
  header.wMsg = 1008;
  // Passing through uint8_t prevents sign extension where char is signed: byte 0xE9 is sent as
  // 0x00E9, not 0xFFE9.
  header.wArg1 = static_cast<uint8_t>(key);
  header.Write(Scratch(MerMsgHeader::kSize));
  SendScratch(MerMsgHeader::kSize);
}

// Stored by hand because b crosses two header words: 0x11223344 at byte 6 reads as wArg1 0x3344
// and wArg2 0x1122. c and d then share the last word, c in its low byte.
void CMerControl::SendWordsAndBytes(uint16_t id, int32_t a, int32_t b, char c, char d) {
  uint8_t* scratch = Scratch(MerMsgHeader::kSize);
  MerStoreI32(scratch, a);
  MerStoreU16(scratch + 4, id);
  MerStoreI32(scratch + 6, b);
  scratch[10] = static_cast<uint8_t>(c);
  scratch[11] = static_cast<uint8_t>(d);
  SendScratch(MerMsgHeader::kSize);
}

void CMerControl::SendCmd1843(int32_t a, int32_t b, char c, char d) { SendWordsAndBytes(1843, a, b, c, d); }
void CMerControl::SendCmd1825(int32_t a, int32_t b, char c, char d) { SendWordsAndBytes(1825, a, b, c, d); }

void CMerControl::SendCmd1016(int32_t value) { SendHeaderOnly(1016, value); }

void CMerControl::SendCmd64(char a, int32_t b) {
  const CMerCharacter* companion = Companion();
  // The command is dropped unless the companion is alive, holds nothing and has a current action
  // of kind 0.
  if (!companion || companion->m_btDead || companion->m_nHoldValue > 0 || CurrentActionKind(*companion) != 0) return;
  uint8_t* scratch = Scratch(MerMsgHeader::kSize);
  MerStoreU16(scratch + 4, 64);
  // Byte 6 and the first four bytes keep the zeros from Scratch, so `a` is the high byte of the
  // first argument word and b fills the other two.
  scratch[7] = static_cast<uint8_t>(a);
  MerStoreI32(scratch + 8, b);
  SendScratch(MerMsgHeader::kSize);
}

void CMerControl::SendCmd1018() { SendHeaderOnly(1018); }
void CMerControl::SendRecall() { SendHeaderOnly(3079); }
void CMerControl::SendFollowMode() { SendHeaderOnly(1826); }
void CMerControl::RequestMapObjects848() { SendHeaderOnly(848); }
void CMerControl::RequestMapObjects866() { SendHeaderOnly(866); }
void CMerControl::SendCodecAck(int32_t stage) { SendHeaderOnly(1810, stage); }
void CMerControl::SendCodecFail() { SendHeaderOnly(1813); }

// --- text bodies ---

void CMerControl::SendWear(uint16_t id, uint16_t slot, int32_t make_index, const char* name) {
  MerMsgHeader header;
  header.nId = make_index;
  header.wMsg = id;
  header.wArg1 = slot;
  SendWithBody(header, name, name ? std::strlen(name) : 0);
}

void CMerControl::SendTakeOn(uint16_t slot, int32_t make_index, const char* name) {
  SendWear(1003, slot, make_index, name);
}

void CMerControl::SendTakeOff(uint16_t slot, int32_t make_index, const char* name) {
  SendWear(1004, slot, make_index, name);
}

// On false the item is untouched and nothing is sent: a filled m_DropSlot means an earlier drop is
// still pending. On true the item has moved into that slot and the caller's copy is empty.
bool CMerControl::SendDropItem(CMerItem* item) {
  CMerCharacter* companion = Companion();
  if (!item || !companion || !companion->m_DropSlot.IsEmpty()) return false;
  MerMsgHeader header;
  header.nId = item->m_nMakeIndex;
  header.wMsg = 1000;
  SendWithBody(header, item->m_strName.c_str(), item->m_strName.size());
  companion->m_DropSlot.CopyFrom(*item);
  // Clearing has to come last, as both the message and the pending slot are filled from this item.
  item->Clear();
  return true;
}

void CMerControl::SendSay(const char* text) {
  if (!text) return;
  std::string said(text, std::strlen(text) < kMaxBody ? std::strlen(text) : kMaxBody);
  bool only_blanks = true;
  for (char& c : said) {
    // Each break is replaced one for one, so the length stays the same and "\r\n" becomes two
    // blanks.
    if (c == '\r' || c == '\n') c = ' ';
    if (c != ' ') only_blanks = false;
  }
  // The flag also stays true for an empty string, so that is not sent either.
  if (only_blanks) return;
  MerMsgHeader header;
  header.wMsg = 3030;
  SendWithBody(header, said.data(), said.size());
}

// --- the others ---

void CMerControl::SendLogin() {
  IMerHost* host = Mer().host;
  if (!host) return;
  const char* account = host->GetAccountName();
  const std::string name = Mer().world ? Mer().world->m_strLoginName : std::string();
  const int32_t value = host->GetLoginValue();
  char* line = reinterpret_cast<char*>(Scratch(0));
  const int length = std::snprintf(line, kScratchSize, "&*%s/%s/%d/%d/0", account ? account : "", name.c_str(),
                                   static_cast<int>(value), static_cast<int>(kLoginVersion));
  // snprintf returns the length the whole line needs, even when it cut it. A result equal to the
  // buffer size is already too long, because the terminator takes one byte.
  if (length < 0 || static_cast<size_t>(length) >= kScratchSize) {
    // A cut line would log in as someone else: refused, and recorded for the support staff.
    char message[64];
    std::snprintf(message, sizeof(message), "登录串过长:%d", length);
    LogException(".\\MerControl", "CMerControl::SendLogin", 1, nullptr, message);
    return;
  }
  SendScratch(static_cast<size_t>(length));
}

void CMerControl::SendDismiss(int32_t a, uint8_t b) {
  MerProcess& p = Mer();
  // The world and the AI's pickup state are reset before the message is built, and the host is
  // told last, whichever branch ran.
  if (p.world) p.world->m_btActive = 0;
  if (p.ai) p.ai->ResetPickup();
  if (p.world) p.world->Reset();
  // A nonzero b takes the closing branch at every server version.
  if (b == 0 && p.server_version >= kDismissKeepsConnection) {
    SendHeaderOnly(24246);
  } else {
    SendHeaderOnly(1009);
    // Closing must follow the send, or the message would have no connection to go through.
    if (p.net) p.net->Close();
  }
  if (p.host) p.host->OnLogout(a, b);
}

void CMerControl::SendUseItem(int32_t bag_index, int32_t value) {
  CMerWorld* world = Mer().world;
  if (!world) return;
  CMerCharacter& companion = world->m_Companion;
  const uint32_t now = MerNowMs();
  // The unsigned difference stays right when the tick counter wraps, which comparing the two times
  // directly would not.
  if (!companion.m_ItemSlotA.IsEmpty() && now - companion.m_dwLastItemUse < kUseWaitMs) return;
  if (bag_index < 0 || bag_index >= kBagSlots || bag_index >= companion.m_Bag.GetCount()) return;
  CMerItem& item = companion.m_Bag.GetAt(bag_index);
  // The copy precedes the empty check, so asking for an empty bag slot still replaces the pending
  // slot and its index, but sends nothing and leaves the time alone.
  companion.m_ItemSlotA.CopyFrom(item);
  // Set after the copy, so the requested index stands whatever index the item carried.
  companion.m_ItemSlotA.m_nBagIndex = bag_index;
  if (item.IsEmpty()) return;
  companion.m_dwLastItemUse = now;
  uint8_t* scratch = Scratch(MerMsgHeader::kSize);
  MerStoreI32(scratch, item.m_nMakeIndex);
  MerStoreU16(scratch + 4, 1006);
  MerStoreI32(scratch + 6, UsesHostParameter(item) ? world->m_nUseItemParam : value);
  SendScratch(MerMsgHeader::kSize);
  // The bag item is emptied only after its make index, kind and shape have been read for the
  // message.
  item.Clear();
}
