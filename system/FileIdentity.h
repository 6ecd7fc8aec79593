// Whether the files a run is to write are any of the files it reads, or one
// another, however they are spelt: "./x", "a/../x", a symbolic link or a hard
// link all lead to one file. Files are compared by device and inode once
// every link is followed. A name that does not exist yet is known by the
// deepest folder on its way that does (its device and inode) and the rest
// of its path, so that two new names that would make one file are one, and
// no new name is any file that exists.
//
// A run checks all its names once, before it reads or computes anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One name a run reads or writes.
struct RunFile {
    std::string role;  // as a message names it: "-o", "--table", "--catalogue"
    std::string name;  // as given (a program name: a backslash is a separator)
    // A folder that the run fills with files it names itself (one for each
    // body, say): any other name in that folder that it may give collides
    // with it. Null for a single file.
    bool (*mayName)(std::string_view fileName) = nullptr;
};

struct RunFileCollision {
    const RunFile* target;  // one of the targets
    const RunFile* other;   // another target, or an input
    // other is in target's folder (or target in other's) under a name that
    // folder may give; false when both are one file or one folder.
    bool inFolder = false;
};

// The first collision among the targets and between a target and an input,
// in the order given; none when every target is a file of its own.
std::optional<RunFileCollision> findRunFileCollision(const std::vector<RunFile>& targets,
                                                     const std::vector<RunFile>& inputs);
