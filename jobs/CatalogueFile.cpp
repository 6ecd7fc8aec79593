#include "jobs/CatalogueFile.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "jobs/ThousandsText.h"

namespace {

// Large enough that reading costs next to nothing beside parsing; small
// beside any catalogue worth streaming.
constexpr unsigned READ_BUFFER_BYTES = 1u << 18;

const char* kindName(MpcLineKind kind) { return kind == MpcLineKind::Comet ? "comet" : "minor planet"; }

MpcLineKind otherKindOf(MpcLineKind kind) {
    return kind == MpcLineKind::Comet ? MpcLineKind::MinorPlanet : MpcLineKind::Comet;
}

std::string lineProblemText(const CatalogueProblem& problem) {
    return "line " + std::to_string(problem.lineNumber) + ": " + problem.reason;
}

}  // namespace

CatalogueScanner::CatalogueScanner(MpcLineKind wanted, bool strict, CatalogueTaker take)
    : wanted_(wanted), strict_(strict), take_(std::move(take)) {}

bool CatalogueScanner::feed(std::string_view bytes) {
    while (!over_ && !bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view piece = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        bool complete = end != std::string_view::npos;

        if (!overlong_ && partial_.size() + piece.size() > CATALOGUE_LINE_LIMIT) {
            overlong_ = true;
            partial_.clear();
        }
        if (!complete) {
            if (!overlong_) partial_.append(piece);
            break;
        }
        if (overlong_) {
            overlong_ = false;
            ++read_.lines;
            count(read_.lines,
                  "the line is longer than " + std::to_string(CATALOGUE_LINE_LIMIT) + " characters, which no MPC line is",
                  false);
        } else if (partial_.empty()) {
            takeLine(piece);
        } else {
            partial_.append(piece);
            std::string line = std::move(partial_);
            partial_.clear();
            takeLine(line);
        }
    }
    return !over_;
}

CatalogueRead CatalogueScanner::finish() {
    if (!over_ && (overlong_ || !partial_.empty())) feed("\n");
    if (!over_) admitPending();
    return read_;
}

void CatalogueScanner::takeLine(std::string_view text) {
    ++read_.lines;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    CatalogueLine parsed = readCatalogueLine(text, wanted_);
    switch (parsed.kind) {
        case CatalogueLineKind::Blank:
            return;
        case CatalogueLineKind::Separator:
            if (read_.bodies == 0 && !headerSeen_) {
                headerSeen_ = true;
                read_.headerLines = read_.lines;
                pending_.clear();
                pendingCount_ = 0;
                pendingOtherKind_ = 0;
            }
            return;
        case CatalogueLineKind::Unreadable:
            count(read_.lines, std::move(parsed.reason), classifyMpcLine(text) == otherKindOf(wanted_));
            return;
        case CatalogueLineKind::Body:
            admitPending();
            if (over_) return;
            ++read_.bodies;
            if (!take_(CatalogueBody{read_.lines, text, std::move(parsed)})) {
                read_.outcome = CatalogueOutcome::Stopped;
                over_ = true;
            }
            return;
    }
}

void CatalogueScanner::count(long lineNumber, std::string reason, bool otherKind) {
    if (read_.bodies == 0 && !headerSeen_) {
        ++pendingCount_;
        if (otherKind) ++pendingOtherKind_;
        if (pending_.size() < CATALOGUE_PROBLEMS_SHOWN) pending_.push_back({lineNumber, std::move(reason)});
        return;
    }
    ++read_.unreadable;
    if (otherKind) ++read_.otherKind;
    if (strict_) {
        read_.outcome = CatalogueOutcome::Refused;
        read_.error = lineProblemText({lineNumber, reason});
        over_ = true;
    }
    if (read_.problems.size() < CATALOGUE_PROBLEMS_SHOWN) read_.problems.push_back({lineNumber, std::move(reason)});
}

// The lines before the first body were not a header after all: they count.
void CatalogueScanner::admitPending() {
    if (pendingCount_ == 0) return;
    read_.unreadable += pendingCount_;
    read_.otherKind += pendingOtherKind_;
    for (CatalogueProblem& problem : pending_) {
        if (read_.problems.size() < CATALOGUE_PROBLEMS_SHOWN) read_.problems.push_back(std::move(problem));
    }
    pending_.clear();
    pendingCount_ = 0;
    pendingOtherKind_ = 0;
    if (strict_) {
        read_.outcome = CatalogueOutcome::Refused;
        read_.error = lineProblemText(read_.problems.front());
        over_ = true;
    }
}

CatalogueRead readCatalogueFile(const std::string& path, MpcLineKind wanted, bool strict,
                                const CatalogueTaker& take) {
    auto failed = [](std::string error) {
        CatalogueRead read;
        read.outcome = CatalogueOutcome::Failed;
        read.error = std::move(error);
        return read;
    };
    errno = 0;
    std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzopen(path.c_str(), "rb"), gzclose);
    if (!file) return failed(std::string("cannot open it: ") + std::strerror(errno ? errno : ENOMEM));
    gzbuffer(file.get(), READ_BUFFER_BYTES);

    CatalogueScanner scanner(wanted, strict, take);
    std::unique_ptr<char[]> buffer(new char[READ_BUFFER_BYTES]);
    for (;;) {
        int got = gzread(file.get(), buffer.get(), READ_BUFFER_BYTES);
        if (got < 0) break;
        if (got == 0) break;
        if (!scanner.feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)))) {
            return scanner.finish();
        }
    }
    // A compressed file cut short or damaged reads as far as it can, then
    // reports the error; its orbits are not taken as the whole catalogue.
    int code = Z_OK;
    const char* message = gzerror(file.get(), &code);
    if (code != Z_OK && code != Z_STREAM_END) {
        CatalogueRead partial = scanner.finish();
        std::string reason = code == Z_ERRNO ? std::strerror(errno) : message;
        CatalogueRead read = failed("cannot read it past line " + std::to_string(partial.lines) + ": " + reason);
        read.lines = partial.lines;
        read.bodies = partial.bodies;
        return read;
    }
    return scanner.finish();
}

std::string skippedLinesSummary(const CatalogueRead& read, MpcLineKind wanted) {
    if (read.unreadable == 0) return {};
    std::string text = thousandsText(read.unreadable) + (read.unreadable == 1 ? " line" : " lines") +
                       " could not be read: ";
    for (std::size_t i = 0; i < read.problems.size(); ++i) {
        text += (i > 0 ? "; " : "") + lineProblemText(read.problems[i]);
    }
    long notShown = read.unreadable - static_cast<long>(read.problems.size());
    if (notShown > 0) text += "; and " + thousandsText(notShown) + " more";
    if (read.otherKind > 0) {
        std::string other = kindName(otherKindOf(wanted)), own = kindName(wanted);
        text += " (" + thousandsText(read.otherKind) +
                (read.otherKind == 1 ? " of them is a " + other + " line, not a " + own + " line)"
                                     : " of them are " + other + " lines, not " + own + " lines)");
    }
    return text;
}
