#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int ruleCapacity = 1000;

struct ExclusionRules {
  std::vector<std::string> namePrefixes;
  std::vector<std::string> excludedSuffixes;
  std::vector<std::string> sizeOnlySuffixes;
};

extern ExclusionRules exclusionRules;

void LoadExclusionRules();
// Replaces the rules by those of the exclusion file's lines; path names the
// file in the stop when a list would exceed ruleCapacity.
void ReadRuleLines(std::vector<std::string> lines, const std::string& path);
bool StartsWithText(std::string_view rule, std::string_view text);
bool EndsWithText(std::string_view rule, std::string_view text);
bool IsExcludedName(std::string_view name);
bool IsSizeOnly(std::string_view relPath);
