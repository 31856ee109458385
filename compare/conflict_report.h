#pragma once

void WriteConflictReport();
