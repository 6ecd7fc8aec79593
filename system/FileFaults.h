// Fault injection for tests of the file layer and of its callers: the chosen
// call fails as if the system had reported the given error.
#pragma once

#include <cstddef>

// Name: the step that gives a finished replacement its name (a link or a
// rename), so that a commit can be made to fail after its files are complete.
enum class FileOperation { Open, Read, Write, Seek, Close, Name };

// The nth call (1 = the next one) of that operation from now on fails with
// error. Several faults may be pending at once.
void injectFileFault(FileOperation operation, int nthCall, int error);

// Makes every write system call transfer at most this many bytes (0: no
// limit), as a full pipe or a nearly full disc does, to exercise the loop
// that finishes partial writes.
void limitWriteChunk(std::size_t maxBytesPerCall);

// For the file layer's own calls outside FileIO.cpp: the error an injected
// fault asks this call of that operation to fail with, 0 for none.
int takeInjectedFault(FileOperation operation);

// Back to faultless operation, counters reset.
void clearFileFaults();
