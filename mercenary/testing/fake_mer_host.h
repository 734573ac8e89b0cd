// A stand-in for the game client's IMerHost in tests: every slot records its name in `calls` and answers
// from public fields (zero, null or false by default). Tests set the fields, or derive and override a slot.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mercenary/host/mer_host.h"

// Slots fall into two groups that share `calls`: notifications copy their arguments into record
// lists, and queries read the answer fields without changing them. Text that arrives is copied
// into strings during the call, so the records outlive the caller's buffers, while text answers go
// out as the very pointers the test has set. A test sets answers, lets the plug-in call through
// IMerHost and then compares the records; ClearRecords begins a new stretch under the same
// answers. Potion rules and pick-up flags look in a table by key first and fall back on a common
// field.
class FakeMerHost : public IMerHost {
 public:
  std::vector<std::string> calls;  // slot names in call order

  // Answers of the query slots.
  const char* account_name = nullptr;
  int32_t login_value = 0;
  int32_t player_id = 0;
  int32_t player_x = 0, player_y = 0;
  const char* player_name = nullptr;
  int32_t player_hp = 0, player_max_hp = 0;
  const char* version_text = nullptr;
  // GetCodecBlob hands out this pointer as it is, so the bytes must stay alive while the plug-in
  // uses them. The length is a field of its own, so the blob may contain zero bytes.
  const char* codec_blob = nullptr;
  int32_t codec_blob_length = 0;
  const char* map_file_name = nullptr;
  // Passed through as an opaque pointer; this class neither reads nor frees what it points to.
  void* host_item = nullptr;
  // The highest index read is 71, hence 72 entries. Slots that answer with a number or a text
  // leave their index unread: options[40], for example, has no effect on GetItemPickFlags.
  bool options[72] = {};  // answers of every bool slot, by slot number
  char mine_direction = 0;
  char item_pick_flags = 0;  // every item name's pick-up flags, unless `pick_flags` has its own
  // Keys are matched exactly, and an entry of 0 still counts as the item's own flags: it hides a
  // non-zero `item_pick_flags`.
  std::map<std::string, char> pick_flags;
  const char* option60 = nullptr;
  int32_t option61 = 0;
  int32_t retreat_hp = 0, escape_hp = 0;
  // A rule missing from a filled table is reported as off, yet GetHPRule and GetMPRule still
  // answer with these two values for it.
  int32_t rule_threshold = 0, rule_interval = 0;  // every rule's, unless the rule tables below are used
  // The host's potion rules one by one: while a table holds any rule, a rule not in it is off.
  struct Rule {
    int32_t threshold = 0;
    int32_t interval = 0;
  };
  // The two tables are independent: filling `hp_rules` leaves the MP rules under options[33] as
  // long as `mp_rules` is empty.
  std::map<int32_t, Rule> hp_rules, mp_rules;

  // The texts the plug-in showed, in order, with their colours (ShowChat) or flags (ShowNotice).
  std::vector<std::pair<std::string, int32_t>> chats, notices;
  // Runs parallel to `notices`: entry i is the colour of notices[i], because ShowNotice appends to
  // both. Clear or edit them together.
  std::vector<int32_t> notice_colours;
  std::vector<std::string> statuses;
  std::vector<std::string> found_texts;                      // ShowFoundText
  std::vector<std::pair<int32_t, int32_t>> item_updates;     // OnItemUpdated: make-index, old value
  std::vector<std::pair<int32_t, int32_t>> logouts;          // OnLogout's two values
  std::vector<std::pair<int32_t, int32_t>> level_changes;    // OnLevelChanged: old, new
  std::vector<std::pair<int32_t, int32_t>> magic_changes;    // OnMagicChanged: the entry's magic id, removed
  std::vector<std::string> raw_messages;                     // OnRawMessage, whole
  std::vector<int32_t> refreshes;                            // Refresh's value
  std::set<int32_t> watched_magics;  // IsMagicWatched answers true for these (and for all with options[70])

