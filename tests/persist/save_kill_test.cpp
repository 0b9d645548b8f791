// A game killed in the middle of a save never leaves a broken save file: a child process
// saves in a loop and is killed with SIGKILL at random moments; the file must always load as
// one of the records it saved, never older than one seen before.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "persist/save_data.h"
#include "tests/persist/save_fixture.h"

namespace quop {
namespace {

constexpr int kRounds = 12;
constexpr int kPayload = 4000;

// Each saved record is recognisable: its payload is made from its sequence number, so a
// record made of two saves would not match.
void fill(Table& record, int64_t seq) {
  record.set("seq", seq);
  auto payload = Table::make();
  for (int i = 1; i <= kPayload; ++i) payload->set(i, seq * 7919 + i);
  record.set("payload", payload);
}

// The sequence number of the record in the file, or -1 when it is not one of the saved
// records.
int64_t savedSeq() {
  LoadedImage image = PlutoPersist::loadRecord(saveFilePath().string());
  if (!image || !image.root.isTable()) return -1;
  const Table& r = *image.root.asTable();
  int64_t seq = static_cast<int64_t>(r.getNumber("seq", -1));
  TablePtr payload = r.getTable("payload");
  if (!payload || payload->length() != kPayload) return -1;
  for (int i = 1; i <= kPayload; i += 97)
    if (payload->at(i).asNumber() != seq * 7919 + i) return -1;
  return seq;
}

class SaveKillTest : public SaveTest {};

TEST_F(SaveKillTest, AKilledSaveLeavesOneOfTheSavedRecords) {
  restoreSaveData();
  fill(*SaveData(), 0);
  ASSERT_TRUE(persistSaveData(false));
  std::mt19937 random(20240611);
  int64_t seen = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The game again, from what the file holds, saving as fast as it can.
      restoreSaveData();
      int64_t seq = static_cast<int64_t>(SaveData()->getNumber("seq", 0));
      for (int i = 0; i < 100000; ++i) {
        fill(*SaveData(), ++seq);
        persistSaveData(false);
      }
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was still saving when it was killed";
    int64_t seq = savedSeq();
    ASSERT_GE(seq, 0) << "the save file is not one of the saved records";
    EXPECT_GE(seq, seen) << "an older record than one seen before";
    seen = seq;
  }
  EXPECT_GT(seen, 0) << "the children saved nothing";
  // And the game starts from it.
  restart();
  ASSERT_TRUE(restoreSaveData());
  EXPECT_EQ(SaveData()->getNumber("seq"), seen);
}

}  // namespace
}  // namespace quop
