// Pieces of one run's work, each started once the pieces it needs are done,
// on a few threads. The thread that waits for a piece runs ready pieces
// itself meanwhile, so with one thread everything runs in the order the
// pieces were added, on the caller's thread, and no thread is started.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TaskGraph {
public:
    TaskGraph() = default;
    TaskGraph(const TaskGraph&) = delete;
    TaskGraph& operator=(const TaskGraph&) = delete;
    // Cancels what has not started and waits for what has.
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

    // Pieces not yet started are skipped; those running finish.
    void cancel();

private:
    struct Task {
        std::function<void()> work;
        std::vector<int> dependents;
        int waitingFor = 0;
        bool done = false;
    };

    // Runs one ready piece with the lock held on entry and on return; false
    // when none was ready.
    bool runOne(std::unique_lock<std::mutex>& lock);
    void finish(int task);
    void workerLoop();

    std::vector<Task> tasks_;
    std::deque<int> ready_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
    bool cancelled_ = false;
};

// The threads a run may use: what the machine offers, at most `cap` and at
// least one.
int runThreads(int cap);
