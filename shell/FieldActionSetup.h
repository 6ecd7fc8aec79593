#pragma once

#include "jobs/TheoryFiles.h"
#include "runs/PlanetRun.h"

// Connects the form loop to the field actions and the actions of the three
// "Execute Calculation" fields to their runs, which read the theory's files.
void installFieldActions(const TheoryFiles& theory, const PlanetRunOptions& runs = {});
