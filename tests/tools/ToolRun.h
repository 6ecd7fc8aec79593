// Runs the built tools as a user does, in a fresh folder per test.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "StrFixture.h"

namespace toolrun {

// VELORBIS_BINARY_DIR has to be defined by the build as a string literal, since it is joined to
// the next literal at compile time.
inline const std::string STRDUMP = VELORBIS_BINARY_DIR "/tools/strdump/strdump";
inline const std::string STRCHART = VELORBIS_BINARY_DIR "/tools/strchart/strchart";

struct Outcome {
    int status;
    std::string out, err;
};

// A file that can't be opened reads as an empty string. Binary mode keeps the bytes exact for
// comparison with sound_.
inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The stream closes on return, so the bytes are in the file before a tool is started on it.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ToolCommand : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(testing::TempDir()) /
               ("strtools_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        // Clears leftovers from an earlier process that had the same id, so files found later come
        // from this test.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        sound_ = strfixture::strFile(strfixture::cometTrack("Halley", 60, 3.0, 0.05, -10.0, 0.5));
        writeFile(path("comet.str"), sound_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    Outcome run(const std::string& arguments) const {
        const std::string out = path("stdout"), err = path("stderr");
        // The redirections bind to the last command of a "cd ... && tool" chain, which is the
        // tool. Input from /dev/null gives it end of file instead of a wait.
        const int raw = std::system((arguments + " >'" + out + "' 2>'" + err + "' </dev/null").c_str());
        // -1 can't equal a real exit status, which lies between 0 and 255.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
    }

    std::filesystem::path dir_;
    // Tests damage a copy and compare files with this one.
    std::vector<std::uint8_t> sound_;
};

}  // namespace toolrun
