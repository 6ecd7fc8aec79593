// Reading an element catalogue as a stream: the MPC's minor-planet file
// (MPCORB.DAT, with its header up to the line of dashes and blank lines
// between groups of orbits), its comet file (CometEls.txt), or any file of
// lines in either one-line format; gzip-compressed or plain, told by the
// file's first bytes, not by its name.
//
// The file is never held whole: bodies are handed to the caller one at a time
// while the file is read, so memory stays at a few buffers whatever its size
// (MPCORB.DAT holds some 1.4 million lines).
//
// A line that cannot be read is skipped and counted with its line number and
// reason; in strict mode the first one refuses the whole file (the bodies
// before it have been handed over by then: a run that must write nothing
// when refused writes only once the outcome is known). Lines of the
// other kind (a comet line in a minor-planet run) are such lines: skipped,
// counted, and named as lines of the other kind in the summary.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/CatalogueLine.h"
#include "jobs/LineSplitter.h"

struct CatalogueBody {
    long lineNumber = 0;    // 1-based, as an editor counts lines
    std::string_view line;  // as in the file, without its line end; valid during the call only
    CatalogueLine parsed;   // kind Body, with the elements
};

// The caller's part: takes one body; false stops the reading (the result then
// says Stopped).
using CatalogueTaker = std::function<bool(const CatalogueBody&)>;

struct CatalogueProblem {
    long lineNumber = 0;
    std::string reason;
};

enum class CatalogueOutcome {
    Complete,  // read to its end
    Stopped,   // the caller stopped it
    Refused,   // strict mode met a line that cannot be read
    Failed,    // the file could not be opened or read (damaged compressed data among others)
};

struct CatalogueRead {
    CatalogueOutcome outcome = CatalogueOutcome::Complete;
    // Refused: "line N: reason"; Failed: what went wrong. Empty otherwise.
    std::string error;
    long lines = 0;        // lines read, header included
    long headerLines = 0;  // the header up to and including its line of dashes; 0 when none
    long bodies = 0;       // handed to the caller
    long unreadable = 0;   // lines skipped because they cannot be read, other kind included
    long otherKind = 0;    // of those, lines of the other one-line format
    std::vector<CatalogueProblem> problems;  // the first CATALOGUE_PROBLEMS_SHOWN, in file order
    // Bodies skipped, not unreadable: a value of theirs lies outside what
    // the run takes (CatalogueLineKind::OutOfRange). They never refuse the
    // file, strict or not.
    long outOfRange = 0;
    std::vector<CatalogueProblem> outOfRangeProblems;  // the first CATALOGUE_PROBLEMS_SHOWN
    // Bytes after the last gzip member that are no member (padding, or a file
    // appended to a compressed one): not read. In strict mode they refuse
    // the file.
    long long trailingBytes = 0;
};

constexpr std::size_t CATALOGUE_PROBLEMS_SHOWN = 5;
// No MPC line comes near this; a longer one is skipped without being kept.
constexpr std::size_t CATALOGUE_LINE_LIMIT = 4096;

// The lines of a catalogue, fed in pieces of any size. Tells header, blank
// lines, separators, bodies and unreadable lines apart and keeps the counts.
// Lines before a line of dashes that no body precedes are the header: what
// could not be read there is forgotten when the dashes come.
class CatalogueScanner {
public:
    CatalogueScanner(MpcLineKind wanted, bool strict, CatalogueTaker take);

    // False once the read is over (refused, or stopped by the caller); more
    // bytes are then ignored.
    bool feed(std::string_view bytes);
    // Reads a last line that has no line end and returns the counts.
    CatalogueRead finish();

    // The same for a line already split off and parsed elsewhere (on another
    // thread): text without its line end, parsed by readCatalogueLine. False
    // once the read is over.
    bool takeParsedLine(std::string_view text, CatalogueLine parsed);
    bool takeOverlongLine();

private:
    void count(long lineNumber, std::string reason, bool otherKind);
    void admitPending();

    MpcLineKind wanted_;
    bool strict_;
    CatalogueTaker take_;
    CatalogueRead read_;
    bool over_ = false;
    bool headerSeen_ = false;
    LineSplitter lines_{CATALOGUE_LINE_LIMIT};
    // Problems before the first body and the first line of dashes: the
    // header's lines, if dashes follow; real problems otherwise.
    std::vector<CatalogueProblem> pending_;
    long pendingCount_ = 0;
    long pendingOtherKind_ = 0;
};

// Reads the file at path (gzip or plain) through a scanner: one thread reads
// and decompresses, others parse, and take is called on the caller's thread,
// in file order, exactly as the scanner alone would call it. Where the
// system starts no thread (a memory limit, say), the caller's thread does it
// all. A UTF-8 byte-order mark at the start of the text is skipped; a gzip
// file may hold several members, read one after another.
//
// progress, when given, is called on the caller's thread as the reading goes
// on, with the bytes of the file as stored (compressed, for a gzip file) read
// so far and the file's size (0 when it has none, as a pipe).
using CatalogueProgress = std::function<void(long long done, long long size)>;
CatalogueRead readCatalogueFile(const std::string& path, MpcLineKind wanted, bool strict,
                                const CatalogueTaker& take, const CatalogueProgress& progress = {});

// "1,234 bytes after the end of the compressed data are no gzip member and
// were not read".
std::string trailingBytesText(long long bytes);

// One line for standard error about the skipped lines, empty when there are
// none: "3 lines could not be read: line 1042: columns 27-35 (mean anomaly M)
// hold ..., which is not a number; line ...".
std::string skippedLinesSummary(const CatalogueRead& read, MpcLineKind wanted);

// The same about the bodies skipped for a value out of range, empty when
// there are none: "2 bodies were skipped, a value of theirs being outside
// what a run takes: line 9: columns 71-79 (eccentricity e) hold ...".
std::string outOfRangeSummary(const CatalogueRead& read);
