// Reading element catalogues: the MPC's two files as published (header,
// blank lines between groups), gzip or plain, with damaged lines and lines of
// the other kind among the orbits.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "CatalogueFixture.h"
#include "jobs/CatalogueFile.h"
#include "jobs/MpcLine.h"
#include "tools/mpcgen/SyntheticCatalogue.h"

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A folder of this test process's own: test programs of other builds run at
// the same time and would write the same names in the shared /tmp.
// Removed with everything in it when the test program ends.
struct OwnTemporaryFolder {
    std::string path;
    OwnTemporaryFolder() {
        std::string pattern = ::testing::TempDir() + "velorbis-catalogue-XXXXXX";
        path = mkdtemp(pattern.data()) != nullptr ? pattern + "/" : ::testing::TempDir();
    }
    ~OwnTemporaryFolder() {
        std::error_code ignored;
        if (path != ::testing::TempDir()) std::filesystem::remove_all(path, ignored);
    }
};

const std::string& ownTemporaryFolder() {
    static const OwnTemporaryFolder folder;
    return folder.path;
}

std::string writeTemporary(const std::string& name, const std::string& bytes) {
    std::string path = ownTemporaryFolder() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The scanner over text fed in pieces of the given size (0: all at once).
CatalogueReading scanText(const std::string& text, MpcLineKind wanted, std::size_t piece = 0, bool strict = false) {
    CatalogueReading reading;
    CatalogueScanner scanner(wanted, strict, [&](const CatalogueBody& body) {
        reading.bodies.push_back({body.lineNumber, std::string(body.line), body.parsed});
        return true;
    });
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t size = piece == 0 ? rest.size() : std::min(piece, rest.size());
        if (!scanner.feed(rest.substr(0, size))) break;
        rest.remove_prefix(size);
    }
    reading.read = scanner.finish();
    return reading;
}

std::vector<long> lineNumbersOf(const CatalogueReading& reading) {
    std::vector<long> numbers;
    for (const TakenBody& body : reading.bodies) numbers.push_back(body.lineNumber);
    return numbers;
}

TEST(CatalogueFile, MinorPlanetFileSkipsHeaderBlankLinesAndCountsWhatItCannotRead) {
    CatalogueReading reading = readCatalogue(cataloguePath(MPCORB_SAMPLE), MpcLineKind::MinorPlanet);
    const CatalogueRead& read = reading.read;
    EXPECT_EQ(read.outcome, CatalogueOutcome::Complete) << read.error;
    EXPECT_EQ(read.lines, 24);
    EXPECT_EQ(read.headerLines, 9);
    EXPECT_EQ(lineNumbersOf(reading), (std::vector<long>{10, 11, 12, 13, 14, 15, 16, 19, 21, 22, 24}));
    EXPECT_EQ(read.bodies, 11);
    EXPECT_EQ(read.unreadable, 2);
    EXPECT_EQ(read.otherKind, 1);
    ASSERT_EQ(read.problems.size(), 2u);
    EXPECT_EQ(read.problems[0].lineNumber, 17);
    EXPECT_EQ(read.problems[0].reason, "columns 27-35 (mean anomaly M) hold \"18x.70260\", which is not a number");
    EXPECT_EQ(read.problems[1].lineNumber, 20);
    EXPECT_EQ(read.problems[1].reason,
              "this is a comet line (columns 15-21 hold the perihelion year and month), not a minor planet line");
}

