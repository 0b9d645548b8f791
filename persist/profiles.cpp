/*
 * Keeps the list of profile names, the current name and one record per profile side by side in the
 * table that SaveDatas() gives. A profile's record is stored under the profile's own name, which
 * is why the set's other keys are barred as names. replaceCurrentProfile does the switching, also
 * for the first profile added and after the current one is removed. Of the functions here, only
 * removeProfile calls persistSaveData itself.
 */
#include "persist/profiles.h"

#include <algorithm>
#include <cctype>

#include "core/constants.h"
#include "engine/base/log.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "persist/save_record_fields.h"

namespace quop {
using namespace file_root_fields;
using namespace profile_set_fields;
namespace {

constexpr int64_t HIDDEN_MODE_COINS = 100000;

// A new field of the profile set has to be entered here too, or a profile of that name would
// overwrite it.
constexpr std::string_view kMemberKeys[] = {PROFILE_NAME_LIST.name, CURR_PROFILE_NAME.name,
                                            ENABLE_BGM.name, ENABLE_SFX.name,
                                            GAME_CENTER_AVAILABILITY.name};

// A missing list gives an empty vector, and entries that are not text are skipped.
std::vector<std::string> names() {
  std::vector<std::string> out;
  if (TablePtr list = PROFILE_NAME_LIST.get(*SaveDatas()))
    for (const Value& v : list->listValues())
      if (v.isText()) out.push_back(v.asText());
  return out;
}

void setNames(const std::vector<std::string>& list) {
  TablePtr t = PROFILE_NAME_LIST.ensure(*SaveDatas());
  t->clear();
  for (const std::string& n : list) t->push(n);
}

bool listed(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Accepts the hidden name as given or wholly in capitals: for "abc" that is "abc" and "ABC", but
// not "Abc".
bool isHiddenName(const std::string& name) {
  auto hidden = hiddenProfileName();
  if (!hidden) return false;
  std::string upper = *hidden;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name == *hidden || name == upper;
}

}  // namespace

bool isProfileMemberKey(std::string_view name) {
  return std::find(std::begin(kMemberKeys), std::end(kMemberKeys), name) != std::end(kMemberKeys);
}

std::optional<std::string> getCurrentProfileName() {
  Value name = CURR_PROFILE_NAME.get(*SaveDatas());
  if (!name.isText()) {
    logInfo("Current profile: none");
    return std::nullopt;
  }
  logInfo("Current profile: ", name.asText());
  return name.asText();
}

std::optional<std::vector<std::string>> getAllProfileNames() {
  // Once the last profile is removed the list still exists, so the result is then an empty vector
  // and not nothing.
  if (!PROFILE_NAME_LIST.get(*SaveDatas())) return std::nullopt;
  return names();
}

bool addProfile(const std::string& name) {
  if (isProfileMemberKey(name)) {
    logWarning("Profile: \"", name, "\" is a name the profiles cannot take");
    return false;
  }
  std::vector<std::string> list = names();
  if (listed(list, name)) {
    logInfo("profile name duplicated please re type in");
    return false;
  }
  list.push_back(name);
  setNames(list);
  // The record stored with the profile is the one it starts with when it becomes current.
  SaveDatas()->set(name, Table::make());
  // A size of 1 means the list was empty before, which is also the case after the last profile was
  // removed.
  if (list.size() == 1) replaceCurrentProfile(name);
  return true;
}

bool renameProfile(const std::string& oldName, const std::string& newName) {
  std::vector<std::string> list = names();
  if (listed(list, newName) || isProfileMemberKey(newName) || !listed(list, oldName)) return false;
  const TablePtr& set = SaveDatas();
  // The check above rules out equal names; with them, the removal below would drop the record just
  // stored.
  set->set(newName, set->get(oldName));
  set->remove(oldName);
  std::replace(list.begin(), list.end(), oldName, newName);
  setNames(list);
  if (CURR_PROFILE_NAME.get(*set) == Value(oldName)) CURR_PROFILE_NAME.set(*set, newName);
  return true;
}

bool removeProfile(const std::string& name) {
  const TablePtr& set = SaveDatas();
  bool wasCurrent = CURR_PROFILE_NAME.get(*set) == Value(name);
  // Without this test, a call with a member key would delete the set's own field.
  if (!isProfileMemberKey(name)) set->remove(name);
  std::vector<std::string> list = names();
  std::erase(list, name);
  setNames(list);
  if (wasCurrent) {
    // Another profile takes over, so that no progress lands in a record nobody stores.
    CURR_PROFILE_NAME.clear(*set);
    if (!list.empty()) replaceCurrentProfile(list.front());
  }
  persistSaveData(false);
  return true;
}

void replaceCurrentProfile(const std::string& name) {
  if (isProfileMemberKey(name)) {
    logWarning("Profile: \"", name, "\" is a name the profiles cannot take");
    return;
  }
  const TablePtr& set = SaveDatas();
  TablePtr record = set->getTable(name);
  if (!record) {
    record = Table::make();
    set->set(name, record);
  }
  // This has to come before the episode calls, because they read and change the current record.
  setSaveData(record);
  if (!isEpisodeUnlocked(1)) unlockEpisode(1);
  CURR_PROFILE_NAME.set(*set, name);
  if (isHiddenName(name)) unlockAllLevelsAndAddCoins();
}

void unlockAllLevelsAndAddCoins() {
  for (int e = 1; e <= EPISODE_COUNT; ++e) unlockEpisode(e);
  // The amount is a change, as the negative price in unlockLevel shows, so it comes on top of the
  // coins already there.
  updateCoinCount(HIDDEN_MODE_COINS);
}

}  // namespace quop
