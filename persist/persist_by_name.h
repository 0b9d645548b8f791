// The persistence's operations that callers reach through the function registry: the
// start-up's steps (the names of core/startup.h, and the sound settings it mutes from) and
// the play-test log (the input router's tap record, "playTestBeginLevel" ...). Also defined:
// "getCurrentCostumeFolder" and the save-record operations under "SaveData.<operation>"
// ("SaveData.getCoinCount" ...), which the level runtime, the level objects and the hero no
// longer call by name (they reach the record through typed ports). Arguments as the
// operations take them.
#pragma once

namespace quop {

// Defines them all and installs the sound settings' reader; setupPersist does.
void definePersistFunctionsByName();

}  // namespace quop
