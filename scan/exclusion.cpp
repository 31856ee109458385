#include "scan/exclusion.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "pairing/intake.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/upper_case.h"

ExclusionRules exclusionRules;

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

void SetDefaultRules() {
  exclusionRules.namePrefixes = {"~$", "~WRL"};
  exclusionRules.excludedSuffixes = {".tmp", ".lnk"};
  exclusionRules.sizeOnlySuffixes = {".mp3"};
}

// More rules of one kind than a list holds: an orderly stop, so that no rule
// the user wrote is silently ignored.
[[noreturn]] void StopAtRuleLimit(const std::string& path) {
  WriteLine("More than " + std::to_string(ruleCapacity) + " rules of one kind in " + path);
  WriteLine("Press ENTER");
  FlushConsole();
  ReadLine();
  EndRun();
}

void AddRule(std::vector<std::string>& list, std::string rule, const std::string& path) {
  if (list.size() >= static_cast<size_t>(ruleCapacity)) StopAtRuleLimit(path);
  list.push_back(std::move(rule));
}

}  // namespace

void LoadExclusionRules() {
  const std::string path = activeRoot + exclusionFileName;
  if (!IsExistingFile(path)) {
    SetDefaultRules();
    return;
  }
  std::vector<std::string> lines;
  if (!ReadTextFile(path, lines)) EndRun();
  ReadRuleLines(std::move(lines), path);
}

void ReadRuleLines(std::vector<std::string> lines, const std::string& path) {
  exclusionRules = {};
  for (std::string& line : lines) {
    for (char& c : line) c = UpperLetter(c);
    if (line.size() < 2) continue;
    switch (line[0]) {
      case ':':
        AddRule(exclusionRules.namePrefixes, line.substr(1, prefixLength), path);
        break;
      case '.':
        AddRule(exclusionRules.excludedSuffixes, std::move(line), path);
        break;
      case '/':
        line[0] = '.';
        line.resize(std::min(line.size(), 1 + sizeOnlyLength));
        AddRule(exclusionRules.sizeOnlySuffixes, std::move(line), path);
        break;
      default:
        break;
    }
  }
}

bool StartsWithText(std::string_view rule, std::string_view text) {
  return rule.size() <= text.size() && EqualIgnoringCase(rule, text.substr(0, rule.size()));
}

bool EndsWithText(std::string_view rule, std::string_view text) {
  return rule.size() <= text.size() &&
         EqualIgnoringCase(rule, text.substr(text.size() - rule.size()));
}

bool IsExcludedName(std::string_view name) {
  for (const std::string& prefix : exclusionRules.namePrefixes) {
    if (StartsWithText(prefix, name)) return true;
  }
  for (const std::string& suffix : exclusionRules.excludedSuffixes) {
    if (EndsWithText(suffix, name)) return true;
  }
  return false;
}

bool IsSizeOnly(std::string_view relPath) {
  for (const std::string& suffix : exclusionRules.sizeOnlySuffixes) {
    if (EndsWithText(suffix, relPath)) return true;
  }
  return false;
}
