// Symbol visibility for the shared libraries of the suite.
#pragma once

#define ORVEXA_EXPORT __attribute__((visibility("default")))
#define ORVEXA_HIDDEN __attribute__((visibility("hidden")))
