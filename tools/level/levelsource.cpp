// Text form of levels and kamikaze paths. The statements cover what a level maker
// writes (name, length, layers with trigger, praise flag, segments, alien slots);
// everything else a file may hold is kept as "raw OFFSET HEX" lines, which is what
// makes decompiling any file and compiling the text back exact.
#include "levelsource.h"

#include "levels/alientypes.h"
#include "levels/records.h"
#include "levelshapes.h"
#include "spritesizes.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Shortest decimal text that reads back to the very same bits.
template <typename T>
std::string FormatNumber(T v) {
    // These spellings are ones strtod and strtof read back. The sign and payload of a NaN are lost
    // here, and the raw lines restore them.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

std::string FormatDouble(double v) { return FormatNumber(v); }
// Formatting as float keeps the text short: 0.1f prints as 0.1, where the same value widened to
// double would print as 0.10000000149011612.
std::string FormatFloat(float v) { return FormatNumber(v); }

// Takes inf and nan, since FormatNumber writes them for files that hold such values.
bool ParseDouble(const std::string &word, double *out) {
    if (word.empty()) return false;
    char *end = nullptr;
    *out = std::strtod(word.c_str(), &end);
    return *end == 0;
}

// strtof rounds once, straight to float. Parsing as double and narrowing could round twice and
// change the last bit.
bool ParseFloat(const std::string &word, float *out) {
    if (word.empty()) return false;
    char *end = nullptr;
    *out = std::strtof(word.c_str(), &end);
    return *end == 0;
}

// strtoll clamps a number that is too large and reports it through errno alone, so errno is
// cleared first. Base 10 means 010 is ten and 0x10 fails at the x.
bool ParseInt(const std::string &word, int64_t low, int64_t high, int64_t *out) {
    if (word.empty()) return false;
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (*end != 0 || errno == ERANGE || v < low || v > high) return false;
    *out = v;
    return true;
}

std::vector<std::string> Words(const std::string &line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        // A # opens a comment just at the start of a word; inside one, as in a#b, it is an
        // ordinary character.
        if (w[0] == '#') break;
        words.push_back(w);
    }
    return words;
}

// The state of one compile. CompileSource sizes the image once at the header line, and the
// statements then write into it through pointers, so it must not be resized after that. The first
// failure ends the compile, which is why error is empty whenever a statement begins.
struct Compiler {
    SourceKind kind = SourceKind::Level;
    std::vector<uint8_t> image;
    int layer = -1;  // the layer being written (always 0 in a kamikaze path)
    int lineNumber = 0;
    std::string error;
    const SpriteSizes *sizes = nullptr;
    std::vector<SourceAlien> *placed = nullptr;

    // Called for aliens from both alien and formation lines, but not for gaps. A null list means
    // the caller did not ask for them.
    void Placed(int slot, const std::string &statement) {
        if (placed) placed->push_back({layer, slot, lineNumber, statement});
    }

    LevelStore *Store() { return reinterpret_cast<LevelStore *>(image.data()); }
    // A kamikaze image is one bare layer starting at byte 0. In a level this is null until the
    // first layer statement, so callers check it before use.
    LevelLayer *CurrentLayer() {
        if (kind == SourceKind::Kamikaze) return reinterpret_cast<LevelLayer *>(image.data());
        return layer < 0 ? nullptr : &Store()->layers[layer];
    }

    // Returns false so that a statement can record its reason and stop in a single return.
    bool Fail(const std::string &why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    }

    bool Segment(const std::vector<std::string> &w) {
        LevelLayer *l = CurrentLayer();
        if (!l) return Fail("segment outside a layer");
        if (w.size() != 9) return Fail("segment needs 8 numbers: x0 y0 x1 y1 x2 y2 x3 y3");
        if (l->segmentCount >= kSegmentCount) return Fail("a path holds at most 10 segments");
        double v[8];
        for (int i = 0; i < 8; i++)
            if (!ParseDouble(w[i + 1], &v[i])) return Fail("not a number: " + w[i + 1]);
        // The count goes up after all eight numbers have parsed, so it covers complete segments.
        PathSegment &s = l->segments[l->segmentCount++];
        s.p0x = v[0], s.p0y = v[1], s.p1x = v[2], s.p1y = v[3];
        s.p2x = v[4], s.p2y = v[5], s.p3x = v[6], s.p3y = v[7];
        return true;
    }

