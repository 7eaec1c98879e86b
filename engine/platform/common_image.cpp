// Picture decoding for both back ends through SDL2_image. Whatever the file's own
// layout (bottom-up TGA, palettes, colour keys), the result is top-down RGBA32.
#include "platform/common_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Larger pictures cannot become a texture anywhere; refusing them here keeps a
// forged header from asking for gigabytes before the engine sees the size. The
// decoded picture is held three times over while it is converted: 64 M pixels
// (8192 x 8192, a hundred times the largest picture of the game) keep that under
// a gigabyte.
constexpr int kMaxSide = 65535;
constexpr uint64_t kMaxPixels = 1ull << 26;
constexpr uint8_t kTgaRightToLeft = 0x10;  // image descriptor bit 4

bool IsSizeAcceptable(uint64_t w, uint64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

uint32_t Le16(const uint8_t *p) { return p[0] | p[1] << 8; }
uint32_t Le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint32_t Be32(const uint8_t *p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

bool ReadAt(SDL_RWops *rw, uint64_t at, void *to, size_t n) {
    return SDL_RWseek(rw, static_cast<Sint64>(at), RW_SEEK_SET) >= 0 && SDL_RWread(rw, to, 1, n) == n;
}

// A JPEG keeps its size in the frame header, after any number of other segments;
// its reader makes the whole picture from that size, so a few hundred bytes asked
// for gigabytes. Walked the way that reader walks it: stray bytes before a marker
// skipped, fill bytes too. False when there is no frame before the scan or the end.
bool JpegFrameSize(SDL_RWops *rw, uint64_t fileSize, uint64_t *w, uint64_t *h) {
    uint8_t b[5];
    if (!ReadAt(rw, 0, b, 2) || b[0] != 0xFF || b[1] != 0xD8) return false;
    uint64_t at = 2;
    while (at + 2 <= fileSize) {
        if (!ReadAt(rw, at, b, 2)) return false;
        if (b[0] != 0xFF || b[1] == 0xFF) {
            at++;  // a stray byte, or the first of a run of fill bytes
            continue;
        }
        uint8_t marker = b[1];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // a stuffed zero is no marker; the others carry no length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;
        if (!ReadAt(rw, at + 2, b, 2)) return false;
        uint64_t length = static_cast<uint64_t>(b[0]) << 8 | b[1];
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (!ReadAt(rw, at + 4, b, 5)) return false;
            *h = static_cast<uint64_t>(b[1]) << 8 | b[2];
            *w = static_cast<uint64_t>(b[3]) << 8 | b[4];
            return true;
        }
        at += 2 + length;
    }
    return false;
}

// A TIFF keeps its size in the first directory, wherever its header points; the
// reader makes the whole picture from it before it reads a strip. Both the classic
// layout and the one with 64-bit offsets. False when either entry is missing.
bool TiffSize(SDL_RWops *rw, uint64_t *w, uint64_t *h) {
    uint8_t head[16];
    if (!ReadAt(rw, 0, head, 8)) return false;
    bool little = head[0] == 'I' && head[1] == 'I';
    if (!little && !(head[0] == 'M' && head[1] == 'M')) return false;
    auto num = [little](const uint8_t *p, int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; i++) v |= static_cast<uint64_t>(p[little ? i : bytes - 1 - i]) << (8 * i);
        return v;
    };
    uint64_t version = num(head + 2, 2);
    bool big = version == 43;
    if (version != 42 && !big) return false;
    if (big && !ReadAt(rw, 0, head, 16)) return false;
    uint64_t dir = big ? num(head + 8, 8) : num(head + 4, 4);
    uint8_t countBytes[8];
    if (!ReadAt(rw, dir, countBytes, big ? 8 : 2)) return false;
    uint64_t count = num(countBytes, big ? 8 : 2);
    int entrySize = big ? 20 : 12, valueAt = big ? 12 : 8;
    bool haveW = false, haveH = false;
    for (uint64_t i = 0; i < count && i < 4096 && !(haveW && haveH); i++) {
        uint8_t e[20];
        if (!ReadAt(rw, dir + (big ? 8 : 2) + i * entrySize, e, entrySize)) return false;
        uint64_t tag = num(e, 2), type = num(e + 2, 2);
        if (tag != 256 && tag != 257) continue;
        uint64_t value;
        switch (type) {
        case 1:
            value = e[valueAt];
            break;
        case 3:
            value = num(e + valueAt, 2);
            break;
        case 4:
            value = num(e + valueAt, 4);
            break;
        case 16:
            value = num(e + valueAt, 8);
            break;
        default:
            return false;  // a size of a kind the reader may take another way
        }
        if (tag == 256 && !haveW) {
            *w = value;
            haveW = true;
        } else if (tag == 257 && !haveH) {
            *h = value;
            haveH = true;
        }
    }
    return haveW && haveH;
}

