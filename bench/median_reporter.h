// A console reporter that also keeps, per benchmark, the median of its
// repetitions' real and CPU time per iteration, so that a benchmark program
// can print ratios against a reference measured in the same run
// (--benchmark_repetitions makes the medians worth having on a shared
// machine).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The middle value (the mean of the two middle ones for an even count).
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.str();
      realRuns_[name].push_back(run.GetAdjustedRealTime());
      cpuRuns_[name].push_back(run.GetAdjustedCPUTime());
    }
  }

  bool Has(const std::string& name) const { return cpuRuns_.count(name) != 0; }
  // Medians of a benchmark that ran (check Has first).
  double RealTime(const std::string& name) const { return Median(realRuns_.at(name)); }
  double CpuTime(const std::string& name) const { return Median(cpuRuns_.at(name)); }

 private:
  std::map<std::string, std::vector<double>> realRuns_, cpuRuns_;
};

}  // namespace bench
