// CMerControl: the plug-in's message hub. The connection appends every received and pseudo message to its
// queue; once per frame Tick dispatches the whole queue to handlers chosen by message id (an id without a
// handler is dropped). The same object owns the scratch buffer in which the outgoing commands are built.
// Threads: the host's user-interface thread only. PushMsg runs inside socket notifications, Tick and the
// handlers inside the host's frame call; a handler that (through a host callback) makes the connection
// queue more messages sees them dispatched in the same Tick, and the message being handled stays valid.
// Edge: a Tick from inside a handler does nothing; the queue holds at most kMaxQueued messages and
// kMaxQueuedBytes bytes (more are dropped, the lost-connection message aside).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/net/mer_net_platform.h"

class CMerItem;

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
  void SendCodecAck(int32_t stage) override;  // 1810, bytes 0-3 the stage (-1: complete)
  void SendCodecFail() override;              // 1813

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
  void OnActionFail(const uint8_t* message, int32_t length);     // 65534
  void OnActionOk(const uint8_t* message, int32_t length);       // 65535

 protected:
  // The scratch buffer with its first `used` bytes zeroed, for a sender to fill.
  uint8_t* Scratch(size_t used);
  // Sends the first `length` bytes of the scratch through the connection (nothing without one).
  void SendScratch(size_t length);
  // Sends a message of the header alone: `id` in bytes 4-5, `first` in bytes 0-3, the rest 0.
  void SendHeaderOnly(uint16_t id, int32_t first = 0);

 private:
  void RegisterHandlers();

  std::vector<std::string> queue_;
  size_t queued_bytes_ = 0;
  bool dispatching_ = false;
  std::map<uint16_t, Handler> handlers_;
  std::unique_ptr<uint8_t[]> scratch_;
};
