#include "runs/TaskGraph.h"

#include <algorithm>

TaskGraph::~TaskGraph() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        cancelled_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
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
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { workerLoop(); });
}

bool TaskGraph::runOne(std::unique_lock<std::mutex>& lock) {
    if (ready_.empty()) return false;
    const int task = ready_.front();
    ready_.pop_front();
    if (!cancelled_) {
        std::function<void()> work = std::move(tasks_[task].work);
        lock.unlock();
        work();
        lock.lock();
    }
    finish(task);
    return true;
}

void TaskGraph::finish(int task) {
    tasks_[task].done = true;
    for (int next : tasks_[task].dependents)
        if (--tasks_[next].waitingFor == 0) ready_.push_back(next);
    changed_.notify_all();
}

void TaskGraph::waitFor(int task) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!tasks_[task].done) {
        if (!runOne(lock)) changed_.wait(lock);
    }
}

void TaskGraph::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
}

void TaskGraph::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        if (runOne(lock)) continue;
        if (stopping_) return;
        changed_.wait(lock);
    }
}

int runThreads(int cap) {
    const int offered = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, std::min(cap, offered));
}
