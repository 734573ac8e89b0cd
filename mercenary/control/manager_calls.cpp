// The handlers' calls into the AI and the movement manager; the AI's are empty while it is not built in.
#include "mercenary/control/manager_calls.h"

#include "mercenary/host/mer_managers.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#if MER_WITH_AI
#include "mercenary/ai/mer_ai.h"
#endif

namespace mer_calls {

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

void OnActionAck(bool ok) {
  if (Mer().mgr) Mer().mgr->OnActionAck(ok);
}

void OnAttacked(uint32_t attacker_id) {
#if MER_WITH_AI
  if (Mer().ai) Mer().ai->OnAttacked(attacker_id);
#else
  (void)attacker_id;
#endif
}

void AddPickupItem(CMerGroundItem* item) {
#if MER_WITH_AI
  if (Mer().ai) Mer().ai->AddPickupItem(item);
#else
  (void)item;
#endif
}

void RemovePickupItem(int32_t make_index) {
#if MER_WITH_AI
  if (Mer().ai) Mer().ai->RemovePickupItem(make_index);
#else
  (void)make_index;
#endif
}

void OnPickupResult(int32_t make_index, int32_t result) {
#if MER_WITH_AI
  if (Mer().ai) Mer().ai->OnPickupResult(make_index, result);
#else
  (void)make_index;
  (void)result;
#endif
}

void ResetState() {
#if MER_WITH_AI
  if (Mer().ai) Mer().ai->ResetState();
#endif
}

void ClearPending() {
#if MER_WITH_AI
  if (Mer().ai) Mer().ai->ClearPending();
#endif
}

void CheckItemWear(CMerItem* item, int32_t slot, int32_t durability) {
#if MER_WITH_AI
  if (Mer().ai) Mer().ai->CheckItemWear(item, slot, durability);
#else
  (void)item;
  (void)slot;
  (void)durability;
#endif
}

void ArmWardPill() {
#if MER_WITH_AI
  if (Mer().ai) Mer().ai->ArmWardPill();
#endif
}

void SetWardState(int32_t state) {
#if MER_WITH_AI
  if (Mer().ai) Mer().ai->SetWardState(state);
#else
  (void)state;
#endif
}

}  // namespace mer_calls
