// Files that are being written under a temporary name and must not be left
// behind when the program is ended by a signal.
#pragma once

// Keeps the host path so a termination signal removes the file. Installs the
// termination handlers if they are not installed yet. False when the path is
// too long or the registry is full (the file is then simply not cleaned up).
bool registerTemporaryFile(const char* hostPath);
void unregisterTemporaryFile(const char* hostPath);

// Unlinks every registered file; async-signal-safe.
void removeRegisteredTemporaryFiles();