TEST(CatalogueFile, EachBodyHasTheElementsThatItsLinePastedAloneGives) {
    for (const char* name : {MPCORB_SAMPLE, COMETELS_SAMPLE}) {
        bool comets = std::string(name) == COMETELS_SAMPLE;
        CatalogueReading reading =
            readCatalogue(cataloguePath(name), comets ? MpcLineKind::Comet : MpcLineKind::MinorPlanet);
        ASSERT_FALSE(reading.bodies.empty()) << name;
        for (const TakenBody& body : reading.bodies) {
            SCOPED_TRACE(body.line);
            ASSERT_EQ(body.parsed.kind, CatalogueLineKind::Body);
            if (comets) {
                MpcParse<MpcComet> alone = parseCometLine(body.line);
                const MpcComet& read = std::get<MpcComet>(body.parsed.elements);
                ASSERT_TRUE(alone.accepted);
                EXPECT_EQ(read.name, alone.elements.name);
                EXPECT_EQ(read.perihelionDistance, alone.elements.perihelionDistance);
                EXPECT_EQ(read.perihelionDate.day, alone.elements.perihelionDate.day);
                EXPECT_EQ(read.magnitudeK, alone.elements.magnitudeK);
            } else {
                MpcParse<MpcMinorPlanet> alone = parseMinorPlanetLine(body.line);
                const MpcMinorPlanet& read = std::get<MpcMinorPlanet>(body.parsed.elements);
                ASSERT_TRUE(alone.accepted);
                EXPECT_EQ(read.name, alone.elements.name);
                EXPECT_EQ(read.meanAnomaly, alone.elements.meanAnomaly);
                EXPECT_EQ(read.semiMajorAxis, alone.elements.semiMajorAxis);
                EXPECT_EQ(read.magnitudeG, alone.elements.magnitudeG);
            }
        }
    }
}

TEST(CatalogueFile, CometFileTakesCometsAndSkipsTheMinorPlanetLineAmongThem) {
    CatalogueReading reading = readCatalogue(cataloguePath(COMETELS_SAMPLE), MpcLineKind::Comet);
    EXPECT_EQ(reading.read.outcome, CatalogueOutcome::Complete);
    EXPECT_EQ(reading.read.headerLines, 0);
    EXPECT_EQ(reading.read.bodies, 10);
    EXPECT_EQ(lineNumbersOf(reading), (std::vector<long>{1, 2, 3, 4, 6, 7, 8, 10, 11, 12}));
    EXPECT_EQ(skippedLinesSummary(reading.read, MpcLineKind::Comet),
              "2 lines could not be read: line 5: columns 31-39 (perihelion distance q) hold \"1.35x000\", which is "
              "not a number; line 9: this is a minor planet line (columns 21-25 hold the packed epoch K2555), not a "
              "comet line (1 of them is a minor planet line, not a comet line)");
}

TEST(CatalogueFile, TheOtherRunKindFindsNothingButLinesOfTheOtherKind) {
    CatalogueReading reading = readCatalogue(cataloguePath(COMETELS_SAMPLE), MpcLineKind::MinorPlanet);
    EXPECT_EQ(reading.read.bodies, 1);  // the one minor planet line, line 9
    EXPECT_EQ(reading.read.unreadable, 11);
    EXPECT_EQ(reading.read.otherKind, 11);  // the damaged comet line is still a comet line
    std::string summary = skippedLinesSummary(reading.read, MpcLineKind::MinorPlanet);
    EXPECT_EQ(summary.rfind("11 lines could not be read: line 1: this is a comet line", 0), 0u) << summary;
    EXPECT_NE(summary.find("; and 6 more (11 of them are comet lines, not minor planet lines)"), std::string::npos)
        << summary;
}

TEST(CatalogueFile, GzipCompressedFilesReadAsTheirPlainText) {
    for (auto [name, kind] : {std::pair{MPCORB_SAMPLE, MpcLineKind::MinorPlanet},
                              std::pair{COMETELS_SAMPLE, MpcLineKind::Comet}}) {
        CatalogueReading plain = readCatalogue(cataloguePath(name), kind);
        CatalogueReading packed = readCatalogue(cataloguePath(std::string(name) + ".gz"), kind);
        SCOPED_TRACE(name);
        EXPECT_EQ(packed.read.outcome, CatalogueOutcome::Complete) << packed.read.error;
        EXPECT_EQ(packed.read.lines, plain.read.lines);
        EXPECT_EQ(packed.read.headerLines, plain.read.headerLines);
        EXPECT_EQ(skippedLinesSummary(packed.read, kind), skippedLinesSummary(plain.read, kind));
        ASSERT_EQ(packed.bodies.size(), plain.bodies.size());
        for (std::size_t i = 0; i < plain.bodies.size(); ++i) {
            EXPECT_EQ(packed.bodies[i].lineNumber, plain.bodies[i].lineNumber);
            EXPECT_EQ(packed.bodies[i].line, plain.bodies[i].line);
        }
    }
}

