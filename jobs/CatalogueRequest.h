// What a catalogue run is asked for on the command line: the file, which of
// its bodies, and where the positions and the table go. The elements of each
// body come from its line; the start month and the default file name from
// the run's job settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jobs/CatalogueSelection.h"

struct CatalogueRequest {
    std::string path;                 // --catalogue FILE, gzip or plain
    std::vector<CatalogueId> select;  // --select; empty: every body of the file
    std::optional<double> brighter;   // --brighter MAG
    std::optional<double> minElongation;  // --min-elongation DEG: a date counts for --brighter only this far from the Sun
    long limit = 0;                   // --limit N; 0: no limit
    bool strict = false;              // --strict: one unreadable line refuses the file
    std::string splitFolder;          // --split DIR: one file for each body there; empty: one file
    std::string tablePath;            // --table FILE.csv; empty: no table
};
