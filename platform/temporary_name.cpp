#include "platform/temporary_name.h"

#include <cstdint>

namespace {

// A dot-name, hidden on POSIX; the suffix is one the default rules leave out
// on every target.
constexpr std::string_view prefix = ".twinfold-";
constexpr std::string_view suffix = ".tmp";
constexpr size_t hashDigits = 16;
constexpr char digits[] = "0123456789abcdef";

// FNV-1a, 64 bits: the same on both targets and in every run.
uint64_t NameHash(std::string_view name) {
  uint64_t hash = 0xcbf29ce484222325;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3;
  }
  return hash;
}

}  // namespace

std::string TemporaryName(std::string_view targetName) {
  std::string name(prefix);
  uint64_t hash = NameHash(targetName);
  for (size_t i = 0; i < hashDigits; ++i) {
    name.push_back(digits[(hash >> (4 * (hashDigits - 1 - i))) & 0xF]);
  }
  name.append(suffix);
  return name;
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() != prefix.size() + hashDigits + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix)) {
    return false;
  }
  for (char c : name.substr(prefix.size(), hashDigits)) {
    if (std::string_view(digits).find(c) == std::string_view::npos) return false;
  }
  return true;
}
