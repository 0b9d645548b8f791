// A fresh engine for every test: the director, actions, device overrides and every
// module's state are reset before and after the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace quop {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs n fixed steps of the director.
  void steps(int n);
  // A temporary documents folder for this test, removed at its end.
  const std::filesystem::path& documents();

 private:
  std::filesystem::path documents_;
};

// Starts Allegro once for the test program (headless: memory bitmaps only).
void ensureAllegro();

}  // namespace quop
