#pragma once

#include <string>
#include <string_view>

// The key under which a file finds its partner on the other side: the path
// with every letter upper-cased by Unicode's simple case mapping, one
// character for one, so that names one file system takes as the same file
// (Ärger.txt and ärger.txt) are one key on both targets. A byte that is no
// UTF-8 (a POSIX name may hold one) stays as it is.
std::string PairingKey(std::string_view path);
