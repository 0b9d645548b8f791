// The best time per iteration of each benchmark over its repetitions (the least disturbed
// one), which the benchmark programs print their ratios from.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace quop {

class BestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      double s = r.real_accumulated_time / static_cast<double>(r.iterations);
      std::string name = r.run_name.function_name;
      auto it = seconds_.find(name);
      if (it == seconds_.end() || s < it->second) seconds_[name] = s;
    }
  }
  // Seconds per iteration of the benchmark function `name`; 0 when it did not run.
  double seconds(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace quop
