/*
 * Supplies the fixed tables from which the object palette takes its thumbnails and the files it
 * makes objects from. Plain objects and prefabs each have two lists tied together only by row
 * number, so a row added, moved or removed in one needs the same change in the other. Background
 * and foreground art have one list each, serving as both thumbnail and source. Each list is built
 * on the first call of its function and then returned by reference, without a copy.
 */
#include "editor/palette_lists.h"

#include <cstdio>

namespace quop {

// Row r is palette entry r + 1, as entries count from 1: "wall.yaml" in row 10 is entry 11. The
// first row has to stay first, because createPaletteObject makes the empty object for entry 1
// whatever name stands there.
const std::vector<std::string>& bitmapSourceList() {
  // A function's static is initialised once, at the first call, and lives until the program ends,
  // so callers may keep the reference.
  static const std::vector<std::string> list = {
      "empty.yaml",
      "Item/key.yaml",
      "Item/treasurechest.yaml",
      "girl/bear_waiting_0.yaml",
      "grass.yaml",
      "motor_platform.yaml",
      "wall1.yaml",
      "caution.yaml",
      "turn.yaml",
      "turn2.yaml",
      "wall.yaml",
      "Item/coin.yaml",
      "Item/big_coin.yaml",
      "Item/star.yaml",
      "spawn_point.yaml",
      "switch.yaml",
      "switch-base.yaml",
      "holdswitch.yaml",
      "holdswitch_gear.yaml",
      "holdswitch_base.yaml",
      "boot_base.yaml",
      "boot.yaml",
      "pushtrigger.yaml",
      "pressuretrigger.yaml",
      "hammer_1.yaml",
      "hammer_2.yaml",
      "hammer_3.yaml",
      "hammer_4.yaml",
      "door2.yaml",
      "trap.yaml",
      "stair.yaml",
      "bumper.yaml",
      "red_apple/walking.yaml",
      "movingplatform.yaml",
      "time_00.yaml",
      "triggerghostplatform_unlocked.yaml",
      "triggerghostplatform_locked.yaml",
      "triggerghostplatform_left.yaml",
      "triggerghostplatform_right.yaml",
      "speedplatform.yaml",
      "platform_middle.yaml",
      "platform_left.yaml",
      "platform_right.yaml",
      "rollingstone.yaml",
      "fragile_board.yaml",
      "portal_in.yaml",
      "portal_out.yaml",
      "portal_base.yaml",
  };
  return list;
}

// This list, not the source list, sets the length of page 1 and decides which entries can be
// picked. A row here without a partner in bitmapSourceList would lead to a read past that list's
// end; a source row without a thumbnail could not be reached.
const std::vector<std::string>& bitmapThumbList() {
  static const std::vector<std::string> list = {
      "empty.yaml",
      "Item/key.yaml",
      "Item/treasurechest.yaml",
      "girl/bear_waiting_0.yaml",
      "grass.yaml",
      "motor_platform.yaml",
      "wall1.yaml",
      "caution.yaml",
      "turn.yaml",
      "turn2.yaml",
      "wall_thumb.yaml",
      "Item/coin.yaml",
      "Item/big_coin.yaml",
      "Item/star.yaml",
      "spawn_point.yaml",
      "switch.yaml",
      "switch-base.yaml",
      "holdswitch.yaml",
      "holdswitch_gear.yaml",
      "holdswitch_base.yaml",
      "boot_base.yaml",
      "boot.yaml",
      "pushtrigger.yaml",
      "pressuretrigger.yaml",
      "hammer_1.yaml",
      "hammer_2.yaml",
      "hammer_3.yaml",
      "hammer_4.yaml",
      "door2.yaml",
      "trap.yaml",
      "stair.yaml",
      "bumper.yaml",
      "red_apple/walking.yaml",
      "movingplatform.yaml",
      "time_00.yaml",
      "triggerghostplatform_unlocked.yaml",
      "triggerghostplatform_locked.yaml",
      "triggerghostplatform_left.yaml",
      "triggerghostplatform_right.yaml",
      "speedplatform.yaml",
      "platform_middle.yaml",
      "platform_left.yaml",
      "platform_right.yaml",
      "rollingstone.yaml",
      "fragile_board.yaml",
      "portal_in.yaml",
      "portal_out.yaml",
      "portal_base.yaml",
  };
  return list;
}

// The names need not resemble the prefab's: entry 4 shows "wall_thumb.yaml" for
// "inaccessible.prefab", and entry 14 shows "turn.yaml" for "flipmarker.prefab". Names also
// repeat: "trap.yaml" stands at entries 16, 33 and 38, for "stab.prefab" twice and
// "sunspike.prefab" once. A thumbnail name therefore cannot be used to look up its prefab; only
// the row can.
const std::vector<std::string>& prefabThumbList() {
  static const std::vector<std::string> list = {
      "snow.yaml",
      "platform_middle.yaml",
      "wall1.yaml",
      "wall_thumb.yaml",
      "spawn_point.yaml",
      "icon_cameraanchor.yaml",
      "girl/bear_waiting_0.yaml",
      "Item/coin.yaml",
      "Item/big_coin.yaml",
      "Item/key.yaml",
      "Item/treasurechest.yaml",
      "Item/star.yaml",
      "Item/bone_timer_thumb.yaml",
      "turn.yaml",
      "turn2.yaml",
      "trap.yaml",
      "motor_platform.yaml",
      "hammer_1.yaml",
      "stair.yaml",
      "rollingstone.yaml",
      "trigger_door.yaml",
      "switch.yaml",
      "holdswitch.yaml",
      "boot.yaml",
      "bumper.yaml",
      "hole.yaml",
      "portal_in.yaml",
      "portal_out.yaml",
      "fragile_board.yaml",
      "movingplatform.yaml",
      "speedplatform_thumb.yaml",
      "triggerghostplatform_unlocked.yaml",
      "trap.yaml",
      "red_apple/stop.yaml",
      "pushtrigger.yaml",
      "pressuretrigger.yaml",
      "camera_area.yaml",
      "trap.yaml",
  };
  return list;
}

// createPaletteObject puts PREFAB_FOLDER in front of the name, so a row holds the file name alone,
// with its extension. "stab.prefab" is listed twice, at entries 16 and 33; dropping one of them
// here alone would shift every later prefab against its thumbnail.
const std::vector<std::string>& prefabList() {
  static const std::vector<std::string> list = {
      "snow.prefab",
      "platform.prefab",
      "wall.prefab",
      "inaccessible.prefab",
      "spawn_point.prefab",
      "camera_anchor.prefab",
      "girl.prefab",
      "coin.prefab",
      "bigcoin.prefab",
      "key.prefab",
      "treasurechest.prefab",
      "star.prefab",
      "star_timer.prefab",
      "flipmarker.prefab",
      "flipstation.prefab",
      "stab.prefab",
      "autoflipboard.prefab",
      "hammer.prefab",
      "ladder.prefab",
      "rollingstone.prefab",
      "door.prefab",
      "switch.prefab",
      "holdswitch.prefab",
      "boot.prefab",
      "bumper.prefab",
      "hole.prefab",
      "portal_in.prefab",
      "portal_out.prefab",
      "fragilePlatform.prefab",
      "movingplatform.prefab",
      "speedplatform.prefab",
      "triggerghostplatform.prefab",
      "stab.prefab",
      "redapple.prefab",
      "push_trigger.prefab",
      "pressure_trigger.prefab",
      "camera_area.prefab",
      "sunspike.prefab",
  };
  return list;
}

// The palette passes the same name to the thumbnail widget and to createTileObject, so there is no
// second list to keep in step. The order here is the order of the entries on page 3.
const std::vector<std::string>& backgroundBitmapSourceList() {
  static const std::vector<std::string> list = {
      "Background/ep901/bg901_pipe.yaml",
      "Background/ep901/bg901_bigstar.yaml",
      "Background/ep901/bg901_stars.yaml",
      "Background/ep1/bg1_leaf1.yaml",
      "Background/ep1/bg1_leaf2.yaml",
      "Background/ep1/bg1_pipe.yaml",
      "Background/ep1/bg1_windmill.yaml",
      "Background/ep3/bg3_butterfly.yaml",
      "Background/ep3/bg3_rag1.yaml",
      "Background/ep3/bg3_rag2.yaml",
      "Background/ep4/shining_1.yaml",
      "Background/ep4/shining_2.yaml",
      "Background/ep4/shining_3.yaml",
      "Background/ep4/wave_1.yaml",
      "Background/ep4/firefly.yaml",
      "Background/title/title_windmill.yaml",
      "UI/title_hero.yaml",
      "UI/title/title_girlhead.yaml",
  };
  return list;
}

const std::vector<std::string>& foregroundBitmapSourceList() {
  // The lambda is called on the spot, which lets the loops fill the list inside the one-time
  // initialisation.
  static const std::vector<std::string> list = [] {
    std::vector<std::string> l;
    // The longest name made here has 21 characters and its closing zero, well within the 40.
    char name[40];
    // Numbering starts at 2, so entry k up to 15 is file k + 1: entry 1 is "foreground/qc_02.yaml"
    // and entry 15 is "foreground/qc_16.yaml". %02d pads single digits with a zero.
    for (int n = 2; n <= 16; ++n) {
      std::snprintf(name, sizeof name, "foreground/qc_%02d.yaml", n);
      l.emplace_back(name);
    }
    // These follow the first 15, so entry k from 16 on is file k - 15: entry 16 is
    // "foreground/wc_01.yaml" and entry 57, the last, "foreground/wc_42.yaml". Changing the range
    // of the loop above moves all of them.
    for (int n = 1; n <= 42; ++n) {
      std::snprintf(name, sizeof name, "foreground/wc_%02d.yaml", n);
      l.emplace_back(name);
    }
    return l;
  }();
  return list;
}

}  // namespace quop
