// The exclusion file's lines: each rule read matches the names it was written
// for, whatever their case, and only a list past its capacity is refused.
// Every property is checked for every row of the kinds' table.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/upper_case.h"
#include "scan/exclusion.h"

namespace {

// Names looked at per input; the rules stay cheap to check.
constexpr size_t namesChecked = 64;

constexpr size_t kindCount = std::size(ruleKinds);

std::string LowerCased(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A text that a rule of this kind matches: the rule, lower-cased, with a
// character on the side it leaves open.
std::string TextMatching(const RuleKind& kind, const std::string& rule) {
  switch (kind.match) {
    case RuleMatch::Prefix:
      return LowerCased(rule) + "x";
    case RuleMatch::Suffix:
      return "\\x" + LowerCased(rule);
  }
  return rule;
}

bool HasEffect(RuleEffect effect, std::string_view text, const ExclusionRules& rules) {
  switch (effect) {
    case RuleEffect::Excluded:
      return IsExcludedName(text, rules);
    case RuleEffect::SizeOnly:
      return IsSizeOnly(text, rules);
  }
  return false;
}

// The row of a line's kind, as the table says lines are read, or kindCount.
size_t KindOfLine(const std::string& line) {
  if (line.size() < 2) return kindCount;
  for (size_t k = 0; k < kindCount; ++k) {
    if (UpperLetter(line[0]) == ruleKinds[k].marker) return k;
  }
  return kindCount;
}

void CheckRules(const ExclusionRules& rules) {
  for (const RuleKind& kind : ruleKinds) {
    for (const std::string& rule : rules.*kind.list) {
      Check(!rule.empty() && UpperCased(rule) == rule, "a rule is upper-cased text");
      Check(rule.starts_with(kind.lead) && rule.size() - kind.lead.size() <= kind.textLimit,
            "a rule is its lead and at most its kind's length of text");
      Check(HasEffect(kind.effect, TextMatching(kind, rule), rules),
            "a rule matches the texts it was written for");
    }
  }
}

// Each effect once, though several kinds may have it.
bool FirstOfItsEffect(size_t k) {
  for (size_t j = 0; j < k; ++j) {
    if (ruleKinds[j].effect == ruleKinds[k].effect) return false;
  }
  return true;
}

void CheckCaseIgnored(const std::vector<std::string>& names, const ExclusionRules& rules) {
  for (size_t i = 0; i < std::min(names.size(), namesChecked); ++i) {
    const std::string& name = names[i];
    for (size_t k = 0; k < kindCount; ++k) {
      if (!FirstOfItsEffect(k)) continue;
      const RuleEffect effect = ruleKinds[k].effect;
      bool hit = HasEffect(effect, name, rules);
      Check(HasEffect(effect, LowerCased(name), rules) == hit &&
                HasEffect(effect, UpperCased(name), rules) == hit,
            "matching ignores case");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines =
      Pieces(std::string_view(reinterpret_cast<const char*>(data), size), '\n');
  std::array<size_t, kindCount + 1> perKind{};
  for (const std::string& line : lines) ++perKind[KindOfLine(line)];
  bool overCapacity =
      *std::max_element(perKind.begin(), perKind.end() - 1) > static_cast<size_t>(ruleCapacity);
  ExclusionRules rules;
  bool read = ReadRuleLines(lines, rules);
  Check(read != overCapacity, "only a list past its capacity is refused");
  if (!read) return 0;
  for (size_t k = 0; k < kindCount; ++k) {
    Check((rules.*ruleKinds[k].list).size() == perKind[k], "every rule line gives one rule");
  }
  CheckRules(rules);
  CheckCaseIgnored(lines, rules);
  return 0;
}
