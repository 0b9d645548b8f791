/*
 * Gathers two sets of atlas page names in the same form, so that they compare directly: one from
 * walking the node trees of the current scene and the HUD, the other from the force-load slots.
 */
#include "tests/support/shown_pages.h"

#include "core/force_load.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop::testing {

void collectShownPages(Node& root, std::set<std::string>& into) {
  // A disabled node hides its whole subtree, so its children are skipped even when enabled
  // themselves.
  if (!root.enabled()) return;
  if (GameObject* go = root.gameObject())
    if (auto* s = dynamic_cast<Sprite*>(go->find(GC_SPRITE_TYPE));
        s && s->alpha() > 0 && s->region().bitmap) {
      const std::string& name = s->region().bitmap->name();
      const std::string& folder = resources().bitmapFolder();
      // The bitmap folder is cut off: with a folder "x/", "x/atlas/a.png" is kept as
      // "atlas/a.png".
      if (name.starts_with(folder + "atlas/")) into.insert(name.substr(folder.size()));
    }
  for (const auto& child : root.children()) collectShownPages(*child, into);
}

std::set<std::string> shownPages() {
  std::set<std::string> shown;
  // Without a current scene the result holds the HUD's pages alone.
  if (Node* scene = director().currentScene()) collectShownPages(*scene, shown);
  collectShownPages(director().hud(), shown);
  return shown;
}

std::set<std::string> heldPages() {
  std::set<std::string> held;
  const std::string& folder = resources().bitmapFolder();
  // A batch may run past the last slot; none of the game's runs past twice their number.
  for (int slot = 1; slot <= 2 * forceLoadSlotCount(); ++slot)
    if (BitmapPtr b = forceLoadedSlot(slot); b && b->name().starts_with(folder + "atlas/"))
      held.insert(b->name().substr(folder.size()));
  return held;
}

}  // namespace quop::testing
