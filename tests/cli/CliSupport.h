// Running velorbis in-process from the command line or through the forms on
// the headless console, in a working folder of its own, with the real
// planetary theory files found through VELORBIS_DATA.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "system/DeviceError.h"
#include "system/FileFaults.h"
#include "console/Headless.h"
#include "support/TestDate.h"
#include "support/ScreenSupport.h"
#include "jobs/DataFolderFixture.h"
#include "shell/Velorbis.h"
#include "support/KeySequences.h"

// A number field: the first key typed replaces the old value.
inline std::vector<int> number(const std::string& text) { return join({typed(text), {TAB}}); }
// A text field: Delete the old text from the first cell, then type.
inline std::vector<int> text(int width, const std::string& value) {
    std::vector<int> all;
    for (int i = 0; i < width; ++i) all.insert(all.end(), {0, 83});
    return join({all, typed(value), {TAB}});
}
// A toggle stepped n times, then the next field.
inline std::vector<int> toggle(int steps) { return join({repeated(SPACE, steps), {TAB}}); }

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        startHeadlessScreen();
        ioErrorFlag = 0;
        clearFileFaults();
        inside_ = std::make_unique<InFolder>(work.path());
        data_ = std::make_unique<EnvironmentVariable>("VELORBIS_DATA", VELORBIS_SOURCE_DIR "/data");
    }
    void TearDown() override {
        setKeysExhaustedHook({});
        setBeforeKeyReadHook({});
        clearFileFaults();
        ioErrorFlag = 0;
        data_.reset();
        inside_.reset();
    }

    // velorbis with these arguments, its standard output and error captured.
    CliResult velorbis(std::vector<std::string> arguments, const ShellPlatform* platform = nullptr) {
        arguments.insert(arguments.begin(), "velorbis");
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        const ShellPlatform headless{nullptr, nullptr, installed.path().c_str()};
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = runVelorbis(static_cast<int>(argv.size()) - 1, argv.data(), platform ? *platform : headless, TEST_TODAY);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        return {status, out, err};
    }

    // The full-screen program driven by keys as a user would. The keys up to
    // Enter on "Execute Calculation" are queued; the run then finds no key
    // waiting, and the keys after it (closing box, back to the main menu,
    // "Quit program") are handed out only when the program waits for one.
    int typeIntoForms(const std::vector<int>& beforeRun, const std::vector<int>& afterRun,
                      std::vector<std::string> arguments = {}) {
        auto rest = std::make_shared<std::deque<int>>(afterRun.begin(), afterRun.end());
        setKeysExhaustedHook([rest] {
            if (rest->empty()) throw HeadlessKeysExhausted();
            const int key = rest->front();
            rest->pop_front();
            return key;
        });
        queueKeys(beforeRun);
        const CliResult result = velorbis(std::move(arguments));
        EXPECT_TRUE(rest->empty()) << rest->size() << " keys left";
        setKeysExhaustedHook({});
        return result.status;
    }

    static std::string readFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
    // Every entry of the working folder, hidden ones (temporary files) included.
    std::vector<std::string> entries() const { return folderEntries(work.path()); }

    TemporaryFolder work;       // the working directory
    TemporaryFolder installed;  // stands for share/velorbis: empty

private:
    std::unique_ptr<InFolder> inside_;
    std::unique_ptr<EnvironmentVariable> data_;
};
