// Supplies the three "Execute Calculation" fields with their runs.
#pragma once

// Called once at start, before the main menu opens.
void registerRunActions();
