/*
 * Runs one piece of work on a pthread. The new thread reads work and argument through the caller's
 * WorkerThread, which must therefore stay in place until JoinWorkerThread has waited and reset it.
 */
#include "platform/worker_thread.h"

#include <pthread.h>
#include <signal.h>
#include <string.h>

namespace {

void* RunWork(void* thread) {
  const WorkerThread* given = static_cast<const WorkerThread*>(thread);
  given->work(given->argument);
  return nullptr;
}

pthread_t IdOf(const WorkerThread& thread) {
  pthread_t id;
  // Copied as bytes because pthread_t need not be an integer.
  memcpy(&id, &thread.handle, sizeof id);
  return id;
}

}  // namespace

static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t), "a thread id must fit the handle");

bool StartWorkerThread(WorkerThread* thread, void (*work)(void*), void* argument) {
  *thread = WorkerThread{};
  thread->work = work;
  thread->argument = argument;
  // The thread starts with every signal blocked, so that an interruption is
  // always handled on the thread that runs the pass.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  // A new thread inherits its creator's mask, so the block must come before the creation; the
  // caller's own mask is restored whether or not that succeeds.
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  pthread_t id;
  const int failed = pthread_create(&id, nullptr, RunWork, thread);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (failed != 0) return false;
  memcpy(&thread->handle, &id, sizeof id);
  thread->running = true;
  return true;
}

void JoinWorkerThread(WorkerThread* thread) {
  if (!thread->running) return;
  pthread_join(IdOf(*thread), nullptr);
  *thread = WorkerThread{};
}
