#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "pairing/run_record.h"

// Entries per list, for every kind alike.
inline constexpr int ruleCapacity = 1000;

// How a rule's text is compared with a file's text, ignoring case.
enum class RuleMatch { Prefix, Suffix };

// What a rule that matches does to a file, and which text of the file it is
// tested against.
enum class RuleEffect {
  Excluded,  // tested against the name: the file is not scanned
  SizeOnly,  // tested against the relPath: a newer file is updated only if its size changed
};

// One kind of rule. A line of the exclusion file whose first character is
// marker adds to list the text lead followed by at most textLimit of the
// characters after the marker.
struct RuleKind {
  char marker;
  std::vector<std::string> ExclusionRules::*list;
  RuleMatch match;
  RuleEffect effect;
  std::string_view lead;
  size_t textLimit;
};

// Every kind of rule, in the order the matching tries them. The parser, the
// matching and the fuzz harness all walk these rows: a new kind is one row.
inline constexpr RuleKind ruleKinds[] = {
    {.marker = ':',
     .list = &ExclusionRules::namePrefixes,
     .match = RuleMatch::Prefix,
     .effect = RuleEffect::Excluded,
     .lead = "",
     .textLimit = 99},
    {.marker = '.',
     .list = &ExclusionRules::excludedSuffixes,
     .match = RuleMatch::Suffix,
     .effect = RuleEffect::Excluded,
     .lead = ".",
     .textLimit = std::string_view::npos},
    {.marker = '/',
     .list = &ExclusionRules::sizeOnlySuffixes,
     .match = RuleMatch::Suffix,
     .effect = RuleEffect::SizeOnly,
     .lead = ".",
     .textLimit = 999},
};

// A line is read after its letters are upper-cased, so a small letter can be
// no marker; of two rows with one marker the second would never be read.
constexpr bool MarkersAreReadable() {
  for (size_t i = 0; i < std::size(ruleKinds); ++i) {
    const char marker = ruleKinds[i].marker;
    if (marker >= 'a' && marker <= 'z') return false;
    for (size_t j = 0; j < i; ++j) {
      if (ruleKinds[j].marker == marker) return false;
    }
  }
  return true;
}
static_assert(MarkersAreReadable());

// Fills exclusionRules from the exclusion file in the active root, or with the
// default rules when there is none. More rules of one kind than a list holds
// stop the run.
void LoadExclusionRules(RunRecord& run);
// Replaces rules by those of the exclusion file's lines. False when a list
// would exceed capacity, with the rules read up to that line.
bool ReadRuleLines(std::vector<std::string> lines, ExclusionRules& rules,
                   int capacity = ruleCapacity);
bool StartsWithText(std::string_view rule, std::string_view text);
bool EndsWithText(std::string_view rule, std::string_view text);
bool IsExcludedName(std::string_view name, const ExclusionRules& rules);
bool IsSizeOnly(std::string_view relPath, const ExclusionRules& rules);
