// Living within a limit on the process's address space (ulimit -v).
#pragma once

// The C library's malloc gives every thread that allocates an arena of its
// own, each reserving 64 MB or more of address space that it never touches:
// under a limit of a few hundred megabytes that reservation, not the memory
// used, runs out, and a run of a few megabytes fails. Under such a limit the
// allocator is told to keep to one arena (at some cost in speed to threads
// that allocate at once); without one, nothing changes. Call it first thing,
// before any thread starts.
void fitAllocatorToAddressSpaceLimit();
