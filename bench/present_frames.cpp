// The cost of a frame with nothing in it, on the real SDL back end: a black
// picture presented for SECONDS (default 5), or with "still" the last picture
// kept (a menu holding still). Prints frames, frames a second and CPU a frame.
// bench/side_by_side.sh runs it under Xvfb; any X display will do.
#include "draw.h"
#include "platform/platform.h"
#include "util.h"
#include "window.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double CpuSeconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char **argv) {
    bool still = argc > 1 && strcmp(argv[1], "still") == 0;
    double seconds = argc > 2 ? atof(argv[2]) : 5;
    platform = SdlPlatform();
    if (!platform->Init()) {
        fprintf(stderr, "present_frames: %s\n", platform->LastError());
        return 1;
    }
    int code = 1;
    {
        GameWindow window;
        if (window.Create(800, 600, 16, true, "present")) {
            Picture::SetClearColor(0, 0, 0, 1);
            Picture::SetView(0, 0, 0, 1, true);
            FlipScreen(false, true);
            uint32_t start = GetMilliseconds();
            double cpu = CpuSeconds();
            int frames = 0;
            while (GetMilliseconds() - start < seconds * 1000 && !IsQuitRequested()) {
                if (still && CanRepeatFrame()) {
                    RepeatFrame(false, true);
                } else {
                    Picture::SetView(0, 0, 0, 1, true);
                    FlipScreen(false, true);
                }
                frames++;
            }
            double wall = (GetMilliseconds() - start) / 1000.0, used = CpuSeconds() - cpu;
            printf("present_frames: %s frames=%d fps=%.1f cpu_ms_a_frame=%.2f cores=%.3f\n", still ? "still" : "black",
                   frames, frames / wall, used * 1000 / (frames > 0 ? frames : 1), used / wall);
            code = 0;
        }
    }
    platform->Shutdown();
    return code;
}
