// Which of the plug-in's managers are built into it. The world model, the message hub and the connection
// always are; the map, the AI and the movement manager come with their own folders. The build sets
// MER_WITH_MAP when the map library exists; MER_WITH_AI and MER_WITH_SYSMGR are set by the change that
// adds those classes. Until a manager is built in, Init leaves its pointer null, and every slot and
// outgoing command that would call into it does nothing there.
#pragma once

#ifndef MER_WITH_MAP
#define MER_WITH_MAP 0
#endif
#ifndef MER_WITH_AI
#define MER_WITH_AI 0
#endif
#ifndef MER_WITH_SYSMGR
#define MER_WITH_SYSMGR 0
#endif
