// A fresh engine with the level runtime set up, and a record of the calls that reach the
// modules it talks to by name (the save record, the hero's package, listeners).
#pragma once

#include <string>
#include <vector>

#include "actor/actor_package.h"
#include "engine/value.h"
#include "level/game_arbiter.h"
#include "tests/support/engine_fixture.h"

namespace quop::testing {

class LevelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setupGameArbiter();
  }

  // A registered function that appends `label` (and its arguments) to calls.
  const Function* recorder(const std::string& label) { return answer("test." + label, {}, label); }
  // Puts a recorder under a name that the level runtime calls, answering `result`; the call
  // is logged as `label` (the name when empty) followed by its arguments.
  const Function* answer(const std::string& name, Value result = {}, std::string label = {}) {
    if (label.empty()) label = name;
    return define(name, [this, label, result](CallArgs args) -> Value {
      std::string line = label;
      for (const Value& a : args) line += " " + a.toString();
      calls.push_back(line);
      return result;
    });
  }
  void TearDown() override {
    forgetNames();
    EngineTest::TearDown();
  }
  // Names a test defined are emptied again, so that the next test starts without them.
  void forgetNames() {
    for (const auto& n : defined_) functions().define(n, nullptr);
  }
  const Function* define(const std::string& name, NativeFn fn) {
    defined_.push_back(name);
    return functions().define(name, std::move(fn));
  }

  std::vector<std::string> calls;

 private:
  std::vector<std::string> defined_;
};

}  // namespace quop::testing
