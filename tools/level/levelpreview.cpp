// Pictures of levels and kamikaze paths for their makers: the 800 x 600 screen
// with a margin for off-screen path starts, each layer's path with direction
// marks, and each alien's own sprite where it will hover, numbered in queue order.
#include "levelpreview.h"

#include "levels/alientypes.h"
#include "levels/pathtable.h"
#include "levels/records.h"
#include "platform/common_image.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kMargin = 160;
// 800 + 2 * 160 makes the picture 1120 wide, and the height comes to 920 in the same way. Screen
// point 0,0 lies at 160,160 on the canvas.
constexpr int kWidth = 800 + 2 * kMargin;
constexpr int kHeight = 600 + 2 * kMargin;

const double kColours[][3] = {
    {0.95, 0.35, 0.30}, {0.30, 0.75, 0.95}, {0.55, 0.90, 0.35}, {0.98, 0.80, 0.25},
    {0.80, 0.45, 0.95}, {0.30, 0.95, 0.75}, {0.98, 0.55, 0.75}, {0.70, 0.70, 0.70},
};

// The colours repeat after eight, so layer 8 looks like layer 0. The index must not be negative.
const double *Colour(int i) { return kColours[i % (sizeof kColours / sizeof kColours[0])]; }

// Owns the surface, the context and the cached sprites, and frees them in its destructor, so it
// must not be copied. Path and Alien take screen coordinates and add the margin themselves; Text
// takes canvas coordinates.
struct Canvas {
    cairo_surface_t *surface;
    cairo_t *cr;
    std::map<std::string, cairo_surface_t *> pictures;

