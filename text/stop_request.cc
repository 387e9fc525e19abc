/*
 * Holds the one definition of the stop flag, initially clear.
 */
#include "text/stop_request.h"

std::atomic<bool> StopRequested{false};
