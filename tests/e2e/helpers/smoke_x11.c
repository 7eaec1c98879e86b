/* The smoke test's hands and eyes on the X server, where xdotool falls short.
 *   smoke_x11 close WINDOW       sends what a window manager's close button sends
 *   smoke_x11 grab WINDOW [PNG]  prints "colours=N sum=S" of the window's pixels,
 *                                and writes them as a PNG when one is named
 *   smoke_x11 dialog             prints "ID NAME" of each viewable dialog window
 *                                (_NET_WM_WINDOW_TYPE_DIALOG): a message box names
 *                                itself in UTF-8 only, which xdotool's search misses
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Close(Display *d, Window w) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    int ok = XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
    return ok ? 0 : 3;
}

static int WritePng(const char *path, const unsigned char *rgb, int width, int height) {
    FILE *f = fopen(path, "wb");
    if (!f) return 4;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return 4;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) png_write_row(png, (png_bytep)(rgb + (size_t)y * width * 3));
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0 ? 0 : 4;
}

static int Grab(Display *d, Window w, const char *png) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 3;
    XImage *img = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!img) return 3;
    static unsigned char seen[1 << 21]; /* one bit per 24-bit colour */
    unsigned long colours = 0, sum = 0;
    unsigned char *rgb = malloc((size_t)a.width * a.height * 3);
    if (!rgb) return 3;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            unsigned long p = XGetPixel(img, x, y) & 0xffffff;
            if (!(seen[p >> 3] & (1 << (p & 7)))) {
                seen[p >> 3] |= 1 << (p & 7);
                colours++;
            }
            sum = sum * 31 + p;
            unsigned char *o = rgb + ((size_t)y * a.width + x) * 3;
            o[0] = (unsigned char)(p >> 16);
            o[1] = (unsigned char)(p >> 8);
            o[2] = (unsigned char)p;
        }
    XDestroyImage(img);
    printf("colours=%lu sum=%lx\n", colours, sum);
    int status = png ? WritePng(png, rgb, a.width, a.height) : 0;
    free(rgb);
    return status;
}

static int IsDialog(Display *d, Window w) {
    Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    int found = 0;
    if (XGetWindowProperty(d, w, type, 0, 16, False, XA_ATOM, &actual, &format, &count, &after, &data) == Success &&
        data && format == 32)
        for (unsigned long i = 0; i < count; i++)
            if (((Atom *)data)[i] == dialog) found = 1;
    if (data) XFree(data);
    return found;
}

/* The window's name as it is stored, UTF-8 or not. */
static void PrintName(Display *d, Window w) {
    XTextProperty name;
    if (XGetWMName(d, w, &name) && name.value) {
        printf("%.*s", (int)name.nitems, (const char *)name.value);
        XFree(name.value);
    }
}

/* Every viewable dialog under this window, a window manager's frames included. */
static int Dialogs(Display *d, Window w) {
    int found = 0;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && IsDialog(d, w)) {
        printf("0x%lx ", (unsigned long)w);
        PrintName(d, w);
        printf("\n");
        found++;
    }
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; i++) found += Dialogs(d, children[i]);
        if (children) XFree(children);
    }
    return found;
}

static int IgnoreErrors(Display *d, XErrorEvent *e) {
    (void)d;
    (void)e;
    return 0; /* a window may go while it is looked at */
}

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    Display *d = XOpenDisplay(NULL);
    if (!d) return 2;
    int status = 2;
    if (strcmp(argv[1], "dialog") == 0) {
        XSetErrorHandler(IgnoreErrors);
        Dialogs(d, DefaultRootWindow(d));
        status = 0;
    } else if (argc >= 3 && strcmp(argv[1], "close") == 0) {
        status = Close(d, (Window)strtoul(argv[2], NULL, 0));
    } else if (argc >= 3 && strcmp(argv[1], "grab") == 0) {
        status = Grab(d, (Window)strtoul(argv[2], NULL, 0), argc > 3 ? argv[3] : NULL);
    }
    XCloseDisplay(d);
    return status;
}