TEST(CatalogueFile, StrictModeRefusesTheFileAtItsFirstUnreadableLine) {
    CatalogueReading strict = readCatalogue(cataloguePath(MPCORB_SAMPLE + std::string(".gz")),
                                            MpcLineKind::MinorPlanet, true);
    EXPECT_EQ(strict.read.outcome, CatalogueOutcome::Refused);
    EXPECT_EQ(strict.read.error,
              "line 17: columns 27-35 (mean anomaly M) hold \"18x.70260\", which is not a number");
    EXPECT_EQ(strict.read.lines, 17);  // nothing read past it

    // A line of the other kind refuses a strict read as well.
    std::string text = fileBytes(cataloguePath(COMETELS_SAMPLE));
    std::string withoutDamage = text.substr(0, text.find("0010P")) + text.substr(text.find("0073P"));
    CatalogueReading other = scanText(withoutDamage, MpcLineKind::Comet, 0, true);
    EXPECT_EQ(other.read.outcome, CatalogueOutcome::Refused);
    EXPECT_EQ(other.read.error.rfind("line 8: this is a minor planet line", 0), 0u) << other.read.error;

    // A header is no reason to refuse, and a clean file is read whole.
    std::string mpcorb = fileBytes(cataloguePath(MPCORB_SAMPLE));
    std::string clean;
    std::istringstream lines(mpcorb);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("18x.") == std::string::npos && line.rfind("0001P", 0) != 0) clean += line + "\n";
    }
    CatalogueReading whole = scanText(clean, MpcLineKind::MinorPlanet, 0, true);
    EXPECT_EQ(whole.read.outcome, CatalogueOutcome::Complete) << whole.read.error;
    EXPECT_EQ(whole.read.bodies, 11);
}

TEST(CatalogueFile, PiecesOfAnySizeAndWindowsLineEndsReadAlike) {
    std::string text = fileBytes(cataloguePath(MPCORB_SAMPLE));
    CatalogueReading whole = scanText(text, MpcLineKind::MinorPlanet);
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string noFinalLineEnd = text.substr(0, text.size() - 1);

    struct Case {
        const char* what;
        std::string text;
        std::size_t piece;
    };
    for (const Case& c : {Case{"one byte at a time", text, 1}, Case{"seven bytes at a time", text, 7},
                          Case{"CR LF line ends", crlf, 64}, Case{"no line end after the last line", noFinalLineEnd, 0}}) {
        SCOPED_TRACE(c.what);
        CatalogueReading reading = scanText(c.text, MpcLineKind::MinorPlanet, c.piece);
        EXPECT_EQ(reading.read.lines, whole.read.lines);
        EXPECT_EQ(reading.read.headerLines, whole.read.headerLines);
        EXPECT_EQ(skippedLinesSummary(reading.read, MpcLineKind::MinorPlanet),
                  skippedLinesSummary(whole.read, MpcLineKind::MinorPlanet));
        ASSERT_EQ(reading.bodies.size(), whole.bodies.size());
        for (std::size_t i = 0; i < whole.bodies.size(); ++i) EXPECT_EQ(reading.bodies[i].line, whole.bodies[i].line);
    }
}

TEST(CatalogueFile, LinesBeforeTheFirstOrbitAreHeaderOnlyWhenDashesEndThem) {
    std::string orbit = fileBytes(cataloguePath(MPCORB_SAMPLE));
    orbit = orbit.substr(orbit.find("00004"));
    orbit = orbit.substr(0, orbit.find('\n') + 1);
    const std::string dashes(60, '-');

    struct Case {
        const char* what;
        std::string text;
        long unreadable;
        long headerLines;
    };
    for (const Case& c : {
             Case{"a header ended by dashes", "Title\nText of it\n" + dashes + "\n" + orbit, 0, 3},
             Case{"text without dashes counts", "Title\nText of it\n" + orbit, 2, 0},
             Case{"text only, no orbit, counts", "Title\nText of it\n", 2, 0},
             Case{"dashes after the first orbit end no header", orbit + "Title\n" + dashes + "\n" + orbit, 1, 0},
             Case{"short runs of dashes are no separator", "Title\n-----\n" + orbit, 2, 0},
         }) {
        SCOPED_TRACE(c.what);
        CatalogueReading reading = scanText(c.text, MpcLineKind::MinorPlanet);
        EXPECT_EQ(reading.read.unreadable, c.unreadable);
        EXPECT_EQ(reading.read.headerLines, c.headerLines);
    }
}

