#include "scan/exclusion.h"

#include <string>
#include <utility>
#include <vector>

#include "console/orderly_stop.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/upper_case.h"

namespace {

constexpr const char* exclusionFileName = "twinfoldtaboo.txt";

// Letters outside a to z keep their case: the locale's folding is not reproduced.

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperLetter(a[i]) != UpperLetter(b[i])) return false;
  }
  return true;
}

ExclusionRules DefaultRules() {
  return {.namePrefixes = {"~$", "~WRL"},
          .excludedSuffixes = {".tmp", ".lnk"},
          .sizeOnlySuffixes = {".mp3"}};
}

// The kind of an upper-cased line; null when the line is no rule.
const RuleKind* KindOfLine(std::string_view line) {
  if (line.size() < 2) return nullptr;
  for (const RuleKind& kind : ruleKinds) {
    if (line[0] == kind.marker) return &kind;
  }
  return nullptr;
}

bool RuleMatches(const RuleKind& kind, std::string_view rule, std::string_view text) {
  switch (kind.match) {
    case RuleMatch::Prefix:
      return StartsWithText(rule, text);
    case RuleMatch::Suffix:
      return EndsWithText(rule, text);
  }
  return false;
}

// Tries the kinds of one effect in table order, each list in its order; the
// first hit ends the search.
bool AnyRuleMatches(RuleEffect effect, std::string_view text, const ExclusionRules& rules) {
  for (const RuleKind& kind : ruleKinds) {
    if (kind.effect != effect) continue;
    for (const std::string& rule : rules.*kind.list) {
      if (RuleMatches(kind, rule, text)) return true;
    }
  }
  return false;
}

}  // namespace

void LoadExclusionRules(RunRecord& run) {
  const std::string path = run.activeRoot + exclusionFileName;
  if (!IsExistingFile(path)) {
    run.exclusionRules = DefaultRules();
    return;
  }
  std::vector<std::string> lines;
  if (!ReadTextFile(path, lines).ok()) EndRun();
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
    const RuleKind* kind = KindOfLine(line);
    if (kind == nullptr) continue;
    std::vector<std::string>& list = rules.*kind->list;
    if (list.size() >= static_cast<size_t>(capacity)) return false;
    list.push_back(std::string(kind->lead).append(line, 1, kind->textLimit));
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
  return AnyRuleMatches(RuleEffect::Excluded, name, rules);
}

bool IsSizeOnly(std::string_view relPath, const ExclusionRules& rules) {
  return AnyRuleMatches(RuleEffect::SizeOnly, relPath, rules);
}
