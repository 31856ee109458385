// The key decoder over any bytes a terminal might send: every decoded key
// takes bytes from the input and no more than it holds, a key that is whole
// stays the same when more bytes follow, and taking pending keys ends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/key_decoder.h"
#include "console/key_reading.h"
#include "fuzz/fuzz_check.h"

namespace {

// Longer than any sequence the decoder waits for.
constexpr size_t prefixesChecked = 40;

bool SameKey(const DecodedKey& a, const DecodedKey& b) {
  return a.complete == b.complete && a.length == b.length && a.hasEvent == b.hasEvent &&
         a.event.virtualKey == b.event.virtualKey && a.event.character == b.event.character &&
         a.event.controlState == b.event.controlState;
}

void CheckDecode(std::string_view bytes) {
  DecodedKey waiting = DecodeKey(bytes, false);
  DecodedKey last = DecodeKey(bytes, true);
  Check(bytes.empty() ? !last.complete : last.complete, "a key is whole when nothing follows");
  for (const DecodedKey& key : {waiting, last}) {
    if (!key.complete) continue;
    Check(key.length >= 1 && key.length <= bytes.size(), "a key takes 1 to size bytes");
  }
  if (waiting.complete) Check(SameKey(waiting, last), "a whole key ignores what follows");
}

void CheckPrefixes(std::string_view bytes) {
  DecodedKey whole = DecodeKey(bytes, false);
  for (size_t k = 1; k < std::min(bytes.size(), prefixesChecked); ++k) {
    DecodedKey prefix = DecodeKey(bytes.substr(0, k), false);
    if (!prefix.complete) continue;
    // A sequence cut off as junk at the end of what came is judged as it stands.
    if (!prefix.hasEvent && prefix.length == k) continue;
    Check(SameKey(prefix, whole), "a whole key stays the same when more bytes come");
  }
}

void CheckPending(std::string_view bytes) {
  heldExtendedCode = 0;
  std::string pending(bytes);
  uint8_t character = 0;
  size_t rounds = 0;
  while (true) {
    size_t before = pending.size();
    bool taken = TakePendingKey(pending, true, character);
    Check(++rounds <= bytes.size() + 1, "taking pending keys ends");
    if (!taken) break;
    Check(pending.size() < before, "a taken key removes bytes");
    if (character == 0) Check(heldExtendedCode != 0, "a 0 announces a held extended code");
    heldExtendedCode = 0;
  }
  Check(pending.empty(), "nothing is left pending when nothing follows");
  PendingKeyWaiting(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckDecode(bytes);
  CheckPrefixes(bytes);
  CheckPending(bytes);
  return 0;
}
