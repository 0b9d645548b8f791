/*
 * Answers questions about the build's edition from one shared set of switches, read anew at each
 * call so that a changed switch takes effect at once, and looks up the hidden profile name on the
 * device.
 */
#include "persist/editions.h"

#include "core/constants.h"
#include "core/module_state.h"
#include "engine/services/device.h"

namespace quop {

PersistSwitches::PersistSwitches()
    : distributorEdition(ISFENMARKVERSION),
      desktopStoreEdition(ISMACAPPSTOREVERSION),
      playTest(PLAYTEST) {}

PersistSwitches& persistSwitches() { return resettableState<PersistSwitches>("persist.switches"); }

bool isStandardEdition() {
  const PersistSwitches& s = persistSwitches();
  return !s.distributorEdition && !s.desktopStoreEdition;
}

// The device is asked only in the distributor edition, since && stops at a false switch.
bool savesProfileSet() { return persistSwitches().distributorEdition && !device().isTouchDevice(); }

std::optional<std::string> hiddenProfileName() {
  auto name = device().query("hiddenProfileName");
  if (!name) return std::nullopt;
  return name->empty() ? std::string(DEFAULT_HIDDEN_PROFILE_NAME) : *name;
}

}  // namespace quop
