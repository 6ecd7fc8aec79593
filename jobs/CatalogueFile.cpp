#include "jobs/CatalogueFile.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "jobs/ThousandsText.h"

namespace {

// Large enough that reading costs next to nothing beside parsing; small
// beside any catalogue worth streaming.
constexpr unsigned READ_BUFFER_BYTES = 1u << 18;
// Lines go to the parsing threads in batches of about this many bytes, and
// at most this many batches are in flight: memory stays at a few megabytes.
constexpr std::size_t BATCH_BYTES = 1u << 18;
constexpr std::size_t BATCHES_IN_FLIGHT_PER_THREAD = 2;
// The catalogue run with --brighter waits for the parsing alone: its bodies
// take a small part of the cores beside it (eight at a time in the vector
// lanes). Past eight the caller's thread, which takes the lines in order,
// holds the pace.
constexpr unsigned MOST_PARSING_THREADS = 8;

const char* kindName(MpcLineKind kind) { return kind == MpcLineKind::Comet ? "comet" : "minor planet"; }

MpcLineKind otherKindOf(MpcLineKind kind) {
    return kind == MpcLineKind::Comet ? MpcLineKind::MinorPlanet : MpcLineKind::Comet;
}

std::string lineProblemText(long lineNumber, const std::string& reason) {
    return "line " + std::to_string(lineNumber) + ": " + reason;
}

}  // namespace

CatalogueScanner::CatalogueScanner(MpcLineKind wanted, bool strict, CatalogueTaker take)
    : wanted_(wanted), strict_(strict), take_(std::move(take)) {}

bool CatalogueScanner::feed(std::string_view bytes) {
    if (over_) return false;
    lines_.feed(bytes, [&](std::string_view text, bool overlong) {
        return overlong ? takeOverlongLine() : takeParsedLine(text, readCatalogueLine(text, wanted_));
    });
    return !over_;
}

CatalogueRead CatalogueScanner::finish() {
    if (!over_) {
        lines_.finish([&](std::string_view text, bool overlong) {
            return overlong ? takeOverlongLine() : takeParsedLine(text, readCatalogueLine(text, wanted_));
        });
    }
    if (!over_) admitPending();
    return read_;
}

bool CatalogueScanner::takeOverlongLine() {
    if (over_) return false;
    ++read_.lines;
    count(read_.lines,
          "the line is longer than " + std::to_string(CATALOGUE_LINE_LIMIT) + " characters, which no MPC line is",
          false);
    return !over_;
}

bool CatalogueScanner::takeParsedLine(std::string_view text, CatalogueLine parsed) {
    if (over_) return false;
    ++read_.lines;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    switch (parsed.kind) {
        case CatalogueLineKind::Blank:
            break;
        case CatalogueLineKind::Separator:
            if (read_.bodies == 0 && !headerSeen_) {
                headerSeen_ = true;
                read_.headerLines = read_.lines;
                pending_.clear();
                pendingCount_ = 0;
                pendingOtherKind_ = 0;
            }
            break;
        case CatalogueLineKind::Unreadable:
            count(read_.lines, std::move(parsed.reason), classifyMpcLine(text) == otherKindOf(wanted_));
            break;
        case CatalogueLineKind::Body:
            admitPending();
            if (over_) break;
            ++read_.bodies;
            if (!take_(CatalogueBody{read_.lines, text, std::move(parsed)})) {
                read_.outcome = CatalogueOutcome::Stopped;
                over_ = true;
            }
            break;
    }
    return !over_;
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
        read_.error = lineProblemText(lineNumber, reason);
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
        read_.error = lineProblemText(read_.problems.front().lineNumber, read_.problems.front().reason);
        over_ = true;
    }
}

namespace {

// Lines of the file, copied out of the read buffer, and what they parse to.
struct Batch {
    static constexpr std::uint32_t OVERLONG = UINT32_MAX;
    std::string bytes;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lines;  // offset, length (or OVERLONG)
    std::vector<CatalogueLine> parsed;
    long long storedBytesRead = 0;  // of the file as stored, when the batch was cut
    bool ready = false;             // parsed
};

// One thread reads the file and cuts it into batches, some parse them, and
// the caller's thread hands them in file order to the scanner.
class ParsingPipeline {
public:
    ParsingPipeline(MpcLineKind wanted, unsigned threads)
        : wanted_(wanted), inFlight_(BATCHES_IN_FLIGHT_PER_THREAD * threads + 1) {}

