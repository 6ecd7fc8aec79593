// The task graph and the pool of threads it borrows: every piece runs once
// and after the pieces it needs, graph after graph on the same threads, and
// a graph that goes leaves no thread working for it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runs/TaskGraph.h"

namespace {

// Many graphs, one after the other and two at once, each a diamond of
// layers: a piece of a layer needs every piece of the layer before.
TEST(TaskGraph, everyPieceRunsOnceAfterThePiecesItNeeds) {
    constexpr int LAYERS = 4, WIDTH = 5;
    auto runGraph = [](int threads) {
        std::vector<std::atomic<int>> runs(LAYERS * WIDTH);
        std::vector<std::atomic<bool>> broken(LAYERS * WIDTH);
        TaskGraph graph;   // last: it goes first, with the threads that use the rest
        std::vector<int> previous;
        for (int layer = 0; layer < LAYERS; ++layer) {
            std::vector<int> current;
            for (int i = 0; i < WIDTH; ++i) {
                const int me = layer * WIDTH + i;
                current.push_back(graph.add(
                    [&, me, layer] {
                        for (int j = 0; layer > 0 && j < WIDTH; ++j)
                            if (runs[(layer - 1) * WIDTH + j].load() != 1) broken[me] = true;
                        ++runs[me];
                    },
                    previous));
            }
            previous = current;
        }
        graph.start(threads);
        for (int task : previous) graph.waitFor(task);
        for (int i = 0; i < LAYERS * WIDTH; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << "piece " << i << " on " << threads << " threads";
            EXPECT_FALSE(broken[i].load()) << "piece " << i << " on " << threads << " threads";
        }
    };
    for (int round = 0; round < 20; ++round)
        for (int threads : {1, 2, 4, 8}) runGraph(threads);
    std::thread other([&] { for (int round = 0; round < 20; ++round) runGraph(3); });
    for (int round = 0; round < 20; ++round) runGraph(4);
    other.join();
}

// A graph destroyed before its pieces ran, while the pool's threads are
// still busy with another graph: its own pieces are skipped, and no thread
// touches it after it has gone (the sanitizer builds see that).
TEST(TaskGraph, aGraphThatGoesEarlyIsLeftAlone) {
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    TaskGraph busy;
    for (int i = 0; i < 4; ++i)
        busy.add([&] {
            while (!release) std::this_thread::sleep_for(std::chrono::microseconds(50));
        });
    busy.start(5);
    {
        auto early = std::make_unique<TaskGraph>();
        for (int i = 0; i < 6; ++i) early->add([&] { ++ran; });
        early->start(4);
        early.reset();
    }
    const int atReset = ran.load();
    release = true;
    for (int i = 0; i < 4; ++i) busy.waitFor(i);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(ran.load(), atReset);
}

// waitForOnly runs the awaited piece if no thread has it, but never
// another: the caller stays free. With one thread it runs in order.
TEST(TaskGraph, waitForOnlyRunsNoPieceButTheAwaitedOne) {
    for (int round = 0; round < 50; ++round) {
        const std::thread::id caller = std::this_thread::get_id();
        std::mutex guard;
        std::vector<std::thread::id> runners(3);
        TaskGraph graph;
        auto piece = [&](int k) {
            return [&, k] {
                std::lock_guard<std::mutex> lock(guard);
                runners[k] = std::this_thread::get_id();
            };
        };
        for (int k = 0; k < 3; ++k) graph.add(piece(k));
        graph.start(2);
        graph.waitForOnly(2);
        std::lock_guard<std::mutex> lock(guard);
        EXPECT_NE(runners[2], std::thread::id());
        for (int k = 0; k < 2; ++k) EXPECT_NE(runners[k], caller) << "piece " << k << ", round " << round;
    }
    TaskGraph alone;
    std::vector<int> order;
    const int first = alone.add([&] { order.push_back(0); });
    const int second = alone.add([&] { order.push_back(1); }, {first});
    alone.start(1);
    alone.waitForOnly(second);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

// Work in the background runs, and a child of fork() that uses the pool
// gets threads of its own and exits without waiting for its parent's.
TEST(TaskGraph, backgroundWorkRunsAndAForkedChildHasAPoolOfItsOwn) {
    std::atomic<bool> done{false};
    runInBackground([&] { done = true; });
    for (int i = 0; i < 20000 && !done; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
    EXPECT_TRUE(done.load());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> ran{0};
        {
            TaskGraph graph;
            for (int i = 0; i < 8; ++i) graph.add([&] { ++ran; });
            graph.start(4);
            for (int i = 0; i < 8; ++i) graph.waitFor(i);
        }
        std::exit(ran.load() == 8 ? 0 : 1);   // runs the pool's destructor
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
