#include "system/TemporaryFiles.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "system/Termination.h"

namespace {

// Fixed storage, because the signal handler may read it at any moment: a
// slot's path is complete before its flag says it is in use.
constexpr int SLOT_COUNT = 8;
constexpr std::size_t PATH_CAPACITY = 4096;

struct Slot {
    volatile std::sig_atomic_t used;
    char path[PATH_CAPACITY];
};

Slot slots[SLOT_COUNT];

}  // namespace

bool registerTemporaryFile(const char* hostPath) {
    installTerminationHandlers();
    const std::size_t length = std::strlen(hostPath);
    if (length >= PATH_CAPACITY) {
        return false;
    }
    for (Slot& slot : slots) {
        if (!slot.used) {
            std::memcpy(slot.path, hostPath, length + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            slot.used = 1;
            return true;
        }
    }
    return false;
}

void unregisterTemporaryFile(const char* hostPath) {
    for (Slot& slot : slots) {
        if (slot.used && std::strcmp(slot.path, hostPath) == 0) {
            slot.used = 0;
        }
    }
}

void removeRegisteredTemporaryFiles() {
    for (Slot& slot : slots) {
        if (slot.used) {
            unlink(slot.path);
            slot.used = 0;
        }
    }
}
