// The one flag that crosses from the interruption handler to the passes.
#ifndef VERNA_TEXT_STOP_REQUEST_H_
#define VERNA_TEXT_STOP_REQUEST_H_

#include <atomic>

// Set only by the driver's interruption handler, which may run at any moment
// (on Windows on a thread of its own); every loop of the run tests it. It is
// process-wide because a signal handler can reach nothing else.
extern std::atomic<bool> StopRequested;
static_assert(std::atomic<bool>::is_always_lock_free,
              "the interruption handler must set the flag without a lock");

#endif  // VERNA_TEXT_STOP_REQUEST_H_
