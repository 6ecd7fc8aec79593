#include "runs/TaskGraph.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

// Threads that help graphs run their pieces. A graph that starts asks for
// helpers by queueing itself once per helper; a thread that takes an entry
// registers with the graph (helping_) before the pool's lock goes, so that a
// graph's destructor, once it has taken its entries out of the queue, knows
// every thread that may still touch it and waits for them to leave.
//
// The thread woken is the one that went to sleep last: threads that worked a
// moment ago wake soonest (on a virtual machine an idle processor sleeps
// deeper the longer it idles) and find their caches warm. With a larger pool
// (after the planet run's ten threads) waking them in turn made the 60-row
// run half as fast again.
class WorkerPool {
public:
    static WorkerPool& instance() {
        static WorkerPool pool;
        return pool;
    }

    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            wakeIdle(threads_.size());
        }
        for (std::thread& thread : threads_) thread.join();
    }

    // Lends up to `helpers` threads, as many as the system lets the pool
    // have (under a memory limit it may start none); returns how many.
    int lend(TaskGraph* graph, int helpers) {
        std::lock_guard<std::mutex> lock(mutex_);
        while (threads_.size() < static_cast<std::size_t>(helpers) && addThread()) {
        }
        helpers = std::min(helpers, static_cast<int>(threads_.size()));
        for (int i = 0; i < helpers; ++i) queue_.push_back(graph);
        wakeIdle(static_cast<std::size_t>(helpers));
        return helpers;
    }

    void post(std::function<void()> work) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (threads_.empty() && !addThread()) {
            // No thread to be had: the work is done now instead.
            lock.unlock();
            work();
            return;
        }
        background_.push_back(std::move(work));
        wakeIdle(1);
    }

    // Takes back the entries of a graph that no thread has taken yet.
    void withdraw(TaskGraph* graph) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.erase(std::remove(queue_.begin(), queue_.end(), graph), queue_.end());
    }

private:
    struct Worker {
        std::condition_variable wake;
        bool woken = false;
    };

    // fork() is best done with one thread: idle threads end before it and
    // start again when wanted. A child of a fork made while they work has
    // none of them: it starts afresh and never joins the parent's, which
    // would wait forever at its exit.
    WorkerPool() {
        pthread_atfork([] { instance().beforeFork(); }, [] { instance().mutex_.unlock(); },
                       [] {
                           WorkerPool& pool = instance();
                           pool.abandoned_ = new Abandoned{std::move(pool.threads_), std::move(pool.workers_)};
                           pool.threads_.clear();
                           pool.workers_.clear();
                           pool.idle_.clear();
                           pool.queue_.clear();
                           pool.background_.clear();
                           pool.mutex_.unlock();
                       });
    }

    // With the lock held; false when the system starts no more threads.
    bool addThread() try {
        workers_.push_back(std::make_unique<Worker>());
        Worker* worker = workers_.back().get();
        threads_.emplace_back([this, worker] {
            // The terminal's signals (a resize, a stop and its continuation)
            // are for the thread that reads the keys: taken by a pool thread,
            // they would not end its wait for a key.
            sigset_t terminalSignals;
            sigemptyset(&terminalSignals);
            sigaddset(&terminalSignals, SIGWINCH);
            sigaddset(&terminalSignals, SIGTSTP);
            sigaddset(&terminalSignals, SIGCONT);
            pthread_sigmask(SIG_BLOCK, &terminalSignals, nullptr);
            serve(*worker);
        });
        return true;
    } catch (const std::exception&) {
        if (workers_.size() > threads_.size()) workers_.pop_back();
        return false;
    }

    // Wakes up to `count` sleeping threads, the last to sleep first; with
    // the lock held.
    void wakeIdle(std::size_t count) {
        for (; count > 0 && !idle_.empty(); --count) {
            Worker* worker = idle_.back();
            idle_.pop_back();
            worker->woken = true;
            worker->wake.notify_one();
        }
    }

    // Ends the threads if none works, and leaves the lock held for the fork.
    void beforeFork() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (busy_ == 0 && queue_.empty() && background_.empty() && !threads_.empty()) {
            std::vector<std::thread> idle = std::move(threads_);
            std::vector<std::unique_ptr<Worker>> workers = std::move(workers_);
            threads_.clear();
            workers_.clear();
            stopping_ = true;
            wakeIdle(idle.size());
            lock.unlock();
            for (std::thread& thread : idle) thread.join();
            lock.lock();
            stopping_ = false;
        }
        lock.release();
    }

    void serve(Worker& me) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            // A graph's caller is waiting; background work is not.
            if (queue_.empty() && !background_.empty()) {
                std::function<void()> work = std::move(background_.front());
                background_.pop_front();
                ++busy_;
                lock.unlock();
                work();
                lock.lock();
                --busy_;
                continue;
            }
            if (queue_.empty()) {
                if (stopping_) return;
                me.woken = false;
                idle_.push_back(&me);
                me.wake.wait(lock, [&me] { return me.woken; });
                continue;
            }
            TaskGraph* graph = queue_.front();
            queue_.pop_front();
            {
                std::lock_guard<std::mutex> graphLock(graph->mutex_);
                ++graph->helping_;
            }
            ++busy_;
            lock.unlock();
            graph->helpUntilDone();
            lock.lock();
            --busy_;
        }
    }

    struct Abandoned {
        std::vector<std::thread> threads;
        std::vector<std::unique_ptr<Worker>> workers;
    };

    std::mutex mutex_;
    std::deque<TaskGraph*> queue_;
    std::deque<std::function<void()>> background_;
    std::vector<std::thread> threads_;
    std::vector<std::unique_ptr<Worker>> workers_;   // one a thread
    std::vector<Worker*> idle_;                      // asleep, the latest last
    // In a child of fork(): the parent's threads, never to be joined.
    Abandoned* abandoned_ = nullptr;
    int busy_ = 0;   // threads in a graph or a background job
    bool stopping_ = false;
};

