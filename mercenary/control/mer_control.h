// CMerControl: the plug-in's message hub. The connection appends every received and pseudo message to its
// queue; once per frame Tick dispatches the whole queue to handlers chosen by message id (an id without a
// handler is dropped). The same object owns the scratch buffer in which the outgoing commands are built.
// Threads: the host's user-interface thread only. PushMsg runs inside socket notifications, Tick and the
// handlers inside the host's frame call; a handler that (through a host callback) makes the connection
// queue more messages sees them dispatched in the same Tick, and the message being handled stays valid.
// Edge: a Tick from inside a handler does nothing. Nothing queued is ever dropped: at kMaxQueued messages or
// kMaxQueuedBytes bytes the hub reports itself full and the connection stops reading until the next Tick
// has emptied the queue, so the queue passes its caps by at most what one receive brings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/net/mer_net_platform.h"

class CMerItem;
struct MerMsgHeader;

class CMerControl : public MerNetSink {
 public:
  // A handler receives the whole message (header included) and its true length.
  using Handler = void (CMerControl::*)(const uint8_t* message, int32_t length);

  static constexpr size_t kScratchSize = 65536;
  static constexpr size_t kMaxQueued = 65536;
  static constexpr size_t kMaxQueuedBytes = 16u << 20;

  // Empty queue, zeroed scratch, and the handler table of every group that is built in.
  CMerControl();
  virtual ~CMerControl();
  CMerControl(const CMerControl&) = delete;
  CMerControl& operator=(const CMerControl&) = delete;

  // --- the queue and dispatch ---
  void PushMsg(const uint8_t* message, size_t length) override;
  void PushLostMsg() override;
  bool IsFull() const override { return queue_.size() >= kMaxQueued || queued_bytes_ >= kMaxQueuedBytes; }
  // Dispatches one message inside the guard that logs "协议号:%04x" with what the handler let out.
  void DoMsg(const uint8_t* message, size_t length);
  // Dispatches the queue in order, messages queued meanwhile included, then empties it.
  void Tick();
  size_t QueuedCount() const { return queue_.size(); }

  // Adds or replaces the handler of an id (one entry per id).
  void Register(uint16_t id, Handler handler);
  bool HasHandler(uint16_t id) const { return handlers_.count(id) != 0; }
  size_t HandlerCount() const { return handlers_.size(); }

  // --- outgoing commands, built in the scratch buffer and sent through the connection ---
  // Every sender zeroes what it uses of the scratch first; a field not named is 0. "The companion cell"
  // is the companion's x in bytes 0-1 and y in bytes 2-3. Without the connection nothing is sent; without
  // the world model the companion's fields read as 0 and nothing of it is changed.
  static constexpr size_t kMaxBody = kScratchSize - 12;  // longer text bodies are cut

  void SendWalk();                                         // 3011: walk target x, y; byte 8 direction
  void SendRun();                                          // 3013: likewise
  void SendTurn(uint8_t dir);                              // 3010: companion cell; byte 8 dir
  void SendTurnTo(uint8_t dir);                            // 3012: likewise
  void SendHit(uint8_t dir, int32_t target_id);            // 3014: target id, or the cell when it is 0
  void SendHit3018(uint8_t dir);                           // companion cell; byte 8 dir
  void SendHit3019(uint8_t dir);
  void SendHit3024(uint8_t dir);
  void SendHit3025(uint8_t dir);
  void SendHitAtCell(uint8_t dir);                         // 3015
  void SendHitMode(uint8_t dir, uint16_t code);            // 3026: bytes 10-11 the hit-mode code
  // 3017: x, y in bytes 0-3, the target id's low half in 6-7 and high half in 10-11, the magic in 8-9.
  void SendSpell(int32_t target_id, int32_t x, int32_t y, int32_t magic_id);
  void SendWork(int32_t a, uint16_t b, uint16_t c, uint8_t d);  // 1007
  void SendPickUp(int32_t x, int32_t y);                   // 1001: x in 6-7, y in 8-9
  // 1008: the magic id in 0-1, the key in byte 6; the key is first stored in the companion's magic entry
  // with that id (none: only sent).
  void SendMagicKey(uint16_t magic_id, char key);
  void SendCmd1843(int32_t a, int32_t b, char c, char d);  // a in 0-3, b in 6-9, c and d in 10 and 11
  void SendCmd1825(int32_t a, int32_t b, char c, char d);
  void SendCmd1016(int32_t value);
  // 64: a in byte 7, b in 8-11; only while the companion is alive, holds nothing and is idle.
  void SendCmd64(char a, int32_t b);
  void SendCmd1018();
  void SendRecall();            // 3079
  void SendFollowMode();        // 1826
  void RequestMapObjects848();  // 848
  void RequestMapObjects866();  // 866
  void SendCodecAck(int32_t stage) override;  // 1810, bytes 0-3 the stage (-1: complete)
  void SendCodecFail() override;              // 1813
  // The host's codec blob (message 808 sub-command 0 and IMSys::InstallHostCodec): asks the host for it;
  // when it gives one, the expected staged length becomes its length and it is offered as the dynamic codec,
  // then 1810 with stage -1 (through the new encoder) answers an install and 1813 a refusal. Nothing without
  // the host or the connection, or when the host gives none.
  void InstallHostCodec();

