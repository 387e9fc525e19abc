// A second thread: the work runs beside the caller's and is done when the
// join returns; a join with nothing started returns at once.
#include "platform/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct Meeting {
  std::atomic<bool> worker_arrived{false};
  std::atomic<bool> caller_arrived{false};
  bool worker_saw_caller = false;
};

// Waits for the caller, for up to ten seconds: only work that truly runs
// beside the caller sees it arrive.
void MeetTheCaller(void* meeting) {
  auto* m = static_cast<Meeting*>(meeting);
  m->worker_arrived = true;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!m->caller_arrived && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::yield();
  }
  m->worker_saw_caller = m->caller_arrived;
}

TEST(WorkerThreadTest, WorkRunsBesideTheCallerAndIsDoneAtTheJoin) {
  Meeting meeting;
  WorkerThread worker;
  ASSERT_TRUE(StartWorkerThread(&worker, MeetTheCaller, &meeting));
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!meeting.worker_arrived && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::yield();
  }
  meeting.caller_arrived = true;
  JoinWorkerThread(&worker);
  EXPECT_TRUE(meeting.worker_saw_caller);
  EXPECT_FALSE(worker.running);
  JoinWorkerThread(&worker);  // once more: nothing to wait for
}

TEST(WorkerThreadTest, JoinWithNothingStartedReturns) {
  WorkerThread never_started;
  JoinWorkerThread(&never_started);
  EXPECT_FALSE(never_started.running);
}

}  // namespace
