// Replays on disk. A file is a header (little-endian, its own length and checksum
// inside) followed by the engine's answer stream, appended frame by frame as the
// game goes, so a killed game leaves everything up to its last frame. It is named
// by date, scene and way while it grows, and gets the score when the game ends.
#include "services/replays.h"

#include "game.h"
#include "platform/platform.h"
#include "replay.h"
#include "services/userfiles.h"
#include "shell/entry.h"
#include "util.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Eight bytes with no ending zero, so they are compared with memcmp and never used as a string.
const char kMagic[8] = {'T', 'L', 'V', 'R', 'E', 'P', 'L', 'Y'};
const char kExtension[] = ".replay";
constexpr size_t kMaxReplayBytes = 256u << 20;  // some hours of play; anything longer is not ours

// The game record's numbers that no game start resets: a second game of a session
// begins with what the first left in them, and so must its playback.
float *const kCarriedFloats[] = {&game.ScrollPos,      &game.LaserHum,    &game.bounceCounter,
                                 &game.ringCounter,    &game.beamLength,  &game.beamPhase,
                                 &game.beamRetracting, &game.bannerSpeed, &game.shakeFrames};
// Floats first, then integers, each in table order: that order is the layout of the carried
// numbers in the header. Swapping two entries keeps the count at 21, so the count check in
// LoadReplayFile would not notice, and an old replay would put its numbers in the wrong fields.
int32_t *const kCarriedInts[] = {&game.WorldLayerCount, &game.FireDelay,    &game.DiverCount,   &game.LiveCount,
                                 &game.EndCounter,      &game.eggCounter,   &game.sparkCounter, &game.smokeCounter,
                                 &game.bossShotTimer,   &game.burstCounter, &game.bannerPhase,  &game.levelFrames};
constexpr size_t kCarriedCount = std::size(kCarriedFloats) + std::size(kCarriedInts);

// Must run before the new game changes any of these fields. RestoreCarriedState walks the same two
// tables in the same order to put the numbers back.
std::vector<uint32_t> CaptureCarriedState() {
    std::vector<uint32_t> out;
    for (float *f : kCarriedFloats) {
        uint32_t bits;
        // The float's bits are copied, not its value converted, so a fraction comes back exactly
        // as it was.
        memcpy(&bits, f, 4);
        out.push_back(bits);
    }
    for (int32_t *i : kCarriedInts) out.push_back(static_cast<uint32_t>(*i));
    return out;
}

// ---- bytes ----

