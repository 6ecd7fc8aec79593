#include "jobs/CatalogueFile.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <functional>

#include "jobs/ThousandsText.h"

namespace {

// Large enough that reading costs next to nothing beside parsing; small
// beside any catalogue worth streaming.
constexpr unsigned READ_BUFFER_BYTES = 1u << 18;
// Lines go to the parsing threads in batches of about this many bytes, or of
// this many lines when they are short (a blank line adds no byte, but its
// place in the batch and what it parses to take room all the same), and at
// most this many batches are in flight: memory stays at a few megabytes
// whatever the shape of the file.
constexpr std::size_t BATCH_BYTES = 1u << 18;
constexpr std::size_t BATCH_LINES = 4096;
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
        case CatalogueLineKind::OutOfRange:
            // A body all the same: what precedes it is no header.
            admitPending();
            if (over_) break;
            ++read_.outOfRange;
            if (read_.outOfRangeProblems.size() < CATALOGUE_PROBLEMS_SHOWN)
                read_.outOfRangeProblems.push_back({read_.lines, std::move(parsed.reason)});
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
        changed_.wait(lock, [&] {
            return stop_ || (!batches_.empty() && batches_.front()->ready) || (readerDone_ && batches_.empty());
        });
        if (stop_ || batches_.empty()) return nullptr;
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
    // What a thread of the pipeline threw (not enough memory, say): the
    // pipeline stops, and the caller's thread throws it again.
    void threw(std::exception_ptr exception) {
        std::lock_guard lock(mutex_);
        if (!thrown_) thrown_ = std::move(exception);
        stop_ = true;
        changed_.notify_all();
    }
    std::exception_ptr thrown() {
        std::lock_guard lock(mutex_);
        return thrown_;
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
    std::exception_ptr thrown_;
};

// The text of a catalogue file as stored: plain, or one or more gzip members
// one after another (as zcat reads them), told by the first two bytes. What
// follows the last member and is no member itself is not text of the file:
// it is counted, not read.
class StoredText {
public:
    ~StoredText() {
        if (inflating_) inflateEnd(&stream_);
        if (descriptor_ >= 0) close(descriptor_);
    }

    // Empty when the file is open; the reason otherwise.
    std::string open(const std::string& path) {
        descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor_ < 0) return std::strerror(errno);
        return {};
    }

    // Up to capacity bytes of text; 0 at the end or on failure (failure()
    // then says what went wrong). A UTF-8 byte-order mark that opens the
    // text is no part of its first line.
    std::size_t read(char* out, std::size_t capacity) {
        std::size_t got = next(out, capacity);
        if (!started_) {
            started_ = true;
            while (got < 3 && got > 0) {
                const std::size_t more = next(out + got, capacity - got);
                if (more == 0) break;
                got += more;
            }
            if (got >= 3 && std::memcmp(out, "\xEF\xBB\xBF", 3) == 0) {
                std::memmove(out, out + 3, got - 3);
                got -= 3;
                if (got == 0) return read(out, capacity);
            }
        }
        return got;
    }

    const std::string& failure() const { return failure_; }
    // Bytes after the last gzip member that are no member.
    long long trailingBytes() const { return trailing_; }
    // Of the file as stored.
    long long storedBytesRead() const { return consumed_ - static_cast<long long>(stream_.avail_in); }

private:
    // Refills the input buffer; false at the end of the file or on failure.
    bool fill() {
        if (ended_) return false;
        for (;;) {
            const ssize_t got = ::read(descriptor_, input_.get(), READ_BUFFER_BYTES);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failure_ = std::strerror(errno);
            if (got <= 0) {
                ended_ = true;
                return false;
            }
            consumed_ += got;
            stream_.next_in = reinterpret_cast<Bytef*>(input_.get());
            stream_.avail_in = static_cast<uInt>(got);
            return true;
        }
    }

    std::size_t next(char* out, std::size_t capacity) {
        if (!failure_.empty() || capacity == 0) return 0;
        if (!decided_) {
            if (!fill()) return 0;
            decided_ = true;
            // The first two bytes may arrive one at a time from a pipe.
            if (stream_.avail_in == 1 && stream_.next_in[0] == 0x1f) {
                input_[1] = '\0';
                const ssize_t second = ::read(descriptor_, input_.get() + 1, 1);
                if (second == 1) {
                    ++consumed_;
                    ++stream_.avail_in;
                }
            }
            gzip_ = stream_.avail_in >= 2 && stream_.next_in[0] == 0x1f && stream_.next_in[1] == 0x8b;
            if (gzip_ && !startMember()) return 0;
        }
        if (!gzip_) {
            if (stream_.avail_in == 0 && !fill()) return 0;
            const std::size_t size = std::min<std::size_t>(capacity, stream_.avail_in);
            std::memcpy(out, stream_.next_in, size);
            stream_.next_in += size;
            stream_.avail_in -= static_cast<uInt>(size);
            return size;
        }
        return inflated(out, capacity);
    }

