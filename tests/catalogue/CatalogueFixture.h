// The small catalogues under tests/catalogue/data, composed in the MPC's two
// one-line formats, each also gzip-compressed by gzip itself:
//   MPCORB-sample.DAT   header to line 9 (dashes), 7 numbered orbits, a
//                       damaged one (line 17, mean anomaly "18x.70260"), a
//                       blank line, 3 multi-opposition orbits with a comet
//                       line among them (line 20), a blank line, 1 more.
//   CometEls-sample.txt 10 comets, a damaged one (line 5, q "1.35x000") and
//                       a minor planet line (line 9).
#pragma once

#include <string>
#include <vector>

#include "jobs/CatalogueFile.h"
#include "jobs/CatalogueIdentity.h"

inline std::string cataloguePath(const std::string& name) {
    return std::string(VELORBIS_SOURCE_DIR) + "/tests/catalogue/data/" + name;
}

inline const char* const MPCORB_SAMPLE = "MPCORB-sample.DAT";
inline const char* const COMETELS_SAMPLE = "CometEls-sample.txt";

// What a reader handed over, kept past the call.
struct TakenBody {
    long lineNumber;
    std::string line;
    CatalogueLine parsed;
};

struct CatalogueReading {
    CatalogueRead read;
    std::vector<TakenBody> bodies;
};

inline CatalogueReading readCatalogue(const std::string& path, MpcLineKind wanted, bool strict = false) {
    CatalogueReading reading;
    reading.read = readCatalogueFile(path, wanted, strict, [&](const CatalogueBody& body) {
        reading.bodies.push_back({body.lineNumber, std::string(body.line), body.parsed});
        return true;
    });
    return reading;
}
