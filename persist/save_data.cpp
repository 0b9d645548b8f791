#include "persist/save_data.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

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

void renameFile(const std::filesystem::path& from, const std::filesystem::path& to,
                std::error_code& ec);

struct SaveState {
  TablePtr current = initialRecord();
  TablePtr profiles = Table::make();
  bool initialRestoreDone = false;
  // The save file (or its absence) has been read by a restore: until then the record in
  // memory is not the player's, and writing it would replace the player's file.
  bool fileRead = false;
  int holds = 0;  // live SaveHolds
  bool saveDue = false, cloudDue = false;
  // The bytes of the save file as this run last read or wrote them whole: a file that
  // still holds them reads back without being decoded again.
  std::string knownGood;
  // Where saves go (set by the restore), and how a broken file is moved aside.
  std::filesystem::path writeTo;
  SaveFileRename rename = &renameFile;
};

SaveState& state() { return resettableState<SaveState>("persist.saveData"); }

std::filesystem::path backupPath() {
  std::filesystem::path p = saveFilePath();
  p += SAVE_BACKUP_SUFFIX;
  return p;
}

// The records and instances that `v` holds directly, keys included.
std::vector<Value> heldBy(const Value& v) {
  std::vector<Value> held;
  if (TablePtr t = v.asTable()) {
    held.reserve(2 * t->entries().size());
    for (const auto& [key, value] : t->entries()) {
      if (key.isTable() || key.isInstance()) held.push_back(key);
      if (value.isTable() || value.isInstance()) held.push_back(value);
    }
  } else if (InstancePtr i = v.asInstance()) {
    i->forEachHeld([&held](const Value& h) {
      if (h.isTable() || h.isInstance()) held.push_back(h);
    });
  }
  return held;
}

const void* identityOf(const Value& v) {
  if (v.isTable()) return v.asTable().get();
  return v.asInstance().get();
}

// Whether `root` reaches itself, or any record in it reaches itself, through what they hold.
// The game never stores such a record: one read back from a file would keep itself alive
// once dropped. Shared parts that hold no cycle are fine. Walked without recursion, so that
// a record nested deep in a hostile file cannot exhaust the stack.
bool holdsACycle(const Value& root) {
  struct Open {
    const void* id;
    std::vector<Value> held;
    size_t next = 0;
  };
  std::unordered_map<const void*, bool> seen;  // true while on the walk's path
  std::vector<Open> path;
  auto enter = [&](const Value& v) {
    auto [it, fresh] = seen.try_emplace(identityOf(v), true);
    if (fresh) path.push_back({it->first, heldBy(v)});
    return !fresh && it->second;  // met again on its own path: a cycle
  };
  if (enter(root)) return true;
  while (!path.empty()) {
    Open& top = path.back();
    if (top.next == top.held.size()) {
      seen[top.id] = false;
      path.pop_back();
    } else if (Value v = top.held[top.next++]; enter(v)) {
      return true;
    }
  }
  return false;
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
  // Refused while the load still holds what it made, which then frees the cycles.
  if (holdsACycle(image.root)) {
    why = "a record in it holds itself";
    return nullptr;
  }
  return image.root.asTable();
}

void renameFile(const std::filesystem::path& from, const std::filesystem::path& to,
                std::error_code& ec) {
  std::filesystem::rename(from, to, ec);
}

std::filesystem::path besidePath() {
  std::filesystem::path p = saveFilePath();
  p += SAVE_BESIDE_SUFFIX;
  return p;
}

// Moves an unreadable save file out of the way under a name of its own, so that no later
// save replaces it. False when it could not be moved: it then stays where it is.
bool keepAside(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".corrupt-" + dateTimeText();
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += concat(".corrupt-", dateTimeText(), "-", n);
  }
  state().rename(file, aside, ec);
  if (ec) {
    logError("Save: ", file.string(), " could not be moved aside (", ec.message(),
             "); it is kept as it is, and the progress is saved beside it as ",
             besidePath().string());
    return false;
  }
  logError("Save: the unreadable save file is kept as ", aside.string());
  return true;
}

