// The persistence's operations that callers reach through the function registry: the
// start-up's steps ("restoreSaveData", "determineGameCenter", "isMissingGameCenter",
// "unlockEpisode", and the sound settings it mutes from), the play-test log
// ("playTestRecordTap" ...), "getCurrentCostumeFolder", and the save-record operations the
// level runtime books a level clear with ("SaveData.getCoinCount",
// "SaveData.updateHighScoreAndStarCountAndTime" ...). Arguments as the operations take them.
#pragma once

namespace quop {

// Defines them all and installs the sound settings' reader; setupPersist does.
void definePersistFunctionsByName();

}  // namespace quop
