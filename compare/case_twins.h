#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Which files of one pairing key pair up, when a side holds the key under
// more than one name: A.txt and a.txt on a disk that tells case apart, or a
// folder Wine maps from one. The names come in table order, each side's from
// the same folder pair.
//
// The rule, for every case:
// - A name pairs with the same name, byte for byte, on the other side.
// - A key with one name on each side pairs those two whatever their case:
//   the file system of one side took them for one file.
// - Every other file of the key pairs with none. Of A.txt and a.txt on one
//   side and A.TXT alone on the other, neither is the one A.TXT was copied
//   from, so none pairs: writing A.TXT over both, or both over A.TXT, would
//   lose one of them. Nor does a name left over beside an exact pair take the
//   one left over on the other side (A.txt, a.txt against a.txt, a.TXT): a
//   side that holds two names of a key holds two files, and a file is never
//   written over a file of another name there.
//
// The partner of each internal name: its index among extraNames, or -1. An
// extramemory name that no internal name has as partner pairs with none.
std::vector<int64_t> PairNamesOfOneKey(const std::vector<std::string_view>& internalNames,
                                       const std::vector<std::string_view>& extraNames);
