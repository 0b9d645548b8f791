// The distributor edition's named profiles: one save record per profile in the profile set,
// the current profile's record being the current record.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quop {

// The names the profile set keeps beside the profiles' records; no profile takes one.
bool isProfileMemberKey(std::string_view name);

// The current profile's name (also written to the log); nothing when none is current.
std::optional<std::string> getCurrentProfileName();
// The names in creation order; nothing before the first profile.
std::optional<std::vector<std::string>> getAllProfileNames();
// Adds a profile with an empty record; the first profile becomes current with that record.
// False for a name that is taken or is one of the set's member keys.
bool addProfile(const std::string& name);
// Moves the record to the new name at the same place in the list. False when the new name
// is taken (also the old one itself) or a member key, or the old one is no profile.
bool renameProfile(const std::string& oldName, const std::string& newName);
// Drops the profile; when it was current the first remaining profile becomes current (none
// when it was the last). Saves without the cloud. Always true.
bool removeProfile(const std::string& name);
// Makes the profile current: its record (stored with it when it had none) becomes the
// current record, with episode 1 open. The hidden testers' name opens everything.
void replaceCurrentProfile(const std::string& name);
// Every episode open and 100000 coins.
void unlockAllLevelsAndAddCoins();

}  // namespace quop