void Put(std::vector<uint8_t> *out, uint64_t v, int bytes) {
    // Lowest byte first whatever the machine's own order: 0x1234 in two bytes is stored as 34 12.
    for (int i = 0; i < bytes; i++) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The inverse of Put. It checks no bounds, so the caller must know that this many bytes are there.
uint64_t Get(const uint8_t *p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; i++) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

// 32-bit FNV-1a: xor the byte, then multiply, letting the unsigned product wrap. It guards the
// header against damage; changing it would make existing replays fail their check.
uint32_t Fnv32(const uint8_t *p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 16777619u;
    return h;
}

// ---- the content pack's hash ----

struct Hasher {
    // 64-bit FNV-1a whose state lives on between calls, so adding data in pieces gives the same
    // hash as adding it at once, and the size of the read buffer does not affect the result.
    uint64_t h = 14695981039346656037ull;
    void Add(const void *data, size_t n) {
        const uint8_t *p = static_cast<const uint8_t *>(data);
        for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
    }
};

// Callback for ListFolder: user must point to the vector of name and folder flag pairs that
// HashFolder declares.
void CollectNames(const char *name, bool folder, void *user) {
    static_cast<std::vector<std::pair<std::string, bool>> *>(user)->push_back({name, folder});
}

// Every file under folder, in name order, by its path below the data folder and its bytes.
// The depth is bounded: a link back up the tree must not send it round for ever.
void HashFolder(Hasher *hash, const std::string &folder, const std::string &relative, int depth = 0) {
    std::vector<std::pair<std::string, bool>> entries;
    if (depth > 8) return;
    if (!platform->ListFolder(folder.c_str(), CollectNames, &entries)) return;
    // A folder's listing order is up to the file system; without the sort the same pack could hash
    // differently on two machines.
    std::sort(entries.begin(), entries.end());
    std::vector<uint8_t> bytes(1 << 16);
    for (const auto &[name, isFolder] : entries) {
        std::string path = folder + "/" + name, rel = relative + "/" + name;
        if (isFolder) {
            HashFolder(hash, path, rel, depth + 1);
            continue;
        }
        // The extra byte is the string's ending zero, which separates the name from the contents:
        // file "a" holding "bc" must not hash like file "ab" holding "c". The relative path is
        // used so that the place of installation does not matter.
        hash->Add(rel.c_str(), rel.size() + 1);
        FILE *f = fopen(path.c_str(), "rb");
        // A file that cannot be opened still counts by its name, while an empty folder adds
        // nothing to the hash.
        if (!f) continue;
        size_t n;
        while ((n = fread(bytes.data(), 1, bytes.size(), f)) > 0) hash->Add(bytes.data(), n);
        fclose(f);
    }
}

// ---- recording ----

struct Recording {
    // Below 0 means no file is open; WriteToRecording then refuses the data.
    int file = -1;
    bool named = false;  // --replay-out: the one file, never renamed
    // Set by the first failed write. It keeps the message from being repeated and makes
    // FinishReplayRecording leave the file under its unfinished name.
    bool failed = false;
    char path[kPathSize] = {};
    char stem[kPathSize] = {};  // folder, date, scene and way: the name without its last part
};
Recording recording;
// When empty, recordings get automatic names in the replay folder; when set, the recording goes to
// exactly this path.
char outputPath[kPathSize] = {};
char toPlay[kPathSize] = {};
char folderPath[kPathSize] = {};

const char *WayName(int way) { return way == 1 ? "eagle" : way == 2 ? "tiger" : "dragon"; }

// Writes the header for StartReplayRecording and is then handed to the engine as the place for its
// stream. AppendToFile returns 0 on success, otherwise an error number fit for strerror.
bool WriteToRecording(void *, const uint8_t *data, size_t size) {
    if (recording.file < 0) return false;
    int error = platform->AppendToFile(recording.file, data, static_cast<int>(size));
    if (error == 0) return true;
    if (!recording.failed)
        fprintf(stderr, "talvane: the replay %s could not be written on: %s (the game goes on without it)\n",
                recording.path, strerror(error));
    recording.failed = true;
    return false;
}

void CollectReplayNames(const char *name, bool folder, void *user) {
    // The length test comes first so that name[4] and the four digits exist: with the 7 letters of
    // the extension, a name needs at least 18 characters. Unfinished recordings end in the same
    // extension, so they are counted and removed like the others.
    size_t n = strlen(name), e = strlen(kExtension);
    // Only names the game makes: a date first, our extension last.
    if (folder || n <= e + 10 || strcmp(name + n - e, kExtension) != 0 || name[4] != '-') return;
    for (int i = 0; i < 4; i++)
        if (name[i] < '0' || name[i] > '9') return;
    static_cast<std::vector<std::string> *>(user)->push_back(name);
}

// The oldest go until kReplaysKept are left; the names start with the date, so they sort by it.
void RemoveOldReplays(const char *folder, const char *keep) {
    std::vector<std::string> names;
    if (!platform->ListFolder(folder, CollectReplayNames, &names)) return;
    std::sort(names.begin(), names.end());
    // The sizes are unsigned, so the comparison keeps the subtraction from wrapping to a huge
    // number when there are few replays.
    size_t excess = names.size() > kReplaysKept ? names.size() - kReplaysKept : 0;
    for (size_t i = 0; i < names.size() && excess > 0; i++) {
        std::string path = std::string(folder) + names[i];
        // The recording just opened is in the listing too. With a clock set back it could sort
        // first, so it is passed over and the next oldest goes instead. The comparison works
        // because both paths begin with the same folder string.
        if (path == keep) continue;
        platform->RemoveFile(path.c_str());
        excess--;
    }
}

// A new file at stem + tail; a name already taken (two games in one second) gets a number.
bool CreateAt(const char *base, const char *tail) {
    // The first try has no number, then come -2 to -99. The number becomes part of the stem,
    // before the tail, so the final name with the score keeps it: "..._eagle-2_unfinished.replay"
    // becomes "..._eagle-2_score-500.replay".
    for (int n = 1; n < 100; n++) {
        char suffix[8] = "";
        if (n > 1) snprintf(suffix, sizeof suffix, "-%d", n);
        snprintf(recording.stem, sizeof recording.stem, "%s%s", base, suffix);
        if (snprintf(recording.path, sizeof recording.path, "%s%s", recording.stem, tail) >= kPathSize) return false;
        recording.file = platform->CreateNewFile(recording.path);
        if (recording.file >= 0) return true;
        // Another number helps only against a taken name; a missing folder or a full disk would
        // fail the same way each time.
        if (errno != EEXIST) return false;
    }
    return false;
}

bool OpenRecordingFile(int way) {
    // Clears what the last game left, above all its failed flag and stem. The old file must be
    // closed by now, since its number is lost here.
    recording = Recording();
    if (outputPath[0]) {
        recording.named = true;
        snprintf(recording.path, sizeof recording.path, "%s", outputPath);
        platform->RemoveFile(outputPath);  // asked for by name: an old one goes
        recording.file = platform->CreateNewFile(outputPath);
    } else {
        const char *folder = ReplayFolder();
        if (!folder[0]) return false;
        // Owner-only folders, as the saves' own: every one missing on the way.
        char part[kPathSize];
        snprintf(part, sizeof part, "%s", folder);
        // Cuts the path at each slash in turn: "/a/b/replays/" makes "/a", "/a/b" and
        // "/a/b/replays". Starting at the second character skips the empty name before a leading
        // slash, and the closing slash is what gets the last folder made. Results are ignored
        // because most folders exist already; a real failure shows when the file is created.
        for (char *c = part + 1; *c; c++)
            if (*c == '/') *c = 0, platform->MakeFolder(part), *c = '/';
        time_t now = time(nullptr);
        struct tm local = {};
        localtime_r(&now, &local);
        char date[32], base[kPathSize];
        strftime(date, sizeof date, "%Y-%m-%d_%H-%M-%S", &local);
        if (snprintf(base, sizeof base, "%s%s_scene%d_%s", folder, date, game.preferences.scene == 2 ? 2 : 1,
                     WayName(way)) >= kPathSize)
            return false;
        if (!CreateAt(base, "_unfinished.replay")) recording.file = -1;
    }
    if (recording.file < 0) {
        fprintf(stderr, "talvane: no replay of this game: %s cannot be created: %s\n", recording.path, strerror(errno));
        return false;
    }
    // Done after the new file exists, so that it counts among those kept. A recording to a path
    // given by name removes no others.
    if (!recording.named) RemoveOldReplays(ReplayFolder(), recording.path);
    return true;
}

}  // namespace

