// Drawing kit of the art tool (see canvas.h).
#include "canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Creates missing parent folders first, and ends the program if the file can't be opened, so
// callers use the handle without a null test.
FILE *OpenForWriting(const std::string &path) {
    MakeFolders(path);
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "art: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return file;
}

void CloseWritten(FILE *file, const std::string &path) {
    // Buffered bytes may reach the disk as late as fclose, so a full disk can first show up here.
    // That is why its result is tested.
    if (std::fclose(file) != 0) {
        std::fprintf(stderr, "art: error writing %s\n", path.c_str());
        std::exit(1);
    }
}

// Straight (not premultiplied) RGBA of one pixel.
void Unpremultiply(uint32_t p, uint8_t out[4]) {
    unsigned a = p >> 24;
    unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    // A fully transparent pixel has no recoverable colour, and leaving early avoids dividing by
    // zero.
    if (a == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    // Adding a / 2 rounds to nearest: a stored red of 64 at alpha 128 gives (16320 + 64) / 128 =
    // 128. The min keeps a channel larger than its alpha from wrapping in the cast to a byte.
    out[0] = (uint8_t)std::min(255u, (r * 255 + a / 2) / a);
    out[1] = (uint8_t)std::min(255u, (g * 255 + a / 2) / a);
    out[2] = (uint8_t)std::min(255u, (b * 255 + a / 2) / a);
    out[3] = (uint8_t)a;
}

// Low byte first, as both TGA and BMP want it, whatever the byte order of the machine.
void Put16(std::vector<uint8_t> &v, unsigned x) {
    v.push_back(x & 255);
    v.push_back((x >> 8) & 255);
}
void Put32(std::vector<uint8_t> &v, unsigned x) {
    Put16(v, x & 0xffff);
    Put16(v, x >> 16);
}

// Unsigned arithmetic wraps by definition, so the same cell and seed give the same value on every
// run and platform.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Gives the fixed random value, 0 to 1 inclusive, of one grid corner. Coordinates wrap round the
// grid, which makes the noise tile. The second modulo handles negatives: with 4 cells, -1 becomes
// (-1 + 4) % 4 = 3. Both cell counts must be above zero.
double Lattice(int x, int y, int cellsX, int cellsY, uint32_t seed) {
    x = ((x % cellsX) + cellsX) % cellsX;
    y = ((y % cellsY) + cellsY) % cellsY;
    return (Hash(x, y, seed) & 0xffffff) / double(0xffffff);
}

// Set by LoadFaces and reset to null by FreeFaces. GetFace needs it to open fonts.
FT_Library library = nullptr;
std::string fontFolder;
struct LoadedFace {
    FT_Face ft = nullptr;
    cairo_font_face_t *cairo = nullptr;
};
// Filled by GetFace the first time a face is asked for, and emptied by FreeFaces.
std::map<Face, LoadedFace> faces;

}  // namespace

