// The synthetic catalogue the catalogue benchmarks read: MPCORB.DAT's size
// (1.4 million orbits, or VELORBIS_BENCH_ORBITS), made once per run into a
// temporary folder, plain and gzip-compressed at gzip's default level, and
// removed again at the end.
#pragma once

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/mpcgen/SyntheticCatalogue.h"

class CatalogueFiles {
public:
    CatalogueFiles() {
        const char* orbits = std::getenv("VELORBIS_BENCH_ORBITS");
        options_.orbits = orbits != nullptr ? std::atol(orbits) : 1400000;
        std::string pattern = (std::filesystem::temp_directory_path() / "velorbis-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        plain_ = folder_ + "/MPCORB.DAT";
        packed_ = plain_ + ".gz";
        std::FILE* plain = std::fopen(plain_.c_str(), "wb");
        gzFile packed = gzopen(packed_.c_str(), "wb6");
        bool ok = plain != nullptr && packed != nullptr;
        writeSyntheticCatalogue(options_, [&](std::string_view text) {
            ok = ok && std::fwrite(text.data(), 1, text.size(), plain) == text.size() &&
                 gzwrite(packed, text.data(), static_cast<unsigned>(text.size())) == static_cast<int>(text.size());
        });
        if (plain != nullptr) ok = std::fclose(plain) == 0 && ok;
        if (packed != nullptr) ok = gzclose(packed) == Z_OK && ok;
        if (!ok) plain_.clear();
    }
    ~CatalogueFiles() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    CatalogueFiles(const CatalogueFiles&) = delete;
    CatalogueFiles& operator=(const CatalogueFiles&) = delete;

    bool ready() const { return !plain_.empty(); }
    const std::string& path(bool gzip) const { return gzip ? packed_ : plain_; }
    long orbits() const { return options_.orbits; }

private:
    SyntheticCatalogueOptions options_;
    std::string folder_, plain_, packed_;
};
