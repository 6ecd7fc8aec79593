// The planetary theory store: the terms of the records of PLANETS.NDX and
// PLANETS.DAT that are loaded now. Records 0..8 (0: Earth, J2000.0; 1..8 by
// BodyIndex, mean equinox of date). This is the library's one piece of state.
#pragma once

// Forgets every block (without freeing) and keeps a copy of the directory
// prefix placed before both file names; null or "" for the working directory.
// A non-empty prefix ends with the directory separator.
void initPlanetTheory(const char* prefix);

void loadPlanetTheory(int record);     // records outside 0..8 are ignored
void releasePlanetTheory(int record);  // harmless when not loaded
void releaseAllPlanetTheory();
