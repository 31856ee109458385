#include "platform/work_beside_posix.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

struct Pool {
  std::mutex lock;
  std::condition_variable workToDo;
  std::condition_variable workEnded;
  std::deque<std::pair<size_t, std::function<void()>>> queued;
  std::vector<size_t> ended;  // not yet given back
  size_t running = 0;         // queued or at work
  size_t untaken = 0;         // started, end not yet given back
  size_t threads = 0;
};

// Never destroyed: idle threads wait on it while the process exits.
Pool& ThePool() {
  static Pool& pool = *new Pool;
  return pool;
}

void RunOne(Pool& pool, std::unique_lock<std::mutex>& hold) {
  auto [job, work] = std::move(pool.queued.front());
  pool.queued.pop_front();
  hold.unlock();
  work();
  hold.lock();
  --pool.running;
  pool.ended.push_back(job);
  pool.workEnded.notify_all();
}

void Work(Pool& pool) {
  std::unique_lock hold(pool.lock);
  for (;;) {
    pool.workToDo.wait(hold, [&] { return !pool.queued.empty(); });
    RunOne(pool, hold);
  }
}

// A thread that inherits a mask blocking every signal.
bool StartThread(Pool& pool) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  bool started = true;
  try {
    std::thread(Work, std::ref(pool)).detach();
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return started;
}

}  // namespace

void StartBeside(size_t job, std::function<void()> work, size_t atMost) {
  Pool& pool = ThePool();
  std::unique_lock hold(pool.lock);
  pool.workEnded.wait(hold, [&] { return pool.running < atMost; });
  pool.queued.emplace_back(job, std::move(work));
  ++pool.running;
  ++pool.untaken;
  if (pool.threads < pool.running && StartThread(pool)) ++pool.threads;
  // Without any thread beside, the work is done here.
  if (pool.threads == 0) {
    RunOne(pool, hold);
    return;
  }
  pool.workToDo.notify_one();
}

std::vector<size_t> EndedBeside(bool wait) {
  Pool& pool = ThePool();
  std::unique_lock hold(pool.lock);
  if (wait) pool.workEnded.wait(hold, [&] { return !pool.ended.empty() || pool.untaken == 0; });
  pool.untaken -= pool.ended.size();
  return std::exchange(pool.ended, {});
}

size_t UnderWayBeside() {
  Pool& pool = ThePool();
  std::lock_guard hold(pool.lock);
  return pool.untaken;
}
