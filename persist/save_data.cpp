#include "persist/save_data.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "core/constants.h"
#include "core/module_state.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/services/cloud_save.h"
#include "engine/services/device.h"
#include "engine/services/secure_store.h"
#include "engine/services/services_file.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/persist_files.h"
#include "persist/pluto_persist.h"
#include "persist/profiles.h"
#include "persist/save_record_fields.h"

namespace quop {
namespace {

TablePtr initialRecord() {
  auto t = Table::make();
  save_record_fields::VERSION.set(*t, Value(SAVEDATA_VERSION));
  return t;
}

struct SaveState {
  TablePtr current = initialRecord();
  TablePtr profiles = Table::make();
  bool initialRestoreDone = false;
  int holds = 0;  // live SaveHolds
  bool saveDue = false, cloudDue = false;
  // The bytes of the save file as this run last read or wrote them whole: a file that
  // still holds them reads back without being decoded again.
  std::string knownGood;
};

SaveState& state() { return resettableState<SaveState>("persist.saveData"); }

std::filesystem::path backupPath() {
  std::filesystem::path p = saveFilePath();
  p += SAVE_BACKUP_SUFFIX;
  return p;
}

// A save file's record, or null when its bytes are not one.
TablePtr recordOf(const std::string& bytes, std::string& why) {
  LoadedImage image = PlutoPersist::loadRecordFromBuffer(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!image) {
    why = image.error;
    return nullptr;
  }
  if (!image.root.isTable()) {
    why = concat("it holds ", image.root.toString(), " instead of a record");
    return nullptr;
  }
  return image.root.asTable();
}

// Moves an unreadable save file out of the way under a name of its own, so that no later
// save replaces it.
void keepAside(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".corrupt-" + dateTimeText();
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += concat(".corrupt-", dateTimeText(), "-", n);
  }
  std::filesystem::rename(file, aside, ec);
  if (ec)
    logError("Save: ", file.string(), " could not be moved aside (", ec.message(),
             "); it is left as it is");
  else
    logError("Save: the unreadable save file is kept as ", aside.string());
}

// The record of the save file: the file's, or the backup's when the file cannot be read (it
// is then kept aside and the backup put in its place), or null when there is none.
TablePtr loadSaveFile() {
  // Temporary files of writes that a crash cut short, the save's and the services' alike.
  removeWriteLeftovers(device().documentsFolder());
  std::filesystem::path file = saveFilePath();
  FileBytes bytes = readPersistFile(file.string());
  if (bytes.status == LoadStatus::Missing) return nullptr;
  std::string why = bytes.error;
  if (bytes.status == LoadStatus::Loaded)
    if (TablePtr record = recordOf(bytes.bytes, why)) {
      state().knownGood = std::move(bytes.bytes);
      return record;
    }
  logError("Save: ", file.string(), " cannot be read: ", why);
  keepAside(file);
  FileBytes backup = readPersistFile(backupPath().string());
  if (backup.status == LoadStatus::Loaded) {
    std::string backupWhy;
    if (TablePtr record = recordOf(backup.bytes, backupWhy)) {
      logWarning("Save: the progress of the backup ", backupPath().string(), " is restored");
      if (writeServiceFile(file, backup.bytes)) state().knownGood = std::move(backup.bytes);
      return record;
    }
    logError("Save: the backup cannot be read either: ", backupWhy);
  }
  logWarning("Save: starting with an empty save record");
  return nullptr;
}

// Writes the image, keeping the file it replaces as the backup when that file reads back.
bool writeSaveFile(const ImageBytes& image) {
  std::filesystem::path file = saveFilePath();
  FileBytes old = readPersistFile(file.string());
  std::string& knownGood = state().knownGood;
  std::string why;
  if (old.status == LoadStatus::Loaded &&
      ((!knownGood.empty() && old.bytes == knownGood) || recordOf(old.bytes, why)))
    writeServiceFile(backupPath(), old.bytes);
  std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  if (!writeServiceFile(file, bytes)) {
    logError("Save: ", file.string(), " was not written; the progress stays in memory");
    return false;
  }
  knownGood.assign(bytes);
  return true;
}

void takeSecureStoreBalance(Table& record) {
  SecureStore& store = secureStore();
  if (!store.available()) return;
  if (store.balanceUnreadable()) {
    logWarning("Save: the secure store's coin balance cannot be read; the file's is kept");
    return;
  }
  auto balance = store.coinBalance();
  if (balance)
    save_record_fields::COIN_COUNT.set(record, *balance);
  else
    save_record_fields::COIN_COUNT.clear(record);
}

}  // namespace

std::filesystem::path saveFilePath() { return device().documentsFolder() / SAVE_FILE_NAME; }

const TablePtr& SaveData() { return state().current; }
const TablePtr& SaveDatas() { return state().profiles; }
const TablePtr& saveFileRoot() { return savesProfileSet() ? state().profiles : state().current; }
bool initialRestoreDone() { return state().initialRestoreDone; }

void setSaveData(TablePtr record) { state().current = record ? std::move(record) : Table::make(); }

bool restoreSaveData() {
  SaveState& s = state();
  if (savesProfileSet()) {
    TablePtr profiles = loadSaveFile();
    s.profiles = profiles ? profiles : Table::make();
    Value name = profile_set_fields::CURR_PROFILE_NAME.raw(*s.profiles);
    if (!name.isText() || isProfileMemberKey(name.asText())) return false;
    TablePtr record = s.profiles->getTable(name.asText());
    if (!record) {
      // A profile without a record starts empty; the record is the one stored with it.
      record = Table::make();
      s.profiles->set(name, record);
    }
    s.current = record;
  } else {
    TablePtr record = loadSaveFile();
    s.current = record ? record : Table::make();
    if (device().isTouchDevice()) takeSecureStoreBalance(*s.current);
  }
  save_record_fields::VERSION.set(*s.current, Value(SAVEDATA_VERSION));
  s.initialRestoreDone = true;
  return true;
}

bool persistSaveData(bool cloud) {
  SaveState& s = state();
  if (s.holds > 0) {
    s.saveDue = true;
    s.cloudDue = s.cloudDue || cloud;
    return true;
  }
  TablePtr root = s.current;
  if (savesProfileSet()) {
    Value name = profile_set_fields::CURR_PROFILE_NAME.raw(*s.profiles);
    if (name.isText() && !isProfileMemberKey(name.asText())) s.profiles->set(name, s.current);
    root = s.profiles;
  }
  auto image = PlutoPersist::saveToBuffer({}, root);
  bool written = image && writeSaveFile(*image);
  if (!image) logError("Save: the save record could not be stored; the file is unchanged");
  if (device().isTouchDevice() && secureStore().available())
    secureStore().setCoinBalance(getCoinCount());
  if (cloud && cloudSave().available()) cloudSave().trigger();
  return written;
}

SaveHold::SaveHold() { ++state().holds; }

SaveHold::~SaveHold() {
  SaveState& s = state();
  if (s.holds == 0 || --s.holds > 0 || !s.saveDue) return;  // (0: an engine reset came between)
  s.saveDue = false;
  persistSaveData(std::exchange(s.cloudDue, false));
}

}  // namespace quop
