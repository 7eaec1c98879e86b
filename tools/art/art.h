// The art tool's parts: each Make* writes one group of pictures of the data folder and
// their contact sheets. main.cpp calls them in turn.
#pragma once

#include "canvas.h"

#include <string>
#include <vector>

struct ArtPaths {
    std::string source;     // content/art
    std::string data;       // BUILD/data
    std::string resources;  // BUILD/resources
    std::string contact;    // BUILD/contact
};

struct NamedRect {
    std::string name;
    Rect rect;
};

// A cell of a sheet as the game draws it (our copy of the table in content/art).
struct SheetCell {
    std::string name;
    Rect rect;
    bool additive;
    bool turned;  // turned or zoomed by the game: needs a clear margin
};
std::vector<SheetCell> LoadSheetCells(const std::string &csvPath);
// The rows of a table (header row skipped); a missing file, a row with fewer than columns
// fields or a field of a number column that is not a whole number stops the tool with a message.
using CsvRow = std::vector<std::string>;
std::vector<CsvRow> ReadCsv(const std::string &path, size_t columns);
int CsvInt(const CsvRow &row, size_t column, const std::string &path);

// Contact sheet: the picture on a checker board, scaled, each named rectangle outlined.
void WriteContactSheet(const std::string &path, Image &picture, const std::vector<NamedRect> &cells, int scale);

// The palette every picture draws from.
namespace palette {
const Rgb kSpace = {0.035, 0.05, 0.12};  // deep navy behind everything
const Rgb kNight = {0.09, 0.13, 0.29};
const Rgb kHull = {0.80, 0.85, 0.92};        // player silver
const Rgb kPlayerGlow = {0.30, 0.85, 1.00};  // player energy: cyan
const Rgb kPlayerHot = {0.85, 0.97, 1.00};
const Rgb kEnemyGlow = {1.00, 0.45, 0.12};  // enemy energy: orange
const Rgb kEnemyHot = {1.00, 0.90, 0.55};
const Rgb kGold = {1.00, 0.78, 0.26};  // menus, score, praise
const Rgb kDeepGold = {0.75, 0.42, 0.05};
const Rgb kInk = {0.05, 0.07, 0.16};  // outlines and text on light ground
}  // namespace palette

// Alien sprites, reused by the sheet for after-images.
void LoadAlienTable(const std::string &source);  // content/art/sprites.csv, alien_types.csv
void DrawAlienSprite(cairo_t *cr, int sprite);   // into (0,0)-(w,h) of that sprite
Rect AlienSpriteSize(int sprite);                // (0,0)-(w,h)

void MakeWeapons(const ArtPaths &paths);
void MakeShipPictures(const ArtPaths &paths);  // shippy, bar1, mouse, pickups, icon
void MakeAliens(const ArtPaths &paths);        // sprites + sprites.ini
void MakeBackdrops(const ArtPaths &paths);
void MakeFrontEnd(const ArtPaths &paths);  // menus, screens, driver page, launcher
void MakeFonts(const ArtPaths &paths);
void MakeHelp(const ArtPaths &paths);

// Drawing shared between groups.
void DrawPlayerShip(cairo_t *cr, int frame);       // 46×70 at (0,0); frame 0 level, 1 right, 2 left
void DrawPickup(cairo_t *cr, int kind, int size);  // kind = slot 0..7
extern const char *const kPickupFiles[8];
