// The build switches that change what the save record does: the two desktop editions and the
// play-test log. They hold the build's values; tests may change them (an engine reset puts
// the build's values back).
#pragma once

#include <optional>
#include <string>

namespace quop {

struct PersistSwitches {
  bool distributorEdition;   // ISFENMARKVERSION: named profiles, no achievements
  bool desktopStoreEdition;  // ISMACAPPSTOREVERSION
  bool playTest;             // PLAYTEST: the play-test log is written
  PersistSwitches();
};
PersistSwitches& persistSwitches();

// Neither desktop edition: the bomb, the double-coin card and costume 4 are owned from the
// first start.
bool isStandardEdition();
// Whether the save file holds the profile set (distributor edition, no touch input) rather
// than the current record.
bool savesProfileSet();

// The profile name that opens every level and gives coins for testers, from the setting
// (device query) "hiddenProfileName"; an empty value means "zorvy". Nothing when the setting
// is not given: the hidden mode is then off.
std::optional<std::string> hiddenProfileName();
inline constexpr const char* DEFAULT_HIDDEN_PROFILE_NAME = "zorvy";

}  // namespace quop
