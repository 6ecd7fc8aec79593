// The velorbis executable started through /bin/sh in a working folder of its
// own, with the real theory files found through VELORBIS_DATA. Standard
// output and error go to files outside the working folder unless the shell
// words of a case redirect them.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jobs/DataFolderFixture.h"

struct ProgramOutcome {
    int status;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

inline std::string readWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeWholeFile(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
}

// Single quotes for sh.
inline std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

// A planet run of 24 positions: the Sun on the 1st and 15th of every month.
inline const std::string SMALL_PLANET_RUN =
    "planets --year 2000 --days sun=2 --days mercury=0 --days venus=0 --days mars=0 --days jupiter=0 "
    "--days saturn=0 --days uranus=0 --days neptune=0 --days pluto=0 --days moon=0";

class ProgramTest : public ::testing::Test {
protected:
    // sh -c "cd WORK && VELORBIS_DATA=... exec velorbis ARGUMENTS REDIRECTIONS";
    // the redirections come after the capture files, so they win.
    ProgramOutcome velorbis(const std::string& arguments, const std::string& redirections = "") {
        return script("exec \"$VELORBIS\" " + arguments + " >\"$OUT\" 2>\"$ERR\" " + redirections);
    }

    // Any sh script run in the working folder, with VELORBIS naming the
    // executable, OUT and ERR the capture files and SIDE a folder beside the
    // working one for the script's own files.
    ProgramOutcome script(const std::string& text) {
        const std::string out = captures.path() + "/out";
        const std::string err = captures.path() + "/err";
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        const std::string whole = "cd " + shellQuoted(work.path()) + " && export VELORBIS_DATA=" +
                                  shellQuoted(VELORBIS_SOURCE_DIR "/data") + " VELORBIS=" +
                                  shellQuoted(VELORBIS_EXECUTABLE) + " OUT=" + shellQuoted(out) +
                                  " ERR=" + shellQuoted(err) + " SIDE=" + shellQuoted(side.path()) + " && " + text;
        const int status = std::system(("/bin/sh -c " + shellQuoted(whole)).c_str());
        int code = -1;
        if (WIFEXITED(status)) code = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) code = 128 + WTERMSIG(status);
        return {code, readWholeFile(out), readWholeFile(err)};
    }

    // The bytes a quiet run with these arguments writes to its -o file.
    std::string referenceFile(const std::string& arguments) {
        const ProgramOutcome made = velorbis(arguments + " -q -o ref.str");
        EXPECT_EQ(made.status, 0) << made.err;
        const std::string bytes = readWholeFile(inWork("ref.str"));
        std::filesystem::remove(inWork("ref.str"));
        return bytes;
    }

    std::string inWork(const std::string& name) const { return work.path() + "/" + name; }

    // Every entry of the working folder, hidden ones (temporary files) included.
    std::vector<std::string> entries() const { return folderEntries(work.path()); }

    TemporaryFolder work;
    TemporaryFolder captures;
    TemporaryFolder side;
};