// Offsets: format 8, length 10, game version 12, content hash 28, start time 36, five single bytes
// 44, preferences 49, count 133, carried numbers from 134, checksum last. DecodeReplayHeader reads
// by the same layout, so a change here needs the same change there and a new format version.
std::vector<uint8_t> EncodeReplayHeader(const ReplayHeader &h) {
    std::vector<uint8_t> out(kMagic, kMagic + 8);
    Put(&out, h.format, 2);
    Put(&out, 0, 2);  // the header's length, filled in below
    out.insert(out.end(), h.gameVersion, h.gameVersion + sizeof h.gameVersion);
    Put(&out, h.contentHash, 8);
    Put(&out, static_cast<uint64_t>(h.startTime), 8);
    for (uint8_t b : {h.scene, h.way, h.difficulty, h.windowed, h.useGamepad}) out.push_back(b);
    const uint8_t *prefs = reinterpret_cast<const uint8_t *>(&h.preferences);
    out.insert(out.end(), prefs, prefs + sizeof h.preferences);  // the same 84 bytes as preferences.raw
    // The count has one byte, so the carried tables together may not grow past 255 entries.
    out.push_back(static_cast<uint8_t>(h.carried.size()));
    for (uint32_t v : h.carried) Put(&out, v, 4);
    // The 4 is the checksum still to come: with 21 carried numbers, 134 + 84 + 4 = 222. The length
    // is filled in before the checksum is taken because the checksum covers it.
    size_t length = out.size() + 4;
    out[10] = static_cast<uint8_t>(length);
    out[11] = static_cast<uint8_t>(length >> 8);
    Put(&out, Fnv32(out.data(), out.size()), 4);
    return out;
}