    bool Slot(const std::string &word, AlienRecord **out) {
        LevelLayer *l = CurrentLayer();
        if (!l || kind != SourceKind::Level) return Fail("alien slot outside a layer");
        int64_t slot;
        if (!ParseInt(word, 0, kSlotCount - 1, &slot)) return Fail("slot must be 0 to 31: " + word);
        *out = &l->aliens[slot];
        // Either field marks a slot as taken, whether an alien, a gap or a formation filled it.
        // After a row of 8 in an empty layer, "alien 3" fails here.
        if ((*out)->active || (*out)->type) return Fail("slot " + word + " is given twice");
        return true;
    }

    bool Alien(const std::vector<std::string> &w) {
        AlienRecord *a;
        // Slot may already have recorded a more exact reason. An empty error means the line was
        // too short to reach it, so the usage text is given instead.
        if (w.size() < 3 || !Slot(w[1], &a)) return error.empty() ? Fail("alien SLOT TYPE X Y W H") : false;
        // Seven words are the plain form; twelve add the word insets and its four numbers.
        if (w.size() != 7 && !(w.size() == 12 && w[7] == "insets"))
            return Fail("alien SLOT TYPE X Y W H [insets L R T B]");
        int64_t type;
        if (!ParseInt(w[2], INT32_MIN, INT32_MAX, &type)) return Fail("bad type: " + w[2]);
        float *fields[] = {&a->targetX, &a->targetY, &a->width, &a->height};
        for (int i = 0; i < 4; i++)
            if (!ParseFloat(w[3 + i], fields[i])) return Fail("not a number: " + w[3 + i]);
        if (w.size() == 12) {
            float *insets[] = {&a->insetLeft, &a->insetRight, &a->insetTop, &a->insetBottom};
            for (int i = 0; i < 4; i++)
                if (!ParseFloat(w[8 + i], insets[i])) return Fail("not a number: " + w[8 + i]);
        }
        a->type = static_cast<int32_t>(type);
        a->active = 1;
        // The slot number is recovered from the record's distance to the start of the layer's
        // array.
        Placed(static_cast<int>(a - CurrentLayer()->aliens), "alien");
        return true;
    }

    // A formation fills the layer's free slots in queue order.
    bool PlaceFormation(const std::vector<std::string> &w) {
        LevelLayer *l = CurrentLayer();
        if (!l || kind != SourceKind::Level) return Fail(w[0] + " outside a layer");
        Formation f;
        std::string why;
        if (!ExpandFormation(w, &f, &why)) return Fail(why);
        // A formation line gives no width or height, so they come from the sprite of the type's
        // first frame. A type without frames gets a default size, and a size that is not positive
        // is refused below.
        const TypeFrames *frames = FramesOfType(f.type);
        SpriteSize size = frames ? sizes->Of(frames->firstFrame) : SpriteSize{};
        if (size.width <= 0 || size.height <= 0) return Fail("no sprite size for type " + std::to_string(f.type));
        // slot carries on from one place to the next, which keeps queue order while stepping over
        // slots filled earlier. With 0 and 2 taken, three places go to 1, 3 and 4.
        int slot = 0;
        for (const FormationPlace &p : f.places) {
            while (slot < kSlotCount && (l->aliens[slot].active || l->aliens[slot].type)) slot++;
            if (slot == kSlotCount) return Fail("the layer has no free slot left for this " + w[0]);
            AlienRecord &a = l->aliens[slot];
            a.active = 1;
            // A gap uses up a slot as type 1, just as the gap statement does, and its coordinates
            // are dropped.
            if (p.gap) {
                a.type = 1;
                continue;
            }
            a.type = f.type;
            a.targetX = static_cast<float>(p.x), a.targetY = static_cast<float>(p.y);
            a.width = static_cast<float>(size.width), a.height = static_cast<float>(size.height);
            if (f.insets)
                a.insetLeft = f.insetLeft, a.insetRight = f.insetRight, a.insetTop = f.insetTop,
                a.insetBottom = f.insetBottom;
            else
                UsualInsets(f.type, &a.insetLeft, &a.insetRight, &a.insetTop, &a.insetBottom);
            Placed(slot, w[0]);
        }
        return true;
    }

    bool PathPreset(const std::vector<std::string> &w) {
        LevelLayer *l = CurrentLayer();
        if (!l) return Fail("path outside a layer");
        std::vector<PathSegment> pieces;
        std::string why;
        if (!ExpandPathPreset(w, &pieces, &why)) return Fail(why);
        // Checked before copying, so a preset is added whole or not at all. A swoop makes 4
        // pieces: it fits after 6 segments but not after 7.
        if (l->segmentCount + static_cast<int>(pieces.size()) > kSegmentCount)
            return Fail("this path takes " + std::to_string(pieces.size()) + " segments; a path holds at most 10");
        for (const PathSegment &s : pieces) l->segments[l->segmentCount++] = s;
        return true;
    }

