// The sky files as the sky library reads them: each one checked against its
// header and checksum, what is not a regular file left alone, and the
// constellation of a direction against PyEphem; and the deeper catalogue of
// stellarium-data against the shipped Hipparcos file and its completeness.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sky/SkyCatalogue.h"
#include "tools/sky/ZoneStarCatalogue.h"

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

// No proper name is given to two stars; the names the package gave twice
// stay on the stars the IAU gives them to, and the brightest stars keep theirs.
TEST_F(SkyFolder, NoStarNameIsGivenTwice) {
    SkyData sky;
    std::string problem;
    ASSERT_TRUE(loadSkyPart(folder(), SkyPart::Names, sky, problem)) << problem;
    std::map<std::string, std::int32_t> starOf;
    for (const StarName& n : sky.names) {
        if (n.proper.empty()) continue;
        const auto [at, isNew] = starOf.try_emplace(n.proper, n.hip);
        EXPECT_TRUE(isNew) << n.proper << " names HIP " << at->second << " and HIP " << n.hip;
    }
    const std::pair<const char*, std::int32_t> owners[] = {
        {"Tarazed", 97278}, {"Atik", 17448}, {"Propus", 29655}, {"Menkar", 14135},
        {"Altair", 97649},  {"Regulus", 49669}, {"Sirius", 32349}, {"Vega", 91262}};
    for (const auto& [name, hip] : owners) EXPECT_EQ(starOf[name], hip) << name;
    EXPECT_EQ(sky.nameOf(97804)->proper, "");  // η Aql, no longer a second Tarazed
    EXPECT_EQ(sky.nameOf(97804)->bayer, "η");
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

namespace {

// The stars of Stellarium's catalogue a test compares with: skipped where
// stellarium-data is not installed.
bool openDeeper(ZoneStarCatalogue& deeper) {
    std::vector<std::string> notes;
    std::string why;
    return deeper.open(STELLARIUM_STARS_FOLDER, notes, why);
}

double arcseconds(double ra1, double dec1, double ra2, double dec2) {
    const double r = 3.14159265358979323846 / 180;
    const double h = std::pow(std::sin((dec2 - dec1) * r / 2), 2) +
                     std::cos(dec1 * r) * std::cos(dec2 * r) * std::pow(std::sin((ra2 - ra1) * r / 2), 2);
    return 2 * std::asin(std::sqrt(std::min(1.0, h))) / r * 3600;
}

}  // namespace

// Every Hipparcos star the reader decodes lies where the shipped Hipparcos
// file has it: at J2000.0, or, for the stars the package keeps at the
// Hipparcos epoch J1991.25, where the package's own proper motions
// (hip_pm.dat) put the shipped star 8.75 years earlier. A double star whose
// components share a number is left out (the shipped file has one place for
// it). Two Hipparcos reductions stand behind the two files, and a few dozen
// stars differ between them by more than an arcsecond (HIP 41884 by the sign
// of its declination); a fault of the reader would move thousands.
TEST(ZoneStarCatalogue, HipparcosStarsLieWhereTheShippedFileHasThem) {
    ZoneStarCatalogue deeper;
    if (!openDeeper(deeper)) GTEST_SKIP() << "stellarium-data is not installed";
    SkyData sky;
    std::string problem;
    ASSERT_TRUE(loadSkyPart(DATA, SkyPart::Stars, sky, problem)) << problem;
    std::map<std::int32_t, CatalogueStar> shipped;
    for (const CatalogueStar& s : sky.stars.starsInBand(-90, 90, 99)) shipped[s.hip] = s;
    std::map<std::int32_t, std::pair<double, double>> motion;  // mas a year, in α cos δ and δ
    std::ifstream pm(std::string(STELLARIUM_STARS_FOLDER) + "hip_pm.dat");
    for (std::string line; std::getline(pm, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::int32_t hip = 0;
        double pmRa = 0, pmDec = 0;
        if (fields >> hip >> pmRa >> pmDec) motion[hip] = {pmRa, pmDec};
    }
    const std::vector<CatalogueStar> stars = deeper.starsInBand(-90, 90, 99);
    std::map<std::int32_t, int> copies;
    for (const CatalogueStar& s : stars) copies[s.hip] += s.hip != 0;
    std::size_t compared = 0, atJ2000 = 0, atHipparcosEpoch = 0, worseThanOne = 0;
    for (const CatalogueStar& s : stars) {
        if (s.hip == 0 || copies[s.hip] > 1) continue;
        const auto it = shipped.find(s.hip);
        if (it == shipped.end()) continue;
        ++compared;
        const CatalogueStar& h = it->second;
        const double now = arcseconds(s.ra, s.dec, h.ra, h.dec);
        if (now <= 1.0) {
            ++atJ2000;
            continue;
        }
        double then = now;
        if (const auto m = motion.find(s.hip); m != motion.end()) {
            const double years = -8.75;
            const double dec = h.dec + m->second.second * years / 3.6e6;
            const double ra = h.ra + m->second.first * years / 3.6e6 / std::cos(h.dec * 3.14159265358979 / 180);
            then = arcseconds(s.ra, s.dec, ra, dec);
        }
        if (then <= 1.0) {
            ++atHipparcosEpoch;
            continue;
        }
        ++worseThanOne;
    }
    EXPECT_GT(compared, 100000u);
    EXPECT_GT(atJ2000, 100000u);
    EXPECT_LT(worseThanOne, compared / 1000) << atJ2000 << " at J2000.0, " << atHipparcosEpoch << " at J1991.25";
}

// The catalogue is complete to 10.5: over the whole sky every half magnitude
// from 6 to 10.5 holds 1.5 to 1.9 times the stars of the one before, as the
// counts of the sky rise (the shipped Hipparcos file, complete only to about
// 8, falls away instead).
TEST(ZoneStarCatalogue, StarCountsRiseToItsLimit) {
    ZoneStarCatalogue deeper;
    if (!openDeeper(deeper)) GTEST_SKIP() << "stellarium-data is not installed";
    EXPECT_EQ(deeper.completeTo(), 10.5);
    const auto countsOf = [](const std::vector<CatalogueStar>& stars) {
        std::map<int, std::size_t> bins;  // half magnitudes, 12 for 6.0-6.5
        for (const CatalogueStar& s : stars) ++bins[static_cast<int>(std::floor(s.magnitude * 2))];
        return bins;
    };
    const auto deep = countsOf(deeper.starsInBand(-90, 90, 10.5));
    for (int bin = 13; bin <= 20; ++bin) {
        SCOPED_TRACE(bin / 2.0);
        const double rise = static_cast<double>(deep.at(bin)) / static_cast<double>(deep.at(bin - 1));
        EXPECT_GT(rise, 1.5);
        EXPECT_LT(rise, 1.9);
    }
    std::size_t total = 0;
    for (const auto& [bin, n] : deep) total += bin < 21 ? n : 0;
    EXPECT_GT(total, 550000u);
    // And the limit holds: nothing fainter is given.
    for (const auto& [bin, n] : deep) EXPECT_LE(bin, 21);

    SkyData sky;
    std::string problem;
    ASSERT_TRUE(loadSkyPart(DATA, SkyPart::Stars, sky, problem)) << problem;
    const auto shipped = countsOf(sky.stars.starsInBand(-90, 90, 10.5));
    EXPECT_LT(shipped.at(19), shipped.at(17));  // 9.5-10 against 8.5-9
}

// A zone file in the deeper catalogue's place that is not one is passed over
// with a note, as is one whose size does not match its zone counts; a folder
// without any is refused.
TEST_F(SkyFolder, TheDeeperCatalogueTakesOnlySoundZoneFiles) {
    const std::filesystem::path stars = folder_ / "stars";
    std::filesystem::create_directories(stars);
    ZoneStarCatalogue none;
    std::vector<std::string> notes;
    std::string why;
    EXPECT_FALSE(none.open(stars.string() + "/", notes, why));
    EXPECT_NE(why.find("no star catalogue"), std::string::npos) << why;
    if (!std::filesystem::exists(std::string(STELLARIUM_STARS_FOLDER) + "stars_0_0v0_8.cat"))
        GTEST_SKIP() << "stellarium-data is not installed";
    std::filesystem::copy_file(std::string(STELLARIUM_STARS_FOLDER) + "stars_0_0v0_8.cat", stars / "stars_0_0v0_8.cat");
    std::filesystem::copy_file(std::string(STELLARIUM_STARS_FOLDER) + "stars_1_0v0_8.cat", stars / "stars_1_0v0_8.cat");
    std::filesystem::resize_file(stars / "stars_1_0v0_8.cat", std::filesystem::file_size(stars / "stars_1_0v0_8.cat") - 28);
    ASSERT_EQ(mkfifo((stars / "stars_2_0v0_8.cat").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", stars / "stars_3_1v0_4.cat");
    ZoneStarCatalogue some;
    notes.clear();
    ASSERT_TRUE(some.open(stars.string() + "/", notes, why)) << why;
    EXPECT_EQ(some.paths(), std::vector<std::string>{(stars / "stars_0_0v0_8.cat").string()});
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_NE(notes[0].find("stars_1_0v0_8.cat does not have the size its zone counts announce"), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("stars_2_0v0_8.cat is a FIFO, not a regular file"), std::string::npos) << notes[1];
    EXPECT_NE(notes[2].find("stars_3_1v0_4.cat is a character device, not a regular file"), std::string::npos) << notes[2];
    EXPECT_GT(some.size(), 4000u);
}
