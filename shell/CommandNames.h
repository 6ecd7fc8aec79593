// The commands of the scripted runs: the one list the command line is read
// by, the short usage shows and a misspelt command is matched against.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

// Every command, in the order the usage names them.
std::span<const std::string_view> commandNames();

bool isCommandName(std::string_view word);

// The command a misspelt word most likely meant: one or two letters typed
// wrong, missing, extra or swapped ("planet", "comets", "mnior"), or the
// start of a command ("min"); nothing when no command is that close.
std::optional<std::string_view> nearestCommand(std::string_view word);

// The two lines of usage, which name every command.
void printUsageLines(std::FILE* stream);
// Those lines and where the whole help is.
void printShortUsage(std::FILE* stream);
