// Race classes, names and the attack counter of an actor.
#include "mercenary/world/mer_actor.h"

#include <cstring>

#include "mercenary/host/mer_process.h"
#include "mercenary/world/mer_world.h"

namespace {

// A GBK lead byte; the byte after it belongs to the same character.
bool IsLeadByte(uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

// Codes from 124 up are the ones FormOf maps to forms, and they still count as players. What
// remains, 1 to 123 without 50, is a monster.
int32_t CMerActor::RaceKindOf(uint32_t appearance) {
  const int32_t race = RaceCodeOf(appearance);
  if (race == 0 || race >= 124) return kMerRacePlayer;
  if (race == 50) return kMerRaceNpc;
  return kMerRaceMonster;
}

int32_t CMerActor::FormOf(uint32_t appearance) {
  const int32_t race = RaceCodeOf(appearance);
  // 225 gives 1 and 253 gives 29, while 124 to 224 give 30 to 130, so the two ranges never share a
  // form. 244 to 247 give 0.
  if ((race >= 225 && race <= 243) || (race >= 248 && race <= 253)) return race - 224;
  if (race >= 124 && race <= 224) return race - 94;
  return 0;
}

bool CMerActor::IsRidingForm(int32_t form) {
  return (form >= 6 && form <= 11) || (form >= 14 && form <= 19) || (form >= 24 && form <= 35);
}

void CMerActor::SetName(const char* text) { SetName(text, text ? std::strlen(text) : 0); }

void CMerActor::SetName(const char* text, size_t length) {
  m_NameLines.clear();
  m_strName.clear();
  if (!text) return;
  const void* nul = std::memchr(text, 0, length);
  if (nul) length = static_cast<size_t>(static_cast<const char*>(nul) - text);
  // The cut may fall inside a two-byte character; the loop drops the half that is left.
  if (length > kMaxNameText) length = kMaxNameText;

  std::string line;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    // Tested before the backslash, because a GBK trail byte can itself be 0x5C and must not split
    // the line.
    if (IsLeadByte(byte)) {
      if (i + 1 >= length) break;  // the trail byte was cut off: drop the half character
      line.append(text + i, 2);
      ++i;
    } else if (byte == '\\') {
      // Empty lines are skipped, so doubled separators add nothing.
      if (!line.empty()) m_NameLines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(byte));
    }
  }
  if (!line.empty()) m_NameLines.push_back(line);
  if (!m_NameLines.empty()) m_strName = m_NameLines.front();
}

void CMerActor::SetAppearanceExtra(int32_t value) {
  if (value >= 256) {
    m_nAppearanceExtra = 0;
  } else if (value == 200) {
    m_nAppearanceExtra = 16;
  } else {
    m_nAppearanceExtra = value;
  }
}

bool CMerActor::HasOwnerTag(const char* owner) const {
  if (!owner || !IsMonsterOrSpecial()) return false;
  std::string tag = "(";
  tag += owner;
  tag += ")";
  // With both brackets in the tag, owner "Al" does not match "(Alan)".
  return m_strName.find(tag) != std::string::npos;
}

bool CMerActor::HasBracketName() const {
  return IsMonsterOrSpecial() && m_strName.find('(') != std::string::npos;
}

bool CMerActor::IsPlayerInForm() const {
  const int32_t form = GetForm();
  return IsPlayer() && form >= 30 && form <= 35;
}

int32_t CMerActor::RelationToCompanion() {
  const CMerWorld* world = Mer().world;
  return RelationTo(world ? world->m_Companion.m_nTagValue : 0);
}

// Negative values are a relation, the rest a running counter, reported as 0. Against a companion
// value of 5, a tag of 5 gives -1 and 4 gives -2.
int32_t CMerActor::RelationTo(int32_t companion_tag_value) {
  if (companion_tag_value != 0) {
    m_nRelation = m_nTagValue >= companion_tag_value ? -1 : -2;
  } else if (m_nTagValue > 0) {
    m_nRelation = -1;
    return -1;
  }
  return m_nRelation < 0 ? m_nRelation : 0;
}

// From 0 the calls give 1, 2, 3, then -1, where it stays.
void CMerActor::AdvanceCounter() {
  if (m_nRelation < 0) return;
  ++m_nRelation;
  if (m_nRelation > 3) m_nRelation = -1;
}

// A relation that is already negative is kept.
void CMerActor::ResetCounter() {
  if (m_nRelation >= 0) m_nRelation = -2;
}
