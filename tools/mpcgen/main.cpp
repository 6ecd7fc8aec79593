// mpcgen: writes a synthetic catalogue of minor-planet orbits in the MPC's
// MPCORB.DAT layout, gzip-compressed when the output name ends in ".gz".
//
//   mpcgen [--orbits N] [--seed N] [-o FILE]
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/mpcgen/SyntheticCatalogue.h"

namespace {

constexpr const char* USAGE = "usage: mpcgen [--orbits N] [--seed N] [-o FILE]   (FILE.gz is written gzip-compressed)\n";

// Accepts text only when digits fill it to the end: 12k stops at the k and is refused, as are a
// sign, an empty value and a number too large for the type.
bool readCount(std::string_view text, unsigned long long& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The length test comes first, since the subtraction would wrap round for a text shorter than
// tail.
bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    SyntheticCatalogueOptions options;
    std::string output;
    for (int k = 1; k < argc; ++k) {
        std::string_view option = argv[k];
        if (option == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        // Past --help each option needs a value, so an option in last place is refused here,
        // before argv[++k] could step past the arguments.
        if (k + 1 >= argc || (option != "--orbits" && option != "--seed" && option != "-o")) {
            std::fputs(USAGE, stderr);
            return 2;
        }
        std::string_view value = argv[++k];
        unsigned long long number = 0;
        if (option == "-o") {
            output = value;
        } else if (!readCount(value, number) || (option == "--orbits" && number > 100000000ULL)) {
            std::fprintf(stderr, "mpcgen: %s \"%s\": accepted: a whole number%s\n", argv[k - 1], argv[k],
                         option == "--orbits" ? " up to 100000000" : "");
            return 2;
        } else if (option == "--orbits") {
            options.orbits = static_cast<long>(number);
        } else {
            options.seed = number;
        }
    }

    // Stays false after the first short write: the && then skips later writes, though the
    // generator still runs to its end.
    bool ok = true;
    if (output.empty()) {
        writeSyntheticCatalogue(options, [&](std::string_view text) {
            ok = ok && std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        });
        // Buffered text may fail only now, so the flush counts towards the result. It stands left
        // of the && so that it runs even after a failed write.
        ok = std::fflush(stdout) == 0 && ok;
    } else if (endsWith(output, ".gz")) {
        gzFile file = gzopen(output.c_str(), "wb6");
        if (file == nullptr) {
            std::fprintf(stderr, "mpcgen: %s: %s\n", output.c_str(), std::strerror(errno));
            return 1;
        }
        writeSyntheticCatalogue(options, [&](std::string_view text) {
            // Pieces are little more than 64 KiB at most, so both casts keep their value; an empty
            // piece returns 0 and matches.
            ok = ok && gzwrite(file, text.data(), static_cast<unsigned>(text.size())) == static_cast<int>(text.size());
        });
        // Closing writes out the remaining compressed data and releases the file, so it too must
        // run whatever ok holds.
        ok = gzclose(file) == Z_OK && ok;
    } else {
        // Binary mode keeps each newline a single byte on Windows as well.
        std::FILE* file = std::fopen(output.c_str(), "wb");
        if (file == nullptr) {
            std::fprintf(stderr, "mpcgen: %s: %s\n", output.c_str(), std::strerror(errno));
            return 1;
        }
        writeSyntheticCatalogue(options, [&](std::string_view text) {
            ok = ok && std::fwrite(text.data(), 1, text.size(), file) == text.size();
        });
        ok = std::fclose(file) == 0 && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "mpcgen: %s: the catalogue could not be written in full\n",
                     output.empty() ? "standard output" : output.c_str());
        return 1;
    }
    return 0;
}
