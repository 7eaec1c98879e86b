/* The side-by-side measurement's eyes and hands on the X server.
 * xwatch WINDOW LOG X Y W H: one line per X damage rectangle meeting the area
 *   (WINDOW 0: the root, where a window about to appear draws),
 *   "microseconds x y w h" on the monotonic clock, until SIGTERM.
 * xwatch key down|up KEYSYM: sends the key through XTEST, prints when it left.
 * xwatch shot WINDOW FILE: the window's pixels as a PNG.
 * xwatch track WINDOW LOG X1 X2 Y1 Y2 MIN: after each present, the band's brightest
 *   64 columns (the ship): "damage_us grabbed_us bright_pixels centroid_x*10".
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <png.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
static volatile sig_atomic_t stop;
static void OnTerm(int s) {
    (void)s;
    stop = 1;
}
/* Up to 100 ms for the X server to send something; false when nothing came. */
static int EventsWaiting(Display *d) {
    if (XPending(d)) return 1;
    int fd = ConnectionNumber(d);
    fd_set s;
    FD_ZERO(&s);
    FD_SET(fd, &s);
    struct timeval tv = {0, 100000};
    select(fd + 1, &s, NULL, NULL, &tv);
    return 0;
}
static long long Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}
int main(int argc, char **argv) {
    Display *d = XOpenDisplay(NULL);
    if (!d) return 2;
    if (argc == 4 && strcmp(argv[1], "key") == 0) {
        KeyCode k = XKeysymToKeycode(d, XStringToKeysym(argv[3]));
        if (!k) return 3;
        XTestFakeKeyEvent(d, k, strcmp(argv[2], "down") == 0, CurrentTime);
        XFlush(d);
        printf("%lld\n", Now());
        XCloseDisplay(d);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "shot") == 0) {
        Window w = (Window)strtoul(argv[2], NULL, 0);
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a)) return 3;
        XImage *img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        FILE *f = fopen(argv[3], "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
        png_infop info = png_create_info_struct(png);
        if (!img || !f || !png || !info || setjmp(png_jmpbuf(png))) return 4;
        png_init_io(png, f);
        png_set_IHDR(png, info, a.width, a.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        unsigned char *row = malloc((size_t)a.width * 3);
        for (int y = 0; y < a.height; y++) {
            for (int x = 0; x < a.width; x++) {
                unsigned long p = XGetPixel(img, x, y);
                row[x * 3] = p >> 16;
                row[x * 3 + 1] = p >> 8;
                row[x * 3 + 2] = p;
            }
            png_write_row(png, row);
        }
        png_write_end(png, NULL);
        fclose(f);
        return 0;
    }
    if (argc == 9 && strcmp(argv[1], "track") == 0) {
        /* track WINDOW LOG X1 X2 Y1 Y2 MIN: after each damage of the window (the
           queue drained first), the band's pixels whose three channels all reach
           MIN in its brightest 64 columns: "damage_us grabbed_us count
           centroid_x*10", until SIGTERM. */
        Window w = (Window)strtoul(argv[2], NULL, 0);
        FILE *log = fopen(argv[3], "w");
        int x1 = atoi(argv[4]), x2 = atoi(argv[5]), y1 = atoi(argv[6]), y2 = atoi(argv[7]), min = atoi(argv[8]);
        int ev, er;
        if (!log || x2 <= x1 || y2 <= y1 || !XDamageQueryExtension(d, &ev, &er)) return 3;
        Damage dmg = XDamageCreate(d, w, XDamageReportNonEmpty);
        XSync(d, False);
        signal(SIGTERM, OnTerm);
        while (!stop) {
            if (!EventsWaiting(d)) continue;
            long long t = 0;
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == ev + XDamageNotify) t = Now();
            }
            if (!t) continue;
            XDamageSubtract(d, dmg, None, None); /* the next present reports again */
            XImage *img = XGetImage(d, w, x1, y1, x2 - x1, y2 - y1, AllPlanes, ZPixmap);
            long long grabbed = Now();
            if (!img) continue;
            /* Bright pixels by column; the ship is the brightest 64 columns, so a
               shot or an alien elsewhere in the band does not move it. */
            static long col[4096];
            int bw = x2 - x1 < 4096 ? x2 - x1 : 4096;
            for (int x = 0; x < bw; x++) col[x] = 0;
            for (int y = 0; y < y2 - y1; y++)
                for (int x = 0; x < bw; x++) {
                    unsigned long p = XGetPixel(img, x, y);
                    int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                    if (r >= min && g >= min && b >= min) col[x]++;
                }
            XDestroyImage(img);
            int best = 0;
            long sum = 0, most = -1;
            for (int x = 0; x < bw; x++) {
                sum += col[x] - (x >= 64 ? col[x - 64] : 0);
                if (sum > most) most = sum, best = x - 63 > 0 ? x - 63 : 0;
            }
            long n = 0, sx = 0;
            for (int x = best; x < best + 64 && x < bw; x++) n += col[x], sx += col[x] * x;
            fprintf(log, "%lld %lld %ld %ld\n", t, grabbed, n, n ? (sx * 10 / n + x1 * 10) : -1);
        }
        fclose(log);
        return 0;
    }
    if (argc != 7) return 2;
    Window w = (Window)strtoul(argv[1], NULL, 0);
    if (!w) w = DefaultRootWindow(d); /* 0: the whole screen, for a window not there yet */
    FILE *log = fopen(argv[2], "w");
    int ax = atoi(argv[3]), ay = atoi(argv[4]), aw = atoi(argv[5]), ah = atoi(argv[6]);
    int ev, er;
    if (!log || !XDamageQueryExtension(d, &ev, &er)) return 3;
    XDamageCreate(d, w, XDamageReportRawRectangles);
    XSync(d, False);
    signal(SIGTERM, OnTerm);
    while (!stop) {
        if (!EventsWaiting(d)) continue;
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != ev + XDamageNotify) continue;
        long long t = Now();
        XDamageNotifyEvent *n = (XDamageNotifyEvent *)&e;
        XRectangle r = n->area;
        if (r.x < ax + aw && r.x + r.width > ax && r.y < ay + ah && r.y + r.height > ay)
            fprintf(log, "%lld %d %d %d %d\n", t, r.x, r.y, r.width, r.height);
    }
    fclose(log);
    return 0;
}
