#pragma once

// Connects the form loop to the field actions and the actions of the three
// "Execute Calculation" fields to their runs.
void installFieldActions();
