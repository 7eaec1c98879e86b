// The size of every alien sprite, which level files must repeat as width and
// height. Built in: the sizes the art is drawn at, read from content/art/sprites.csv
// when the tool is built. Given a sprites.ini, the sizes of the pictures it names win.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

struct SpriteSize {
    int width = 0;
    int height = 0;
};

class SpriteSizes {
public:
    SpriteSizes();  // the built-in sizes
    // Reads A1, A2, ... and decodes each picture; false when the file is unreadable.
    // Pictures that cannot be decoded keep their built-in size and are listed in *problems.
    bool LoadCatalogue(const std::string &iniPath, std::vector<std::string> *problems);
    SpriteSize Of(int sprite) const;            // 0 x 0 when unknown
    std::string PicturePath(int sprite) const;  // empty when no catalogue names it
    bool FromCatalogue() const { return fromCatalogue; }

private:
    std::vector<SpriteSize> sizes;
    std::vector<std::string> paths;
    bool fromCatalogue = false;
};

// Line-oriented reading of a catalogue file: KEY=VALUE lines of one section.
// Also reports lines that break the format the game's reader relies on.
struct CatalogueEntry {
    std::string key;
    std::string value;
};
struct CatalogueSection {
    std::vector<CatalogueEntry> entries;
    std::unordered_map<std::string, size_t> index;  // key -> its first entry: one look-up per key
    const CatalogueEntry *Find(const std::string &key) const;
};
// False when the file cannot be read or is larger than a catalogue can be (*error says which).
bool ReadCatalogueSection(const std::string &path, const std::string &section, CatalogueSection *out,
                          std::vector<std::string> *problems, std::string *error);
