#include "system/AddressSpace.h"

#include <malloc.h>
#include <sys/resource.h>

void fitAllocatorToAddressSpaceLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) mallopt(M_ARENA_MAX, 1);
}
