/*
 * Answers how large each alien sprite is and where its picture lies, from two vectors indexed by
 * sprite number that grow together. The constructor fills the sizes from the table built into the
 * tool; LoadCatalogue may then overwrite them one by one with those of decoded pictures, so a
 * sprite the catalogue misses keeps its built-in size. LoadCatalogue gets its entries from
 * ReadCatalogueSection, which reads one section of an ini file and gathers format complaints
 * without stopping at them.
 */
#include "spritesizes.h"

#include "boundedread.h"
#include "csv.h"
#include "platform/common_image.h"
#include "sprite_table.h"

#include <cstdlib>
#include <sstream>

namespace {

// The sizes the art is drawn at, from the art's own table: sprite, type, frame, w, h, file.
std::vector<SpriteSize> BuiltInSizes() {
    std::istringstream in(kSpriteTable);
    std::vector<SpriteSize> sizes;
    for (const std::vector<std::string> &row : ReadCsvRows(in)) {
        if (row.size() < 5) continue;
        int sprite = std::atoi(row[0].c_str());
        // atoi turns a heading or other text into 0, so this test drops such rows too; the upper
        // bound keeps one wild number from growing the vector without limit.
        if (sprite < 1 || sprite > 1000) continue;
        if (static_cast<size_t>(sprite) >= sizes.size()) sizes.resize(sprite + 1);
        // A sprite with several rows keeps the size in its last one, and numbers without a row
        // stay 0 x 0.
        sizes[sprite] = {std::atoi(row[3].c_str()), std::atoi(row[4].c_str())};
    }
    return sizes;
}

std::string FolderOf(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

// Relies on sizes being declared before paths in the class, since members are built in that order.
SpriteSizes::SpriteSizes() : sizes(BuiltInSizes()), paths(sizes.size()) {}

bool ReadCatalogueSection(const std::string &path, const std::string &section, CatalogueSection *out,
                          std::vector<std::string> *problems, std::string *error) {
    std::vector<uint8_t> bytes;
    if (!ReadBounded(path, kCatalogueLimit, "no catalogue is that large", &bytes, error)) return false;
    std::string text(bytes.begin(), bytes.end());
    bytes = {};

    bool inSection = false;
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        bool last = end == std::string::npos;
        std::string line = text.substr(start, last ? std::string::npos : end - start);
        start = last ? text.size() : end + 1;
        lineNumber++;
        std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        } else if (!last) {
            problems->push_back(where + "line ends without CR LF (the value would run on)");
        }
        if (line.empty()) continue;
        if (line.front() == '[') {
            inSection = line == "[" + section + "]";
            continue;
        }
        if (!inSection) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            problems->push_back(where + "not a KEY=VALUE line");
            continue;
        }
        // Splits at the first '=', so A1=b=c has the value b=c.
        CatalogueEntry e{line.substr(0, eq), line.substr(eq + 1)};
        if (e.key.empty() || e.key.back() == ' ' || e.key.front() == ' ' ||
            (!e.value.empty() && (e.value.front() == ' ' || e.value.back() == ' ')))
            problems->push_back(where + "blank around '=' or at the end of the line");
        // Must come before the push_back: the size is still the position this entry will take, and
        // the move below takes its key away.
        out->index.emplace(e.key, out->entries.size());  // a repeated key keeps its first value
        out->entries.push_back(std::move(e));
    }
    return true;
}

// The pointer stays good only until entries grows.
const CatalogueEntry *CatalogueSection::Find(const std::string &key) const {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &entries[it->second];
}

bool SpriteSizes::LoadCatalogue(const std::string &iniPath, std::vector<std::string> *problems) {
    CatalogueSection entries;
    std::string error;
    if (!ReadCatalogueSection(iniPath, "ALIENSGFX", &entries, problems, &error)) return false;
    std::string folder = FolderOf(iniPath);
    for (int n = 1; n < 150; n++) {
        const CatalogueEntry *e = entries.Find("A" + std::to_string(n));
        // The numbering has to be unbroken: with A1, A2 and A4 present, A4 is not read.
        if (!e) break;
        if (static_cast<size_t>(n) >= sizes.size()) {
            sizes.resize(n + 1);
            paths.resize(n + 1);
        }
        std::string picture = folder + "/" + e->value;
        DecodedImage image;
        if (!CommonDecodeImage(picture.c_str(), &image)) {
            problems->push_back(iniPath + ": sprite " + std::to_string(n) + " (" + e->value + ") cannot be decoded");
            continue;
        }
        sizes[n] = {image.width, image.height};
        paths[n] = picture;
        CommonFreeImage(&image);
    }
    fromCatalogue = true;
    return true;
}

SpriteSize SpriteSizes::Of(int sprite) const {
    if (sprite < 0 || static_cast<size_t>(sprite) >= sizes.size()) return {};
    return sizes[sprite];
}

std::string SpriteSizes::PicturePath(int sprite) const {
    if (sprite < 0 || static_cast<size_t>(sprite) >= paths.size()) return {};
    return paths[sprite];
}