    bool Gap(const std::vector<std::string> &w) {
        AlienRecord *a;
        if (w.size() != 2) return Fail("gap SLOT");
        // Slot has already recorded the reason, so a second Fail would hide it.
        if (!Slot(w[1], &a)) return false;
        a->type = 1;
        a->active = 1;
        return true;
    }

    bool Raw(const std::vector<std::string> &w) {
        int64_t offset;
        // The offset is decimal, as AppendRawLines writes it, while the bytes after it are
        // hexadecimal.
        if (w.size() != 3 || !ParseInt(w[1], 0, static_cast<int64_t>(image.size()) - 1, &offset))
            return Fail("raw OFFSET HEX, offset inside the file");
        const std::string &hex = w[2];
        // An odd number of digits would leave half a byte. The end may equal the image size, so a
        // run can reach the last byte.
        if (hex.size() % 2 || offset + static_cast<int64_t>(hex.size() / 2) > static_cast<int64_t>(image.size()))
            return Fail("raw bytes must be whole and inside the file");
        // Digits only: strtol alone would take a sign or blank in a pair ("-1" as ff).
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return Fail("not hexadecimal: " + hex);
        // "raw 10 0a1b" sets byte 10 to 0a and byte 11 to 1b.
        for (size_t i = 0; i < hex.size(); i += 2) {
            char pair[3] = {hex[i], hex[i + 1], 0};
            image[offset + i / 2] = static_cast<uint8_t>(std::strtol(pair, nullptr, 16));
        }
        return true;
    }

    bool Statement(const std::string &line, std::vector<std::string> *raws) {
        std::vector<std::string> w = Words(line);
        if (w.empty()) return true;
        const std::string &op = w[0];
        if (op == "raw") {
            raws->push_back(line);  // applied last, over everything else
            return true;
        }
        if (op == "segment") return Segment(w);
        // A kamikaze source takes segment and raw alone; any other word falls through to the
        // unknown statement error.
        if (kind == SourceKind::Level) {
            if (op == "path") return PathPreset(w);
            LevelStore *store = Store();
            if (op == "name") {
                // The name is the rest of the line after "name ", taken verbatim.
                size_t start = line.find("name") + 4;
                // start is at the blank after the word, and just that one blank is skipped.
                // Further blanks and a # therefore belong to the name, and a bare "name" gives an
                // empty one.
                std::string name = start < line.size() ? line.substr(start + 1) : "";
                // Leaves room for the closing zero within the 256 bytes PrintableName looks at.
                if (name.size() > 255) return Fail("a name holds at most 255 characters");
                // Clearing the field first keeps the tail of an earlier, longer name from showing
                // after a shorter one.
                std::memset(store->levelName, 0, sizeof store->levelName);
                std::memcpy(store->levelName, name.data(), name.size());
                return true;
            }
            int64_t v;
            if (op == "length") {
                if (w.size() != 2 || !ParseInt(w[1], INT32_MIN, INT32_MAX, &v)) return Fail("length N");
                store->levelLength = static_cast<int32_t>(v);
                return true;
            }
            if (op == "layer") {
                if (w.size() != 1) return Fail("layer takes nothing after it");
                if (layer + 1 >= kLayerCount) return Fail("a level holds at most 32 layers");
                // layer is an index and layerCount a count. Updating both at each layer statement
                // keeps the count right wherever the source ends.
                layer++;
                store->layerCount = static_cast<int16_t>(layer + 1);
                return true;
            }
            if (op == "trigger" || op == "praise") {
                LevelLayer *l = CurrentLayer();
                if (!l) return Fail(op + " outside a layer");
                if (w.size() != 2 || !ParseInt(w[1], INT32_MIN, INT32_MAX, &v)) return Fail(op + " N");
                (op == "trigger" ? l->trigger : l->praiseFlag) = static_cast<int32_t>(v);
                return true;
            }
            if (op == "alien") return Alien(w);
            if (op == "gap") return Gap(w);
            if (IsFormation(op)) return PlaceFormation(w);
        }
        return Fail("unknown statement: " + op);
    }
};

