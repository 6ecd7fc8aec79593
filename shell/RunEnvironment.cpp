#include "shell/RunEnvironment.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "system/EchoedText.h"

namespace {

constexpr int MOST_THREADS = 256;

struct PathName {
    const char* name;
    SeriesPath path;
};
constexpr PathName PATH_NAMES[] = {
    {"best", SeriesPath::Best},
    {"baseline", SeriesPath::Baseline},
    {"avx2", SeriesPath::Avx2},
    {"avx512", SeriesPath::Avx512},
};

const char* fromEnvironment(const char* name) { return std::getenv(name); }

}  // namespace

RunEnvironment readRunEnvironment(const char* (*lookup)(const char* name)) {
    RunEnvironment environment;
    if (const char* threads = lookup("VELORBIS_THREADS"); threads != nullptr) {
        int n = 0;
        const char* end = threads + std::strlen(threads);
        const auto [at, error] = std::from_chars(threads, end, n);
        if (error != std::errc() || at != end || n < 1 || n > MOST_THREADS) {
            environment.error = "VELORBIS_THREADS=" + echoedText(threads) + " is not a number of threads from 1 to " +
                                std::to_string(MOST_THREADS);
            return environment;
        }
        environment.options.threads = n;
    }
    if (const char* path = lookup("VELORBIS_VECTOR_PATH"); path != nullptr) {
        bool known = false;
        for (const PathName& p : PATH_NAMES) {
            if (std::strcmp(path, p.name) == 0) {
                environment.options.path = p.path;
                known = true;
            }
        }
        if (!known) {
            environment.error = "VELORBIS_VECTOR_PATH=" + echoedText(path) + " is none of best, baseline, avx2, avx512";
            return environment;
        }
    }
    return environment;
}

RunEnvironment readRunEnvironment() { return readRunEnvironment(fromEnvironment); }
