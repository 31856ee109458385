#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Work that spends its time waiting for a slow disk's answers runs on a few
// threads beside the main one, so that the waits overlap. Every signal is
// blocked there: an interruption reaches the main thread, whose reads and
// waits it must end, and work beside sees it through Interrupted. The
// threads are made when first needed and wait for work until the process
// ends.

// Hands work, numbered job, to a thread beside once fewer than atMost jobs
// are under way, waiting for that meanwhile.
void StartBeside(size_t job, std::function<void()> work, size_t atMost);

// The numbers of the jobs that ended since the last call, in the order they
// ended; with wait, waits first until one has, unless none is under way.
// Whatever a job wrote is seen by the caller once its number is given back.
std::vector<size_t> EndedBeside(bool wait);

// The jobs started whose end has not yet been given back by EndedBeside.
size_t UnderWayBeside();
