// The sky files as the sky library reads them: each one checked against its
// header and checksum, what is not a regular file left alone, and the
// constellation of a direction against PyEphem.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sky/SkyCatalogue.h"

using namespace strtools;

namespace {

const std::string DATA = VELORBIS_SOURCE_DIR "/data/";

class SkyFolder : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(testing::TempDir()) /
                  ("sky_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                   std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        for (const SkyPartFile& file : SKY_FILES)
            std::filesystem::copy_file(DATA + file.file, folder_ / file.file);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string folder() const { return folder_.string() + "/"; }
    std::filesystem::path path(const SkyPartFile& file) const { return folder_ / file.file; }

    std::filesystem::path folder_;
};

std::size_t partSize(const SkyData& sky, SkyPart part) {
    switch (part) {
        case SkyPart::Stars: return sky.stars.size();
        case SkyPart::Names: return sky.names.size();
        case SkyPart::Figures: return sky.figures.size();
        case SkyPart::Boundaries: return sky.boundaries.size();
        case SkyPart::Constellations: return sky.constellations.size();
        case SkyPart::DeepSky: return sky.deepSky.size();
    }
    return 0;
}

void flipByte(const std::filesystem::path& file, std::uintmax_t at) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(static_cast<std::streamoff>(at));
    char c = 0;
    f.get(c);
    f.seekp(static_cast<std::streamoff>(at));
    f.put(static_cast<char>(c ^ 0x10));
}

}  // namespace

TEST_F(SkyFolder, EveryFileLoadsWhole) {
    SkyData sky;
    std::vector<std::string> problems;
    ASSERT_TRUE(loadSkyData(folder(), sky, problems)) << problems.front();
    EXPECT_EQ(sky.stars.size(), 118216u);
    EXPECT_EQ(sky.names.size(), 4870u);
    EXPECT_EQ(sky.boundaries.size(), 257u);
    EXPECT_EQ(sky.deepSky.size(), 5102u);
    for (const SkyPartFile& file : SKY_FILES) EXPECT_TRUE(sky.has(file.part)) << file.file;
}

// Any one damaged byte, anywhere in a file, and any change of its length: the
// file is named, its part stays empty, and every other file still loads.
TEST_F(SkyFolder, ADamagedFileIsNamedAndLeftOutAlone) {
    struct Damage {
        const char* what;
        void (*apply)(const std::filesystem::path&);
    };
    static const Damage damages[] = {
        {"a byte of the magic", [](const std::filesystem::path& f) { flipByte(f, 3); }},
        {"a byte of the announced size", [](const std::filesystem::path& f) { flipByte(f, 9); }},
        {"a byte of the checksum", [](const std::filesystem::path& f) { flipByte(f, 13); }},
        {"the first byte of the body", [](const std::filesystem::path& f) { flipByte(f, 16); }},
        {"a byte in the middle", [](const std::filesystem::path& f) { flipByte(f, std::filesystem::file_size(f) / 2); }},
        {"the last byte", [](const std::filesystem::path& f) { flipByte(f, std::filesystem::file_size(f) - 1); }},
        {"one byte short", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) - 1); }},
        {"one byte too many", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) + 1); }},
        {"the header alone", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 16); }},
        {"empty", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 0); }},
    };
    for (const SkyPartFile& damaged : SKY_FILES)
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(damaged.file) + ": " + damage.what);
            std::filesystem::copy_file(DATA + damaged.file, path(damaged),
                                       std::filesystem::copy_options::overwrite_existing);
            damage.apply(path(damaged));
            SkyData sky;
            std::vector<std::string> problems;
            EXPECT_FALSE(loadSkyData(folder(), sky, problems));
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].rfind(path(damaged).string() + " damaged: ", 0), 0u) << problems[0];
            for (const SkyPartFile& file : SKY_FILES) {
                EXPECT_EQ(sky.has(file.part), file.part != damaged.part) << file.file;
                EXPECT_EQ(partSize(sky, file.part) == 0, file.part == damaged.part) << file.file;
            }
            std::filesystem::copy_file(DATA + damaged.file, path(damaged),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    // A file of the older layout says so.
    std::filesystem::copy_file(DATA + SKY_FILES[0].file, path(SKY_FILES[0]), std::filesystem::copy_options::overwrite_existing);
    {
        std::fstream f(path(SKY_FILES[0]), std::ios::in | std::ios::out | std::ios::binary);
        f.write("VLSTARS1", 8);
    }
    SkyData sky;
    std::string problem;
    EXPECT_FALSE(loadSkyPart(folder(), SkyPart::Stars, sky, problem));
    EXPECT_NE(problem.find("a sky file of another version (expected VLSTARS2)"), std::string::npos) << problem;
}

// What is not a regular file is never read: a folder, a FIFO (which would
// block an open for reading), a link to an endless device.
TEST_F(SkyFolder, WhatIsNotARegularFileIsRefusedWithoutReading) {
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path&);
        const char* reason;
    };
    static const Case cases[] = {
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, " is a directory, not a regular file"},
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, " is a FIFO, not a regular file"},
        {"a link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }, " is a character device, not a regular file"},
        {"a link to nowhere", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/nonexistent/sky", p); }, " is missing"},
    };
    for (const SkyPartFile& file : {SKY_FILES[0], SKY_FILES[5]})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(file.file) + " as " + c.what);
            std::filesystem::remove(path(file));
            c.make(path(file));
            SkyData sky;
            std::string problem;
            EXPECT_FALSE(loadSkyPart(folder(), file.part, sky, problem));
            EXPECT_EQ(problem, path(file).string() + c.reason);
            EXPECT_FALSE(sky.has(file.part));
        }
}

TEST(ConstellationMap, AgreesWithPyEphemEverywhere) {
    SkyData sky;
    std::string problem;
    ASSERT_TRUE(loadSkyPart(DATA, SkyPart::Boundaries, sky, problem)) << problem;
    std::ifstream table(VELORBIS_SOURCE_DIR "/tests/tools/data/constellations.csv");
    std::string line;
    std::getline(table, line);  // the column names
    std::size_t rows = 0, wrong = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string ra, dec, expected;
        std::getline(fields, ra, ',');
        std::getline(fields, dec, ',');
        std::getline(fields, expected);
        ++rows;
        const std::string found(sky.constellationAt(std::stod(ra), std::stod(dec)));
        if (found != expected && ++wrong <= 10) ADD_FAILURE() << ra << "," << dec << ": " << found << ", PyEphem " << expected;
    }
    EXPECT_GT(rows, 2800u);
    EXPECT_EQ(wrong, 0u);
    // Without the boundaries there is no answer.
    EXPECT_EQ(SkyData().constellationAt(297.6958, 8.8683), "");
}
