// The player's save record: progress, economy, flags, settings and achievement bookkeeping in
// one record, loaded once at start-up and written whole to "savedata.dat" in the documents
// folder after every change. The distributor edition keeps named profiles: its file holds
// the profile set, whose record under the current name is the current record.
#pragma once

#include <filesystem>
#include <system_error>

#include "engine/scene/value.h"

namespace quop {

inline constexpr const char* SAVE_FILE_NAME = "savedata.dat";
// The last save file that read back whole, kept beside it and restored when the save file
// itself cannot be read.
inline constexpr const char* SAVE_BACKUP_SUFFIX = ".backup";
// Where the record is written while an unreadable save file cannot be moved aside: the
// broken file stays as it is, and the next start reads the record from here.
inline constexpr const char* SAVE_BESIDE_SUFFIX = ".new";

// The current record. Before the restore it holds only the version stamp.
const TablePtr& SaveData();
// The profile set of the distributor edition (empty elsewhere).
const TablePtr& SaveDatas();
// The record that holds the settings and is written to the file: the profile set where the
// file holds one, else the current record.
const TablePtr& saveFileRoot();
bool initialRestoreDone();
// True once a restore has read the save file (or found none), whatever it answered.
bool saveFileRead();

// Makes `record` the current record (the profile switch).
void setSaveData(TablePtr record);

// Loads the save file and makes the current record. A missing file gives an empty record;
// a file that cannot be read is kept aside as "savedata.dat.corrupt-<time>" (never
// overwritten) and the backup of the last good file is taken, or else an empty record.
// False in the distributor edition when no profile is current (the current record then
// stays as it was); true otherwise.
bool restoreSaveData();
// Writes the file root to the save file (the old file replaced only once the new one is
// whole, and kept as the backup); touch devices keep the coin balance in the secure store;
// the cloud save is triggered unless `cloudSave` is false. False (and a log line) when the
// file could not be written; the record in memory is unchanged either way. Refused (false,
// a log line, nothing written or triggered) before a restore has read the file.
bool persistSaveData(bool cloudSave = true);

std::filesystem::path saveFilePath();
// The file the next save writes: the save file, or the one beside it while an unreadable
// save file could not be moved aside.
std::filesystem::path saveWritePath();

// How an unreadable save file is moved aside (std::filesystem::rename); tests put a failing
// one in its place. An engine reset puts the default back.
using SaveFileRename = void (*)(const std::filesystem::path& from, const std::filesystem::path& to,
                                std::error_code& ec);
void setSaveFileRename(SaveFileRename rename);

// Holds the saves of a run of changes: while one lives, persistSaveData only notes that a
// save is due (and answers true); when the last one ends, that one save is made. For tests
// and fuzz runs that change the record many times in a row: the game saves every change.
class SaveHold {
 public:
  SaveHold();
  ~SaveHold();
  SaveHold(const SaveHold&) = delete;
  SaveHold& operator=(const SaveHold&) = delete;
};

}  // namespace quop