// The data may run on past the header into the stream. The header and its size are handed out only
// on success; each failure leaves a reason in message.
bool DecodeReplayHeader(const uint8_t *data, size_t size, ReplayHeader *out, size_t *headerSize, char *message,
                        int messageSize) {
    // The header without carried numbers and checksum: 134 bytes.
    constexpr size_t kFixed = 8 + 2 + 2 + 16 + 8 + 8 + 5 + sizeof(Preferences) + 1;
    if (size < 12 || memcmp(data, kMagic, 8) != 0) {
        snprintf(message, (size_t)messageSize, "not a replay (it does not start as one)");
        return false;
    }
    // The version first: another one may lay out the rest differently.
    uint16_t format = static_cast<uint16_t>(Get(data + 8, 2));
    if (format != kReplayFormatVersion) {
        snprintf(message, (size_t)messageSize, "a replay of format version %u; this game plays version %u", format,
                 kReplayFormatVersion);
        return false;
    }
    size_t length = Get(data + 10, 2);
    // The order matters: the lower bound keeps length - 4 from wrapping, and the upper one keeps
    // the checksum from reading past the data.
    if (length < kFixed + 4 || length > size || Fnv32(data, length - 4) != Get(data + length - 4, 4)) {
        snprintf(message, (size_t)messageSize, "its header is damaged%s",
                 length > size && size < kFixed + 4 ? " (the file is cut inside it)" : "");
        return false;
    }
    ReplayHeader h;
    h.format = format;
    const uint8_t *p = data + 12;
    memcpy(h.gameVersion, p, sizeof h.gameVersion);
    h.gameVersion[sizeof h.gameVersion - 1] = 0;
    p += 16;
    h.contentHash = Get(p, 8);
    h.startTime = static_cast<int64_t>(Get(p + 8, 8));
    p += 16;
    h.scene = p[0], h.way = p[1], h.difficulty = p[2], h.windowed = p[3], h.useGamepad = p[4];
    p += 5;
    memcpy(&h.preferences, p, sizeof h.preferences);
    p += sizeof h.preferences;
    size_t count = *p++;
    // The count must account for the length exactly, which also keeps the loop below inside the
    // header: 21 numbers need 134 + 84 + 4 = 222 bytes.
    if (kFixed + 4 * count + 4 != length || h.scene < 1 || h.scene > 2 || h.way < 1 || h.way > 3 || h.difficulty < 1 ||
        h.difficulty > 3) {
        snprintf(message, (size_t)messageSize, "its header is damaged (its fields do not add up)");
        return false;
    }
    for (size_t i = 0; i < count; i++) h.carried.push_back(static_cast<uint32_t>(Get(p + 4 * i, 4)));
    h.length = length;
    *out = h;
    *headerSize = length;
    return true;
}

// Reads the whole pack once and remembers the result, so a change to the pack while the game runs
// goes unnoticed. The order of the three folders is part of the hash.
uint64_t ContentPackHash() {
    static bool done = false;
    static uint64_t hash = 0;
    if (done) return hash;
    Hasher h;
    for (const char *folder : {"levels", "sprites", "kamikaze"}) {
        char path[kPathSize];
        snprintf(path, sizeof path, "%s", GetDataPath("data\\"));
        HashFolder(&h, std::string(path) + folder, folder);
    }
    done = true;
    hash = h.h;
    return hash;
}

// Ends in a slash, or is empty when there is no user folder or the path would be too long; then
// nothing is recorded. The result points to one shared buffer, rewritten by each call.
const char *ReplayFolder() {
    const char *user = GetUserFolder();
    if (!user[0] || snprintf(folderPath, sizeof folderPath, "%sreplays/", user) >= kPathSize) folderPath[0] = 0;
    return folderPath;
}

void SetReplayOutput(const char *path) { snprintf(outputPath, sizeof outputPath, "%s", path ? path : ""); }

// Does nothing while the engine is already recording or playing, so a replay being watched is not
// recorded again.
void StartReplayRecording(int32_t way) {
    if (SavesNothing() || game.noReplay || GetReplayMode() != ReplayMode::Off) return;
    if (!OpenRecordingFile(way)) return;
    ReplayHeader h;
    snprintf(h.gameVersion, sizeof h.gameVersion, "%s", GameVersion());
    h.contentHash = ContentPackHash();
    h.startTime = static_cast<int64_t>(time(nullptr));
    // Scene and difficulty are brought into the ranges that DecodeReplayHeader accepts, since the
    // preferences may hold others: a scene of 0 is stored as 1, a difficulty of 7 as 3.
    h.scene = static_cast<uint8_t>(game.preferences.scene == 2 ? 2 : 1);
    h.way = static_cast<uint8_t>(way);
    h.difficulty = static_cast<uint8_t>(std::clamp<int>(game.preferences.difficulty, 1, 3));
    h.windowed = game.windowed;
    h.useGamepad = game.useGamepad;
    h.preferences = game.preferences;
    h.carried = CaptureCarriedState();
    std::vector<uint8_t> bytes = EncodeReplayHeader(h);
    // The header must be in the file before the engine appends its first answer. If it cannot be
    // written, the engine is never started on this file.
    if (!WriteToRecording(nullptr, bytes.data(), bytes.size())) {
        platform->CloseFile(recording.file);
        recording.file = -1;
        return;
    }
    BeginReplayRecording(WriteToRecording, nullptr);
}

