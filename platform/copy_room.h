#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"

// Whether a copy can fit on its target's disk, and what the user is told when
// it cannot: the same rule on both targets.

// The room a copy takes beyond what the disk holds now: the file's length
// less the length of the partner it replaces (0 for a new file), each
// rounded up to whole blocks of blockSize (1 when the disk gives none). Zero
// or less when the copy takes no more room than the partner.
int64_t RoomNeeded(uint64_t size, uint64_t partnerSize, uint64_t blockSize);

// The failure of a copy that cannot fit: the room it needs, the room free.
Status NoRoomFailure(uint64_t needed, uint64_t free);