  // Forgets every call and text recorded so far (the answers stay).
  void ClearRecords() {
    // A record list added to this class has to be cleared here as well, or its entries leak into
    // the next stretch of a test. `watched_magics` is absent because it is an answer, not a
    // record.
    calls.clear();
    chats.clear();
    notices.clear();
    notice_colours.clear();
    statuses.clear();
    found_texts.clear();
    item_updates.clear();
    logouts.clear();
    level_changes.clear();
    magic_changes.clear();
    raw_messages.clear();
    refreshes.clear();
  }

  // Only the make-index is kept, read during the call, so the item may change or go away
  // afterwards. A null item is recorded as 0 and looks the same as an item whose make-index is 0.
  void OnItemUpdated(CMerItem* item, int32_t old_value) override {
    calls.push_back("OnItemUpdated");
    item_updates.emplace_back(item ? item->m_nMakeIndex : 0, old_value);
  }
  // The length decides how much is kept, not a terminating zero: "Hello" with length 3 is stored
  // as "Hel".
  void ShowNotice(const char* text, int32_t length, int32_t flags, int32_t colour) override {
    calls.push_back("ShowNotice");
    // A negative length must not reach the cast: -1 would become the largest size_t and the string
    // constructor would fail. Zero and negative lengths therefore give an empty text, as does a
    // null pointer.
    notices.emplace_back(text ? std::string(text, length > 0 ? static_cast<size_t>(length) : 0) : "", flags);
    notice_colours.push_back(colour);
  }
  void OnLevelChanged(int32_t old_level, int32_t new_level) override {
    calls.push_back("OnLevelChanged");
    level_changes.emplace_back(old_level, new_level);
  }
  void OnExpProgress() override { calls.push_back("OnExpProgress"); }
  // Null is stored as an empty text because a std::string cannot be built from a null pointer; a
  // test can't tell the two apart in the record.
  void ShowFoundText(const char* text) override {
    calls.push_back("ShowFoundText");
    found_texts.push_back(text ? text : "");
  }
  // The argument is dropped; a test sees only that the logon was reported and where it falls among
  // the other calls.
  void OnLogon(int32_t) override { calls.push_back("OnLogon"); }
  void OnLogout(int32_t a, int32_t b) override {
    calls.push_back("OnLogout");
    logouts.emplace_back(a, b);
  }
  // Unlike ShowNotice there is no length here, so a non-null text must end with a zero byte.
  void ShowChat(const char* text, int32_t colour) override {
    calls.push_back("ShowChat");
    chats.emplace_back(text ? text : "", colour);
  }
  void ShowStatus(const char* text) override {
    calls.push_back("ShowStatus");
    statuses.push_back(text ? text : "");
  }
  // A null entry is recorded with magic id -1, so such a call still leaves its `removed` value in
  // the list.
  void OnMagicChanged(CMerMagic* entry, int32_t removed) override {
    calls.push_back("OnMagicChanged");
    magic_changes.emplace_back(entry ? entry->m_wMagicId : -1, removed);
  }
  // The copy goes by length, so zero bytes inside the message survive in the record. The length is
  // guarded as in ShowNotice.
  void OnRawMessage(const char* message, int32_t length) override {
    calls.push_back("OnRawMessage");
    raw_messages.emplace_back(message ? std::string(message, length > 0 ? static_cast<size_t>(length) : 0) : "");
  }
  void Refresh(int32_t value) override {
    calls.push_back("Refresh");
    refreshes.push_back(value);
  }
  const char* GetAccountName() override {
    calls.push_back("GetAccountName");
    return account_name;
  }
  // The UnusedNN slots record their name too, so a test can notice when the plug-in calls one of
  // them.
  void Unused13() override { calls.push_back("Unused13"); }
  int32_t GetLoginValue() override {
    calls.push_back("GetLoginValue");
    return login_value;
  }
  int32_t GetPlayerId() override {
    calls.push_back("GetPlayerId");
    return player_id;
  }
  void Unused16() override { calls.push_back("Unused16"); }
  void Unused17() override { calls.push_back("Unused17"); }
  // Both pointers are written without a check, so the caller has to pass two valid addresses.
  void GetPlayerPos(int32_t* x, int32_t* y) override {
    calls.push_back("GetPlayerPos");
    *x = player_x;
    *y = player_y;
  }
  const char* GetPlayerName() override {
    calls.push_back("GetPlayerName");
    return player_name;
  }
  int32_t GetPlayerHP() override {
    calls.push_back("GetPlayerHP");
    return player_hp;
  }
  void Unused21() override { calls.push_back("Unused21"); }
  int32_t GetPlayerMaxHP() override {
    calls.push_back("GetPlayerMaxHP");
    return player_max_hp;
  }
  void Unused23() override { calls.push_back("Unused23"); }
  const char* GetVersionText() override {
    calls.push_back("GetVersionText");
    return version_text;
  }
  // The index is the slot number, 25, and not the 15 in the method's name; the next query likewise
  // reads index 26.
  bool HasPlayerEffect15() override {
    calls.push_back("HasPlayerEffect15");
    return options[25];
  }
  bool HasPlayerEffect14() override {
    calls.push_back("HasPlayerEffect14");
    return options[26];
  }
  // The length is written even when the blob is null, so the two fields must be set to match.
  const char* GetCodecBlob(int32_t* length) override {
    calls.push_back("GetCodecBlob");
    *length = codec_blob_length;
    return codec_blob;
  }
  // The argument is ignored: one answer serves whatever name is asked for. Override the slot when
  // a test needs a different file per map.
  const char* GetMapFileName(const char*) override {
    calls.push_back("GetMapFileName");
    return map_file_name;
  }
  void* GetHostItem() override {
    calls.push_back("GetHostItem");
    return host_item;
  }
  bool IsDismissLocked() override {
    calls.push_back("IsDismissLocked");
    return options[30];
  }
  bool IsMiningEnabled() override {
    calls.push_back("IsMiningEnabled");
    return options[31];
  }
  char GetMineDirection() override {
    calls.push_back("GetMineDirection");
    return mine_direction;
  }
  // With an empty table options[33] answers for every rule number. Once the table holds just rule
  // 2, rule 2 is on and rule 3 is off, whatever options[33] says.
  bool IsMPRuleOn(int32_t rule) override {
    calls.push_back("IsMPRuleOn");
    return mp_rules.empty() ? options[33] : mp_rules.count(rule) != 0;
  }
  bool IsHPRuleOn(int32_t rule) override {
    calls.push_back("IsHPRuleOn");
    return hp_rules.empty() ? options[34] : hp_rules.count(rule) != 0;
  }
  // Doesn't ask whether the rule is on; IsHPRuleOn is a separate question that the caller has to
  // put itself.
  void GetHPRule(int32_t rule, int32_t* threshold, int32_t* interval) override {
    calls.push_back("GetHPRule");
    AnswerRule(hp_rules, rule, threshold, interval);
  }
  void GetMPRule(int32_t rule, int32_t* threshold, int32_t* interval) override {
    calls.push_back("GetMPRule");
    AnswerRule(mp_rules, rule, threshold, interval);
  }
  // A shared helper and not a slot, so it adds nothing to `calls`. A rule found in the table
  // supplies both values, zeros included; the two sources are never mixed. With {2: 50, 1000} in
  // the table and common values 30 and 500, rule 2 gives 50 and 1000, and rule 3 gives 30 and 500.
  void AnswerRule(const std::map<int32_t, Rule>& rules, int32_t rule, int32_t* threshold, int32_t* interval) const {
    const auto own = rules.find(rule);
    *threshold = own != rules.end() ? own->second.threshold : rule_threshold;
    *interval = own != rules.end() ? own->second.interval : rule_interval;
  }
  bool IsHPFamily3On() override {
    calls.push_back("IsHPFamily3On");
    return options[37];
  }
  bool IsMPFamily3On() override {
    calls.push_back("IsMPFamily3On");
    return options[38];
  }
  bool IsAutoEnchantOn() override {
    calls.push_back("IsAutoEnchantOn");
    return options[39];
  }
  // A null name is looked up as the empty string, so it gets the common flags unless the table has
  // an entry under "".
  char GetItemPickFlags(const char* name) override {
    calls.push_back("GetItemPickFlags");
    const auto own = pick_flags.find(name ? name : "");
    return own != pick_flags.end() ? own->second : item_pick_flags;
  }
  bool IsPickByHostFlags() override {
    calls.push_back("IsPickByHostFlags");
    return options[41];
  }
  // In the GetOptionNN slots that return bool, the number in the name is also the index into
  // `options`.
  bool GetOption42() override {
    calls.push_back("GetOption42");
    return options[42];
  }
  bool GetOption43() override {
    calls.push_back("GetOption43");
    return options[43];
  }
  bool GetOption44() override {
    calls.push_back("GetOption44");
    return options[44];
  }
  bool GetOption45() override {
    calls.push_back("GetOption45");
    return options[45];
  }
  bool GetOption46() override {
    calls.push_back("GetOption46");
    return options[46];
  }
  bool GetOption47() override {
    calls.push_back("GetOption47");
    return options[47];
  }
  bool GetOption48() override {
    calls.push_back("GetOption48");
    return options[48];
  }
  bool GetOption49() override {
    calls.push_back("GetOption49");
    return options[49];
  }
  bool GetOption50() override {
    calls.push_back("GetOption50");
    return options[50];
  }
  bool GetOption51() override {
    calls.push_back("GetOption51");
    return options[51];
  }
  bool GetOption52() override {
    calls.push_back("GetOption52");
    return options[52];
  }
  bool GetOption53() override {
    calls.push_back("GetOption53");
    return options[53];
  }
  bool GetOption54() override {
    calls.push_back("GetOption54");
    return options[54];
  }
  bool GetOption55() override {
    calls.push_back("GetOption55");
    return options[55];
  }
  bool GetOption56() override {
    calls.push_back("GetOption56");
    return options[56];
  }
  bool GetOption57() override {
    calls.push_back("GetOption57");
    return options[57];
  }
  bool GetOption58() override {
    calls.push_back("GetOption58");
    return options[58];
  }
  bool GetOption59() override {
    calls.push_back("GetOption59");
    return options[59];
  }
  // Answers from its own field because it returns text; options[60] is not consulted. The same
  // holds for GetOption61 and its number.
  const char* GetOption60() override {
    calls.push_back("GetOption60");
    return option60;
  }
  int32_t GetOption61() override {
    calls.push_back("GetOption61");
    return option61;
  }
  bool IsRetreatOn() override {
    calls.push_back("IsRetreatOn");
    return options[62];
  }
  // The threshold is answered whether or not IsRetreatOn says true, so a test that wants a retreat
  // sets both options[62] and `retreat_hp`. Escape works the same way with options[64] and
  // `escape_hp`.
  int32_t GetRetreatHP() override {
    calls.push_back("GetRetreatHP");
    return retreat_hp;
  }
  bool IsEscapeOn() override {
    calls.push_back("IsEscapeOn");
    return options[64];
  }
  int32_t GetEscapeHP() override {
    calls.push_back("GetEscapeHP");
    return escape_hp;
  }
  bool GetOption66() override {
    calls.push_back("GetOption66");
    return options[66];
  }
  // False by default, so a test that expects targets to be allowed has to set options[67] first.
  bool AreTargetsAllowed() override {
    calls.push_back("AreTargetsAllowed");
    return options[67];
  }
  bool GetOption68() override {
    calls.push_back("GetOption68");
    return options[68];
  }
  bool GetOption69() override {
    calls.push_back("GetOption69");
    return options[69];
  }
  // The magic id is not recorded: `calls` shows how often the question was put, but not for which
  // magic.
  bool IsMagicWatched(int32_t magic_id) override {
    calls.push_back("IsMagicWatched");
    return options[70] || watched_magics.count(magic_id) != 0;
  }
  bool IsWardPillOn() override {
    calls.push_back("IsWardPillOn");
    return options[71];
  }
};
