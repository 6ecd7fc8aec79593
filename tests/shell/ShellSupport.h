// Running the whole program in-process on the headless console.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/Headless.h"
#include "support/TestDate.h"
#include "jobs/DataFolderFixture.h"
#include "shell/Velorbis.h"
#include "support/KeySequences.h"
#include "support/ScreenSupport.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        startHeadlessScreen();
        setBeforeKeyReadHook([this] { screens.push_back(captureScreen()); });
    }
    void TearDown() override {
        setBeforeKeyReadHook({});
    }

    // Runs velorbis with the arguments in the working folder, keys scripted;
    // the installed data folder is an empty one so nothing outside the test
    // is found.
    int run(const std::vector<int>& keys, std::vector<std::string> arguments = {}) {
        return runOn(ShellPlatform{nullptr, nullptr, installed.path().c_str()}, keys, std::move(arguments));
    }

    // The same on a platform of the test's own (a terminal that is taken and
    // given back, a failing allocation).
    int runOn(const ShellPlatform& platform, const std::vector<int>& keys, std::vector<std::string> arguments = {}) {
        InFolder inside(work.path());
        EnvironmentVariable noDataFolder("VELORBIS_DATA", dataFolder.empty() ? nullptr : dataFolder.c_str());
        queueKeys(keys);
        arguments.insert(arguments.begin(), "velorbis");
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        return runVelorbis(static_cast<int>(argv.size()) - 1, argv.data(), platform, TEST_TODAY);
    }

    TemporaryFolder work;       // the working directory
    TemporaryFolder installed;  // stands for share/velorbis
    std::string dataFolder;     // VELORBIS_DATA, unset when empty
    std::vector<ScreenRows> screens;  // the screen at every key read
};

inline void expectScreen(const ScreenRows& actual, const ScreenRows& expected, const char* what) {
    for (int row = 1; row <= SCREEN_ROWS; ++row) EXPECT_EQ(actual[row], expected[row]) << what << ", row " << row;
}