// Takes 0xRRGGBB: 0xff8000 becomes r 1.0, g about 0.502, b 0.
Rgb Hex(uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Up to 1, k scales the colour towards black. Above 1, the excess is the share of white mixed in,
// so 1.45 means 45% white and anything from 2 up is pure white.
Rgb Shade(Rgb c, double k) {
    if (k <= 1.0) return {c.r * k, c.g * k, c.b * k};
    return Mix(c, {1, 1, 1}, std::min(1.0, k - 1.0));
}

Image::Image(int w, int h) : width(w), height(h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
}

// The image owns both handles and drops its references to them here.
Image::~Image() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Returns one row as native-endian 0xAARRGGBB words with premultiplied colour. The flush completes
// pending cairo drawing before the memory is touched. Step between rows with the stride, which
// counts bytes and may exceed width * 4. After writing through the pointer, call MarkDirty. y
// isn't range-checked.
uint32_t *Image::Row(int y) {
    cairo_surface_flush(surface);
    unsigned char *data = cairo_image_surface_get_data(surface);
    return (uint32_t *)(data + (size_t)y * cairo_image_surface_get_stride(surface));
}

void Image::MarkDirty() { cairo_surface_mark_dirty(surface); }

void Image::Clear() {
    cairo_save(cr);
    // CLEAR zeroes alpha as well as colour, where painting with the default operator would merely
    // blend on top. Save and restore keep the operator from leaking into later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Image::Fill(Rgb c) {
    cairo_save(cr);
    // SOURCE replaces the old pixels instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetColour(cr, c);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Image::Paste(Image &source, double x, double y, double alpha) {
    cairo_save(cr);
    cairo_set_source_surface(cr, source.surface, x, y);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void MakeFolders(const std::string &path) {
    // Each prefix that ends before a slash is created in turn: "a/b/c.png" makes "a", then "a/b",
    // and leaves the file name alone. Starting at 1 skips the leading slash of an absolute path.
    // The result of mkdir is ignored because the folder usually exists already; a real failure
    // surfaces when the file is opened.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

void WriteTga(Image &image, const std::string &path, bool alpha) {
    std::vector<uint8_t> out;
    // 18 bytes of header, then at most 4 bytes per pixel.
    out.reserve(18 + (size_t)image.width * image.height * 4);
    out.push_back(0);  // no id
    out.push_back(0);  // no colour map
    out.push_back(2);  // uncompressed true colour
    for (int i = 0; i < 5; ++i) out.push_back(0);
    Put16(out, 0);
    Put16(out, 0);
    // The header holds width and height in 16 bits each, so neither may exceed 65535.
    Put16(out, image.width);
    Put16(out, image.height);
    out.push_back(alpha ? 32 : 24);
    // The low bits of this byte give the alpha depth. The origin bits stay clear, which means the
    // first row stored is the bottom one, hence the downward loop.
    out.push_back(alpha ? 8 : 0);  // bottom-up rows, alpha bits
    for (int y = image.height - 1; y >= 0; --y) {
        uint32_t *row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            uint8_t p[4];
            Unpremultiply(row[x], p);
            if (!alpha) {
                // Opaque pictures: flatten onto black.
                uint32_t v = row[x];
                p[0] = (v >> 16) & 255, p[1] = (v >> 8) & 255, p[2] = v & 255;
            }
            // TGA stores blue, green, red, then alpha.
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            if (alpha) out.push_back(p[3]);
        }
    }
    FILE *file = OpenForWriting(path);
    std::fwrite(out.data(), 1, out.size(), file);
    CloseWritten(file, path);
}

// Combines the colour channels of one image with the alpha channel of another. The mask's own
// colours are ignored, and it must be at least as large as the colour image, since both are read
// at the same x and y. Colour is copied as stored, without undoing the premultiplication.
void WriteTgaWithMask(Image &colour, Image &mask, const std::string &path) {
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0};
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, colour.width);
    Put16(out, colour.height);
    out.push_back(32);
    out.push_back(8);
    for (int y = colour.height - 1; y >= 0; --y) {
        uint32_t *c = colour.Row(y), *m = mask.Row(y);
        for (int x = 0; x < colour.width; ++x) {
            out.push_back(c[x] & 255);
            out.push_back((c[x] >> 8) & 255);
            out.push_back((c[x] >> 16) & 255);
            out.push_back(m[x] >> 24);
        }
    }
    FILE *file = OpenForWriting(path);
    std::fwrite(out.data(), 1, out.size(), file);
    CloseWritten(file, path);
}

void WriteBmp(Image &image, const std::string &path) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
    // = 16, so one padding byte follows each row.
    int rowBytes = (image.width * 3 + 3) & ~3;
    unsigned pixelBytes = (unsigned)rowBytes * image.height;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, and also the offset at which the
    // pixels start.
    Put32(out, 54 + pixelBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, image.width);
    // A positive height tells readers that the bottom row comes first, matching the loop below.
    Put32(out, image.height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, pixelBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        uint32_t *row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            uint32_t v = row[x];  // premultiplied = flattened onto black
            out.push_back(v & 255);
            out.push_back((v >> 8) & 255);
            out.push_back((v >> 16) & 255);
        }
        for (int pad = image.width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    FILE *file = OpenForWriting(path);
    std::fwrite(out.data(), 1, out.size(), file);
    CloseWritten(file, path);
}

