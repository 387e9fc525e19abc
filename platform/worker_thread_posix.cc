#include "platform/worker_thread.h"

#include <pthread.h>
#include <string.h>

namespace {

void* RunWork(void* thread) {
  const WorkerThread* given = static_cast<const WorkerThread*>(thread);
  given->work(given->argument);
  return nullptr;
}

pthread_t IdOf(const WorkerThread& thread) {
  pthread_t id;
  memcpy(&id, &thread.handle, sizeof id);
  return id;
}

}  // namespace

static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t), "a thread id must fit the handle");

bool StartWorkerThread(WorkerThread* thread, void (*work)(void*), void* argument) {
  *thread = WorkerThread{};
  thread->work = work;
  thread->argument = argument;
  pthread_t id;
  if (pthread_create(&id, nullptr, RunWork, thread) != 0) return false;
  memcpy(&thread->handle, &id, sizeof id);
  thread->running = true;
  return true;
}

void JoinWorkerThread(WorkerThread* thread) {
  if (!thread->running) return;
  pthread_join(IdOf(*thread), nullptr);
  *thread = WorkerThread{};
}
