// The job's own skills: the preparations cast before a fight, the tree step of the fight task and the
// host-chosen skill. The companion has none of them yet: each step does nothing and acts on nothing.
#include "mercenary/ai/mer_ai.h"

// The warrior's toggles (26/44, 61/42, then 12/60/59/25/43) come here.
void CMerAI::PrepareMelee() {}

// The caster's self-buffs (31, 8) come here.
void CMerAI::PrepareSpell() {}

// The talisman caster's heals, cures, pets and buffs come here.
void CMerAI::PrepareTalisman() {}

// Felling a tree with the logging axe comes here; until then the fight task goes on.
bool CMerAI::ChopTree() { return false; }

// The host's chosen magic (host slots 58, 60, 61) comes here; until then none is queued.
bool CMerAI::UseHostSkill() { return false; }
