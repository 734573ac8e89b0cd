// Which of the plug-in's managers are built into it. The world model, the map, the message hub, the
// connection and the movement manager always are; MER_WITH_AI is set by the change that adds the AI. Until
// the AI is built in, Init leaves its pointer null, and every slot and outgoing command that would call into
// it does nothing there.
#pragma once

#ifndef MER_WITH_AI
#define MER_WITH_AI 0
#endif
