// Level rules. The game itself survives any file; these catch the files that load
// but play wrong: aliens that vanish at the end of their path or never appear, a
// level that can never end, a banner with missing letters, odds that divide by zero.
#include "levelcheck.h"

#include "boundedread.h"
#include "glyph_tables.h"
#include "levels/alientypes.h"
#include "levels/pathtable.h"
#include "levels/records.h"
#include "levels/rules.h"
#include "levelsource.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unordered_set>

namespace {

// The longest length whose clock still runs out (ClockRunsOut below).
constexpr int32_t kLongestLength = 16777218 - 80;

// The edges count as on screen, so 800,600 passes. A NaN fails the comparisons and therefore
// counts as off screen.
bool OnScreen(double x, double y) { return x >= 0 && x <= 800 && y >= 0 && y <= 600; }

// The stream's default format keeps messages short: six significant digits and no trailing zeros,
// so 32.0 prints as 32, where std::to_string would give 32.000000.
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The glyph table ends at an entry whose character is 0, so a zero byte is never found in it.
bool InBannerFont(unsigned char c) {
    for (const GlyphEntry *g = kTrebuchetGlyphs; g->character; g++)
        if (g->character == c) return true;
    return false;
}

// A character without a glyph adds nothing to the width; InBannerFont reports it separately.
int BannerAdvance(unsigned char c) {
    for (const GlyphEntry *g = kTrebuchetGlyphs; g->character; g++)
        if (g->character == c) return g->advance;
    return 0;
}

// Judges the name inside the whole banner, because the "Level 99 - " in front takes up width as
// well. The two-digit number leaves room for levels from 10 up.
void CheckName(const std::string &where, const LevelStore &store, CheckReport *report) {
    size_t n = strnlen(store.levelName, sizeof store.levelName);
    if (n == sizeof store.levelName) {
        report->errors.push_back(where + "name: no terminating zero in its 256 bytes");
        // An unterminated name is still checked, by its first 255 bytes, so that its other
        // mistakes show up in the same run.
        n = 255;
    }
    std::string bad;
    int width = 0;
    std::string banner = "Level 99 - " + std::string(store.levelName, n);
    for (unsigned char c : banner) {
        width += BannerAdvance(c);
        // Each missing character is collected once, in order of appearance, however often the name
        // uses it.
        if (!InBannerFont(c) && bad.find(static_cast<char>(c)) == std::string::npos) bad += static_cast<char>(c);
    }
    if (!bad.empty()) {
        std::string shown;
        for (unsigned char c : bad) {
            // Bytes outside printable ASCII are shown as hex, so a control character or half of a
            // multi-byte letter cannot spoil the terminal or the message.
            if (c >= 0x20 && c < 0x7f) {
                shown += '\'';
                shown += static_cast<char>(c);
                shown += "' ";
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02x ", c);
                shown += hex;
            }
        }
        report->errors.push_back(where + "name: characters the banner font cannot show: " + shown);
    }
    if (width > 750)
        report->warnings.push_back(where + "name: the banner is " + std::to_string(width) +
                                   " px wide, more than the 750 that stay centred");
}

// Dive points are offsets from where the alien left its hover point, a corner
// somewhere on the 800 x 600 screen: beyond this the alien is off any screen.
constexpr double kDiveReachX = 1600, kDiveReachY = 1200;

// A path with a coordinate that is not a number or infinite: the game's integer
// points for it are meaningless.
void CheckFinite(const LevelLayer &layer, const std::string &where, CheckReport *report) {
    // The count comes from the file, so it is clamped to the array before it is used as a bound.
    // SampledPath is where a count out of range gets reported.
    int count = layer.segmentCount < 0 ? 0 : layer.segmentCount > kSegmentCount ? kSegmentCount : layer.segmentCount;
    for (int i = 0; i < count; i++) {
        const PathSegment &s = layer.segments[i];
        const double v[] = {s.p0x, s.p0y, s.p1x, s.p1y, s.p2x, s.p2y, s.p3x, s.p3y};
        for (double x : v)
            if (!std::isfinite(x)) {
                report->errors.push_back(where + "segment " + std::to_string(i) + " has a coordinate " + Number(x) +
                                         ": not a finite number");
                // Leaves only the loop over the eight coordinates: a segment is reported once, and
                // the next segment is still looked at.
                break;
            }
    }
}

// The game's clock starts at length + 80 as a float and falls by 1.0f a frame
// until it reaches -1. Above 2^24 a float step of one rounds back up, so the
// clock stops there for good; found by doing what the game does.
bool ClockRunsOut(int32_t length) {
    // The sum is made in 64 bits because a length near the int32 maximum would overflow with 80
    // added. The volatile forces each value to be stored as a float, so extra precision in a
    // register cannot hide the rounding.
    volatile float clock = static_cast<float>(static_cast<int64_t>(length) + 80);
    // From 16777218 a step gives 16777217, which rounds to 16777216, and the clock gets through.
    // From 16777220 it gives 16777219, which rounds back to 16777220, and the clock is stuck. That
    // is why 16777218 - 80 is the longest length. The loop ends quickly, since a large value gets
    // stuck within a step or two.
    while (clock > 16777216.0f) {
        float next = clock - 1.0f;
        if (next == clock) return false;
        clock = next;
    }
    return true;
}

// The layer's path as the game samples it, after checking the segment count the
// file gives against the range this kind of file must keep (lowest..10).
PathTable SampledPath(const LevelLayer &layer, int lowest, const std::string &where, CheckReport *report) {
    // Levels pass 0 as the lowest count, so a layer may have no path; a kamikaze file passes 1,
    // since without a segment there is no dive.
    if (layer.segmentCount < lowest || layer.segmentCount > kSegmentCount)
        report->errors.push_back(where + "segment count " + std::to_string(layer.segmentCount) + " is outside " +
                                 std::to_string(lowest) + "..10");
    PathTable path;
    // The table is built even after a bad count was reported, so the callers can go on with their
    // other checks. They own the result and must hand it to FreePathTable.
    BuildPathTable(layer.segments, layer.segmentCount, &path);
    return path;
}

// Hover boxes of a layer's aliens, as a source placed them: each one on screen
// and clear of the others (the final boss excepted, the game places it).
void CheckPlacements(const std::string &name, const std::vector<uint8_t> &image, const std::vector<SourceAlien> &placed,
                     CheckReport *report) {
    const LevelStore &store = *reinterpret_cast<const LevelStore *>(image.data());
    // Keeps the source alien next to its box, so that a later overlap can name the slot and line
    // of the earlier one.
    struct Box {
        const SourceAlien *from;
        double x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (const SourceAlien &p : placed) {
        const AlienRecord &a = store.layers[p.layer].aliens[p.slot];
        // The final boss is not added to the boxes either, so nothing is compared with it here;
        // CheckBossOverlaps does that with the band it sweeps.
        if (a.type == 22) continue;
        Box b = {&p, a.targetX - a.width / 2.0, a.targetY - a.height / 2.0, a.targetX + a.width / 2.0,
                 a.targetY + a.height / 2.0};
        std::string at = name + ": line " + std::to_string(p.line) + ": " + p.statement + " puts slot " +
                         std::to_string(p.slot) + " of layer " + std::to_string(p.layer) + " (type " +
                         std::to_string(a.type) + ") ";
        // Stricter than the corner test in CheckLevelImage: the whole box has to fit. With a width
        // of 32, a target x of 784 reaches exactly 800 and passes, while 785 fails.
        if (!OnScreen(b.x0, b.y0) || b.x1 > 800 || b.y1 > 600)
            report->errors.push_back(at + "off screen: its hover box " + Number(b.x0) + "," + Number(b.y0) + " to " +
                                     Number(b.x1) + "," + Number(b.y1) + " leaves the 800 x 600 screen");
        // Looks only at boxes placed earlier, so a pair is reported once, at the later statement,
        // and only the first overlap is named. The comparisons are strict: boxes from x 100 to 132
        // and from 132 to 164 touch without overlapping.
        for (const Box &o : boxes)
            if (o.from->layer == p.layer && b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1) {
                report->errors.push_back(at + "over slot " + std::to_string(o.from->slot) + " (line " +
                                         std::to_string(o.from->line) + "): their hover boxes overlap");
                break;
            }
        // Kept even when it was reported above, so that later aliens are still compared with it.
        boxes.push_back(b);
    }
}

bool IsBoss(int32_t type) { return type == 8 || type == 9 || type == 25 || type == 22; }

struct HoverBox {
    double x0, y0, x1, y1;
};

// Where an alien waits: its hover box; the final boss's is the band it sweeps,
// from x 20 to 580 at y 20, wherever its record points.
HoverBox BoxOf(const AlienRecord &a) {
    // 580 is the furthest left edge of the sweep, so the width is added to it: a boss 200 wide
    // covers x 20 to 780.
    if (a.type == 22) return {20, 20, 580 + a.width, 20 + a.height};
    return {a.targetX - a.width / 2.0, a.targetY - a.height / 2.0, a.targetX + a.width / 2.0,
            a.targetY + a.height / 2.0};
}

// A boss must not come down onto an alien that may still be alive. A hovering alien
// only goes when it is shot, so every alien of a layer that starts no later than the
// boss's (a trigger as high or higher: the clock falls) may still be there when the
// boss arrives; later layers come in around a boss already in place.
void CheckBossOverlaps(const std::string &name, const LevelStore &store, int layers, CheckReport *report) {
    for (int bl = 0; bl < layers; bl++)
        for (int bs = 0; bs < kSlotCount; bs++) {
            const AlienRecord &boss = store.layers[bl].aliens[bs];
            if (boss.active != 1 || !IsBoss(boss.type)) continue;
            HoverBox b = BoxOf(boss);
            for (int l = 0; l < layers; l++) {
                // With a boss trigger of 500, layers with triggers 500 and 800 are compared and
                // one with 300 is skipped. The boss's own layer has an equal trigger and is
                // therefore included.
                if (store.layers[l].trigger < store.layers[bl].trigger) continue;
                std::string covered;
                for (int s = 0; s < kSlotCount; s++) {
                    const AlienRecord &a = store.layers[l].aliens[s];
                    // Types below 2 are empty slots and gaps, which put nothing on the screen. The
                    // boss must not be compared with itself. Two overlapping bosses with equal
                    // triggers are reported twice, once from each side.
                    if (a.active != 1 || a.type < 2 || (l == bl && s == bs)) continue;
                    HoverBox o = BoxOf(a);
                    // The same strict test as in CheckPlacements, negated. A NaN in either box
                    // makes it count as no overlap.
                    if (!(b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1)) continue;
                    // The covered slots of one layer are gathered into a single list, so a boss
                    // gives at most one error for each layer it covers.
                    covered +=
                        (covered.empty() ? "" : ", ") + std::to_string(s) + " (type " + std::to_string(a.type) + ")";
                }
                if (covered.empty()) continue;
                report->errors.push_back(name + ": layer " + std::to_string(bl) + ": slot " + std::to_string(bs) +
                                         " (boss type " + std::to_string(boss.type) + "): its hover box covers " +
                                         (l == bl ? "its own layer's" : "layer " + std::to_string(l) + "'s") +
                                         " slot " + covered + ", alive perhaps when it arrives (trigger " +
                                         std::to_string(store.layers[l].trigger) + ", the boss's " +
                                         std::to_string(store.layers[bl].trigger) + ")");
            }
        }
}

}  // namespace

bool ReadLevelFile(const std::string &path, std::vector<uint8_t> *bytes, std::string *error) {
    // The limit only keeps out files that are too long. A short file is read successfully and left
    // to the image checks, which is what a kamikaze path, far smaller than a level, depends on.
    return ReadBounded(path, kLevelFileSize, "a level file holds 238120", bytes, error);
}

// Turns a data path as the catalogue writes it into a path below root. The backslashes are
// converted first, so that the stripping also catches a leading one: ":\Data\a.dat" becomes
// "Data/a.dat" and then root + "/Data/a.dat".
std::string DataPathToFile(const std::string &root, const std::string &dataPath) {
    std::string p = dataPath;
    for (char &c : p)
        if (c == '\\') c = '/';
    while (!p.empty() && (p[0] == '/' || p[0] == ':')) p.erase(0, 1);
    return root + "/" + p;
}

void CheckLevelImage(const std::string &name, const std::vector<uint8_t> &file, const SpriteSizes &sizes,
                     CheckReport *report) {
    // Only too few bytes are refused; whatever follows the store in a longer image is ignored by
    // the copy below.
    if (file.size() < kLevelFileSize) {
        report->errors.push_back(name + ": " + std::to_string(file.size()) +
                                 " bytes; a level file holds 238120 (the game refuses it)");
        return;
    }
    // Static because a level is too large to put lightly on the stack. Calls share this one buffer
    // and overwrite it, so the function must not run on two threads at once.
    static LevelStore store;
    std::memcpy(&store, file.data(), sizeof store);
    std::string where = name + ": ";
    CheckName(where, store, report);
    if (store.layerCount < 1 || store.layerCount > kLayerCount) {
        report->errors.push_back(where + "layer count " + std::to_string(store.layerCount) + " is outside 1..32");
        // A count that is too high still leaves 32 layers worth checking, and they are checked
        // below. With a count under 1 there is nothing to look at.
        if (store.layerCount < 1) return;
    }
    if (!ClockRunsOut(store.levelLength))
        report->errors.push_back(
            where + "length " + std::to_string(store.levelLength) +
            " never runs out: the level's clock cannot fall from " +
            std::to_string(static_cast<int64_t>(static_cast<float>(int64_t{store.levelLength} + 80))) +
            " one frame at a time (at most " + std::to_string(kLongestLength) + ")");
    // Clamped because the count was only reported above, not corrected, and it bounds the indexing
    // of store.layers here and in CheckBossOverlaps.
    int layers = store.layerCount > kLayerCount ? kLayerCount : store.layerCount;
    int finalBosses = 0;
    int freeSlots = 0;  // where the final boss's escort can come in
    for (int l = 0; l < layers; l++) {
        const LevelLayer &layer = store.layers[l];
        std::string at = name + ": layer " + std::to_string(l) + ": ";
        // A trigger of exactly -1 is allowed, since that is the last value the clock reaches.
        if (layer.trigger < -1)
            report->errors.push_back(at + "trigger " + std::to_string(layer.trigger) +
                                     " is below -1: the layer never starts and the level never ends");
        CheckFinite(layer, at, report);
        PathTable path = SampledPath(layer, 0, at, report);
        // Gaps, type 1, are counted too, unlike in the slot loop below, which starts at type 2. A
        // layer holding nothing but gaps therefore also needs a usable path.
        int aliens = 0;
        for (const AlienRecord &a : layer.aliens)
            if (a.type > 0 && a.active == 1) aliens++;
        if (aliens > 0 && !IsUsablePath(path))
            report->errors.push_back(at +
                                     "holds aliens but has no path of two points or more: "
                                     "they never appear");

        for (int k = 0; k < kSlotCount; k++) {
            const AlienRecord &a = layer.aliens[k];
            // Counted over all checked layers and needed only after the loop, for the final boss's
            // escort. A slot whose active is neither 0 nor 1 is not free and is not checked as an
            // alien either.
            if (a.active == 0) freeSlots++;
            if (a.active != 1 || a.type < 2) continue;
            std::string slot = at + "slot " + std::to_string(k) + " (type " + std::to_string(a.type) + "): ";
            const TypeFrames *frames = FramesOfType(a.type);
            // An unknown type has no frames, and so no sprite to take a size from; the remaining
            // checks of the slot are skipped.
            if (!frames) {
                report->errors.push_back(slot + "no such alien type (2..25)");
                continue;
            }
            if (a.type == 22) finalBosses++;
            SpriteSize want = sizes.Of(frames->firstFrame);
            // Comparing floats exactly is right here: sprite sizes are whole pixels, which a float
            // holds exactly at such sizes. A NaN differs from everything and is reported too.
            if (a.width != static_cast<float>(want.width) || a.height != static_cast<float>(want.height))
                report->errors.push_back(slot + "size " + Number(a.width) + " x " + Number(a.height) +
                                         " differs from sprite " + std::to_string(frames->firstFrame) + "'s " +
                                         std::to_string(want.width) + " x " + std::to_string(want.height));
            // Written as a negation so that a NaN width is refused as well; a.width >= 780 would
            // let it through.
            if (!(a.width < 780)) report->errors.push_back(slot + "width " + Number(a.width) + " must stay below 780");
            // Only four zeros together give the warning. A single inset other than zero is taken
            // as a deliberate choice.
            if (TypeKeepsFileInsets(a.type) && a.insetLeft == 0 && a.insetRight == 0 && a.insetTop == 0 &&
                a.insetBottom == 0)
                report->warnings.push_back(slot + "no hit-box insets: the whole picture can be hit");
            if (a.type == 22) continue;  // placed by the game, not by its hover point or path
            // The tests that follow go by the top left corner, not the hover point: a 32 x 32
            // alien with its target at 400,100 has its corner at 384,84.
            double hx = a.targetX - a.width / 2, hy = a.targetY - a.height / 2;
            // The beam and sweep warnings hang on this test by else, so a slot already reported as
            // off screen gets neither of them.
            if (!OnScreen(hx, hy))
                report->errors.push_back(slot + "hover point " + Number(a.targetX) + "," + Number(a.targetY) +
                                         " puts its corner at " + Number(hx) + "," + Number(hy) +
                                         ", off screen: it vanishes at the end of its path");
            else if (a.type == 2 && hy >= kBeamHeight)
                report->warnings.push_back(slot + "hover corner y " + Number(hy) + " is at beam height (" +
                                           std::to_string(kBeamHeight) + "): it beams from its hover point");
            else if (a.type == 9 && hx < kSweepRoomX)
                report->warnings.push_back(slot + "hover corner x " + Number(hx) + " is below " +
                                           std::to_string(kSweepRoomX) + ": its first sweep to the left has no room");
            // The end of the path is tested for each alien because its size matters: at x 10 an
            // alien 16 wide has its corner at 2, while one 32 wide has it at -6, off screen.
            if (IsUsablePath(path)) {
                const PathPoint &end = path.points[path.count - 1];
                double ex = end.x - a.width / 2, ey = end.y - a.height / 2;
                if (!OnScreen(ex, ey))
                    report->errors.push_back(slot + "path end " + std::to_string(end.x) + "," + std::to_string(end.y) +
                                             " is off screen for it: it vanishes "
                                             "without a reward");
            }
        }
        // The path was built for this layer alone. The continue statements above belong to the
        // slot loop and cannot skip this.
        FreePathTable(&path);
    }
    // Runs after the loop because it compares aliens across layers, with the count already
    // clamped.
    CheckBossOverlaps(name, store, layers, report);
    if (finalBosses > 1)
        report->errors.push_back(where + std::to_string(finalBosses) + " final bosses (type 22); one per level");
    if (finalBosses > 0 && freeSlots == 0)
        report->warnings.push_back(where + "no free slot in any layer: the final boss's escort cannot come in");
}

void CheckKamikazeImage(const std::string &name, const std::vector<uint8_t> &file, CheckReport *report) {
    static LevelLayer layer;
    // The buffer is static and still holds the previous path, so it is cleared first. The tail
    // that a short file does not fill must read as zero.
    std::memset(&layer, 0, sizeof layer);
    std::memcpy(&layer, file.data(), file.size() < sizeof layer ? file.size() : sizeof layer);
    // A wrong size is only a warning: a short file is filled up with zeros and a long one is cut
    // at the size of the layer.
    if (file.size() != kLayerFileSize)
        report->warnings.push_back(name + ": " + std::to_string(file.size()) +
                                   " bytes; a kamikaze path holds 7424 (the rest reads as zero)");
    CheckFinite(layer, name + ": ", report);
    PathTable path = SampledPath(layer, 1, name + ": ", report);
    for (int32_t i = 0; i < path.count; i++) {
        const PathPoint &p = path.points[i];
        // These points are offsets from the alien, so negative values are normal. They are widened
        // to double before std::abs, since the lowest int32 has no positive counterpart.
        if (std::abs(static_cast<double>(p.x)) > kDiveReachX || std::abs(static_cast<double>(p.y)) > kDiveReachY) {
            report->errors.push_back(name + ": point " + std::to_string(i) + " at " + std::to_string(p.x) + "," +
                                     std::to_string(p.y) + " is off any screen (a dive stays within " +
                                     Number(kDiveReachX) + " x " + Number(kDiveReachY) + " of its start)");
            // A path that runs away usually has many such points; the first one is enough to find
            // the mistake.
            break;
        }
    }
    // Two points fail and three pass, since point 2 has to exist. The else also keeps points[0]
    // from being read when the path is empty.
    if (path.count < 3)
        report->errors.push_back(name + ": " + std::to_string(path.count) +
                                 " points; a dive reads from point 2 on and needs more");
    else if (path.points[0].x != 0 || path.points[0].y != 0)
        report->warnings.push_back(name + ": the dive starts at " + std::to_string(path.points[0].x) + "," +
                                   std::to_string(path.points[0].y) + ", not at the alien (0,0)");
    FreePathTable(&path);
}

void CheckSource(const std::string &name, const std::string &text, const SpriteSizes &sizes, CheckReport *report) {
    SourceKind kind;
    std::vector<uint8_t> image;
    std::string error;
    std::vector<SourceAlien> placed;
    // A source that does not compile leaves nothing to check. Otherwise kind decides how the image
    // is read, and placed lists the aliens with their source lines for CheckPlacements.
    if (!CompileSource(text, &kind, &image, &error, &sizes, &placed)) {
        report->errors.push_back(name + ": " + error);
        return;
    }
    if (kind == SourceKind::Kamikaze) {
        CheckKamikazeImage(name, image, report);
        return;
    }
    CheckLevelImage(name, image, sizes, report);
    // Only a source can have this check, as it needs line numbers. An alien off the left or top
    // edge is reported twice, once by slot and once by line.
    CheckPlacements(name, image, placed, report);
}

void CheckCatalogue(const std::string &path, const std::string &root, const SpriteSizes &sizes, CheckReport *report) {
    CatalogueSection entries;
    std::vector<std::string> problems;
    std::string error;
    // A failed read ends the check with error. Entries that are merely faulty arrive in problems,
    // and the check goes on with the rest.
    if (!ReadCatalogueSection(path, "DATA", &entries, &problems, &error)) {
        report->errors.push_back(error);
        return;
    }
    for (const std::string &p : problems) report->errors.push_back(p);
    if (!entries.Find("L1")) report->errors.push_back(path + ": no L1: the way ends at once");

    std::unordered_set<std::string> levelsChecked;  // a file named by many levels is read and reported once
    // The levels end at the first missing number: with L1, L2 and L4 present, L4 is never looked
    // at. Without L1 the loop does not run at all.
    for (int n = 1; const CatalogueEntry *level = entries.Find("L" + std::to_string(n)); n++) {
        std::string at = path + ": level " + std::to_string(n) + ": ";
        // A missing key reads as 0, and so does a value without leading digits. For B and S that
        // is a legal value, so those keys may be left out.
        auto number = [&](const char *key, bool *present) {
            const CatalogueEntry *e = entries.Find(key + std::to_string(n));
            *present = e != nullptr;
            return e ? std::strtoll(e->value.c_str(), nullptr, 10) : 0LL;  // saturates, as the game's reader
        };
        bool present;
        long long d = number("D", &present);
        if (!FireDelayInRange(d))
            report->warnings.push_back(at + "D " + std::to_string(d) + " is outside " +
                                       std::to_string(kFireDelayLowest) + ".." + std::to_string(kFireDelayHighest) +
                                       "; the game uses " + std::to_string(kFireDelayFallback));
        for (int32_t difficulty = 1; difficulty <= 3; difficulty++) {  // easy, normal, hard
            int32_t delay = FireDelayOf(d, difficulty);
            // An integer division, so a delay of 9 gives 0 and is an error, while 10 gives 1 and
            // passes. Each difficulty is tried because the delay depends on it.
            if (delay / 10 <= 0)
                report->errors.push_back(at + "D " + std::to_string(d) + " gives a fire delay of " +
                                         std::to_string(delay) + " on difficulty " + std::to_string(difficulty) +
                                         ": the serpent's odds divide by " + std::to_string(delay / 10));
        }
        long long kDivers = number("K", &present);
        if (!DiversInRange(kDivers))
            report->warnings.push_back(at + "K " + std::to_string(kDivers) + " is outside " +
                                       std::to_string(kDiversLowest) + ".." + std::to_string(kDiversHighest) +
                                       "; the game uses " + std::to_string(kDiversFallback));
        long long b = number("B", &present);
        if (b < 0 || b > 3) report->errors.push_back(at + "B " + std::to_string(b) + " names no backdrop (0..3)");
        long long s = number("S", &present);
        if (s < 0 || s > 2) report->errors.push_back(at + "S " + std::to_string(s) + " is no scroll mode (0..2)");
        // The test finds ".ogg" anywhere in the value and minds the case, so "A.OGG" is reported.
        // Missing music is mentioned for level 1 only.
        if (const CatalogueEntry *m = entries.Find("M" + std::to_string(n))) {
            if (m->value.find(".ogg") == std::string::npos)
                report->errors.push_back(at + "music " + m->value + " is not an .ogg file");
        } else if (n == 1) {
            report->warnings.push_back(at + "no M1: the title music goes on into the level");
        }
        std::string file = DataPathToFile(root, level->value);
        // The resolved path is the key, so spellings that differ only in their slashes count as
        // one file. The settings above are still checked for each level; only reading the file
        // again is skipped.
        if (!levelsChecked.insert(file).second) continue;
        std::vector<uint8_t> bytes;
        // A read error carries the level's number, while findings inside the file are named by the
        // data path as the catalogue gives it.
        if (!ReadLevelFile(file, &bytes, &error))
            report->errors.push_back(at + error);
        else
            CheckLevelImage(level->value, bytes, sizes, report);
    }
}