    // The reader's side: false once the reading should stop.
    bool push(std::unique_ptr<Batch> batch) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || batches_.size() < inFlight_; });
        if (stop_) return false;
        batches_.push_back(std::move(batch));
        changed_.notify_all();
        return true;
    }
    void readerDone(std::string failure) {
        std::lock_guard lock(mutex_);
        readerDone_ = true;
        failure_ = std::move(failure);
        changed_.notify_all();
    }

    // A parsing thread's loop.
    void parse() {
        for (;;) {
            Batch* batch = nullptr;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return stop_ || claimed_ < firstInQueue_ + batches_.size() || (readerDone_ && allClaimed());
                });
                if (stop_ || allClaimed()) return;
                batch = batches_[claimed_ - firstInQueue_].get();
                ++claimed_;
            }
            batch->parsed.reserve(batch->lines.size());
            for (auto [offset, length] : batch->lines) {
                batch->parsed.push_back(length == Batch::OVERLONG
                                            ? CatalogueLine{}
                                            : readCatalogueLine(std::string_view(batch->bytes).substr(offset, length),
                                                                wanted_));
            }
            std::lock_guard lock(mutex_);
            batch->ready = true;
            changed_.notify_all();
        }
    }

    // The caller's side: the next batch in file order, or null at the end.
    std::unique_ptr<Batch> next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return (!batches_.empty() && batches_.front()->ready) || (readerDone_ && batches_.empty()); });
        if (batches_.empty()) return nullptr;
        std::unique_ptr<Batch> batch = std::move(batches_.front());
        batches_.pop_front();
        ++firstInQueue_;
        changed_.notify_all();
        return batch;
    }
    void stop() {
        std::lock_guard lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
    std::string failure() {
        std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    bool allClaimed() const { return claimed_ == firstInQueue_ + batches_.size(); }

    MpcLineKind wanted_;
    std::size_t inFlight_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Batch>> batches_;
    std::size_t firstInQueue_ = 0;  // the file-order number of batches_.front()
    std::size_t claimed_ = 0;       // batches taken by parsing threads, in file order
    bool readerDone_ = false;
    bool stop_ = false;
    std::string failure_;
};

// Reads and decompresses the whole file into the pipeline; returns what went
// wrong, empty when nothing did.
std::string readBatches(gzFile file, ParsingPipeline& pipeline) {
    LineSplitter splitter(CATALOGUE_LINE_LIMIT);
    auto batch = std::make_unique<Batch>();
    bool going = true;
    auto onLine = [&](std::string_view text, bool overlong) {
        if (overlong) {
            batch->lines.emplace_back(0, Batch::OVERLONG);
        } else {
            batch->lines.emplace_back(static_cast<std::uint32_t>(batch->bytes.size()),
                                      static_cast<std::uint32_t>(text.size()));
            batch->bytes.append(text);
        }
        if (batch->bytes.size() >= BATCH_BYTES) {
            batch->storedBytesRead = gzoffset(file);
            going = pipeline.push(std::move(batch));
            batch = std::make_unique<Batch>();
        }
        return going;
    };
    std::unique_ptr<char[]> buffer(new char[READ_BUFFER_BYTES]);
    int got;
    while (going && (got = gzread(file, buffer.get(), READ_BUFFER_BYTES)) > 0) {
        splitter.feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)), onLine);
    }
    if (!going) return {};
    // A compressed file cut short or damaged reads as far as it can, then
    // reports the error; its orbits are not taken as the whole catalogue.
    int code = Z_OK;
    const char* message = gzerror(file, &code);
    if (code != Z_OK && code != Z_STREAM_END) {
        std::string failure = code == Z_ERRNO ? std::strerror(errno) : message;
        // What was read in full still goes to the scanner; a line the damage
        // cut off does not.
        batch->storedBytesRead = gzoffset(file);
        if (!batch->lines.empty()) pipeline.push(std::move(batch));
        return failure;
    }
    splitter.finish(onLine);
    batch->storedBytesRead = gzoffset(file);
    if (going && !batch->lines.empty()) pipeline.push(std::move(batch));
    return {};
}

unsigned parsingThreads() {
    unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 2 ? cores - 1 : 1u, 1u, MOST_PARSING_THREADS);
}

}  // namespace

CatalogueRead readCatalogueFile(const std::string& path, MpcLineKind wanted, bool strict,
                                const CatalogueTaker& take, const CatalogueProgress& progress) {
    std::error_code noSize;
    std::uintmax_t size = std::filesystem::is_regular_file(path, noSize) ? std::filesystem::file_size(path, noSize) : 0;
    const long long storedSize = noSize || size == static_cast<std::uintmax_t>(-1) ? 0 : static_cast<long long>(size);
    errno = 0;
    std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzopen(path.c_str(), "rb"), gzclose);
    if (!file) {
        CatalogueRead read;
        read.outcome = CatalogueOutcome::Failed;
        read.error = std::string("cannot open it: ") + std::strerror(errno ? errno : ENOMEM);
        return read;
    }
    gzbuffer(file.get(), READ_BUFFER_BYTES);

    const unsigned threads = parsingThreads();
    ParsingPipeline pipeline(wanted, threads);
    std::thread reader([&] { pipeline.readerDone(readBatches(file.get(), pipeline)); });
    std::vector<std::thread> parsers;
    for (unsigned k = 0; k < threads; ++k) parsers.emplace_back([&] { pipeline.parse(); });

    CatalogueScanner scanner(wanted, strict, take);
    bool going = true;
    while (going) {
        std::unique_ptr<Batch> batch = pipeline.next();
        if (!batch) break;
        for (std::size_t k = 0; going && k < batch->lines.size(); ++k) {
            auto [offset, length] = batch->lines[k];
            going = length == Batch::OVERLONG
                        ? scanner.takeOverlongLine()
                        : scanner.takeParsedLine(std::string_view(batch->bytes).substr(offset, length),
                                                 std::move(batch->parsed[k]));
        }
        if (going && progress) progress(batch->storedBytesRead, storedSize);
    }
    pipeline.stop();
    reader.join();
    for (std::thread& parser : parsers) parser.join();

    CatalogueRead read = scanner.finish();
    std::string failure = pipeline.failure();
    if (going && !failure.empty()) {
        read.outcome = CatalogueOutcome::Failed;
        read.error = "cannot read it past line " + std::to_string(read.lines) + ": " + failure;
    }
    return read;
}

std::string skippedLinesSummary(const CatalogueRead& read, MpcLineKind wanted) {
    if (read.unreadable == 0) return {};
    std::string text = thousandsText(read.unreadable) + (read.unreadable == 1 ? " line" : " lines") +
                       " could not be read: ";
    for (std::size_t i = 0; i < read.problems.size(); ++i) {
        text += (i > 0 ? "; " : "") + lineProblemText(read.problems[i].lineNumber, read.problems[i].reason);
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
