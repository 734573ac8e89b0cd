// The handler table: message id to handler, by group. A group's handlers are registered once its switch
// in mer_handler_groups.h is on; the codec setup, the action answers and the item messages always are.
#include "mercenary/control/mer_control.h"
#include "mercenary/control/mer_handler_groups.h"

// Fills the map that DoMsg searches for each queued message; the constructor runs it once, before
// anything can be dispatched. An id left out here, or whose group is switched off, has no entry,
// so DoMsg returns without calling anything. Register overwrites, so a later call for the same id
// wins, which also lets a handler be replaced after construction. The ids are those of incoming
// messages only; a sender may use the same number for an outgoing command, as with 848 and 1843.
void CMerControl::RegisterHandlers() {
  Register(808, &CMerControl::OnCodecSetup);
  // The answers to the companion's actions: the action queue waits for them.
  Register(65534, &CMerControl::OnActionFail);
  Register(65535, &CMerControl::OnActionOk);

#if MER_HANDLERS_ACTOR
  // Taking a handler's address makes the linker need its definition. Inside the #if that need
  // disappears with the switch, while the entries outside it must be defined in every build.
  Register(5, &CMerControl::OnPositionReset);
  Register(6, &CMerControl::OnActorRush);
  Register(7, &CMerControl::OnActorTurn);
  // 5, 9 and 3053 share one handler. It receives the whole message, header included, so the id is
  // still there if the cases must be told apart; 11 and 13, and 30, 32 and 33, are shared the same
  // way.
  Register(9, &CMerControl::OnPositionReset);
  Register(10, &CMerControl::OnActorAppear);
  Register(11, &CMerControl::OnActorMove);
  Register(12, &CMerControl::OnRideState);
  Register(13, &CMerControl::OnActorMove);
  Register(17, &CMerControl::OnSpellCast);
  Register(22, &CMerControl::OnActorMove22);
  Register(27, &CMerControl::OnActorShow);
  Register(30, &CMerControl::OnActorGone);
  Register(31, &CMerControl::OnStruck);
  Register(32, &CMerControl::OnActorGone);
  Register(33, &CMerControl::OnActorGone);
  Register(34, &CMerControl::OnDeath);
  Register(41, &CMerControl::OnFeatureChanged);
  Register(42, &CMerControl::OnActorName);
  Register(47, &CMerControl::OnStruck2);
  Register(50, &CMerControl::OnLogon);
  Register(51, &CMerControl::OnNewMap);
  Register(53, &CMerControl::OnHealthChanged);
  Register(170, &CMerControl::OnActorAppear2);
  Register(610, &CMerControl::OnItemShow);
  Register(611, &CMerControl::OnItemHide);
  Register(633, &CMerControl::OnClearObjects);
  Register(634, &CMerControl::OnChangeMap);
  Register(656, &CMerControl::OnNameColor);
  Register(657, &CMerControl::OnCharStatus);
  Register(708, &CMerControl::OnAreaFlag);
  Register(802, &CMerControl::OnClearAll802);
  Register(848, &CMerControl::OnMapObjects848);
  Register(866, &CMerControl::OnMapObjects866);
  Register(914, &CMerControl::OnDynObjShow);
  Register(915, &CMerControl::OnDynObjHide);
  Register(3053, &CMerControl::OnPositionReset);
  Register(21292, &CMerControl::OnActorState);
  Register(38229, &CMerControl::OnRevive);
  Register(38406, &CMerControl::OnPickupResult);
  Register(38409, &CMerControl::OnLogonOk);
  Register(38416, &CMerControl::OnWatchList);
#endif

  // The item, bag and equipment messages.
  Register(35, &CMerControl::OnEquipItem);
  Register(200, &CMerControl::OnAddItem);
  Register(201, &CMerControl::OnBagItems);
  Register(202, &CMerControl::OnDelItem);
  Register(203, &CMerControl::OnUpdateItem);
  Register(206, &CMerControl::OnItemNames);
  Register(207, &CMerControl::OnItemAddons);
  Register(509, &CMerControl::OnItemDura);
  Register(600, &CMerControl::OnDropOk);
  Register(601, &CMerControl::OnDropFail);
  Register(615, &CMerControl::OnTakeOnOk);
  Register(616, &CMerControl::OnTakeOnFail);
  Register(618, &CMerControl::OnItemDeleted);
  Register(619, &CMerControl::OnTakeOffOk);
  Register(620, &CMerControl::OnTakeOffFail);
  Register(621, &CMerControl::OnEquipItems);
  Register(635, &CMerControl::OnEatOk);
  Register(636, &CMerControl::OnEatFail);
  Register(642, &CMerControl::OnDuraChange);
  Register(1843, &CMerControl::OnEnchantValue);

#if MER_HANDLERS_STATE
  Register(40, &CMerControl::OnText40);
  Register(44, &CMerControl::OnExpGain);
  Register(45, &CMerControl::OnLevelUp);
  Register(52, &CMerControl::OnAbility);
  Register(100, &CMerControl::OnSysMessage);
  Register(103, &CMerControl::OnText103);
  Register(104, &CMerControl::OnText104);
  Register(210, &CMerControl::OnAddMagic);
  Register(211, &CMerControl::OnMagicList);
  Register(212, &CMerControl::OnDelMagic);
  Register(510, &CMerControl::OnStateValues);
  Register(528, &CMerControl::OnServerClose);
  Register(622, &CMerControl::OnWeightChanged);
  Register(640, &CMerControl::OnMagicLevel);
  Register(653, &CMerControl::OnGoldChanged);
  Register(658, &CMerControl::OnQuery658);
  Register(752, &CMerControl::OnExtraState);
  Register(851, &CMerControl::OnRunLimit);
  Register(1832, &CMerControl::OnMagicKey);
  Register(3082, &CMerControl::OnHostMessage);
  // With an entry, 8752 and 38292 count as handled in HasHandler and HandlerCount, unlike an id
  // that is simply absent.
  Register(8752, &CMerControl::OnIgnore);
  Register(32896, &CMerControl::OnSkillSwitch);
  Register(34904, &CMerControl::OnSkillOn);
  Register(38292, &CMerControl::OnIgnore);
  Register(38417, &CMerControl::OnValues38417);
  // The buff bits; 65532 is listed twice in the game's own table, one entry results.
  for (uint16_t id : {65509, 65510, 65511, 65512, 65515, 65516, 65517, 65518, 65519, 65520, 65521, 65522, 65526,
                      65527, 65528, 65529, 65530, 65531, 65532, 65532}) {
    // The list has gaps: 65513, 65514 and 65523 to 65525 get no entry and are dropped. The
    // repeated 65532 just writes the same handler again, so 20 listed values give 19 entries.
    Register(id, &CMerControl::OnBuffBit);
  }
  // PushLostMsg queues this id itself, so the loss is handled in order, after the messages
  // received before it. With this group off, the loss message is dropped like any unknown id.
  Register(65533, &CMerControl::OnConnectionLost);
#endif
}
