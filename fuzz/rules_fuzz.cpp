// The exclusion file's lines: each rule read matches the names it was written
// for, whatever their case, and only a list past its capacity stops the run.
// The stop waits for a line, so the harness runs with its input at an end.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/run_end.h"
#include "platform/upper_case.h"
#include "scan/exclusion.h"

namespace {

// Names looked at per input; the rules stay cheap to check.
constexpr size_t namesChecked = 64;

std::string LowerCased(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsStoredRule(const std::string& rule) {
  return !rule.empty() && UpperCased(rule) == rule;
}

void CheckRules() {
  for (const std::string& prefix : exclusionRules.namePrefixes) {
    Check(IsStoredRule(prefix) && prefix.size() <= 99, "a prefix is short, upper-cased text");
    Check(IsExcludedName(LowerCased(prefix) + "x"), "a prefix excludes the names it begins");
  }
  for (const std::string& suffix : exclusionRules.excludedSuffixes) {
    Check(IsStoredRule(suffix) && suffix.front() == '.', "a suffix is upper-cased, from its dot");
    Check(IsExcludedName("x" + LowerCased(suffix)), "a suffix excludes the names it ends");
  }
  for (const std::string& suffix : exclusionRules.sizeOnlySuffixes) {
    Check(IsStoredRule(suffix) && suffix.front() == '.' && suffix.size() <= 1000,
          "a size-only suffix is upper-cased, from its dot");
    Check(IsSizeOnly("\\x" + LowerCased(suffix)), "a size-only suffix matches its paths");
  }
}

void CheckCaseIgnored(const std::vector<std::string>& names) {
  for (size_t i = 0; i < std::min(names.size(), namesChecked); ++i) {
    const std::string& name = names[i];
    bool excluded = IsExcludedName(name);
    Check(IsExcludedName(LowerCased(name)) == excluded &&
              IsExcludedName(UpperCased(name)) == excluded,
          "exclusion ignores case");
    bool sizeOnly = IsSizeOnly(name);
    Check(IsSizeOnly(LowerCased(name)) == sizeOnly && IsSizeOnly(UpperCased(name)) == sizeOnly,
          "size-only ignores case");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines =
      Pieces(std::string_view(reinterpret_cast<const char*>(data), size), '\n');
  std::array<size_t, 3> perKind{};
  for (const std::string& line : lines) {
    if (line.size() < 2) continue;
    size_t kind = std::string_view(":./").find(line[0]);
    if (kind != std::string_view::npos) ++perKind[kind];
  }
  bool overCapacity =
      *std::max_element(perKind.begin(), perKind.end()) > static_cast<size_t>(ruleCapacity);
  try {
    ReadRuleLines(lines, "E:\\twinfoldtaboo.txt");
  } catch (const RunEnd&) {
    Check(overCapacity, "only a list past its capacity stops the run");
    return 0;
  }
  Check(!overCapacity, "a list past its capacity stops the run");
  Check(exclusionRules.namePrefixes.size() == perKind[0] &&
            exclusionRules.excludedSuffixes.size() == perKind[1] &&
            exclusionRules.sizeOnlySuffixes.size() == perKind[2],
        "every rule line gives one rule");
  CheckRules();
  CheckCaseIgnored(lines);
  return 0;
}