  // Text bodies (no terminating zero; cut at kMaxBody bytes).
  void SendTakeOn(uint16_t slot, int32_t make_index, const char* name);   // 1003: make-index, slot in 6-7
  void SendTakeOff(uint16_t slot, int32_t make_index, const char* name);  // 1004
  // 1000 with the item's make-index and name; the item moves into the companion's pending-drop slot.
  // False, sending nothing, for no item or while a drop is pending.
  bool SendDropItem(CMerItem* item);
  // 3030: CR and LF become blanks; a text of blanks only (or none) is not sent.
  void SendSay(const char* text);

  // The login line "&*account/name/value/20090925/0", framed but without a header; nothing without the
  // host. A line that would not fit the scratch buffer is refused and written to the exception log.
  void SendLogin();
  // The companion leaves: 24246 while b is 0 from server version 1940 on, else 1009 and the connection
  // closes; the world model is reset and the host hears OnLogout(a, b).
  void SendDismiss(int32_t a, uint8_t b);
  // 1006 for the bag item at `bag_index`, which moves into the pending-use slot; nothing while an earlier
  // use waits for its answer and less than 3,000 ms have passed.
  void SendUseItem(int32_t bag_index, int32_t value);

  // --- handlers (each group's file defines its own) ---
  // Codec setup (808).
  void OnCodecSetup(const uint8_t* message, int32_t length);

  // Actor and map messages.
  void OnPositionReset(const uint8_t* message, int32_t length);  // 5, 9, 3053
  void OnActorRush(const uint8_t* message, int32_t length);      // 6
  void OnActorTurn(const uint8_t* message, int32_t length);      // 7
  void OnActorAppear(const uint8_t* message, int32_t length);    // 10
  void OnActorMove(const uint8_t* message, int32_t length);      // 11, 13
  void OnRideState(const uint8_t* message, int32_t length);      // 12
  void OnSpellCast(const uint8_t* message, int32_t length);      // 17
  void OnActorMove22(const uint8_t* message, int32_t length);    // 22
  void OnActorShow(const uint8_t* message, int32_t length);      // 27
  void OnActorGone(const uint8_t* message, int32_t length);      // 30, 32, 33
  void OnStruck(const uint8_t* message, int32_t length);         // 31
  void OnDeath(const uint8_t* message, int32_t length);          // 34
  void OnFeatureChanged(const uint8_t* message, int32_t length); // 41
  void OnActorName(const uint8_t* message, int32_t length);      // 42
  void OnStruck2(const uint8_t* message, int32_t length);        // 47
  void OnLogon(const uint8_t* message, int32_t length);          // 50
  void OnNewMap(const uint8_t* message, int32_t length);         // 51
  void OnHealthChanged(const uint8_t* message, int32_t length);  // 53
  void OnActorAppear2(const uint8_t* message, int32_t length);   // 170
  void OnItemShow(const uint8_t* message, int32_t length);       // 610
  void OnItemHide(const uint8_t* message, int32_t length);       // 611
  void OnClearObjects(const uint8_t* message, int32_t length);   // 633
  void OnChangeMap(const uint8_t* message, int32_t length);      // 634
  void OnNameColor(const uint8_t* message, int32_t length);      // 656
  void OnCharStatus(const uint8_t* message, int32_t length);     // 657
  void OnAreaFlag(const uint8_t* message, int32_t length);       // 708
  void OnClearAll802(const uint8_t* message, int32_t length);    // 802
  void OnMapObjects848(const uint8_t* message, int32_t length);  // 848
  void OnMapObjects866(const uint8_t* message, int32_t length);  // 866
  void OnDynObjShow(const uint8_t* message, int32_t length);     // 914
  void OnDynObjHide(const uint8_t* message, int32_t length);     // 915
  void OnActorState(const uint8_t* message, int32_t length);     // 21292
  void OnRevive(const uint8_t* message, int32_t length);         // 38229
  void OnPickupResult(const uint8_t* message, int32_t length);   // 38406
  void OnLogonOk(const uint8_t* message, int32_t length);        // 38409
  void OnWatchList(const uint8_t* message, int32_t length);      // 38416