TaskGraph::~TaskGraph() {
    // A graph that never lent a thread is in no queue of the pool (which may
    // not even exist: a run that found too little memory unwinds through here).
    if (threads_ > 1) WorkerPool::instance().withdraw(this);
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    cancelled_ = true;
    changes_.fetch_add(1, std::memory_order_release);
    changed_.notify_all();
    changed_.wait(lock, [this] { return helping_ == 0; });
}

int TaskGraph::add(std::function<void()> work, const std::vector<int>& after) {
    const int number = static_cast<int>(tasks_.size());
    Task task;
    task.work = std::move(work);
    for (int before : after) {
        if (tasks_[before].done) continue;
        tasks_[before].dependents.push_back(number);
        ++task.waitingFor;
    }
    tasks_.push_back(std::move(task));
    if (tasks_.back().waitingFor == 0) ready_.push_back(number);
    return number;
}

void TaskGraph::start(int threads) {
    const int helpers = std::min(threads, size()) - 1;
    if (helpers <= 0) return;
    threads_ = WorkerPool::instance().lend(this, helpers) + 1;
}

bool TaskGraph::runOne(std::unique_lock<std::mutex>& lock) {
    if (ready_.empty()) return false;
    const int task = ready_.front();
    ready_.pop_front();
    run(task, lock);
    return true;
}

void TaskGraph::run(int task, std::unique_lock<std::mutex>& lock) {
    if (!cancelled_) {
        std::function<void()> work = std::move(tasks_[task].work);
        lock.unlock();
        work();
        lock.lock();
    }
    finish(task);
}

void TaskGraph::finish(int task) {
    tasks_[task].done = true;
    ++finishedCount_;
    for (int next : tasks_[task].dependents)
        if (--tasks_[next].waitingFor == 0) ready_.push_back(next);
    changes_.fetch_add(1, std::memory_order_release);
    if (sleepers_ > 0) changed_.notify_all();
}

void TaskGraph::waitForChange(std::unique_lock<std::mutex>& lock) {
    // A piece of a run takes tens of microseconds. Sleeping at once meant a
    // system call to wake the sleeper at nearly every finished piece, and a
    // processor gone idle meanwhile is slow to come back: the 60-row
    // minor-body run on threads took 0.28-0.33 ms, with this watch 0.22-0.24.
    // The watch is short, and only while the graph has pieces to finish; the
    // pool's threads between runs sleep at once.
    constexpr auto WATCH = std::chrono::microseconds(20);
    const std::uint64_t seen = changes_.load(std::memory_order_acquire);
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + WATCH;
    for (int look = 1;; ++look) {
        if (changes_.load(std::memory_order_acquire) != seen) {
            lock.lock();
            return;
        }
        if (look % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    lock.lock();
    ++sleepers_;
    changed_.wait(lock, [this, seen] { return changes_.load(std::memory_order_relaxed) != seen; });
    --sleepers_;
}

void TaskGraph::waitFor(int task) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!tasks_[task].done) {
        if (!runOne(lock)) waitForChange(lock);
    }
}

void TaskGraph::waitForOnly(int task) {
    if (threads_ <= 1) {
        waitFor(task);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    while (!tasks_[task].done) {
        const auto queued = std::find(ready_.begin(), ready_.end(), task);
        if (queued == ready_.end()) {
            waitForChange(lock);
            continue;
        }
        ready_.erase(queued);
        run(task, lock);
    }
}

void TaskGraph::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
}

void TaskGraph::helpUntilDone() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        if (runOne(lock)) continue;
        if (stopping_ || finished()) break;
        waitForChange(lock);
    }
    --helping_;
    // Under the lock: once it is released, the destructor may go on and
    // nothing of this graph is touched again.
    changed_.notify_all();
}

void runInBackground(std::function<void()> work) { WorkerPool::instance().post(std::move(work)); }

int runThreads(int cap) {
    // Asked once: the answer reads a file of the system each time.
    static const int offered = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, std::min(cap, offered));
}
