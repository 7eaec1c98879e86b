// talvane-art: draws every picture of the data folder from content/art.
// Usage: talvane-art SOURCE_DIR BUILD_DIR FONT_DIR [STAMP]
#include "art.h"
#include "csv.h"

#include <cairo.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// Extra fields in a row are let through; only a shortfall ends the run. Code that gets rows back
// may therefore index any column below the count it passed in without checking again.
std::vector<CsvRow> ReadCsv(const std::string &path, size_t columns) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "art: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<CsvRow> rows = ReadCsvRows(in);
    for (const CsvRow &row : rows)
        if (row.size() < columns) {
            std::fprintf(stderr, "art: %s: the row starting \"%s\" has %zu fields, not %zu\n", path.c_str(),
                         row[0].c_str(), row.size(), columns);
            std::exit(1);
        }
    return rows;
}

// The column is not checked here, so it must lie below the count given to ReadCsv for the same
// table.
int CsvInt(const CsvRow &row, size_t column, const std::string &path) {
    const std::string &field = row[column];
    char *end = nullptr;
    long value = std::strtol(field.c_str(), &end, 10);
    // An empty field needs its own test: strtol would return 0 with end on the terminator, just as
    // after a good number. For "12x" end stops on the x, so the field is refused. Where long is
    // wider than int, the range test stops 3000000000 before the cast can change it.
    if (field.empty() || *end || value < INT_MIN || value > INT_MAX) {
        std::fprintf(stderr, "art: %s: \"%s\" in the row starting \"%s\" is not a whole number\n", path.c_str(),
                     field.c_str(), row[0].c_str());
        std::exit(1);
    }
    return (int)value;
}

void WriteContactSheet(const std::string &path, Image &picture, const std::vector<NamedRect> &cells, int scale) {
    Image sheet(picture.width * scale, picture.height * scale);
    cairo_t *cr = sheet.cr;
    for (int y = 0; y < sheet.height; y += 8)
        for (int x = 0; x < sheet.width; x += 8) {
            // Squares stay 8 sheet pixels wide at every scale. Square (1, 0) has an odd sum and
            // gets the darker 0.16, square (1, 1) gets 0.22.
            double v = ((x / 8 + y / 8) % 2) ? 0.16 : 0.22;
            cairo_set_source_rgb(cr, v, v, v + 0.02);
            cairo_rectangle(cr, x, y, 8, 8);
            cairo_fill(cr);
        }
    PaintEnlarged(cr, picture, 0, 0, scale);
    SetFace(cr, Face::CondensedBold, 9);
    for (const NamedRect &cell : cells) {
        // The half pixel centres the 1 px line on whole pixels, and the outline stays inside its
        // cell: x 10 to 20 at scale 2 runs from 20.5 to 39.5, leaving pixel 40 to the next cell.
        cairo_rectangle(cr, cell.rect.x1 * scale + 0.5, cell.rect.y1 * scale + 0.5, cell.rect.Width() * scale - 1,
                        cell.rect.Height() * scale - 1);
        cairo_set_source_rgba(cr, 1, 0.9, 0.1, 0.9);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        double tx = cell.rect.x1 * scale + 2, ty = cell.rect.y1 * scale + 9;
        cairo_new_path(cr);
        TextPath(cr, cell.name, tx, ty, 0);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
        cairo_set_line_width(cr, 2.5);
        // The path is kept for the fill, which then covers the inner half of the dark stroke and
        // leaves a rim around the letters.
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 0.6);
        cairo_fill(cr);
    }
    WritePng(sheet, path);
}

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: talvane-art SOURCE_DIR BUILD_DIR FONT_DIR [STAMP]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    ArtPaths paths;
    paths.source = argv[1];
    std::string build = argv[2];
    paths.data = build + "/data";
    paths.resources = build + "/resources";
    paths.contact = build + "/contact";
    LoadFaces(argv[3]);

    LoadAlienTable(paths.source);
    MakeWeapons(paths);
    MakeShipPictures(paths);
    MakeAliens(paths);
    MakeBackdrops(paths);
    MakeFrontEnd(paths);
    MakeFonts(paths);
    MakeHelp(paths);

    // Faces go first, since cairo's static data may only be reset once no cairo object is in use.
    FreeFaces();
    cairo_debug_reset_static_data();
    // Written last: a bad table ends the process through exit, so such a run never reaches the
    // stamp.
    if (argc > 4) {
        std::ofstream stamp(argv[4]);
        stamp << "pictures made\n";
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("art: every picture written in %.2f s (contact sheets in %s)\n", seconds, paths.contact.c_str());
    return 0;
}