// Writes the bytes where want differs from have, one line per run; both must have the same length.
// With want 01 02 00 03 and have all zero, it writes "raw 0 0102" and "raw 3 03".
void AppendRawLines(std::ostringstream &out, const std::vector<uint8_t> &want, const std::vector<uint8_t> &have) {
    size_t i = 0;
    while (i < want.size()) {
        if (want[i] == have[i]) {
            i++;
            continue;
        }
        // Byte i is known to differ, so end moves at least one and the loop advances. A run of 40
        // from byte 100 is split into 32 bytes at 100 and 8 at 132.
        size_t end = i;
        while (end < want.size() && end - i < 32 && want[end] != have[end]) end++;
        out << "raw " << i << ' ';
        char hex[3];
        for (size_t k = i; k < end; k++) {
            std::snprintf(hex, sizeof hex, "%02x", want[k]);
            out << hex;
        }
        out << '\n';
        i = end;
    }
}

// The double blanks set the four points apart for a reader; Words treats them as one.
std::string SegmentLine(const PathSegment &s) {
    return "segment " + FormatDouble(s.p0x) + ' ' + FormatDouble(s.p0y) + "  " + FormatDouble(s.p1x) + ' ' +
           FormatDouble(s.p1y) + "  " + FormatDouble(s.p2x) + ' ' + FormatDouble(s.p2y) + "  " + FormatDouble(s.p3x) +
           ' ' + FormatDouble(s.p3y);
}

// Adds raw lines for whatever the statements did not reproduce.
std::string Finish(std::ostringstream &out, const std::vector<uint8_t> &want) {
    // The text is compiled again and compared with the file, so a byte the statements missed shows
    // up as a difference without the writers having to track it. That makes it sound for them to
    // leave out whatever they cannot express.
    std::string text = out.str();
    SourceKind kind;
    std::vector<uint8_t> have;
    std::string error;
    if (!CompileSource(text, &kind, &have, &error)) {
        // Cannot happen for text written above; fall back to all bytes raw.
        out.str("");
        out << text.substr(0, text.find('\n') + 1);
        have.assign(want.size(), 0);
    }
    AppendRawLines(out, want, have);
    return out.str();
}

bool PrintableName(const char *name, size_t *length) {
    // A result of 256 means no closing zero was found in that span, and the name is refused.
    size_t n = strnlen(name, 256);
    if (n > 255) return false;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // A control character such as a line break would split the name statement in two. A
        // refused name is left out of the text and comes back through raw lines.
        if (c < 0x20 || c > 0x7e) return false;
    }
    *length = n;
    return true;
}

}  // namespace

bool LooksLikeSource(const std::vector<uint8_t> &bytes) {
    size_t i = 0;
    // Blanks and comment lines may alternate, so both are skipped in turn until something else is
    // found.
    while (i < bytes.size()) {
        while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) i++;
        if (i < bytes.size() && bytes[i] == '#') {
            while (i < bytes.size() && bytes[i] != '\n') i++;
            continue;
        }
        break;
    }
    size_t end = i;
    while (end < bytes.size() && std::isalpha(bytes[end])) end++;
    std::string word(bytes.begin() + i, bytes.begin() + end);
    // The word has to end here, so "levels" is refused. Just this first word is judged;
    // CompileSource also demands that nothing but a comment follows it on the line.
    bool ends = end == bytes.size() || std::isspace(bytes[end]) || bytes[end] == '#';
    return ends && (word == "level" || word == "kamikaze");
}

// Runs the statements in order and holds the raw lines back for a second pass. *kind and *image
// are written on success alone, while *placed is cleared at the start and may be partly filled
// after a failure.
bool CompileSource(const std::string &text, SourceKind *kind, std::vector<uint8_t> *image, std::string *error,
                   const SpriteSizes *sizes, std::vector<SourceAlien> *placed) {
    static const SpriteSizes builtIn;
    Compiler c;
    c.sizes = sizes ? sizes : &builtIn;
    c.placed = placed;
    if (placed) placed->clear();
    std::istringstream in(text);
    std::string line;
    bool headerSeen = false;
    std::vector<std::string> raws;
    std::vector<int> rawLines;
    while (std::getline(in, line)) {
        c.lineNumber++;
        // getline leaves the carriage return of a CRLF line, which would otherwise end up in a
        // level's name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!headerSeen) {
            std::vector<std::string> w = Words(line);
            if (w.empty()) continue;
            if (w.size() == 1 && (w[0] == "level" || w[0] == "kamikaze")) {
                c.kind = w[0] == "level" ? SourceKind::Level : SourceKind::Kamikaze;
                // The image starts as zeros, so a field that no statement sets stays zero, apart
                // from the length set next.
                c.image.assign(c.kind == SourceKind::Level ? kLevelFileSize : kLayerFileSize, 0);
                if (c.kind == SourceKind::Level) c.Store()->levelLength = 480;
                headerSeen = true;
                continue;
            }
            *error = "line " + std::to_string(c.lineNumber) + ": the first statement is 'level' or 'kamikaze'";
            return false;
        }
        // One line adds at most one entry to raws, so growth means this line was a raw one. This
        // keeps rawLines matched to raws index by index.
        size_t before = raws.size();
        if (!c.Statement(line, &raws)) {
            *error = c.error;
            return false;
        }
        if (raws.size() > before) rawLines.push_back(c.lineNumber);
    }
    if (!headerSeen) {
        *error = "empty source: the first statement is 'level' or 'kamikaze'";
        return false;
    }
    for (size_t i = 0; i < raws.size(); i++) {
        // Restores the line number from the first pass, so an error names the raw line and not the
        // end of the source.
        c.lineNumber = rawLines[i];
        if (!c.Raw(Words(raws[i]))) {
            *error = c.error;
            return false;
        }
    }
    *kind = c.kind;
    *image = std::move(c.image);
    return true;
}

