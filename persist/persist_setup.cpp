// The persistence module's setup: the node-tree tables and the entry points that the
// platform calls by name.
#include "engine/services/cloud_save.h"
#include "engine/services/game_service.h"
#include "persist/achievements.h"
#include "persist/cloud_merge.h"
#include "persist/persist_by_name.h"
#include "persist/persist_capture.h"
#include "persist/persist_files.h"
#include "persist/persist_values.h"
#include "persist/pluto_persist.h"

namespace quop {

void setupPersist() {
  setupNodeTrees();
  definePersistFunctionsByName();
  // Levels and prefabs the editor saved are played in place of the data tree's.
  mountSavedDataFolders();
  functions().define(CLOUD_EXPORT_ENTRY_POINT, [](CallArgs) { return exportICloudSaveData(); });
  functions().define(CLOUD_MERGE_ENTRY_POINT, [](CallArgs a) {
    mergeICloudSaveData(arg(a, 0), arg(a, 1));
    return Value();
  });
  functions().define(GAME_SERVICE_FLUSH_ENTRY_POINT, [](CallArgs) {
    flushRetainedGameCenterData();
    return Value();
  });
  functions().define(RETAIN_ACHIEVEMENT, [](CallArgs a) {
    if (arg(a, 0).isText()) retainAchievement(arg(a, 0).asText(), numberOr(arg(a, 1), 0));
    return Value();
  });
  functions().define(RETAIN_LEADERBOARD_SCORE, [](CallArgs a) {
    if (arg(a, 0).isText())
      retainLeaderboardScore(arg(a, 0).asText(),
                             wholeOr(arg(a, 1), 0, INT64_MIN / 2, INT64_MAX / 2));
    return Value();
  });
}

}  // namespace quop