void WriteJpeg(Image &image, const std::string &path, int quality) {
    FILE *file = OpenForWriting(path);
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it. The standard handler prints a message and exits on a fatal error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes afterwards or
    // the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> line(image.width * 3);
    for (int y = 0; y < image.height; ++y) {
        uint32_t *row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            // The premultiplied values go out unchanged, so transparent areas come out as if laid
            // on black.
            line[x * 3] = (row[x] >> 16) & 255;
            line[x * 3 + 1] = (row[x] >> 8) & 255;
            line[x * 3 + 2] = row[x] & 255;
        }
        JSAMPROW rows[1] = {line.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out the remaining data, so it has to run before the file is closed. It expects
    // exactly image_height lines to have been written.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    CloseWritten(file, path);
}

void WritePng(Image &image, const std::string &path) {
    MakeFolders(path);
    cairo_surface_flush(image.surface);
    if (cairo_surface_write_to_png(image.surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "art: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// Blurs rows and then columns, which gives the same square box as a two-dimensional sum at far
// less cost. Repeated passes come closer to a Gaussian. Averaging premultiplied channels keeps
// transparent pixels from bleeding their colour in. Radius 0 changes nothing.
void BoxBlur(Image &image, int radius, int passes) {
    int w = image.width, h = image.height;
    std::vector<uint32_t> a(w * h), b(w * h);
    for (int y = 0; y < h; ++y) std::copy(image.Row(y), image.Row(y) + w, a.begin() + y * w);
    // step is the distance between neighbours in the buffer: 1 along a row, w down a column. src
    // and dst must differ, because later pixels still need the unblurred values.
    auto blurLine = [&](const uint32_t *src, uint32_t *dst, int count, int step) {
        for (int i = 0; i < count; ++i) {
            unsigned sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int k = std::max(0, i - radius); k <= std::min(count - 1, i + radius); ++k, ++n) {
                uint32_t v = src[k * step];
                for (int c = 0; c < 4; ++c) sum[c] += (v >> (c * 8)) & 255;
            }
            // Edges count as transparent so blurred shapes fade out at the border too.
            n = 2 * radius + 1;
            uint32_t out = 0;
            // Dividing by the full window even at the border is what fades it: with radius 1, the
            // first of a line of 255s sums two pixels, and (510 + 1) / 3 = 170.
            for (int c = 0; c < 4; ++c) out |= ((sum[c] + n / 2) / n) << (c * 8);
            dst[i * step] = out;
        }
    };
    // Rows go from a to b and columns back from b to a, so the result is in a after every pass.
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < h; ++y) blurLine(&a[y * w], &b[y * w], w, 1);
        for (int x = 0; x < w; ++x) blurLine(&b[x], &a[x], h, w);
    }
    for (int y = 0; y < h; ++y) std::copy(a.begin() + y * w, a.begin() + (y + 1) * w, image.Row(y));
    image.MarkDirty();
}

// Replaces all colour with c and keeps just the shape, its alpha multiplied by gain and capped at
// opaque. A gain above 1 can strengthen a shape that a blur has thinned.
void ColouriseAlpha(Image &image, Rgb c, double gain) {
    for (int y = 0; y < image.height; ++y) {
        uint32_t *row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            double a = std::min(1.0, (row[x] >> 24) / 255.0 * gain);
            unsigned A = (unsigned)std::lround(a * 255);
            // Colour is multiplied by the rounded alpha, so with c within 0 to 1 no channel
            // exceeds it, as premultiplied pixels require. Alpha 100 with gain 2 gives A = 200,
            // and a red of 0.5 gives R = 100.
            unsigned R = (unsigned)std::lround(c.r * A), G = (unsigned)std::lround(c.g * A),
                     B = (unsigned)std::lround(c.b * A);
            row[x] = (A << 24) | (R << 16) | (G << 8) | B;
        }
    }
    image.MarkDirty();
}

void TintImage(Image &image, Rgb colour, double amount) {
    cairo_save(image.cr);
    // ATOP mixes the colour in where pixels already exist and leaves their alpha alone, so the
    // silhouette doesn't change.
    cairo_set_operator(image.cr, CAIRO_OPERATOR_ATOP);
    SetColour(image.cr, colour, amount);
    cairo_paint(image.cr);
    cairo_restore(image.cr);
}

