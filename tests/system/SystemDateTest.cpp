#include <gtest/gtest.h>

#include <ctime>

#include "system/SystemDate.h"

namespace {

// Against the C library's own local date, taken on both sides in case
// midnight passes in between.
TEST(SystemDate, IsTheLocalDateOfTheClock) {
    auto local = [] {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        return SystemDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    };
    const SystemDate before = local();
    const SystemDate clock = currentSystemDate();
    const SystemDate after = local();
    auto same = [](SystemDate a, SystemDate b) { return a.year == b.year && a.month == b.month && a.day == b.day; };
    EXPECT_TRUE(same(clock, before) || same(clock, after));
}

}  // namespace