TEST(CatalogueFile, SummaryNamesTheFirstFewLinesAndCountsTheRest) {
    std::string text;
    for (int k = 0; k < 1203; ++k) text += "garbage line " + std::to_string(k) + "\n";
    CatalogueReading reading = scanText(text, MpcLineKind::MinorPlanet);
    EXPECT_EQ(reading.read.unreadable, 1203);
    ASSERT_EQ(reading.read.problems.size(), CATALOGUE_PROBLEMS_SHOWN);
    std::string summary = skippedLinesSummary(reading.read, MpcLineKind::MinorPlanet);
    EXPECT_EQ(summary.rfind("1,203 lines could not be read: line 1: ", 0), 0u) << summary;
    EXPECT_NE(summary.find("; line 5: "), std::string::npos);
    EXPECT_EQ(summary.find("line 6:"), std::string::npos);
    EXPECT_NE(summary.find("; and 1,198 more"), std::string::npos) << summary;

    CatalogueRead clean;
    EXPECT_EQ(skippedLinesSummary(clean, MpcLineKind::MinorPlanet), "");
}

TEST(CatalogueFile, OverlongLineIsSkippedWithoutBeingKept) {
    std::string text = fileBytes(cataloguePath(MPCORB_SAMPLE));
    std::size_t at = text.find("00002");
    text.insert(at, std::string(CATALOGUE_LINE_LIMIT * 3, 'x') + "\n");
    CatalogueReading reading = scanText(text, MpcLineKind::MinorPlanet, 1000);
    EXPECT_EQ(reading.read.bodies, 11);
    ASSERT_FALSE(reading.read.problems.empty());
    EXPECT_EQ(reading.read.problems[0].lineNumber, 11);
    EXPECT_EQ(reading.read.problems[0].reason,
              "the line is longer than 4096 characters, which no MPC line is");
}

TEST(CatalogueFile, TakerCanStopTheReading) {
    int taken = 0;
    CatalogueRead read = readCatalogueFile(cataloguePath(MPCORB_SAMPLE), MpcLineKind::MinorPlanet, false,
                                           [&](const CatalogueBody&) { return ++taken < 3; });
    EXPECT_EQ(read.outcome, CatalogueOutcome::Stopped);
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(read.lines, 12);
}

// A file of many batches, parsed on several threads, reads exactly as the
// scanner alone reads it: the same bodies in the same order, the same counts,
// and stopping or refusing at the same line.
TEST(CatalogueFile, ThreadedReadingOfALargeFileMatchesTheScannerAlone) {
    std::string text;
    writeSyntheticCatalogue({30000, 3}, [&](std::string_view piece) { text += piece; });
    std::size_t damage = text.find('\n', text.size() * 3 / 4) + 1 + 27;  // a mean anomaly deep in the file
    text[damage] = 'x';
    const std::string plain = writeTemporary("large.dat", text);
    const std::string packed = ownTemporaryFolder() + "large.dat.gz";
    gzFile out = gzopen(packed.c_str(), "wb1");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(gzwrite(out, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    ASSERT_EQ(gzclose(out), Z_OK);

    for (bool strict : {false, true}) {
        CatalogueReading alone = scanText(text, MpcLineKind::MinorPlanet, 4096, strict);
        for (const std::string& path : {plain, packed}) {
            SCOPED_TRACE(path + (strict ? " strict" : ""));
            CatalogueReading threaded = readCatalogue(path, MpcLineKind::MinorPlanet, strict);
            EXPECT_EQ(threaded.read.outcome, alone.read.outcome);
            EXPECT_EQ(threaded.read.error, alone.read.error);
            EXPECT_EQ(threaded.read.lines, alone.read.lines);
            EXPECT_EQ(skippedLinesSummary(threaded.read, MpcLineKind::MinorPlanet),
                      skippedLinesSummary(alone.read, MpcLineKind::MinorPlanet));
            ASSERT_EQ(threaded.bodies.size(), alone.bodies.size());
            for (std::size_t i = 0; i < alone.bodies.size(); ++i) {
                ASSERT_EQ(threaded.bodies[i].lineNumber, alone.bodies[i].lineNumber);
                ASSERT_EQ(threaded.bodies[i].line, alone.bodies[i].line);
            }
        }
    }
    EXPECT_EQ(readCatalogue(plain, MpcLineKind::MinorPlanet, true).read.outcome, CatalogueOutcome::Refused);

    // Progress runs through the file as stored, compressed or not, to its end.
    for (const std::string& path : {plain, packed}) {
        std::vector<std::pair<long long, long long>> reports;
        readCatalogueFile(path, MpcLineKind::MinorPlanet, false, [](const CatalogueBody&) { return true; },
                          [&](long long done, long long size) { reports.emplace_back(done, size); });
        const long long size = static_cast<long long>(fileBytes(path).size());
        ASSERT_GT(reports.size(), 2u) << path;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].second, size);
            if (i > 0) {
                EXPECT_GE(reports[i].first, reports[i - 1].first);
            }
        }
        EXPECT_LT(reports.front().first, size);
        EXPECT_EQ(reports.back().first, size) << path;
    }

    long taken = 0;
    CatalogueRead stopped = readCatalogueFile(packed, MpcLineKind::MinorPlanet, false,
                                              [&](const CatalogueBody&) { return ++taken < 12345; });
    EXPECT_EQ(stopped.outcome, CatalogueOutcome::Stopped);
    EXPECT_EQ(taken, 12345);
    EXPECT_EQ(stopped.bodies, 12345);
}

