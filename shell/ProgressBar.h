// A progress bar on standard error for work that reports how far it is, shown
// only on a terminal and only once the work has taken longer than a second,
// so that quick runs and redirected output stay free of it.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

class ProgressBar {
public:
    // label: what is being done ("reading MPCORB.DAT"). Draws on stream when
    // it is a terminal; never otherwise.
    ProgressBar(std::FILE* stream, std::string label);
    ~ProgressBar() { clear(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // done of size units (size 0: unknown, the amount alone is shown).
    void update(long long done, long long size);
    // Removes the bar, if it was drawn.
    void clear();

private:
    std::FILE* stream_;
    std::string label_;
    bool terminal_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};