// The first of `sources` that holds a record, its bytes put at the write path (the record
// beside the save file is removed once the save file holds it again); null when none does.
TablePtr takeRecordFrom(std::initializer_list<std::filesystem::path> sources) {
  SaveState& s = state();
  for (const std::filesystem::path& source : sources) {
    FileBytes bytes = readPersistFile(source.string());
    if (bytes.status == LoadStatus::Missing) continue;
    std::string why = bytes.error;
    TablePtr record = bytes.status == LoadStatus::Loaded ? recordOf(bytes.bytes, why) : nullptr;
    if (!record) {
      logError("Save: ", source.string(), " cannot be read either: ", why);
      continue;
    }
    logWarning("Save: the progress of ", source.string(), " is restored");
    if (source == s.writeTo || writeServiceFile(s.writeTo, bytes.bytes)) {
      s.knownGood = std::move(bytes.bytes);
      std::error_code ec;
      if (source == besidePath() && s.writeTo != source) std::filesystem::remove(source, ec);
    }
    return record;
  }
  return nullptr;
}

// The record of the save file: the file's, or else the newest copy kept of it (the record
// saved beside a file that could not be moved aside, then the backup), or null when there is
// none. An unreadable file is kept aside, or left in place with the saves going beside it.
TablePtr loadSaveFile() {
  // Temporary files of writes that a crash cut short, the save's and the services' alike.
  const std::filesystem::path folder = device().documentsFolder();
  removeWriteLeftovers(folder);
  std::filesystem::path file = folder / SAVE_FILE_NAME;
  state().writeTo = file;
  FileBytes bytes = readPersistFile(file.string());
  // A record saved beside a broken file that has gone since.
  if (bytes.status == LoadStatus::Missing) return takeRecordFrom({besidePath()});
  std::string why = bytes.error;
  if (bytes.status == LoadStatus::Loaded)
    if (TablePtr record = recordOf(bytes.bytes, why)) {
      state().knownGood = std::move(bytes.bytes);
      return record;
    }
  logError("Save: ", file.string(), " cannot be read: ", why);
  if (!keepAside(file)) state().writeTo = besidePath();
  if (TablePtr record = takeRecordFrom({besidePath(), backupPath()})) return record;
  logWarning("Save: starting with an empty save record");
  return nullptr;
}

// Writes the image, keeping the file it replaces as the backup when that file reads back.
bool writeSaveFile(const ImageBytes& image) {
  std::filesystem::path file = saveWritePath();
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
std::filesystem::path saveWritePath() {
  return state().writeTo.empty() ? saveFilePath() : state().writeTo;
}
void setSaveFileRename(SaveFileRename rename) { state().rename = rename ? rename : &renameFile; }

const TablePtr& SaveData() { return state().current; }
const TablePtr& SaveDatas() { return state().profiles; }
const TablePtr& saveFileRoot() { return savesProfileSet() ? state().profiles : state().current; }
bool initialRestoreDone() { return state().initialRestoreDone; }
bool saveFileRead() { return state().fileRead; }

void setSaveData(TablePtr record) { state().current = record ? std::move(record) : Table::make(); }

bool restoreSaveData() {
  SaveState& s = state();
  if (savesProfileSet()) {
    TablePtr profiles = loadSaveFile();
    s.profiles = profiles ? profiles : Table::make();
    s.fileRead = true;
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
    s.fileRead = true;
    if (device().isTouchDevice()) takeSecureStoreBalance(*s.current);
  }
  save_record_fields::VERSION.set(*s.current, Value(SAVEDATA_VERSION));
  s.initialRestoreDone = true;
  return true;
}

bool persistSaveData(bool cloud) {
  SaveState& s = state();
  if (!s.fileRead) {
    logError(
        "Save: the save file has not been read yet; the record in memory is not written "
        "over it");
    return false;
  }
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
