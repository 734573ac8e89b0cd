// The handlers' calls into the AI and the movement manager.
#include "mercenary/control/manager_calls.h"

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"

namespace mer_calls {

// Forwards each handler call to the movement manager or the AI, looked up through Mer() every
// time, so no pointer is kept between messages. Nothing is returned, so a handler cannot tell a
// dropped call from a delivered one.
void ClearPath() {
  if (Mer().mgr) Mer().mgr->ClearPath();
}

void OnMoveAck() {
  if (Mer().mgr) Mer().mgr->OnMoveAck();
}

void OnSpellCast(int32_t magic_id) {
  if (Mer().mgr) Mer().mgr->OnSpellCast(magic_id);
}

void SetGuardMode(bool on, int32_t x, int32_t y) {
  if (Mer().mgr) Mer().mgr->SetGuardMode(on, x, y);
}

void SetAreaByte(uint8_t value) {
  if (Mer().mgr) Mer().mgr->SetAreaByte(value);
}

// The companion's cell from the answer is already stored when this runs.
void OnActionAck(bool ok) {
  if (Mer().mgr) Mer().mgr->OnActionAck(ok);
}

// Runs after the damage is subtracted, so the AI sees the reduced health.
void OnAttacked(uint32_t attacker_id) {
  if (Mer().ai) Mer().ai->OnAttacked(attacker_id);
}

void AddPickupItem(CMerGroundItem* item) {
  if (Mer().ai) Mer().ai->AddPickupItem(item);
}

// OnItemHide calls this before the pool removes the ground item.
void RemovePickupItem(int32_t make_index) {
  if (Mer().ai) Mer().ai->RemovePickupItem(make_index);
}

// The result comes from an unsigned 16-bit field, so it is 0 to 65535.
void OnPickupResult(int32_t make_index, int32_t result) {
  if (Mer().ai) Mer().ai->OnPickupResult(make_index, result);
}

void ResetState() {
  if (Mer().ai) Mer().ai->ResetState();
}

void ClearPending() {
  if (Mer().ai) Mer().ai->ClearPending();
}

void CheckItemWear(CMerItem* item, int32_t slot, int32_t durability) {
  if (Mer().ai) Mer().ai->CheckItemWear(item, slot, durability);
}

void ArmWardPill() {
  if (Mer().ai) Mer().ai->ArmWardPill();
}

void SetWardState(int32_t state) {
  if (Mer().ai) Mer().ai->SetWardState(state);
}

}  // namespace mer_calls