  // Item, bag and equipment messages.
  void OnEquipItem(const uint8_t* message, int32_t length);      // 35
  void OnAddItem(const uint8_t* message, int32_t length);        // 200
  void OnBagItems(const uint8_t* message, int32_t length);       // 201
  void OnDelItem(const uint8_t* message, int32_t length);        // 202
  void OnUpdateItem(const uint8_t* message, int32_t length);     // 203
  void OnItemNames(const uint8_t* message, int32_t length);      // 206
  void OnItemAddons(const uint8_t* message, int32_t length);     // 207
  void OnItemDura(const uint8_t* message, int32_t length);       // 509
  void OnDropOk(const uint8_t* message, int32_t length);         // 600
  void OnDropFail(const uint8_t* message, int32_t length);       // 601
  void OnTakeOnOk(const uint8_t* message, int32_t length);       // 615
  void OnTakeOnFail(const uint8_t* message, int32_t length);     // 616
  void OnItemDeleted(const uint8_t* message, int32_t length);    // 618
  void OnTakeOffOk(const uint8_t* message, int32_t length);      // 619
  void OnTakeOffFail(const uint8_t* message, int32_t length);    // 620
  void OnEquipItems(const uint8_t* message, int32_t length);     // 621
  void OnEatOk(const uint8_t* message, int32_t length);          // 635
  void OnEatFail(const uint8_t* message, int32_t length);        // 636
  void OnDuraChange(const uint8_t* message, int32_t length);     // 642
  void OnEnchantValue(const uint8_t* message, int32_t length);   // 1843

  // Companion state, magic, buff and text messages.
  void OnText40(const uint8_t* message, int32_t length);         // 40
  void OnExpGain(const uint8_t* message, int32_t length);        // 44
  void OnLevelUp(const uint8_t* message, int32_t length);        // 45
  void OnAbility(const uint8_t* message, int32_t length);        // 52
  void OnSysMessage(const uint8_t* message, int32_t length);     // 100
  void OnText103(const uint8_t* message, int32_t length);        // 103
  void OnText104(const uint8_t* message, int32_t length);        // 104
  void OnAddMagic(const uint8_t* message, int32_t length);       // 210
  void OnMagicList(const uint8_t* message, int32_t length);      // 211
  void OnDelMagic(const uint8_t* message, int32_t length);       // 212
  void OnStateValues(const uint8_t* message, int32_t length);    // 510
  void OnServerClose(const uint8_t* message, int32_t length);    // 528
  void OnWeightChanged(const uint8_t* message, int32_t length);  // 622
  void OnMagicLevel(const uint8_t* message, int32_t length);     // 640
  void OnGoldChanged(const uint8_t* message, int32_t length);    // 653
  void OnQuery658(const uint8_t* message, int32_t length);       // 658
  void OnExtraState(const uint8_t* message, int32_t length);     // 752
  void OnRunLimit(const uint8_t* message, int32_t length);       // 851
  void OnMagicKey(const uint8_t* message, int32_t length);       // 1832
  void OnHostMessage(const uint8_t* message, int32_t length);    // 3082
  void OnIgnore(const uint8_t* message, int32_t length);         // 8752, 38292
  void OnSkillSwitch(const uint8_t* message, int32_t length);    // 32896
  void OnSkillOn(const uint8_t* message, int32_t length);        // 34904
  void OnValues38417(const uint8_t* message, int32_t length);    // 38417
  void OnBuffBit(const uint8_t* message, int32_t length);        // 65509-65532
  void OnConnectionLost(const uint8_t* message, int32_t length); // 65533

  // The answers to the companion's actions (always built in).
  void OnActionFail(const uint8_t* message, int32_t length);     // 65534
  void OnActionOk(const uint8_t* message, int32_t length);       // 65535

 protected:
  // The scratch buffer with its first `used` bytes zeroed, for a sender to fill.
  uint8_t* Scratch(size_t used);
  // Sends the first `length` bytes of the scratch through the connection (nothing without one).
  void SendScratch(size_t length);
  // Sends a message of the header alone: `id` in bytes 4-5, `first` in bytes 0-3, the rest 0.
  void SendHeaderOnly(uint16_t id, int32_t first = 0);
  // A header with the companion cell in bytes 0-3 and `dir` in byte 8.
  void SendAtCompanion(uint16_t id, uint8_t dir, uint16_t arg3 = 0);
  // A header and a text body (cut at kMaxBody bytes).
  void SendWithBody(const MerMsgHeader& header, const char* body, size_t length);
  // The shared layouts: a walk or run to the companion's walk target; a in 0-3, b in 6-9, c and d in 10
  // and 11; an item's make-index, slot and name.
  void SendStep(uint16_t id);
  void SendWordsAndBytes(uint16_t id, int32_t a, int32_t b, char c, char d);
  void SendWear(uint16_t id, uint16_t slot, int32_t make_index, const char* name);

 private:
  void RegisterHandlers();

  std::vector<std::string> queue_;
  size_t queued_bytes_ = 0;
  bool dispatching_ = false;
  std::map<uint16_t, Handler> handlers_;
  std::unique_ptr<uint8_t[]> scratch_;
};
