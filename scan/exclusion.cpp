#include "scan/exclusion.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/orderly_stop.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/upper_case.h"

namespace {

constexpr const char* exclusionFileName = "twinfoldtaboo.txt";
constexpr size_t prefixLength = 99;
constexpr size_t sizeOnlyLength = 999;

// Letters outside a to z keep their case: the locale's folding is not reproduced.

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperLetter(a[i]) != UpperLetter(b[i])) return false;
  }
  return true;
}

ExclusionRules DefaultRules() {
  return {{"~$", "~WRL"}, {".tmp", ".lnk"}, {".mp3"}};
}

bool AddRule(std::vector<std::string>& list, std::string rule, int capacity) {
  if (list.size() >= static_cast<size_t>(capacity)) return false;
  list.push_back(std::move(rule));
  return true;
}

}  // namespace

void LoadExclusionRules(RunRecord& run) {
  const std::string path = run.activeRoot + exclusionFileName;
  if (!IsExistingFile(path)) {
    run.exclusionRules = DefaultRules();
    return;
  }
  std::vector<std::string> lines;
  if (!ReadTextFile(path, lines)) EndRun();
  // An orderly stop, so that no rule the user wrote is silently ignored.
  if (!ReadRuleLines(std::move(lines), run.exclusionRules)) {
    StopWithMessage("More than " + std::to_string(ruleCapacity) + " rules of one kind in " + path,
                    "Press ENTER", StopColours::Current);
  }
}

bool ReadRuleLines(std::vector<std::string> lines, ExclusionRules& rules, int capacity) {
  rules = {};
  for (std::string& line : lines) {
    for (char& c : line) c = UpperLetter(c);
    if (line.size() < 2) continue;
    bool added = true;
    switch (line[0]) {
      case ':':
        added = AddRule(rules.namePrefixes, line.substr(1, prefixLength), capacity);
        break;
      case '.':
        added = AddRule(rules.excludedSuffixes, std::move(line), capacity);
        break;
      case '/':
        line[0] = '.';
        line.resize(std::min(line.size(), 1 + sizeOnlyLength));
        added = AddRule(rules.sizeOnlySuffixes, std::move(line), capacity);
        break;
      default:
        break;
    }
    if (!added) return false;
  }
  return true;
}

bool StartsWithText(std::string_view rule, std::string_view text) {
  return rule.size() <= text.size() && EqualIgnoringCase(rule, text.substr(0, rule.size()));
}

bool EndsWithText(std::string_view rule, std::string_view text) {
  return rule.size() <= text.size() &&
         EqualIgnoringCase(rule, text.substr(text.size() - rule.size()));
}

bool IsExcludedName(std::string_view name, const ExclusionRules& rules) {
  for (const std::string& prefix : rules.namePrefixes) {
    if (StartsWithText(prefix, name)) return true;
  }
  for (const std::string& suffix : rules.excludedSuffixes) {
    if (EndsWithText(suffix, name)) return true;
  }
  return false;
}

bool IsSizeOnly(std::string_view relPath, const ExclusionRules& rules) {
  for (const std::string& suffix : rules.sizeOnlySuffixes) {
    if (EndsWithText(suffix, relPath)) return true;
  }
  return false;
}
