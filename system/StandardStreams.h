// Descriptors 0, 1 and 2 that the program was started without. Left closed,
// the next file the program opens would take one of their numbers, and the
// listing or a message would be written into it.
#pragma once

// Opens /dev/null on every one of descriptors 0, 1 and 2 that is closed, so
// a closed standard output behaves as a discarded one. Call it first thing in
// main, before anything can open a file. False when /dev/null cannot be
// opened: the program must then end without opening anything.
bool occupyClosedStandardDescriptors();
