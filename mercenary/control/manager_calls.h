// What the message handlers ask of the AI and the movement manager, in one place. Each call goes to its
// manager when it exists (Mer().ai, Mer().mgr); otherwise it does nothing, so no handler depends on a
// manager that is not there.
#pragma once

#include <cstdint>

class CMerGroundItem;
class CMerItem;

namespace mer_calls {

// The movement manager.
void ClearPath();                                   // drop the path and the stand-path flag
void OnMoveAck();                                   // the server set the companion's cell (5, 9, 3053)
void OnSpellCast(int32_t magic_id);                 // the server reports a cast of the companion (17)
void SetGuardMode(bool on, int32_t x, int32_t y);   // 634 ends guard mode
void SetAreaByte(uint8_t value);                    // 708
void OnActionAck(bool ok);                          // the server answered the current action (65535, 65534)

// The AI.
void OnAttacked(uint32_t attacker_id);              // the companion was struck (31, 47)
void AddPickupItem(CMerGroundItem* item);           // 610
void RemovePickupItem(int32_t make_index);          // 611
void OnPickupResult(int32_t make_index, int32_t result);  // 38406
void ResetState();                                  // 38409

// The AI's item bookkeeping (bag, equipment and item-use answers).
void ClearPending();                                // a pick-up waiting on the bag is settled
void CheckItemWear(CMerItem* item, int32_t slot, int32_t durability);  // 642, before the new value is stored
void ArmWardPill();                                 // ward state 0 (disarmed) -> 1 when the bag holds the pill
void SetWardState(int32_t state);                   // 636: the pill's use failed, try again after `state` ms

}  // namespace mer_calls
