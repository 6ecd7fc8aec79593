// Temporary folders for tests that need the planetary theory files: small
// files in the real layout (nine 72-byte index records, 24-byte terms), and
// a guard that runs a test inside a folder of its own.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velorbis-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string prefix() const { return path_ + "/"; }

    // Every record starts at term 0 and has one term in its L power 0 series.
    void writeIndexFile() const {
        std::ofstream out(path_ + "/PLANETS.NDX", std::ios::binary);
        for (int record = 0; record < 9; ++record) {
            unsigned char bytes[72] = {};
            bytes[2] = 1;  // term count of L power 0, little-endian int16
            out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
    }
    void writeTermsFile() const {
        std::ofstream out(path_ + "/PLANETS.DAT", std::ios::binary);
        const double term[3] = {1.0, 0.0, 0.0};  // little-endian binary64 on the hosts we build for
        out.write(reinterpret_cast<const char*>(term), sizeof term);
    }
    void writeDataFiles() const {
        writeIndexFile();
        writeTermsFile();
    }

private:
    std::string path_;
};

// Every entry of a folder, hidden ones (temporary files) included, sorted.
inline std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the rest of a test in a folder and goes back afterwards.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Sets or removes an environment variable for the life of the guard.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            hadValue_ = true;
            old_ = old;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvironmentVariable() {
        if (hadValue_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    std::string name_;
    std::string old_;
    bool hadValue_ = false;
};
