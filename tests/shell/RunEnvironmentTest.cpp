// The runs' threads and instruction set from the environment: what is taken
// and what is refused, with the message main prints.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shell/RunEnvironment.h"

namespace {

std::map<std::string, std::string> environment;

const char* lookup(const char* name) {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
}

RunEnvironment read(std::map<std::string, std::string> values) {
    environment = std::move(values);
    return readRunEnvironment(lookup);
}

TEST(RunEnvironment, TakesThreadsAndPaths) {
    const RunEnvironment none = read({});
    EXPECT_EQ(none.error, "");
    EXPECT_EQ(none.options.threads, 0);
    EXPECT_EQ(none.options.path, SeriesPath::Best);

    struct Case {
        const char* threads;
        int expected;
    };
    for (const Case& c : {Case{"1", 1}, Case{"2", 2}, Case{"15", 15}, Case{"256", 256}}) {
        const RunEnvironment e = read({{"VELORBIS_THREADS", c.threads}});
        EXPECT_EQ(e.error, "") << c.threads;
        EXPECT_EQ(e.options.threads, c.expected) << c.threads;
    }
    const std::pair<const char*, SeriesPath> paths[] = {{"best", SeriesPath::Best},
                                                        {"baseline", SeriesPath::Baseline},
                                                        {"avx2", SeriesPath::Avx2},
                                                        {"avx512", SeriesPath::Avx512}};
    for (const auto& [name, path] : paths) {
        const RunEnvironment e = read({{"VELORBIS_VECTOR_PATH", name}, {"VELORBIS_THREADS", "3"}});
        EXPECT_EQ(e.error, "") << name;
        EXPECT_EQ(e.options.path, path) << name;
        EXPECT_EQ(e.options.threads, 3) << name;
    }
}

TEST(RunEnvironment, RefusesWhatIsNoCount) {
    for (const char* threads : {"", "0", "-1", "257", "4x", " 4", "2.5", "99999999999999999999"}) {
        const RunEnvironment e = read({{"VELORBIS_THREADS", threads}});
        EXPECT_EQ(e.error, "VELORBIS_THREADS=" + std::string(threads) + " is not a number of threads from 1 to 256")
            << threads;
    }
    for (const char* path : {"", "AVX2", "sse2", "avx512 "}) {
        const RunEnvironment e = read({{"VELORBIS_VECTOR_PATH", path}});
        EXPECT_EQ(e.error, "VELORBIS_VECTOR_PATH=" + std::string(path) + " is none of best, baseline, avx2, avx512")
            << path;
    }
    // A control character is shown, not sent to the terminal.
    EXPECT_EQ(read({{"VELORBIS_THREADS", "\x1b[2J"}}).error.find('\x1b'), std::string::npos);
}

}  // namespace
