// How the runs compute, from the environment: the threads of every run
// (VELORBIS_THREADS, a whole number from 1 to 256; unset: what the machine
// offers) and the instruction set of the vector paths (VELORBIS_VECTOR_PATH:
// baseline, avx2 or avx512; unset or best: the widest the processor has; a
// set it lacks runs the baseline). Neither changes a byte of any file: they
// are there so the paths can be held against each other. Read once, by main.
#pragma once

#include <string>

#include "runs/PlanetRun.h"

struct RunEnvironment {
    PlanetRunOptions options;
    std::string error;  // why a value was refused; empty when both were taken
};

// getenv as the environment gives it; a test hands in its own.
RunEnvironment readRunEnvironment(const char* (*lookup)(const char* name));
RunEnvironment readRunEnvironment();
