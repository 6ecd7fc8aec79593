// Supplies the three "Execute Calculation" fields with their runs.
#pragma once

// Field 52 runs the planets, 95 the minor planet, 134 the comet. Called once
// at start, before the main menu opens.
void registerRunActions();
