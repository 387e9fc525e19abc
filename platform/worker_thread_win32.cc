/*
 * Runs one piece of work on a Win32 thread, which finds its function and argument in the caller's
 * WorkerThread.
 */
#include "platform/worker_thread.h"

#include <windows.h>

namespace {

DWORD WINAPI RunWork(LPVOID thread) {
  const WorkerThread* given = static_cast<const WorkerThread*>(thread);
  given->work(given->argument);
  return 0;
}

}  // namespace

bool StartWorkerThread(WorkerThread* thread, void (*work)(void*), void* argument) {
  *thread = WorkerThread{};
  thread->work = work;
  thread->argument = argument;
  // Both fields are set before this, as the thread may run at once.
  HANDLE handle = CreateThread(nullptr, 0, RunWork, thread, 0, nullptr);
  if (handle == nullptr) return false;
  thread->handle = reinterpret_cast<std::uintptr_t>(handle);
  thread->running = true;
  return true;
}

void JoinWorkerThread(WorkerThread* thread) {
  if (!thread->running) return;
  const auto handle = reinterpret_cast<HANDLE>(thread->handle);
  WaitForSingleObject(handle, INFINITE);
  // Waiting does not release the handle, so it is closed here, and the reset makes a second join
  // return at once.
  CloseHandle(handle);
  *thread = WorkerThread{};
}
