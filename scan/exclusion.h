#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pairing/run_record.h"

inline constexpr int ruleCapacity = 1000;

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
