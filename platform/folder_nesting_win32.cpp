#include "platform/folder_nesting.h"
#include "platform/upper_case.h"

namespace {

std::string Comparable(const std::string& folder) {
  std::string text = UpperCased(folder);
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

}  // namespace

// By the texts, case-insensitively: drive letters and names are one folder
// each on Windows.
bool IsFolderWithin(const std::string& inner, const std::string& outer) {
  std::string in = Comparable(inner);
  std::string out = Comparable(outer);
  if (in.compare(0, out.size(), out) != 0) return false;
  return in.size() == out.size() || in[out.size()] == '\\';
}
