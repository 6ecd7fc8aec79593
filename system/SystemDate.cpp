#include "system/SystemDate.h"

#include <ctime>

SystemDate currentSystemDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return SystemDate{1998, 1, 1};  // no clock: any date in range will do
    }
    return SystemDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
