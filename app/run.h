#pragma once

// The phases of one run, in their fixed order, over one run record.
void RunTwinfold();
