// The game server's text commands: frames whose text begins with "+" become 12-byte pseudo messages for
// the message hub. "+FL" (refused action) and "+G" (accepted action) carry two numbers "%d/%d"; the other
// commands are looked up whole in a fixed table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mercenary/net/mer_msg_header.h"

// Builds the pseudo message for the command text `text` (its "+" included, `size` characters, not
// NUL-terminated); false when the text names no command. The numbers of "+FL" are read after its first
// four characters, those of "+G" after its first three, within the text only; a missing number stays 0.
bool MerTextCommand(const char* text, size_t size, MerMsgHeader* out);

// The id of a table command (the text after "+"), or 0 for none. Exact, case-sensitive, whole text.
uint16_t MerTextCommandId(const char* key, size_t size);
