#pragma once

// The simulated board's control API for benchmarks that set up a field: one definition,
// in SimControlApi.h.
#include "SimControlApi.h"
