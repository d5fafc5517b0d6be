// Preloaded into a Qt program by bench/start_probe.py: notes the moment the program's main
// thread enters QCoreApplication::exec(), the event loop, as the monotonic clock's nanoseconds
// in $KVN_LOOP_MARK_DIR/<pid>. Any Qt program's loop goes through it, so a peer is timed alike.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int _ZN16QCoreApplication4execEv(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* dir = getenv("KVN_LOOP_MARK_DIR");
    if (dir) {
        char path[4096];
        snprintf(path, sizeof path, "%s/%d", dir, (int)getpid());
        FILE* f = fopen(path, "w");
        if (f) {
            fprintf(f, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            fclose(f);
        }
    }
    int (*real)(void) = (int (*)(void))dlsym(RTLD_NEXT, "_ZN16QCoreApplication4execEv");
    return real ? real() : -1;
}