    bool startMember() {
        const int code = inflating_ ? inflateReset(&stream_) : inflateInit2(&stream_, 16 + MAX_WBITS);
        if (code != Z_OK) {
            failure_ = code == Z_MEM_ERROR ? "not enough memory to decompress it" : "zlib cannot decompress it";
            return false;
        }
        inflating_ = true;
        return true;
    }

    std::size_t inflated(char* out, std::size_t capacity) {
        while (!membersOver_) {
            if (stream_.avail_in == 0 && !fill()) {
                if (failure_.empty()) failure_ = "unexpected end of file";
                return 0;
            }
            stream_.next_out = reinterpret_cast<Bytef*>(out);
            stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(capacity, UINT_MAX));
            const int code = inflate(&stream_, Z_NO_FLUSH);
            const std::size_t got = capacity - stream_.avail_out;
            if (code == Z_STREAM_END) {
                nextMember();
            } else if (code != Z_OK && !(code == Z_BUF_ERROR && stream_.avail_in == 0)) {
                failure_ = stream_.msg != nullptr ? stream_.msg : code == Z_MEM_ERROR ? "not enough memory" : "damaged";
                return 0;
            }
            if (got > 0) return got;
        }
        return 0;
    }

    // After a member's end: another member, or the bytes that are none.
    void nextMember() {
        if (stream_.avail_in == 0) fill();
        if (stream_.avail_in == 0) {
            membersOver_ = true;
            return;
        }
        if (stream_.avail_in == 1 && stream_.next_in[0] == 0x1f) {
            // One byte of a header at the end of a buffer: fetch its second.
            input_[0] = 0x1f;
            const ssize_t second = ::read(descriptor_, input_.get() + 1, READ_BUFFER_BYTES - 1);
            if (second > 0) consumed_ += second;
            stream_.next_in = reinterpret_cast<Bytef*>(input_.get());
            stream_.avail_in = 1 + static_cast<uInt>(second > 0 ? second : 0);
        }
        if (stream_.avail_in >= 2 && stream_.next_in[0] == 0x1f && stream_.next_in[1] == 0x8b) {
            startMember();
            return;
        }
        membersOver_ = true;
        trailing_ = stream_.avail_in;
        stream_.next_in += stream_.avail_in;
        stream_.avail_in = 0;
        while (fill()) {
            trailing_ += stream_.avail_in;
            stream_.avail_in = 0;
        }
    }

    int descriptor_ = -1;
    std::unique_ptr<char[]> input_{new char[READ_BUFFER_BYTES]};
    z_stream stream_{};
    long long consumed_ = 0;
    long long trailing_ = 0;
    std::string failure_;
    bool started_ = false, decided_ = false, gzip_ = false, inflating_ = false, membersOver_ = false, ended_ = false;
};

// Reads the whole file into the pipeline; returns what went wrong, empty
// when nothing did.
std::string readBatches(StoredText& file, ParsingPipeline& pipeline) {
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
        if (batch->bytes.size() >= BATCH_BYTES || batch->lines.size() >= BATCH_LINES) {
            batch->storedBytesRead = file.storedBytesRead();
            going = pipeline.push(std::move(batch));
            batch = std::make_unique<Batch>();
        }
        return going;
    };
    std::unique_ptr<char[]> buffer(new char[READ_BUFFER_BYTES]);
    std::size_t got;
    while (going && (got = file.read(buffer.get(), READ_BUFFER_BYTES)) > 0) {
        splitter.feed(std::string_view(buffer.get(), got), onLine);
    }
    if (!going) return {};
    // A compressed file cut short or damaged reads as far as it can, then
    // reports the error; its orbits are not taken as the whole catalogue.
    if (!file.failure().empty()) {
        // What was read in full still goes to the scanner; a line the damage
        // cut off does not.
        batch->storedBytesRead = file.storedBytesRead();
        if (!batch->lines.empty()) pipeline.push(std::move(batch));
        return file.failure();
    }
    splitter.finish(onLine);
    batch->storedBytesRead = file.storedBytesRead();
    if (going && !batch->lines.empty()) pipeline.push(std::move(batch));
    return {};
}

