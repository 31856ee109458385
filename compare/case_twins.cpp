#include "compare/case_twins.h"

#include <algorithm>
#include <utility>

std::vector<int64_t> PairNamesOfOneKey(const std::vector<std::string_view>& internalNames,
                                       const std::vector<std::string_view>& extraNames) {
  std::vector<int64_t> partners(internalNames.size(), -1);
  if (internalNames.size() == 1 && extraNames.size() == 1) {
    partners[0] = 0;
    return partners;
  }
  // Sorted, so that a tree made of many spellings of one name costs no more
  // than sorting them. A side's names are distinct; should one come twice,
  // each still takes one partner at most.
  std::vector<std::pair<std::string_view, size_t>> extra;
  for (size_t e = 0; e < extraNames.size(); ++e) extra.emplace_back(extraNames[e], e);
  std::sort(extra.begin(), extra.end());
  std::vector<bool> taken(extraNames.size(), false);
  for (size_t i = 0; i < internalNames.size(); ++i) {
    auto same =
        std::lower_bound(extra.begin(), extra.end(), std::pair{internalNames[i], size_t{0}});
    for (; same != extra.end() && same->first == internalNames[i]; ++same) {
      if (taken[same->second]) continue;
      taken[same->second] = true;
      partners[i] = static_cast<int64_t>(same->second);
      break;
    }
  }
  return partners;
}
