// Each test of the file layer runs in a fresh folder of its own as the
// working directory, since the program names its files relative to it.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "system/DeviceError.h"
#include "system/FileFaults.h"

class InTemporaryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        char pattern[] = "/tmp/velorbis-fileio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        std::filesystem::current_path(folder_);
        ioErrorFlag = 0;
        clearFileFaults();
    }
    void TearDown() override {
        clearFileFaults();
        ioErrorFlag = 0;
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    static void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
    static std::string readFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The entries of a folder, hidden ones included, sorted.
    std::vector<std::string> folderEntries(const std::string& folder = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? folder_ : std::filesystem::path(folder))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path previous_;
    std::filesystem::path folder_;
};
