#include "passes/headings.h"