    Canvas() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.08, 0.08, 0.10);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.16, 0.18, 0.24);
        cairo_rectangle(cr, kMargin, kMargin, 800, 600);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.55);
        cairo_set_line_width(cr, 1);
        // Cairo centres a line on its coordinates, so the half pixel makes a line one wide fill
        // whole pixels, just outside the screen area.
        cairo_rectangle(cr, kMargin - 0.5, kMargin - 0.5, 801, 601);
        cairo_stroke(cr);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 12);
    }

    ~Canvas() {
        for (auto &p : pictures)
            if (p.second) cairo_surface_destroy(p.second);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

    bool Save(const std::string &path) {
        cairo_surface_flush(surface);
        return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    }

    // The sprite as cairo wants it: premultiplied ARGB in native order.
    cairo_surface_t *Picture(const std::string &path) {
        // Failures are cached too, as null, so an unreadable sprite used by many aliens is tried
        // only once. The canvas keeps ownership of what is returned.
        auto found = pictures.find(path);
        if (found != pictures.end()) return found->second;
        cairo_surface_t *s = nullptr;
        DecodedImage image;
        if (!path.empty() && CommonDecodeImage(path.c_str(), &image)) {
            s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
            // Cairo requires a flush before the pixels are written directly and
            // cairo_surface_mark_dirty afterwards; otherwise it may draw from an outdated state.
            cairo_surface_flush(s);
            unsigned char *data = cairo_image_surface_get_data(s);
            int stride = cairo_image_surface_get_stride(s);
            for (int y = 0; y < image.height; y++) {
                // Rows are found by the stride, which cairo chooses and which may be longer than
                // four bytes for each pixel.
                uint32_t *row = reinterpret_cast<uint32_t *>(data + y * stride);
                for (int x = 0; x < image.width; x++) {
                    const uint8_t *p = image.rgba + 4 * (y * image.width + x);
                    uint32_t a = p[3];
                    // Each colour is scaled by its alpha, as the format demands: 200 at alpha 128
                    // becomes 200 * 128 / 255 = 100.
                    row[x] = a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
                }
            }
            cairo_surface_mark_dirty(s);
            CommonFreeImage(&image);
        }
        pictures[path] = s;
        return s;
    }

    void Text(double x, double y, const std::string &text, const double *rgb) {
        // A dark copy one pixel down and to the right keeps the text readable over paths and
        // sprites.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
        cairo_move_to(cr, x + 1, y + 1);
        cairo_show_text(cr, text.c_str());
        cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, text.c_str());
    }

    // The path, thick at its start, with an arrowhead every 60 points.
    void Path(const PathTable &path, double ox, double oy, const double *rgb) {
        if (path.count < 1) return;
        cairo_set_source_rgba(cr, rgb[0], rgb[1], rgb[2], 0.9);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, kMargin + ox + path.points[0].x, kMargin + oy + path.points[0].y);
        for (int i = 1; i < path.count; i++)
            cairo_line_to(cr, kMargin + ox + path.points[i].x, kMargin + oy + path.points[i].y);
        cairo_stroke(cr);
        // The stroke has emptied cairo's current path, so no line leads from the last point to
        // this dot. A path of one point shows the dot alone.
        cairo_arc(cr, kMargin + ox + path.points[0].x, kMargin + oy + path.points[0].y, 5, 0, 2 * M_PI);
        cairo_fill(cr);
        // Marks sit at points 30, 90, 150 and so on; a path of 30 points or fewer has none.
        for (int i = 30; i < path.count; i += 60) {
            // The direction is taken over six points, because neighbouring whole-number points are
            // too close together to give a steady angle.
            const PathPoint &a = path.points[i - 6 < 0 ? 0 : i - 6];
            const PathPoint &b = path.points[i];
            double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            // Without movement there is no direction, and the division below would be by zero.
            if (len == 0) continue;
            dx /= len, dy /= len;
            double tx = kMargin + ox + b.x, ty = kMargin + oy + b.y;
            // The tip lies 7 ahead, the other corners 5 behind and 5 to either side. Heading right
            // at 100,100 this gives 107,100, then 95,105 and 95,95.
            cairo_move_to(cr, tx + dx * 7, ty + dy * 7);
            cairo_line_to(cr, tx - dx * 5 - dy * 5, ty - dy * 5 + dx * 5);
            cairo_line_to(cr, tx - dx * 5 + dy * 5, ty - dy * 5 - dx * 5);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }

    // An alien drawn as the game draws a hovering one: its sprite turned by 180.
    void Alien(const SpriteSizes &sizes, int type, double left, double top, double w, double h, const double *rgb) {
        const TypeFrames *frames = FramesOfType(type);
        cairo_surface_t *s = frames ? Picture(sizes.PicturePath(frames->firstFrame)) : nullptr;
        double x = kMargin + left, y = kMargin + top;
        // A size of zero would give cairo a matrix it cannot invert, and that error would stop the
        // drawing that follows. Such aliens, and those without a picture, get a tinted box
        // instead.
        if (s && w > 0 && h > 0) {
            cairo_save(cr);
            // The order matters: the origin moves to the centre of the box, then come the turn and
            // the scaling, and the sprite is placed with its own centre on the origin. In this way
            // it turns in place and fills w x h.
            cairo_translate(cr, x + w / 2, y + h / 2);
            cairo_rotate(cr, M_PI);
            cairo_scale(cr, w / cairo_image_surface_get_width(s), h / cairo_image_surface_get_height(s));
            cairo_set_source_surface(cr, s, -cairo_image_surface_get_width(s) / 2.0,
                                     -cairo_image_surface_get_height(s) / 2.0);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            cairo_set_source_rgba(cr, rgb[0], rgb[1], rgb[2], 0.35);
            cairo_rectangle(cr, x, y, w, h);
            cairo_fill(cr);
        }
        cairo_set_source_rgba(cr, rgb[0], rgb[1], rgb[2], 0.9);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
        cairo_stroke(cr);
    }
};

}  // namespace

