// CMerActor: the record of every actor the server reports (players, monsters, NPCs and the companion
// itself): name, appearance, cell, health and state. CMerCharacter (the companion) and the object pool's
// node derive from it; it has no virtual operations, so nothing deletes through a CMerActor pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Race classes of an appearance code (its low byte is the race code r): r = 0 or r >= 124 is a player,
// r = 50 an NPC, every other value a monster; r = 254 or 255 is also a special race.
enum EMerRaceKind : int32_t { kMerRacePlayer = 0, kMerRaceNpc = 1, kMerRaceMonster = 2 };

class CMerActor {
 public:
  static constexpr size_t kMaxNameText = 1023;  // SetName keeps at most this many bytes of its text

  static int32_t RaceCodeOf(uint32_t appearance) { return static_cast<int32_t>(appearance & 0xFF); }
  static int32_t RaceKindOf(uint32_t appearance);
  // r - 224 for r in 225-243 and 248-253, r - 94 for r in 124-224, 0 otherwise.
  static int32_t FormOf(uint32_t appearance);
  // The forms 6-11, 14-19, 24-29 and 30-35 ride.
  static bool IsRidingForm(int32_t form);

  int32_t GetRaceKind() const { return RaceKindOf(m_dwAppearance); }
  bool IsPlayer() const { return GetRaceKind() == kMerRacePlayer; }
  bool IsNPC() const { return GetRaceKind() == kMerRaceNpc; }
  bool IsMonster() const { return GetRaceKind() == kMerRaceMonster; }
  bool IsSpecialRace() const { return RaceCodeOf(m_dwAppearance) >= 254; }
  bool IsMonsterOrSpecial() const { return IsMonster() || IsSpecialRace(); }
  int32_t GetForm() const { return FormOf(m_dwAppearance); }
  bool IsRiding() const { return IsRidingForm(GetForm()); }

  // The name lines become the non-empty pieces of the text between backslashes, in order, and the name the
  // first line. The text ends at its NUL or after `length` bytes, and only its first 1,023 bytes count
  // (never half of a double-byte character: a GBK trail byte may look like a backslash, so pieces are cut
  // only between characters). A null text clears the name and its lines.
  void SetName(const char* text);
  void SetName(const char* text, size_t length);
  // 256 or more stores 0, 200 stores 16, every other value is stored unchanged.
  void SetAppearanceExtra(int32_t value);
  // Stores the byte less 2, or 0 for a byte below 3.
  void SetExtraLevel(uint8_t value) { m_btExtraLevel = value < 3 ? 0 : static_cast<uint8_t>(value - 2); }

  // A monster or special race whose name contains "(<owner>)"; false for a null owner.
  bool HasOwnerTag(const char* owner) const;
  // A monster or special race whose name contains "(".
  bool HasBracketName() const;
  // A player in one of the forms 30-35.
  bool IsPlayerInForm() const;
  // State bit 0x20 or 0x80: the actor cannot act.
  bool IsStateLocked() const { return (m_btStateBits & 0xA0) != 0; }

  // The attack counter the AI keeps for players: -1 do not attack, -2 attack, 0-3 attempts so far. It is
  // derived from the tag values of message 21292; RelationToCompanion() takes the companion of the world
  // model (tag value 0 without one).
  int32_t RelationToCompanion();
  int32_t RelationTo(int32_t companion_tag_value);
  // 0 or more counts up by one; above 3 it becomes -1.
  void AdvanceCounter();
  // The server put the actor back: 0 or more becomes -2.
  void ResetCounter();

  // Every field back to its start value (camp 255, ride run cells 3). Only the actor's own fields: a
  // derived record's members stay.
  void Clear() { *this = CMerActor(); }

  uint32_t m_dwId = 0;  // the id messages use; 0 = empty record
  std::string m_strName;  // the first line of the name
  uint8_t m_btCamp = 255;  // camp or name-colour byte; 255 when not reported
  std::string m_strAltName;
  std::vector<std::string> m_NameLines;
  uint32_t m_dwAppearance = 0;  // low byte the race code, byte 2 a sub-race for some races
  uint8_t m_btDir = 0;  // 0 north, clockwise to 7 north-west
  int32_t m_nHP = 0;  // for other actors than the companion a percentage, with m_nMaxHP 100
  int32_t m_nMaxHP = 0;
  int32_t m_nMP = 0;
  int32_t m_nMaxMP = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  uint8_t m_btDead = 0;
  int32_t m_nHitSpeed = 0;
  int32_t m_nFeatureByte = 0;
  uint16_t m_wStatus = 0;  // 0x400: cannot act
  int32_t m_nStruckStamp = 0;
  uint8_t m_btStateBits = 0;  // 0x20, 0x80: cannot act
  int32_t m_nTagData = 0;
  int32_t m_nTagValue = 0;
  std::string m_strTagText;
  int32_t m_nRelation = 0;
  int32_t m_nAppearanceExtra = 0;
  int32_t m_nMonsterLevel = 0;
  uint8_t m_btRideAct = 0;  // 1 when the actor may act while riding
  int32_t m_nRideRunCells = 3;
  uint8_t m_btExtraLevel = 0;
  uint8_t m_btExtraLevel2 = 0;
};
