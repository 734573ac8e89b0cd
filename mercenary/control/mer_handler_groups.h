// Which groups of message handlers are built into the message hub. The codec handler (808), the action
// answers (65534, 65535) and the item, bag and equipment messages are always in; each other group's switch is set to 1 by the change that defines
// the group's handlers (declared in mer_control.h), and its ids are then registered from the table in
// mer_control_table.cpp.
#pragma once

#ifndef MER_HANDLERS_ACTOR  // actor and map messages
#define MER_HANDLERS_ACTOR 1
#endif
#ifndef MER_HANDLERS_STATE  // companion state, magic, buff and text messages
#define MER_HANDLERS_STATE 0
#endif