// Tells whether any pixel in the rectangle has non-zero alpha. x2 and y2 are exclusive; the
// rectangle is clipped to the image, and an empty one gives false.
bool HasInk(Image &image, int x1, int y1, int x2, int y2) {
    for (int y = std::max(0, y1); y < std::min(image.height, y2); ++y) {
        uint32_t *row = image.Row(y);
        for (int x = std::max(0, x1); x < std::min(image.width, x2); ++x)
            if (row[x] >> 24) return true;
    }
    return false;
}

// A xorshift step: the sequence is fixed by the starting state, which must not be zero, because
// zero maps to itself.
uint32_t Random::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Keeps the top 24 of 32 bits, so the result is at least 0 and strictly below 1.
double Random::Uniform() { return (Next() >> 8) / double(1 << 24); }

double Random::Range(double low, double high) { return low + (high - low) * Uniform(); }

// Smooth noise that repeats each time u or v grows by 1. The four corners of the cell are blended
// by the position inside it. At u = 1 with 4 cells, x0 is 4, which Lattice wraps to 0, so the
// right edge meets the left without a seam.
double TileNoise(double u, double v, int cellsX, int cellsY, uint32_t seed) {
    double fx = u * cellsX, fy = v * cellsY;
    int x0 = (int)std::floor(fx), y0 = (int)std::floor(fy);
    double tx = fx - x0, ty = fy - y0;
    // This curve is flat at 0 and 1, which hides the grid lines that plain linear blending would
    // show.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double a = Lattice(x0, y0, cellsX, cellsY, seed), b = Lattice(x0 + 1, y0, cellsX, cellsY, seed);
    double c = Lattice(x0, y0 + 1, cellsX, cellsY, seed), d = Lattice(x0 + 1, y0 + 1, cellsX, cellsY, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Adds layers of noise, each with twice the cells and half the weight of the one before.
// Whole-number doubling keeps every layer tileable. Dividing by the total weight, 0.875 for three
// octaves, brings the sum back to 0 to 1. octaves must be at least 1.
double TileFbm(double u, double v, int cellsX, int cellsY, int octaves, uint32_t seed) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += TileNoise(u, v, cellsX << o, cellsY << o, seed + o * 101) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
    }
    return sum / total;
}

// Unit vectors pointing towards the light. y grows downwards in cairo, so this one is at the upper
// right and the next, its exact opposite, at the lower left.
const Light kLightShip = {0.7071, -0.7071};
const Light kLightAlien = {-0.7071, 0.7071};

