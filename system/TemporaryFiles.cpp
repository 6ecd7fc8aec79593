#include "system/TemporaryFiles.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "system/Termination.h"

namespace {

// Fixed storage, because the signal handler may read it at any moment: a
// slot's path is complete before its flag says it is in use.
constexpr int SLOT_COUNT = 8;
constexpr std::size_t PATH_CAPACITY = 4096;

struct Slot {
    volatile std::sig_atomic_t used;
    volatile std::sig_atomic_t folder;
    char path[PATH_CAPACITY];
};

Slot slots[SLOT_COUNT];

bool registerPath(const char* hostPath, bool folder) {
    installTerminationHandlers();
    const std::size_t length = std::strlen(hostPath);
    if (length >= PATH_CAPACITY) {
        return false;
    }
    for (Slot& slot : slots) {
        if (!slot.used) {
            std::memcpy(slot.path, hostPath, length + 1);
            slot.folder = folder;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            slot.used = 1;
            return true;
        }
    }
    return false;
}

void unregisterPath(const char* hostPath) {
    for (Slot& slot : slots) {
        if (slot.used && std::strcmp(slot.path, hostPath) == 0) {
            slot.used = 0;
        }
    }
}

// The directory entries as the system call gives them, read without the C
// library's allocating opendir, so that a signal handler may do it.
struct LinuxDirent {
    unsigned long long inode;
    long long offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// One pass over the folder, unlinking what it finds; false when nothing was
// left to unlink.
bool unlinkEntries(int folder) {
    alignas(8) char buffer[8192];
    bool found = false;
    lseek(folder, 0, SEEK_SET);
    for (;;) {
        const long got = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
        if (got <= 0) return found;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent*>(buffer + at);
            const char* name = entry->name;
            if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))) {
                unlinkat(folder, name, 0);
                found = true;
            }
            at += entry->length;
        }
    }
}

bool emptyAndRemove(const char* path) {
    const int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    // Entries unlinked while the folder is read may hide others from that
    // reading: passes go on until one finds nothing.
    for (int pass = 0; pass < 8 && unlinkEntries(folder); ++pass) {
    }
    close(folder);
    return rmdir(path) == 0;
}

}  // namespace

bool registerTemporaryFile(const char* hostPath) { return registerPath(hostPath, false); }
void unregisterTemporaryFile(const char* hostPath) { unregisterPath(hostPath); }
bool registerTemporaryFolder(const char* hostPath) { return registerPath(hostPath, true); }
void unregisterTemporaryFolder(const char* hostPath) { unregisterPath(hostPath); }

bool removeFolderOfFiles(const char* hostPath) { return emptyAndRemove(hostPath); }

void removeRegisteredTemporaryFiles() {
    for (Slot& slot : slots) {
        if (slot.used) {
            if (slot.folder) {
                emptyAndRemove(slot.path);
            } else {
                unlink(slot.path);
            }
            slot.used = 0;
        }
    }
}