// The size a JPEG or a TIFF claims, read from where its reader finds it.
bool StoredSizeAcceptable(SDL_RWops *rw, const char *type, uint64_t fileSize) {
    uint64_t w = 0, h = 0;
    bool found;
    if (strcmp(type, "JPG") == 0)
        found = JpegFrameSize(rw, fileSize, &w, &h);
    else if (strcmp(type, "TIF") == 0)
        found = TiffSize(rw, &w, &h);
    else
        return true;
    return found && IsSizeAcceptable(w, h);
}

// The size a header claims, for the formats that keep it at a fixed place, read the
// way the decoder the name chose reads it; false only when the header is readable
// and claims too much, or more pixels than the file could hold.
bool HeaderSizeAcceptable(const uint8_t *h, size_t got, const char *type, uint64_t fileSize) {
    if (got < (strcmp(type, "TGA") == 0 ? 18u : 26u)) return true;  // too short to say; the decoder will refuse it
    uint64_t w = 0, hgt = 0;
    if (strcmp(type, "PNG") == 0 && h[0] == 0x89 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G') {
        w = Be32(h + 16);
        hgt = Be32(h + 20);
    } else if (strcmp(type, "BMP") == 0 && h[0] == 'B' && h[1] == 'M' && Le32(h + 14) == 12) {
        w = Le16(h + 18);  // the old 12-byte header keeps 16-bit sizes
        hgt = Le16(h + 20);
    } else if (strcmp(type, "BMP") == 0 && h[0] == 'B' && h[1] == 'M') {
        w = Le32(h + 18);
        int32_t sh = static_cast<int32_t>(Le32(h + 22));
        hgt = sh < 0 ? -static_cast<int64_t>(sh) : sh;
    } else if (strcmp(type, "PCX") == 0) {
        // The PCX reader allocates planes times bytes per line, a signed product: one
        // that is not positive asked it for an allocation of nearly 2^64 bytes. It
        // looks at neither the maker byte nor the encoding, so neither does this.
        int16_t bytesPerLine = static_cast<int16_t>(Le16(h + 66));
        if (got < 68 || bytesPerLine <= 0 || h[65] == 0 || h[65] > 4) return false;
        w = Le16(h + 8) - Le16(h + 4) + 1;
        hgt = Le16(h + 10) - Le16(h + 6) + 1;
    } else if (strcmp(type, "TGA") == 0) {
        w = Le16(h + 12);
        hgt = Le16(h + 14);
        // The TGA reader makes the whole picture before it reads a pixel, and takes a
        // short file for a picture: 21 bytes made a 249 x 7286 one. Raw pixels fill
        // the file; a run-length packet holds at most 128 pixels in 1 + a pixel's bytes.
        uint64_t pixelBytes = (h[16] + 7u) / 8u;
        uint64_t start = 18u + h[0] + (h[1] ? Le16(h + 5) * ((h[7] + 7u) / 8u) : 0u);
        uint64_t pixels = w * hgt;
        uint64_t least = h[2] >= 9 ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
        if (fileSize < start + least) return false;
    } else {
        return true;
    }
    return IsSizeAcceptable(w, hgt);
}

// The TGA reader takes only left-to-right pictures. One stored right to left is
// handed over from memory with that bit cleared, and its rows are mirrored after.
SDL_RWops *LeftToRightCopy(SDL_RWops *file, uint64_t fileSize, std::vector<uint8_t> *bytes) {
    if (fileSize < 18 || fileSize > kMaxPixels * 4 + (1u << 20)) return nullptr;
    bytes->resize(static_cast<size_t>(fileSize));
    if (!ReadAt(file, 0, bytes->data(), bytes->size())) return nullptr;
    (*bytes)[17] &= static_cast<uint8_t>(~kTgaRightToLeft);
    return SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
}

void MirrorRows(uint8_t *pixels, int w, int h) {
    for (int y = 0; y < h; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(pixels + static_cast<size_t>(y) * w * 4);
        std::reverse(row, row + w);
    }
}

bool SurfaceHasAlpha(SDL_Surface *s) {
    if (s->format->Amask != 0) return true;
    Uint32 key;
    if (SDL_GetColorKey(s, &key) == 0) return true;
    if (SDL_Palette *pal = s->format->palette) {
        for (int i = 0; i < pal->ncolors; i++)
            if (pal->colors[i].a != 255) return true;
    }
    return false;
}

// Only the decoder the name asks for: the kit's own choice goes by the first bytes
// and would hand a ".bmp" holding SVG or XPM text to readers the game never meant
// to run (its SVG reader leaks on a broken file).
SDL_Surface *LoadWithDecoder(SDL_RWops *rw, const char *type) {
    static const struct {
        const char *type;
        SDL_Surface *(*load)(SDL_RWops *);
    } kDecoders[] = {
        {"TGA", IMG_LoadTGA_RW}, {"JPG", IMG_LoadJPG_RW}, {"BMP", IMG_LoadBMP_RW},
        {"PNG", IMG_LoadPNG_RW}, {"PCX", IMG_LoadPCX_RW}, {"TIF", IMG_LoadTIF_RW},
    };
    for (const auto &d : kDecoders)
        if (strcmp(type, d.type) == 0) return d.load(rw);
    return nullptr;
}