TEST(CatalogueFile, MissingOrDamagedFilesFailRatherThanReadShort) {
    std::string gz = fileBytes(cataloguePath(MPCORB_SAMPLE + std::string(".gz")));
    std::string corrupt = gz;
    for (std::size_t i = 40; i < 80; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5a);

    struct Case {
        const char* what;
        std::string path;
        const char* error;
    };
    for (const Case& c : {
             Case{"missing", ownTemporaryFolder() + "no-such-catalogue.dat", "cannot open it: No such file or directory"},
             Case{"cut short", writeTemporary("cut.dat.gz", gz.substr(0, gz.size() / 2)), "cannot read it past line "},
             Case{"damaged", writeTemporary("damaged.dat.gz", corrupt), "cannot read it past line "},
             Case{"a folder", ::testing::TempDir(), "cannot read it past line 0"},
         }) {
        SCOPED_TRACE(c.what);
        CatalogueReading reading = readCatalogue(c.path, MpcLineKind::MinorPlanet);
        EXPECT_EQ(reading.read.outcome, CatalogueOutcome::Failed);
        EXPECT_EQ(reading.read.error.rfind(c.error, 0), 0u) << reading.read.error;
    }
}

// Batches are cut by lines as well as bytes: lines of no byte or one, by the
// thousand, still number as an editor counts them on either side of a cut.
TEST(CatalogueFile, ShortLinesByTheThousandKeepTheirNumbers) {
    const std::vector<std::string> sample = [] {
        std::vector<std::string> lines;
        std::istringstream in(fileBytes(cataloguePath(MPCORB_SAMPLE)));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }();
    std::string text(10000, '\n');
    text += sample[9] + "\n";
    for (int i = 0; i < 9000; ++i) text += "x\n";
    text += sample[10] + "\n";
    for (const bool gzip : {false, true}) {
        SCOPED_TRACE(gzip ? "gzip" : "plain");
        std::string bytes = text;
        if (gzip) {
            const std::string path = writeTemporary("short-lines.gz", "");
            gzFile out = gzopen(path.c_str(), "wb");
            gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
            gzclose(out);
            bytes = fileBytes(path);
        }
        const CatalogueReading reading =
            readCatalogue(writeTemporary(gzip ? "short-lines-read.gz" : "short-lines.txt", bytes), MpcLineKind::MinorPlanet);
        EXPECT_EQ(reading.read.outcome, CatalogueOutcome::Complete) << reading.read.error;
        EXPECT_EQ(reading.read.lines, 19002);
        EXPECT_EQ(lineNumbersOf(reading), (std::vector<long>{10001, 19002}));
        EXPECT_EQ(reading.read.unreadable, 9000);
        ASSERT_FALSE(reading.read.problems.empty());
        EXPECT_EQ(reading.read.problems.front().lineNumber, 10002);
    }
}

}  // namespace
