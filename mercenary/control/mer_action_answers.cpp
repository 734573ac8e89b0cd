// The server's answers to the companion's actions: the text commands "+G" (65535, accepted) and "+FL"
// (65534, refused) carry the companion's cell in wArg1 and wArg2; the movement manager paces the next action.
#include "mercenary/control/manager_calls.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/control/message_view.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/world/mer_world.h"

namespace {

void Answered(const uint8_t* message, int32_t length, bool ok) {
  const MerMessageView v(message, length);
  CMerWorld* world = Mer().world;
  if (v.size < MerMessageView::kBody || !world) return;
  world->m_Companion.m_nX = v.x();
  world->m_Companion.m_nY = v.y();
  mer_calls::OnActionAck(ok);
}

}  // namespace

void CMerControl::OnActionOk(const uint8_t* message, int32_t length) { Answered(message, length, true); }

void CMerControl::OnActionFail(const uint8_t* message, int32_t length) { Answered(message, length, false); }
