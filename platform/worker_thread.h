// A second thread for a step that splits its work in two parts which can
// run at once, each on its own data: the machines this runs on have more
// than one processor, and a book's steps otherwise use one.
#ifndef VERNA_PLATFORM_WORKER_THREAD_H_
#define VERNA_PLATFORM_WORKER_THREAD_H_

#include <cstdint>

// Kept by the caller from the start to the join.
struct WorkerThread {
  std::uintptr_t handle = 0;
  bool running = false;
  void (*work)(void*) = nullptr;
  void* argument = nullptr;
};

// Starts `work(argument)` on a thread of its own; false when no thread can
// be had, and then nothing was started: the caller does the work itself.
bool StartWorkerThread(WorkerThread* thread, void (*work)(void*), void* argument);

// Waits until the work started is done (returns at once when none was).
void JoinWorkerThread(WorkerThread* thread);

#endif  // VERNA_PLATFORM_WORKER_THREAD_H_
