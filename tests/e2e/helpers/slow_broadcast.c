// Preloaded into the simulator: every thread named as the software rasteriser's
// sleeps SLOW_BROADCAST_US before each condition broadcast. A fence is signalled that
// way, so a thread held up there leaves a freed fence still to unlock: what a heavily
// loaded machine does now and then, here every frame. SLOW_BROADCAST_LOG names a file
// that the library writes once it is loaded, so a run can tell it was there.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int (*realBroadcast)(pthread_cond_t *);
static long delayUs;

__attribute__((constructor)) static void Loaded(void) {
    const char *delay = getenv("SLOW_BROADCAST_US");
    delayUs = delay ? atol(delay) : 0;
    const char *log = getenv("SLOW_BROADCAST_LOG");
    FILE *f = log ? fopen(log, "w") : NULL;
    if (f) {
        fprintf(f, "loaded delay=%ld\n", delayUs);
        fclose(f);
    }
}

int pthread_cond_broadcast(pthread_cond_t *cond) {
    if (!realBroadcast)
        realBroadcast = (int (*)(pthread_cond_t *))dlvsym(RTLD_NEXT, "pthread_cond_broadcast", "GLIBC_2.3.2");
    char name[32] = "";
    if (delayUs > 0 && pthread_getname_np(pthread_self(), name, sizeof name) == 0 &&
        strncmp(name, "llvmpipe", 8) == 0) {
        struct timespec wait = {delayUs / 1000000, (delayUs % 1000000) * 1000};
        nanosleep(&wait, NULL);
    }
    return realBroadcast(cond);
}