void SetColour(cairo_t *cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void PolyPath(cairo_t *cr, const std::vector<Pt> &points) {
    // Without a current point the first line_to acts as a move, so no line is drawn from whatever
    // the path held before.
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
}

// Closed curve through every point, as a Catmull-Rom spline turned into Bezier pieces. The handles
// at a point follow the line between its two neighbours, so pieces join without a corner. Fewer
// than 3 points add nothing to the path.
void SmoothPath(cairo_t *cr, const std::vector<Pt> &p) {
    size_t n = p.size();
    if (n < 3) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p[0].x, p[0].y);
    for (size_t i = 0; i < n; ++i) {
        // Indices wrap round the closed shape. n is added before subtracting 1 because size_t
        // can't go below zero.
        const Pt &p0 = p[(i + n - 1) % n], &p1 = p[i], &p2 = p[(i + 1) % n], &p3 = p[(i + 2) % n];
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                       p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
    cairo_close_path(cr);
}

// right holds one half of the outline, with x measured from the axis cx and y absolute. The
// mirrored half is added in reverse order so the outline runs round once.
void SymmetricPath(cairo_t *cr, double cx, const std::vector<Pt> &right, bool smooth) {
    std::vector<Pt> all;
    for (const Pt &p : right) all.push_back({cx + p.x, p.y});
    // Points on the axis are not mirrored, as they would appear twice. With cx = 50, the points
    // (0,0), (5,10), (0,20) give (50,0), (55,10), (50,20), (45,10).
    for (size_t i = right.size(); i-- > 0;)
        if (right[i].x != 0) all.push_back({cx - right[i].x, right[i].y});
    if (smooth)
        SmoothPath(cr, all);
    else
        PolyPath(cr, all);
}

void AddShadeStops(cairo_pattern_t *g, Rgb base, double light, double mid, double dark) {
    Rgb hi = Shade(base, light), lo = Shade(base, dark);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, mid, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
}

void PaintEnlarged(cairo_t *cr, Image &picture, double x, double y, double scale) {
    cairo_save(cr);
    // Translating before scaling keeps x and y in the caller's units rather than in enlarged
    // pixels.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.surface, 0, 0);
    // The filter belongs to the pattern that set_source_surface has just made, so it must be set
    // after that call. NEAREST keeps the enlarged pixels as sharp blocks.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Fills the current path with a gradient, adds a rim light and an optional outline, and always
// leaves the path empty. The source, and with an outline also the line width and join, stay
// changed on cr.
void ShadedFill(cairo_t *cr, Rgb base, Light light, double outline) {
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // The gradient runs this far either side of the centre along the light direction. For a 100 by
    // 40 shape, reach is 55, or about 39 units on each axis with a diagonal light.
    double reach = std::max(x2 - x1, y2 - y1) * 0.55;
    cairo_pattern_t *g = cairo_pattern_create_linear(cx + light.x * reach, cy + light.y * reach, cx - light.x * reach,
                                                     cy - light.y * reach);
    AddShadeStops(g, base, 1.45, 0.45, 0.42);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);

    // Rim light: the outline shifted away from the light, kept inside the shape.
    cairo_path_t *path = cairo_copy_path(cr);
    // The clip and the shift last until the restore. The path itself isn't part of the saved
    // state, which is why a copy was taken.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    cairo_translate(cr, -light.x * 1.6, -light.y * 1.6);
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, 2.2);
    SetColour(cr, Shade(base, 1.8), 0.55);
    cairo_stroke(cr);
    cairo_restore(cr);

    // The stroke used up the path, so it is rebuilt from the copy, now without the shift.
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    if (outline > 0) {
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColour(cr, Shade(base, 0.22), 0.95);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
}

// The last stop has zero alpha at exactly radius, so the disc has no visible edge. cairo_arc draws
// a line from any current point, so call this with an empty path.
void Glow(cairo_t *cr, double cx, double cy, double radius, Rgb core, Rgb edge, double alpha) {
    cairo_pattern_t *g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(g, 0, core.r, core.g, core.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.25, Mix(core, edge, 0.5).r, Mix(core, edge, 0.5).g, Mix(core, edge, 0.5).b,
                                      alpha * 0.8);
    cairo_pattern_add_color_stop_rgba(g, 0.6, edge.r, edge.g, edge.b, alpha * 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, edge.r, edge.g, edge.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Adds a unit circle through a scaled matrix. The matrix is restored before anyone strokes, so the
// pen keeps an even width. rx and ry must not be zero, as cairo can't invert such a matrix.
void Ellipse(cairo_t *cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void Dome(cairo_t *cr, double cx, double cy, double rx, double ry, Rgb base, Light light) {
    Ellipse(cr, cx, cy, rx, ry);
    // The highlight sits 45% of the way from the centre towards the light; the gradient starts
    // there and ends on a circle around the true centre.
    double hx = cx + light.x * rx * 0.45, hy = cy + light.y * ry * 0.45;
    cairo_pattern_t *g = cairo_pattern_create_radial(hx, hy, 0, cx, cy, std::max(rx, ry) * 1.05);
    AddShadeStops(g, base, 1.9, 0.35, 0.35);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 0.9);
    SetColour(cr, Shade(base, 0.2), 0.9);
    cairo_stroke(cr);
    // Specular spot.
    Ellipse(cr, hx, hy, rx * 0.22, ry * 0.16);
    SetColour(cr, {1, 1, 1}, 0.75);
    cairo_fill(cr);
}

// Starts FreeType and remembers the folder; font files are opened later, on first use. Call it
// before SetFace.
void LoadFaces(const std::string &folder) {
    fontFolder = folder;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "art: FreeType does not start\n");
        std::exit(1);
    }
}

std::string FacePath(Face face) {
    const char *name = "DejaVuSans.ttf";
    switch (face) {
    case Face::Sans:
        name = "DejaVuSans.ttf";
        break;
    case Face::SansBold:
    case Face::CondensedBold:
        name = "DejaVuSans-Bold.ttf";
        break;
    case Face::SerifBold:
        name = "DejaVuSerif-Bold.ttf";
        break;
    case Face::MonoBold:
        name = "DejaVuSansMono-Bold.ttf";
        break;
    }
    return fontFolder + "/" + name;
}

// Opens a face once and reuses it. Map entries don't move when others are added, so the returned
// reference stays valid until FreeFaces.
static LoadedFace &GetFace(Face face) {
    LoadedFace &loaded = faces[face];
    if (!loaded.ft) {
        std::string path = FacePath(face);
        if (FT_New_Face(library, path.c_str(), 0, &loaded.ft)) {
            std::fprintf(stderr, "art: cannot open the font %s\n", path.c_str());
            std::exit(1);
        }
        // The cairo face refers to the FreeType face without owning it, so the latter must live
        // longer.
        loaded.cairo = cairo_ft_font_face_create_for_ft_face(loaded.ft, 0);
    }
    return loaded;
}

// Releases in order of dependence: cairo face, FreeType face, library. Contexts that still have
// one of these fonts set hold a reference to it, so they should be gone by now.
void FreeFaces() {
    for (auto &[face, loaded] : faces) {
        cairo_font_face_destroy(loaded.cairo);
        FT_Done_Face(loaded.ft);
    }
    faces.clear();
    if (library) FT_Done_FreeType(library);
    library = nullptr;
}

void SetFace(cairo_t *cr, Face face, double size) {
    // Only the faces of the core DejaVu package: the condensed one is the bold one narrowed.
    bool condensed = face == Face::CondensedBold;
    cairo_set_font_face(cr, GetFace(condensed ? Face::SansBold : face).cairo);
    cairo_matrix_t matrix;
    // Narrowing affects the width alone: size 20 gives letters 20 high but scaled to 16.8 across.
    cairo_matrix_init_scale(&matrix, condensed ? size * 0.84 : size, size);
    cairo_set_font_matrix(cr, &matrix);
    cairo_font_options_t *options = cairo_font_options_create();
    // With hinting off, outlines and advances scale evenly instead of snapping to whole pixels.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double TextWidth(cairo_t *cr, const std::string &text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // The advance, not the inked width, so leading and trailing spaces count too.
    return e.x_advance;
}

// y is the baseline. align is the share of the width left of x: 0 starts there, 0.5 centres, 1
// ends there. Text 80 wide at x = 100 with 0.5 starts at 60.
void TextPath(cairo_t *cr, const std::string &text, double x, double y, double align) {
    cairo_move_to(cr, x - TextWidth(cr, text) * align, y);
    cairo_text_path(cr, text.c_str());
}

// Paints shadow, outline and gradient fill in that order, each over the last. The font must
// already be set with SetFace.
void FancyText(cairo_t *cr, const std::string &text, double x, double y, double align, Rgb top, Rgb bottom, Rgb outline,
               double outlineWidth) {
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_save(cr);
    // Shadow falls down-left, away from the light.
    cairo_new_path(cr);
    TextPath(cr, text, x - outlineWidth - 1.5, y + outlineWidth + 1.5, align);
    SetColour(cr, {0, 0, 0}, 0.35);
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    TextPath(cr, text, x, y, align);
    if (outlineWidth > 0) {
        SetColour(cr, outline);
        // Half of a stroke falls inside the letters, where the fill covers it, so the width is
        // doubled to leave outlineWidth showing.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    // Runs from near the top of the capitals down to the baseline. Parts below it, as in "g", take
    // the bottom colour, because a gradient extends its end colours.
    cairo_pattern_t *g = cairo_pattern_create_linear(0, y - fe.ascent * 0.8, 0, y);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void PlainText(cairo_t *cr, const std::string &text, double x, double y, double align, Rgb colour) {
    cairo_new_path(cr);
    TextPath(cr, text, x, y, align);
    SetColour(cr, colour);
    cairo_fill(cr);
}
