// Drawing kit of the art tool: cairo images, the picture writers (TGA, BMP, JPEG, PNG),
// tileable noise, a seeded random source, shaded shapes and text from the DejaVu faces.
// Everything here is deterministic: the same call sequence gives the same bytes.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    double r, g, b;
};
Rgb Hex(uint32_t value);          // 0xRRGGBB
Rgb Mix(Rgb a, Rgb b, double t);  // t = 0: a, t = 1: b
Rgb Shade(Rgb c, double k);       // k < 1 darker, k > 1 towards white

struct Pt {
    double x, y;
};

// A cairo ARGB32 surface with its context. Pixels are premultiplied.
class Image {
public:
    Image(int width, int height);  // fully transparent
    ~Image();
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    int width;
    int height;
    cairo_surface_t *surface;
    cairo_t *cr;

    uint32_t *Row(int y);  // flushes first; call MarkDirty after writing
    void MarkDirty();
    void Clear();           // back to transparent
    void Fill(Rgb colour);  // opaque fill
    void Paste(Image &source, double x, double y, double alpha = 1.0);
};

// Writers: alpha-0 pixels store RGB 0 (additive art adds nothing there).
void WriteTga(Image &image, const std::string &path, bool alpha);  // uncompressed, bottom-up
// RGB from colour, alpha from mask: for pictures whose hidden pixels are still shown opaque.
void WriteTgaWithMask(Image &colour, Image &mask, const std::string &path);
void WriteBmp(Image &image, const std::string &path);                // 24-bit, bottom-up
void WriteJpeg(Image &image, const std::string &path, int quality);  // baseline
void WritePng(Image &image, const std::string &path);
void MakeFolders(const std::string &path);  // every folder of a file path

// Pixel work on the premultiplied data.
void BoxBlur(Image &image, int radius, int passes);
void ColouriseAlpha(Image &image, Rgb colour, double gain);  // keep the shape, one colour
void TintImage(Image &image, Rgb colour, double amount);     // shape kept, colours pulled towards colour
bool HasInk(Image &image, int x1, int y1, int x2, int y2);   // any alpha > 0 in the exclusive box

class Random {
public:
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    uint32_t Next();
    double Uniform();  // [0, 1)
    double Range(double low, double high);

private:
    uint32_t state;
};

// Value noise that tiles: u, v in turns of the tile, lattice of cellsX × cellsY cells.
double TileNoise(double u, double v, int cellsX, int cellsY, uint32_t seed);
double TileFbm(double u, double v, int cellsX, int cellsY, int octaves, uint32_t seed);  // ~0..1

// Shapes. Light is a direction towards the light in picture coordinates (y down).
struct Light {
    double x, y;
};
extern const Light kLightShip;   // upper right
extern const Light kLightAlien;  // lower left of the file = upper right when hovering

void SetColour(cairo_t *cr, Rgb colour, double alpha = 1.0);
// The lit-to-shaded ramp of a gradient: Shade(base, light) at 0, base at mid, Shade(base, dark) at 1.
void AddShadeStops(cairo_pattern_t *g, Rgb base, double light, double mid, double dark);
// Paints the picture with its top-left at (x, y), enlarged scale times with hard pixels.
void PaintEnlarged(cairo_t *cr, Image &picture, double x, double y, double scale);
void PolyPath(cairo_t *cr, const std::vector<Pt> &points);    // closed, sharp corners
void SmoothPath(cairo_t *cr, const std::vector<Pt> &points);  // closed, Catmull-Rom
// Mirror of the right side (points from the top down, x as offset from cx) into a closed outline.
void SymmetricPath(cairo_t *cr, double cx, const std::vector<Pt> &rightSide, bool smooth);
// Fills the current path with a lit gradient of base, adds a rim light and a dark outline.
void ShadedFill(cairo_t *cr, Rgb base, Light light, double outline = 1.0);
void Glow(cairo_t *cr, double cx, double cy, double radius, Rgb core, Rgb edge, double alpha = 1.0);
void Dome(cairo_t *cr, double cx, double cy, double rx, double ry, Rgb base, Light light);
void Ellipse(cairo_t *cr, double cx, double cy, double rx, double ry);

// Text with the DejaVu faces (loaded once from the folder given at start).
enum class Face { Sans, SansBold, CondensedBold, SerifBold, MonoBold };  // CondensedBold: SansBold narrowed
void LoadFaces(const std::string &fontFolder);
void FreeFaces();
std::string FacePath(Face face);
void SetFace(cairo_t *cr, Face face, double size);
double TextWidth(cairo_t *cr, const std::string &text);
// Adds the text outline to the path; align 0 left, 0.5 centre, 1 right of x; y is the baseline.
void TextPath(cairo_t *cr, const std::string &text, double x, double y, double align);
// A title-style text: gradient fill top to bottom, dark outline, soft drop shadow down-left.
void FancyText(cairo_t *cr, const std::string &text, double x, double y, double align, Rgb top, Rgb bottom, Rgb outline,
               double outlineWidth);
void PlainText(cairo_t *cr, const std::string &text, double x, double y, double align, Rgb colour);

struct Rect {
    int x1, y1, x2, y2;  // x2, y2 exclusive
    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
};
