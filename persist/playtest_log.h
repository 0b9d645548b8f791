// Statistics per level for play tests (time played, passed, deaths, stars, taps, retries),
// written as a CSV file to the documents folder. Only while play-testing is switched on
// (persistSwitches().playTest, off in this build); otherwise every call returns at once.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace quop {

// A new, empty log named after the date and time now.
void playTestReset();
// An attempt at the level begins.
void playTestBeginLevel(int episode, int level);
void playTestRecordTap(int episode, int level);
void playTestRecordDeath(int episode, int level);
// A restart from the results screen or the pause menu; the file is written.
void playTestRecordRetry(int episode, int level);
// The attempt ended in a game over; the file is written.
void playTestFailedLevel(int episode, int level);
// The level was cleared with `starCount` stars; the file is written.
void playTestEndLevel(int episode, int level, int starCount);

// The whole log as the file holds it.
std::string playTestCsv();
// "Playtest(<date and time>).csv" in the documents folder: only letters, digits, '-', '_' and the
// brackets, so that it is a valid name on every file system.
std::filesystem::path playTestFilePath();
// The clock attempts are timed with (seconds); an empty function puts Allegro's back.
void setPlayTestClock(std::function<double()> clock);

}  // namespace quop
