// Pieces of one run's work, each started once the pieces it needs are done,
// on a few threads. The thread that waits for a piece runs ready pieces
// itself meanwhile, so with one thread everything runs in the order the
// pieces were added, on the caller's thread, and no other thread is used.
//
// The other threads are not started per run: they come from a pool that the
// process keeps from its first run with threads until it exits, asleep
// between runs. Starting and joining threads for every run cost more than
// the 60-row run computes on them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class TaskGraph {
public:
    TaskGraph() = default;
    TaskGraph(const TaskGraph&) = delete;
    TaskGraph& operator=(const TaskGraph&) = delete;
    // Cancels what has not started and waits for what has, and until no
    // pool thread works for this graph any more.
    ~TaskGraph();

    // A piece that may start once every piece in `after` (added earlier) is
    // done; its number. Only before start().
    int add(std::function<void()> work, const std::vector<int>& after = {});

    // The pieces added so far.
    int size() const { return static_cast<int>(tasks_.size()); }

    // threads: how many threads work, the caller's included (1 or more).
    void start(int threads);

    // Blocks until piece `task` is done (or skipped by cancel()), running
    // ready pieces on this thread meanwhile.
    void waitFor(int task);

    // Blocks until piece `task` is done, running that piece on this thread
    // if no thread has taken it yet, but no other: the caller stays free for
    // what it does between its waits (listing the rows of done pieces) while
    // the other threads compute. On one thread it is waitFor.
    void waitForOnly(int task);

    // Pieces not yet started are skipped; those running finish.
    void cancel();

private:
    friend class WorkerPool;

    struct Task {
        std::function<void()> work;
        std::vector<int> dependents;
        int waitingFor = 0;
        bool done = false;
    };

    // Runs one ready piece with the lock held on entry and on return; false
    // when none was ready.
    bool runOne(std::unique_lock<std::mutex>& lock);
    // Runs a piece taken from ready_ (or skips it when cancelled), the lock
    // held on entry and on return.
    void run(int task, std::unique_lock<std::mutex>& lock);
    void finish(int task);
    // What a pool thread does for this graph: ready pieces until the graph
    // has none left to give (all done, or cancelled with none running).
    void helpUntilDone();
    bool finished() const { return finishedCount_ == tasks_.size(); }
    // Waits until a piece finishes or the graph stops, the lock held on
    // entry and on return; may return early.
    void waitForChange(std::unique_lock<std::mutex>& lock);

    std::vector<Task> tasks_;
    std::deque<int> ready_;
    std::size_t finishedCount_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Counts the pieces finished and the stop: a waiter watches it a moment
    // before it sleeps.
    std::atomic<std::uint64_t> changes_{0};
    // Threads asleep on changed_ for a change; a finished piece wakes them
    // only when there are some.
    int sleepers_ = 0;
    int threads_ = 1;
    // Pool threads that have taken this graph and not yet left it.
    int helping_ = 0;
    bool stopping_ = false;
    bool cancelled_ = false;
};

// Work that nobody waits for, on a pool thread, after the pieces of every
// started graph that a thread is free for. What is still queued when the
// process exits runs then, before the pool's threads are joined.
void runInBackground(std::function<void()> work);

// The threads a run may use: what the machine offers, at most `cap` and at
// least one.
int runThreads(int cap);
