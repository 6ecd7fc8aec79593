// Supplies the three "Execute Calculation" fields with their runs, and shows
// how each run ended in its closing box.
#pragma once

#include <string>
#include <vector>

#include "jobs/TheoryFiles.h"
#include "runs/PlanetRun.h"
#include "runs/RunOutcome.h"

// Each "Execute Calculation" field runs its form's job with the theory of
// `theory`, on the threads and instruction set of `options`. Called once at
// start, before the main menu opens.
void registerRunActions(const TheoryFiles& theory, const PlanetRunOptions& options = {});

// The closing box of a run on the screen, waiting for a key. A run stopped
// before its listing shows the error box at row startFailureTop (the planet
// form's box sits a row lower than the minor body forms').
void showRunOutcomeBox(const RunResult& result, int startFailureTop);

// What was wrong with the theory files in the runs they stopped, oldest
// first, emptied by the call: the full-screen program prints it on standard
// error once the terminal is given back.
std::vector<std::string> takeTheoryFailures();