// The PNG reader takes whatever its read gives past the file's end for data, so a
// chunk that claims more than the file holds had it checksum up to 2 GB of nothing
// (minutes). Every chunk must lie inside the file, up to the end chunk.
bool PngChunksInsideFile(SDL_RWops *rw, uint64_t fileSize) {
    uint64_t at = 8;
    uint8_t chunk[8];
    while (at + 12 <= fileSize) {
        if (!ReadAt(rw, at, chunk, 8)) return false;
        uint64_t length = Be32(chunk);
        if (length > fileSize - at - 12) return false;
        if (memcmp(chunk + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

}  // namespace

const char *ImageTypeForPath(const char *path) {
    if (!path) return nullptr;
    std::string lower(path);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    static const struct {
        const char *suffix;
        const char *type;
    } kTypes[] = {
        {".tga", "TGA"}, {".jpg", "JPG"}, {".bmp", "BMP"}, {".png", "PNG"}, {".pcx", "PCX"}, {".tif", "TIF"},
    };
    const char *type = nullptr;
    for (const auto &t : kTypes)
        if (lower.find(t.suffix) != std::string::npos) type = t.type;
    return type;
}

bool CommonDecodeImage(const char *path, DecodedImage *out) {
    if (!out) return false;
    *out = DecodedImage();
    const char *type = ImageTypeForPath(path);
    if (!type) return false;
    SDL_RWops *rw = SDL_RWFromFile(path, "rb");
    if (!rw) return false;
    uint8_t header[128] = {};  // a PCX header is 128 bytes; the others need fewer
    size_t got = SDL_RWread(rw, header, 1, sizeof header);
    Sint64 size = SDL_RWsize(rw);
    uint64_t fileSize = size > 0 ? static_cast<uint64_t>(size) : 0;
    // The checks read wherever they need to; the decoder then starts at the beginning.
    bool readable = HeaderSizeAcceptable(header, got, type, fileSize) && StoredSizeAcceptable(rw, type, fileSize) &&
                    (strcmp(type, "PNG") != 0 || PngChunksInsideFile(rw, fileSize)) &&
                    SDL_RWseek(rw, 0, RW_SEEK_SET) == 0;
    if (!readable) {
        SDL_RWclose(rw);
        return false;
    }
    bool mirrored = strcmp(type, "TGA") == 0 && got >= 18 && (header[17] & kTgaRightToLeft);
    std::vector<uint8_t> bytes;
    if (mirrored) {
        SDL_RWops *copy = LeftToRightCopy(rw, fileSize, &bytes);
        SDL_RWclose(rw);
        if (!copy) return false;
        rw = copy;
    }
    SDL_Surface *loaded = LoadWithDecoder(rw, type);
    SDL_RWclose(rw);
    if (!loaded) return false;
    // BMP and JPEG pictures are opaque: a 32-bit BMP's fourth byte is padding.
    bool hasAlpha = strcmp(type, "BMP") != 0 && strcmp(type, "JPG") != 0 && SurfaceHasAlpha(loaded);
    if (!IsSizeAcceptable(loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        return false;
    }
    SDL_Surface *rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;

    size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    uint8_t *pixels = static_cast<uint8_t *>(malloc(rowBytes * rgba->h));
    if (!pixels) {
        SDL_FreeSurface(rgba);
        return false;
    }
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; y++)
        memcpy(pixels + rowBytes * y, static_cast<uint8_t *>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * y,
               rowBytes);
    SDL_UnlockSurface(rgba);
    if (mirrored) MirrorRows(pixels, rgba->w, rgba->h);
    if (!hasAlpha)
        for (size_t i = 3; i < rowBytes * rgba->h; i += 4) pixels[i] = 255;
    // The TIFF reader hands out colours multiplied by their alpha; undo that so every
    // format gives the same straight colours.
    if (hasAlpha && strcmp(type, "TIF") == 0) {
        for (size_t i = 0; i < rowBytes * rgba->h; i += 4) {
            unsigned a = pixels[i + 3];
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; c++)
                pixels[i + c] = static_cast<uint8_t>(std::min(255u, (pixels[i + c] * 255u + a / 2) / a));
        }
    }
    out->width = rgba->w;
    out->height = rgba->h;
    out->hasAlpha = hasAlpha;
    out->rgba = pixels;
    SDL_FreeSurface(rgba);
    return true;
}

void CommonFreeImage(DecodedImage *image) {
    if (!image) return;
    free(image->rgba);
    *image = DecodedImage();
}
