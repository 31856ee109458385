// The exclusion file's lines: each rule read matches the names it was written
// for, whatever their case, and only a list past its capacity is refused.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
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

void CheckRules(const ExclusionRules& exclusionRules) {
  for (const std::string& prefix : exclusionRules.namePrefixes) {
    Check(IsStoredRule(prefix) && prefix.size() <= 99, "a prefix is short, upper-cased text");
    Check(IsExcludedName(LowerCased(prefix) + "x", exclusionRules),
          "a prefix excludes the names it begins");
  }
  for (const std::string& suffix : exclusionRules.excludedSuffixes) {
    Check(IsStoredRule(suffix) && suffix.front() == '.', "a suffix is upper-cased, from its dot");
    Check(IsExcludedName("x" + LowerCased(suffix), exclusionRules),
          "a suffix excludes the names it ends");
  }
  for (const std::string& suffix : exclusionRules.sizeOnlySuffixes) {
    Check(IsStoredRule(suffix) && suffix.front() == '.' && suffix.size() <= 1000,
          "a size-only suffix is upper-cased, from its dot");
    Check(IsSizeOnly("\\x" + LowerCased(suffix), exclusionRules),
          "a size-only suffix matches its paths");
  }
}

void CheckCaseIgnored(const std::vector<std::string>& names, const ExclusionRules& rules) {
  for (size_t i = 0; i < std::min(names.size(), namesChecked); ++i) {
    const std::string& name = names[i];
    bool excluded = IsExcludedName(name, rules);
    Check(IsExcludedName(LowerCased(name), rules) == excluded &&
              IsExcludedName(UpperCased(name), rules) == excluded,
          "exclusion ignores case");
    bool sizeOnly = IsSizeOnly(name, rules);
    Check(IsSizeOnly(LowerCased(name), rules) == sizeOnly &&
              IsSizeOnly(UpperCased(name), rules) == sizeOnly,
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
  ExclusionRules rules;
  bool read = ReadRuleLines(lines, rules);
  Check(read != overCapacity, "only a list past its capacity is refused");
  if (!read) return 0;
  Check(rules.namePrefixes.size() == perKind[0] && rules.excludedSuffixes.size() == perKind[1] &&
            rules.sizeOnlySuffixes.size() == perKind[2],
        "every rule line gives one rule");
  CheckRules(rules);
  CheckCaseIgnored(lines, rules);
  return 0;
}
