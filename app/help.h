#pragma once

[[noreturn]] void ShowHelp();