// False when the file is too short for a level or the PNG cannot be written. Rule breaches do not
// stop it, so a faulty level can still be looked at.
bool PreviewLevel(const std::vector<uint8_t> &file, const SpriteSizes &sizes, const std::string &out) {
    if (file.size() < kLevelFileSize) return false;
    static LevelStore store;
    std::memcpy(&store, file.data(), sizeof store);
    Canvas c;
    const double white[3] = {1, 1, 1};
    // Bounded at 255 bytes, as the name in the file may lack its terminating zero.
    std::string title(store.levelName, strnlen(store.levelName, 255));
    c.Text(10, 20, "\"" + title + "\"  length " + std::to_string(store.levelLength), white);

    int layers = store.layerCount < 0 ? 0 : (store.layerCount > kLayerCount ? kLayerCount : store.layerCount);
    for (int l = 0; l < layers; l++) {
        const LevelLayer &layer = store.layers[l];
        const double *rgb = Colour(l);
        PathTable path;
        BuildPathTable(layer.segments, layer.segmentCount, &path);
        c.Path(path, 0, 0, rgb);
        int queue = 0;
        for (int k = 0; k < kSlotCount; k++) {
            const AlienRecord &a = layer.aliens[k];
            if (a.active != 1 || a.type == 0) continue;
            if (a.type == 1) {
                queue++;  // a gap holds a place in the queue
                continue;
            }
            // Numbers start at 1 and gaps use one up: an alien, a gap and an alien in layer 0 are
            // labelled 0.1 and 0.3.
            queue++;
            double left = a.targetX - a.width / 2, top = a.targetY - a.height / 2;
            if (a.type == 22) left = 300 - a.width / 2, top = 20;  // enters from above by itself
            if (a.type != 22 && path.count > 0) {
                // The dashed line joins the end of the path to the alien's hover point, so a large
                // distance between them stands out.
                const PathPoint &end = path.points[path.count - 1];
                static const double dash[] = {3, 4};
                cairo_set_dash(c.cr, dash, 2, 0);
                cairo_set_source_rgba(c.cr, rgb[0], rgb[1], rgb[2], 0.5);
                // In double: a path end may sit at the int32 limits.
                cairo_move_to(c.cr, kMargin + static_cast<double>(end.x), kMargin + static_cast<double>(end.y));
                cairo_line_to(c.cr, kMargin + a.targetX, kMargin + a.targetY);
                cairo_stroke(c.cr);
                // Back to solid lines; the dash would otherwise stay set for the outline below and
                // for the paths of later layers.
                cairo_set_dash(c.cr, nullptr, 0, 0);
            }
            c.Alien(sizes, a.type, left, top, a.width, a.height, rgb);
            c.Text(kMargin + left, kMargin + top - 2, std::to_string(l) + "." + std::to_string(queue), rgb);
        }
        std::string legend = "layer " + std::to_string(l) + ": trigger " + std::to_string(layer.trigger) + ", " +
                             std::to_string(queue) + " in queue, " + std::to_string(path.count) + " path points";
        // The legend is stacked upwards from the bottom edge with layer 0 on top: with three
        // layers it stands at y 878 and layer 2 at 908.
        c.Text(10, kHeight - 12 - 15.0 * (layers - 1 - l), legend, rgb);
        FreePathTable(&path);
    }
    return c.Save(out);
}

// Draws the dives into one picture, a colour for each, to compare them. names must have an entry
// for each file, as it is read by the same index.
bool PreviewKamikaze(const std::vector<std::vector<uint8_t>> &files, const std::vector<std::string> &names,
                     const SpriteSizes &sizes, const std::string &out) {
    Canvas c;
    const double white[3] = {1, 1, 1};
    // A 32 x 32 alien hovering near the top middle: every dive starts at its corner.
    const double hx = 384, hy = 90;
    c.Text(10, 20, "dives from one hover point, offsets from the alien's corner", white);
    for (size_t i = 0; i < files.size(); i++) {
        static LevelLayer layer;
        // Cleared for each file, since the static layer still holds the one before and a short
        // file must end in zeros.
        std::memset(&layer, 0, sizeof layer);
        std::memcpy(&layer, files[i].data(), files[i].size() < sizeof layer ? files[i].size() : sizeof layer);
        PathTable path;
        BuildPathTable(layer.segments, layer.segmentCount, &path);
        const double *rgb = Colour(static_cast<int>(i));
        // The offsets count from the alien's corner; half of its 32 pixels moves the line to its
        // centre.
        c.Path(path, hx + 16, hy + 16, rgb);  // drawn through the centre
        if (path.count > 0) {
            const PathPoint &end = path.points[path.count - 1];
            c.Text(kMargin + hx + 16 + end.x + 4, kMargin + hy + 16 + end.y, names[i], rgb);
        }
        FreePathTable(&path);
    }
    // Drawn last so that the alien lies on top of the point where the dives begin.
    c.Alien(sizes, 11, hx, hy, 32, 32, white);
    return c.Save(out);
}