void FinishReplayRecording(int32_t score) {
    if (GetReplayMode() != ReplayMode::Recording) return;
    // The engine closes its stream while the file is still open to take whatever it appends.
    EndReplayRecording(score);
    platform->CloseFile(recording.file);
    recording.file = -1;
    if (recording.named || recording.failed) return;
    char final[kPathSize];
    // A final name too long for the buffer leaves the file under its unfinished name, still
    // playable.
    if (snprintf(final, sizeof final, "%s_score-%d%s", recording.stem, score, kExtension) >= kPathSize) return;
    int error = platform->RenameFile(recording.path, final);
    if (error != 0) fprintf(stderr, "talvane: the replay keeps the name %s: %s\n", recording.path, strerror(error));
}

bool replayShown = false;
void NoteReplayShown() { replayShown = true; }
bool ReplayShown() { return replayShown; }

void SetReplayToPlay(const char *path) { snprintf(toPlay, sizeof toPlay, "%s", path ? path : ""); }
const char *ReplayToPlay() { return toPlay; }

// Cheap checks come first: the kind of file, then its header, and only then the pack's hash, which
// may read the whole pack. The header may be filled even when a later check returns false, so use
// it only after true.
bool LoadReplayFile(const char *path, ReplayHeader *header, std::vector<uint8_t> *stream, char *message,
                    int messageSize, char *warning, int warningSize) {
    warning[0] = 0;
    std::vector<uint8_t> data(1 << 20);
    FileRead read;
    for (;;) {
        // A completely filled buffer may mean there is more, so it doubles and the file is read
        // again from its start. A 3 MiB file fills 1 and 2 MiB, then fits in 4.
        read = platform->ReadRegularFile(path, data.data(), static_cast<int>(data.size()));
        if (read.kind != FileKind::Regular || read.bytes < static_cast<int>(data.size()) ||
            data.size() >= kMaxReplayBytes)
            break;
        data.resize(data.size() * 2);
    }
    if (read.kind == FileKind::Other) {
        snprintf(message, (size_t)messageSize, "not a regular file");
        return false;
    }
    if (read.kind == FileKind::Missing) {
        snprintf(message, (size_t)messageSize, "it cannot be read: %s", strerror(read.error ? read.error : ENOENT));
        return false;
    }
    size_t headerSize = 0;
    if (!DecodeReplayHeader(data.data(), static_cast<size_t>(read.bytes), header, &headerSize, message, messageSize))
        return false;
    uint64_t ours = ContentPackHash();
    if (header->contentHash != ours) {
        snprintf(message, (size_t)messageSize,
                 "recorded with another content pack (its levels, sprites or kamikaze paths differ: %016llx, "
                 "ours %016llx)",
                 (unsigned long long)header->contentHash, (unsigned long long)ours);
        return false;
    }
    // RestoreCarriedState indexes the numbers without checking, so a wrong count has to be stopped
    // here.
    if (header->carried.size() != kCarriedCount) {
        snprintf(message, (size_t)messageSize, "its header is damaged (%zu carried numbers, not %zu)",
                 header->carried.size(), kCarriedCount);
        return false;
    }
    // Another game version is only a warning, and the replay still loads, unlike a different pack
    // or header format.
    if (strcmp(header->gameVersion, GameVersion()) != 0)
        snprintf(warning, (size_t)warningSize, "recorded by Talvane %s, this is %s: it may play differently",
                 header->gameVersion, GameVersion());
    // The stream ends at the bytes read, not at the end of the buffer, which is usually larger. It
    // may be empty.
    stream->assign(data.begin() + static_cast<long>(headerSize), data.begin() + read.bytes);
    return true;
}

// Needs a header that passed LoadReplayFile, and must run before the replayed game starts to use
// these fields.
void RestoreCarriedState(const ReplayHeader &header) {
    size_t i = 0;
    for (float *f : kCarriedFloats) memcpy(f, &header.carried[i++], 4);
    for (int32_t *v : kCarriedInts) *v = static_cast<int32_t>(header.carried[i++]);
}
