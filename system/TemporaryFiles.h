// Files that are being written under a temporary name, and folders of such
// files, that must not be left behind when the program is ended by a signal.
#pragma once

// Keeps the host path so a termination signal removes the file. Installs the
// termination handlers if they are not installed yet. False when the path is
// too long or the registry is full (the file is then simply not cleaned up).
bool registerTemporaryFile(const char* hostPath);
void unregisterTemporaryFile(const char* hostPath);

// The same for a folder of files (no folders inside it): a termination
// signal removes every file in it, then the folder.
bool registerTemporaryFolder(const char* hostPath);
void unregisterTemporaryFolder(const char* hostPath);

// Unlinks every registered file and empties and removes every registered
// folder; async-signal-safe.
void removeRegisteredTemporaryFiles();

// Empties and removes a folder of files as the signal handler does; false
// when the folder could not be removed.
bool removeFolderOfFiles(const char* hostPath);