std::string DecompileLevel(const std::vector<uint8_t> &file) {
    // The file must hold at least kLevelFileSize bytes; what lies beyond them is ignored.
    std::vector<uint8_t> want(file.begin(), file.begin() + kLevelFileSize);
    LevelStore store;
    std::memcpy(&store, want.data(), sizeof store);

    std::ostringstream out;
    out << "level\n";
    size_t nameLength;
    if (PrintableName(store.levelName, &nameLength) && nameLength > 0)
        out << "name " << std::string(store.levelName, nameLength) << '\n';
    out << "length " << store.levelLength << '\n';
    // A count outside 1 to kLayerCount writes no layer statements, and the layers' bytes and the
    // count itself then come back as raw lines.
    int layers = store.layerCount >= 1 && store.layerCount <= kLayerCount ? store.layerCount : 0;
    for (int l = 0; l < layers; l++) {
        const LevelLayer &layer = store.layers[l];
        out << "\nlayer\n";
        out << "trigger " << layer.trigger << '\n';
        out << "praise " << layer.praiseFlag << '\n';
        if (layer.segmentCount >= 0 && layer.segmentCount <= kSegmentCount)
            for (int s = 0; s < layer.segmentCount; s++) out << SegmentLine(layer.segments[s]) << '\n';
        for (int k = 0; k < kSlotCount; k++) {
            const AlienRecord &a = layer.aliens[k];
            // The alien and gap statements set active to 1, so a slot with another value is left
            // to the raw lines, as is one of type 0.
            if (a.active != 1 || a.type == 0) continue;
            if (a.type == 1) {
                out << "gap " << k << '\n';
                continue;
            }
            out << "alien " << k << ' ' << a.type << "  " << FormatFloat(a.targetX) << ' ' << FormatFloat(a.targetY)
                << "  " << FormatFloat(a.width) << ' ' << FormatFloat(a.height);
            // Negative zero compares equal to 0 but has different bits, so the sign is tested too;
            // the insets are then written out as -0.
            if (a.insetLeft != 0 || a.insetRight != 0 || a.insetTop != 0 || a.insetBottom != 0 ||
                std::signbit(a.insetLeft) || std::signbit(a.insetRight) || std::signbit(a.insetTop) ||
                std::signbit(a.insetBottom))
                out << "  insets " << FormatFloat(a.insetLeft) << ' ' << FormatFloat(a.insetRight) << ' '
                    << FormatFloat(a.insetTop) << ' ' << FormatFloat(a.insetBottom);
            out << '\n';
        }
    }
    out << '\n';
    return Finish(out, want);
}

std::string DecompileKamikaze(const std::vector<uint8_t> &file) {
    std::vector<uint8_t> want(kLayerFileSize, 0);
    // A shorter file is filled up with zeros and a longer one is cut, so the comparison in Finish
    // has exactly the size a compile produces.
    std::memcpy(want.data(), file.data(), file.size() < kLayerFileSize ? file.size() : kLayerFileSize);
    LevelLayer layer;
    std::memcpy(&layer, want.data(), sizeof layer);

    std::ostringstream out;
    out << "kamikaze\n";
    // Segments are the one part of a kamikaze layer with a statement of its own. The count is
    // checked first because it comes from the file and bounds the array reads.
    if (layer.segmentCount >= 0 && layer.segmentCount <= kSegmentCount)
        for (int s = 0; s < layer.segmentCount; s++) out << SegmentLine(layer.segments[s]) << '\n';
    out << '\n';
    return Finish(out, want);
}