// The same on the caller's thread alone, for when no thread can be started.
std::string readAlone(StoredText& file, CatalogueScanner& scanner, const CatalogueProgress& progress,
                      long long storedSize) {
    std::unique_ptr<char[]> buffer(new char[READ_BUFFER_BYTES]);
    std::size_t got;
    while ((got = file.read(buffer.get(), READ_BUFFER_BYTES)) > 0) {
        if (!scanner.feed(std::string_view(buffer.get(), got))) return {};
        if (progress) progress(file.storedBytesRead(), storedSize);
    }
    return file.failure();
}

unsigned parsingThreads() {
    unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 2 ? cores - 1 : 1u, 1u, MOST_PARSING_THREADS);
}

// Threads as the system allows them: as many of wanted as it starts.
std::vector<std::thread> startedThreads(unsigned wanted, const std::function<void()>& work) {
    std::vector<std::thread> threads;
    try {
        while (threads.size() < wanted) threads.emplace_back(work);
    } catch (const std::exception&) {
        // The system starts no more (a memory limit): those started will do.
    }
    return threads;
}

}  // namespace

CatalogueRead readCatalogueFile(const std::string& path, MpcLineKind wanted, bool strict,
                                const CatalogueTaker& take, const CatalogueProgress& progress) {
    std::error_code noSize;
    std::uintmax_t size = std::filesystem::is_regular_file(path, noSize) ? std::filesystem::file_size(path, noSize) : 0;
    const long long storedSize = noSize || size == static_cast<std::uintmax_t>(-1) ? 0 : static_cast<long long>(size);
    StoredText file;
    if (const std::string problem = file.open(path); !problem.empty()) {
        CatalogueRead read;
        read.outcome = CatalogueOutcome::Failed;
        read.error = "cannot open it: " + problem;
        return read;
    }

    CatalogueScanner scanner(wanted, strict, take);
    ParsingPipeline pipeline(wanted, parsingThreads());
    auto guarded = [&](auto work) {
        return [&pipeline, work] {
            try {
                work();
            } catch (...) {
                pipeline.threw(std::current_exception());
            }
        };
    };
    std::vector<std::thread> parsers = startedThreads(parsingThreads(), guarded([&] { pipeline.parse(); }));
    std::vector<std::thread> reader;
    if (!parsers.empty())
        reader = startedThreads(1, guarded([&] { pipeline.readerDone(readBatches(file, pipeline)); }));
    bool going = true;
    std::string failure;
    if (reader.empty()) {
        // No thread could be had: the file is read here, line after line.
        pipeline.stop();
        for (std::thread& parser : parsers) parser.join();
        failure = readAlone(file, scanner, progress, storedSize);
    } else {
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
        reader.front().join();
        for (std::thread& parser : parsers) parser.join();
        if (std::exception_ptr thrown = pipeline.thrown()) std::rethrow_exception(thrown);
        failure = pipeline.failure();
    }

    CatalogueRead read = scanner.finish();
    if (read.outcome == CatalogueOutcome::Complete && !failure.empty()) {
        read.outcome = CatalogueOutcome::Failed;
        read.error = "cannot read it past line " + std::to_string(read.lines) + ": " + failure;
    }
    read.trailingBytes = file.trailingBytes();
    if (read.outcome == CatalogueOutcome::Complete && strict && read.trailingBytes > 0) {
        read.outcome = CatalogueOutcome::Refused;
        read.error = trailingBytesText(read.trailingBytes);
    }
    return read;
}

std::string trailingBytesText(long long bytes) {
    return thousandsText(bytes) + (bytes == 1 ? " byte" : " bytes") +
           " after the end of the compressed data are no gzip member and were not read";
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

std::string outOfRangeSummary(const CatalogueRead& read) {
    if (read.outOfRange == 0) return {};
    std::string text = thousandsText(read.outOfRange) + (read.outOfRange == 1 ? " body was" : " bodies were") +
                       " skipped, a value of " + (read.outOfRange == 1 ? "its" : "theirs") +
                       " being outside what a run takes: ";
    for (std::size_t i = 0; i < read.outOfRangeProblems.size(); ++i) {
        text += (i > 0 ? "; " : "") +
                lineProblemText(read.outOfRangeProblems[i].lineNumber, read.outOfRangeProblems[i].reason);
    }
    const long notShown = read.outOfRange - static_cast<long>(read.outOfRangeProblems.size());
    if (notShown > 0) text += "; and " + thousandsText(notShown) + " more";
    return text;
}
