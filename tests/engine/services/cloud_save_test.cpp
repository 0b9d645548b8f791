// The local cloud save: a trigger takes one copy through the game's export entry point at
// the next step; the kept copy goes back through the merge entry point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/value.h"
#include "engine/services/cloud_save.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Plays the game's side of the cloud save: the export entry point returns record and counts its
// calls, and the merge entry point notes what it is given. A trigger only marks a copy as pending,
// so a test has to run a step before it looks at the kept copy or delivers it.
class CloudSaveTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    documents();
    functions().define(CLOUD_EXPORT_ENTRY_POINT, [this](CallArgs) {
      ++exports;
      // Reads record when the export runs, so a test can change what a later export would give.
      return Value(record);
    });
    functions().define(CLOUD_MERGE_ENTRY_POINT, [this](CallArgs a) {
      merged.push_back(arg(a, 0).asText());
      lengths.push_back(arg(a, 1).asNumber());
      return Value();
    });
  }
  LocalCloudSave& cloud() { return *localCloudSave(); }
  // The explicit length carries the bytes past the zero; built from the plain literal, the string
  // would stop after 4 bytes.
  std::string record = std::string("QUOP\0\x01\x02image", 11);
  int exports = 0;
  std::vector<std::string> merged;
  std::vector<double> lengths;
};

TEST_F(CloudSaveTest, TriggersOfOneStepMakeOneCopyTakenAfterTheStep) {
  ASSERT_TRUE(cloudSave().available());
  cloudSave().trigger();
  cloudSave().trigger();
  EXPECT_EQ(exports, 0) << "the copy is not taken inside the save";
  EXPECT_TRUE(cloud().triggerPending());
  steps(1);
  EXPECT_EQ(exports, 1);
  EXPECT_EQ(cloud().keptCopy(), record) << "bytes kept as they are, zero bytes included";
  steps(5);
  EXPECT_EQ(exports, 1);
}

TEST_F(CloudSaveTest, TheKeptCopyGoesToTheMergeEntryPointWithItsLength) {
  EXPECT_FALSE(cloud().deliverKeptCopy()) << "no copy yet";
  cloudSave().trigger();
  steps(1);
  // A fresh export would now give this text, so the old bytes in merged show that the kept copy
  // was delivered.
  record = "changed since";
  ASSERT_TRUE(cloud().deliverKeptCopy());
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0], std::string("QUOP\0\x01\x02image", 11));
  EXPECT_EQ(lengths[0], 11);
}

TEST_F(CloudSaveTest, AnExportThatGivesNoBytesKeepsThePreviousCopy) {
  cloudSave().trigger();
  steps(1);
  // Defining the name again replaces the fixture's export, and a nil value stands for an export
  // without bytes.
  functions().define(CLOUD_EXPORT_ENTRY_POINT, [](CallArgs) { return Value(); });
  LogCapture log;
  cloudSave().trigger();
  steps(1);
  EXPECT_TRUE(log.contains("gave no bytes"));
  // record has not changed since the first copy, so it still equals what was kept.
  EXPECT_EQ(cloud().keptCopy(), record);
}

TEST_F(CloudSaveTest, AnUnavailableCloudIgnoresTriggers) {
  cloud().setAvailable(false);
  cloudSave().trigger();
  steps(1);
  EXPECT_EQ(exports, 0);
  // The trigger left nothing behind for the step to carry out.
  EXPECT_FALSE(cloud().keptCopy());
}

}  // namespace
}  // namespace quop
