// The map messages: map changes and the logon that load the companion's map and ask for its object lists,
// the dynamic objects, and the server's object lists that block or free cells of the map grid.
#include <cstdint>
#include <string>
#include <string_view>

#include "mercenary/control/manager_calls.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/control/message_text.h"
#include "mercenary/control/message_view.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/world/mer_world.h"

namespace {

struct Offset {
  int8_t dx;
  int8_t dy;
};

// The cells an object of the second list (message 866) covers, from its anchor.
constexpr Offset kObject866Cells[] = {
    {-5, 0}, {-5, -1}, {-4, -1}, {-3, -1}, {-2, -2}, {-2, -1}, {-2, -3}, {-2, -4}, {-1, -4}, {0, -4},
    {0, -3}, {1, -3},  {1, -2},  {2, -2},  {2, -3},  {3, -3},  {4, -3},  {4, -2},  {4, -1},  {3, 0},
    {4, 0},  {4, 1},   {5, 1},   {5, 2},   {5, 3},   {4, 3},   {3, 3},   {2, 3},   {2, 4},   {2, 5},
    {2, 6},  {1, 6},   {0, 6},   {0, 5},   {-1, 5},  {-2, 5},  {-3, 5},  {-4, 5},  {-4, 4},  {-4, 3},
    {-4, 1}, {-5, 1},  {-4, 2},  {-1, 6},  {-1, 7},  {1, 7},   {0, 7},
};
constexpr int32_t kFieldsPer848Entry = 5;

std::string_view CurrentMapName() {
  const CMerMap* map = Mer().map;
  return map ? std::string_view(map->map_name()) : std::string_view();
}

// Blocks the cell (set) or puts its blocked bit back from the pristine grid; cells outside the grid, far
// ones included, are left alone.
void MarkCell(CMerMap* map, int64_t x, int64_t y, bool set) {
  if (x < 0 || y < 0 || x >= map->width() || y >= map->height()) return;
  if (set) {
    map->SetCellFlag(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
  } else {
    map->RestoreCellFlag(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
  }
}

// An object of the first list: the 8 x 9 block (x - 4 .. x + 3, y - 4 .. y + 4) less three corners, and
// four cells of the column x - 5.
void Mark848Object(CMerMap* map, int64_t x, int64_t y, bool set) {
  for (int32_t i = -4; i <= 3; ++i) {
    for (int32_t j = -4; j <= 4; ++j) {
      if ((i == 3 && j == -4) || (i == -4 && j == 4) || (i == 3 && j == 4)) continue;
      MarkCell(map, x + i, y + j, set);
    }
  }
  for (int32_t j = -2; j <= 1; ++j) MarkCell(map, x - 5, y + j, set);
}

// Sends the object-list request a map needs: "3" the first list, "0" and "88000" the second.
void RequestObjectsForMap(CMerControl* control, std::string_view map_name) {
  if (MerSameNameIgnoringCase(map_name, "3")) {
    control->RequestMapObjects848();
  } else if (MerSameNameIgnoringCase(map_name, "0") || MerSameNameIgnoringCase(map_name, "88000")) {
    control->RequestMapObjects866();
  }
}

// Messages 51 and 634: a map whose name differs (but for letter case) from the current map's is loaded
// and its object lists asked for; the same map again changes nothing here.
void EnterMap(CMerControl* control, std::string_view map_name) {
  if (MerSameNameIgnoringCase(map_name, CurrentMapName())) return;
  const std::string name(map_name);
  if (CMerWorld* world = Mer().world) world->m_Companion.m_strMapName = name;
  if (CMerMap* map = Mer().map) map->LoadMap(name.c_str());
  RequestObjectsForMap(control, name);
}

}  // namespace

void CMerControl::OnNewMap(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = Mer().world;
  if (v.size < 12 || !world) return;
  CMerCharacter& companion = world->m_Companion;
  if (v.id() == 0) companion.CMerActor::Clear();  // the actor part only
  companion.m_dwId = v.id();
  world->m_Pool.Clear();
  companion.m_nX = v.x();
  companion.m_nY = v.y();
  mer_calls::ClearPath();
  EnterMap(this, v.Body());
}

void CMerControl::OnChangeMap(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = Mer().world;
  if (v.size < 12 || !world) return;
  world->m_Companion.m_nX = v.x();
  world->m_Companion.m_nY = v.y();
  world->m_Pool.Clear();
  mer_calls::ClearPath();
  EnterMap(this, v.Body());
  mer_calls::SetGuardMode(false, 0, 0);
}

void CMerControl::OnLogonOk(const uint8_t*, int32_t length) {
  CMerWorld* world = Mer().world;
  if (length < 12 || !world) return;
  if (Mer().host) Mer().host->OnLogon(static_cast<int32_t>(world->m_Companion.m_dwId));
  world->m_btActive = 1;
  mer_calls::ResetState();
  RequestObjectsForMap(this, CurrentMapName());
  world->ClearTargets();
}

void CMerControl::OnDynObjShow(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (v.size < 12 || !Mer().map) return;
  Mer().map->ApplyDynObj(static_cast<int32_t>(v.id()), v.x(), v.y());
}

void CMerControl::OnDynObjHide(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (v.size < 12 || !Mer().map) return;
  Mer().map->RemoveDynObj(static_cast<int32_t>(v.id()), v.x(), v.y());
}

void CMerControl::OnMapObjects848(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerMap* map = Mer().map;
  if (v.size < 12 || !map) return;
  // Entries of five fields, "f1/f2/f3/f4/f5/f1/...": f2 the value, f3 and f4 the cell, f5 the map name.
  std::string_view text = v.Body();
  for (;;) {
    std::string_view fields[kFieldsPer848Entry];
    int32_t got = 0;
    while (got < kFieldsPer848Entry && GetToken(&text, "/", &fields[got])) ++got;
    if (got < kFieldsPer848Entry) return;  // the text is used up; an entry cut short counts for nothing
    if (!MerSameNameIgnoringCase(fields[4], map->map_name())) continue;
    const int32_t x = MerReadDecimal(fields[2]);
    const int32_t y = MerReadDecimal(fields[3]);
    if (x >= map->width() || y >= map->height()) continue;
    Mark848Object(map, x, y, MerReadDecimal(fields[1]) > 0);
  }
}

void CMerControl::OnMapObjects866(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerMap* map = Mer().map;
  if (v.size < 12 || !map) return;
  std::string_view text = v.Body();
  std::string_view first, map_name;
  if (!GetToken(&text, "/", &first) || !GetToken(&text, "/", &map_name)) return;
  if (!MerSameNameIgnoringCase(map_name, map->map_name())) return;
  const bool set = v.f.U8(0) != 0;
  for (const Offset& cell : kObject866Cells) MarkCell(map, int64_t{v.x()} + cell.dx, int64_t{v.y()} + cell.dy, set);
}
