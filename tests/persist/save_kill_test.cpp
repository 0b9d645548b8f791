// A game killed in the middle of a save never leaves a broken save file: a child process
// saves in a loop and is killed with SIGKILL at random moments; the file must always load as
// one of the records it saved, the last one it finished or the one under way.
#include <poll.h>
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

// The child says through a pipe which records it has finished saving.
struct Reports {
  int readEnd = -1;
  int64_t last = -1;
  // Waits (at most a few seconds) for the next report; false when none came.
  bool waitForOne() {
    pollfd p{readEnd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return false;
    return readAvailable() > 0;
  }
  // Reads what is there; after the child's end, everything up to its end.
  int readAvailable() {
    int n = 0;
    int64_t seq;
    while (read(readEnd, &seq, sizeof seq) == static_cast<ssize_t>(sizeof seq)) {
      last = seq;
      ++n;
      pollfd p{readEnd, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) break;
    }
    return n;
  }
};

class SaveKillTest : public SaveTest {};

TEST_F(SaveKillTest, AKilledSaveLeavesOneOfTheSavedRecords) {
  restoreSaveData();
  fill(*SaveData(), 0);
  ASSERT_TRUE(persistSaveData(false));
  std::mt19937 random(20240611);
  int64_t seen = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The game again, from what the file holds, saving as fast as it can.
      close(fds[0]);
      restoreSaveData();
      int64_t seq = static_cast<int64_t>(SaveData()->getNumber("seq", 0));
      for (int i = 0; i < 100000; ++i) {
        fill(*SaveData(), ++seq);
        persistSaveData(false);
        if (write(fds[1], &seq, sizeof seq) != static_cast<ssize_t>(sizeof seq)) _exit(1);
      }
      _exit(0);
    }
    close(fds[1]);
    Reports reports{fds[0]};
    ASSERT_TRUE(reports.waitForOne()) << "the child saved nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    reports.readAvailable();
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was still saving when it was killed";
    int64_t seq = savedSeq();
    ASSERT_GE(seq, 0) << "the save file is not one of the saved records";
    EXPECT_GE(seq, reports.last) << "a finished save was lost";
    EXPECT_LE(seq, reports.last + 1) << "at most the save under way when it was killed";
    EXPECT_GE(seq, seen);
    seen = seq;
  }
  // And the game starts from it.
  restart();
  ASSERT_TRUE(restoreSaveData());
  EXPECT_EQ(SaveData()->getNumber("seq"), seen);
}

}  // namespace
}  // namespace quop
