#include "platform/memory.h"

// Large pages on Windows need a privilege that a user seldom holds and
// memory allocated for them from the start: the ordinary pages stay.
void AdviseLargePages(void*, std::size_t) {}
