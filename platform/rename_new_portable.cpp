#include "platform/rename_new.h"

// No rename that refuses to replace: as on a Linux file system without the
// flag.
int RenameNew(int from, const std::string& name, int to, const std::string& target) {
  return RenameNewAfterLook(from, name, to, target);
}
