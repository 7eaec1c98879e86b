// talvane-level: the level makers' tool. Compiles the text form of levels and
// kamikaze paths into the game's files and back, checks levels and catalogues
// against the rules the game relies on, and draws previews.
#include "boundedread.h"
#include "levelcheck.h"
#include "levelpreview.h"
#include "levelsource.h"
#include "spritesizes.h"

#include "levels/records.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: talvane-level compile SOURCE OUT        text form -> level (238120 bytes) or kamikaze path (7424)\n"
    "       talvane-level decompile FILE            the text form of a level or kamikaze file\n"
    "       talvane-level catalogue SOURCE OUT      a levels.ini source written with CR LF line ends\n"
    "       talvane-level check [OPTIONS] FILE...   levels, kamikaze paths, their sources, levels.ini catalogues\n"
    "       talvane-level preview [OPTIONS] FILE... OUT.png   one level, or kamikaze paths together\n"
    "       talvane-level try SOURCE [--scene N] [--way N] [--difficulty N] [--game PROGRAM] [-- ARGS...]\n"
    "                                               play one level (a source or a level file) in the game\n"
    "options: --sprites INI   sprite sizes and pictures from this sprites.ini\n"
    "         --builtin       the built-in sprite sizes even when data/sprites/sprites.ini exists\n"
    "         --root DIR      the program folder the catalogues' paths start from\n"
    "       talvane-level --help  this text (tools/level/README.md has the level language)\n";

// readlink writes no terminator, so one byte of the buffer is kept back for it. When the link
// cannot be read, the current folder stands in.
std::string ProgramFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string path(buf);
    return path.substr(0, path.find_last_of('/'));
}

bool ReadText(const std::string &path, size_t limit, const char *what, std::string *text) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadBounded(path, limit, what, &bytes, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    text->assign(bytes.begin(), bytes.end());
    return true;
}

// True only when both the write and the close succeed: buffered bytes may reach the disk as late
// as fclose, so a full disk can show up only there. fclose comes first in the test so that it runs
// even after a short write.
bool WriteBytes(const std::string &path, const void *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// The length test guards the subtraction, which would wrap round for a string shorter than the
// tail.
bool EndsWith(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Filled by ParseOptions for check and preview. An empty sprites names no catalogue and leaves the
// choice to LoadSizes; files keeps the command-line order, on which Preview depends for its output
// name.
struct Options {
    std::string sprites;
    bool builtin = false;
    std::string root;
    std::vector<std::string> files;
};

// Options and files may be mixed in any order, and a repeated option keeps its last value.
// --sprites or --root as the last argument has no value to take and ends up in the unknown-option
// branch.
bool ParseOptions(int argc, char **argv, int first, Options *o) {
    for (int i = first; i < argc; i++) {
        std::string a = argv[i];
        if ((a == "--sprites" || a == "--root") && i + 1 < argc) {
            (a == "--sprites" ? o->sprites : o->root) = argv[++i];
        } else if (a == "--builtin") {
            o->builtin = true;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), kUsage);
            return false;
        } else {
            o->files.push_back(a);
        }
    }
    // Filled in last, so a --root given anywhere on the line wins over the tool's own folder.
    if (o->root.empty()) o->root = ProgramFolder();
    return true;
}

// Picks the sizes in this order: the --sprites catalogue, even beside --builtin; then the one
// under the root, if it opens and --builtin is absent; then the built-in sizes already in *sizes.
// An unreadable catalogue is a failure, while pictures that cannot be decoded only give warnings.
bool LoadSizes(const Options &o, SpriteSizes *sizes) {
    std::string ini = o.sprites;
    if (ini.empty() && !o.builtin) {
        std::string built = o.root + "/data/sprites/sprites.ini";
        if (std::ifstream(built)) ini = built;
    }
    if (ini.empty()) return true;
    std::vector<std::string> problems;
    if (!sizes->LoadCatalogue(ini, &problems)) {
        std::fprintf(stderr, "%s: cannot be read\n", ini.c_str());
        return false;
    }
    for (const std::string &p : problems) std::fprintf(stderr, "warning: %s\n", p.c_str());
    return true;
}

// Nothing is written until the whole source has compiled, so a mistake in it leaves an existing
// output file as it was. No sizes are passed on, so formations here use the built-in ones.
int Compile(const std::string &source, const std::string &out) {
    std::string text, error;
    if (!ReadText(source, kSourceLimit, "no level source is that large", &text)) return 1;
    SourceKind kind;
    std::vector<uint8_t> image;
    if (!CompileSource(text, &kind, &image, &error)) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
        return 1;
    }
    if (!WriteBytes(out, image.data(), image.size())) {
        std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
        return 1;
    }
    return 0;
}

// The size alone decides the reading: exactly kLevelFileSize is a level, and whatever else
// ReadLevelFile lets through is taken as a kamikaze path.
int Decompile(const std::string &path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadLevelFile(path, &bytes, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (bytes.size() != kLevelFileSize && bytes.size() != kLayerFileSize)
        std::printf("# %zu bytes: read as a kamikaze path, missing bytes as zero\n", bytes.size());
    std::string text = bytes.size() == kLevelFileSize ? DecompileLevel(bytes) : DecompileKamikaze(bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

// Catalogue sources are kept with plain line ends; the game needs CR LF.
int Catalogue(const std::string &source, const std::string &out) {
    std::string text;
    if (!ReadText(source, kCatalogueLimit, "no catalogue is that large", &text)) return 1;
    std::string crlf;
    // Every CR is dropped and one put back before each LF, so a text that already has CR LF does
    // not gain a second CR. Two lines "a" and "b" with a plain LF between them come out with CR LF
    // after both, the last one added below.
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') crlf += '\r';
        crlf += text[i];
    }
    if (!crlf.empty() && crlf.back() != '\n') crlf += "\r\n";
    if (!WriteBytes(out, crlf.data(), crlf.size())) {
        std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
        return 1;
    }
    return 0;
}

// A file that fails adds to the report and the loop goes on, so one run lists the problems of all
// files. Gives back 0 with warnings alone, 1 with an error, 2 when no file is named.
int Check(const Options &o) {
    if (o.files.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    SpriteSizes sizes;
    if (!LoadSizes(o, &sizes)) return 1;
    CheckReport report;
    for (const std::string &f : o.files) {
        if (EndsWith(f, ".ini")) {
            CheckCatalogue(f, o.root, sizes, &report);
            continue;
        }
        // A source is told by its first statement, whatever its name.
        std::vector<uint8_t> bytes;
        std::string error;
        // The order of the tests matters: sources are picked out before the size test, since a
        // text may well be longer than a level image, and before the .spl test, so that a source
        // under that name goes to CheckSource and is not taken for an image.
        if (!ReadBounded(f, kSourceLimit, "neither a level file nor a source is that large", &bytes, &error))
            report.errors.push_back(error);
        else if (LooksLikeSource(bytes))
            CheckSource(f, std::string(bytes.begin(), bytes.end()), sizes, &report);
        else if (bytes.size() > kLevelFileSize)
            report.errors.push_back(f + ": " + std::to_string(bytes.size()) + " bytes; a level file holds 238120");
        else if (EndsWith(f, ".spl"))
            CheckKamikazeImage(f, bytes, &report);
        else
            CheckLevelImage(f, bytes, sizes, &report);
    }
    for (const std::string &w : report.warnings) std::printf("warning: %s\n", w.c_str());
    for (const std::string &e : report.errors) std::printf("error: %s\n", e.c_str());
    std::printf("%zu file%s checked (%s sprite sizes): %zu error%s, %zu warning%s\n", o.files.size(),
                o.files.size() == 1 ? "" : "s", sizes.FromCatalogue() ? "catalogue" : "built-in", report.errors.size(),
                report.errors.size() == 1 ? "" : "s", report.warnings.size(), report.warnings.size() == 1 ? "" : "s");
    return report.errors.empty() ? 0 : 1;
}

// Takes its own copy of the options because it removes the output name from the end of the list,
// leaving the inputs. All inputs are read before anything is drawn.
int Preview(Options o) {
    if (o.files.size() < 2 || !EndsWith(o.files.back(), ".png")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string out = o.files.back();
    o.files.pop_back();
    SpriteSizes sizes;
    if (!LoadSizes(o, &sizes)) return 1;
    std::vector<std::vector<uint8_t>> files;
    for (const std::string &f : o.files) {
        files.emplace_back();
        std::string error;
        if (!ReadLevelFile(f, &files.back(), &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    bool ok;
    if (files.size() == 1 && files[0].size() >= kLevelFileSize) {
        ok = PreviewLevel(files[0], sizes, out);
    } else {
        std::vector<std::string> names;
        for (const std::string &f : o.files) {
            size_t slash = f.find_last_of('/');
            names.push_back(slash == std::string::npos ? f : f.substr(slash + 1));
        }
        ok = PreviewKamikaze(files, names, sizes, out);
    }
    if (!ok) std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
    // The font caches behind the labels, so that a leak check sees only our own memory.
    cairo_debug_reset_static_data();
    // Comes after Cairo's reset, because Cairo's font caches hold Fontconfig objects that must be
    // let go first.
    FcFini();
    return ok ? 0 : 1;
}

// Compiles the source into a scratch file, then hands it to the game (the talvane
// beside this tool unless --game names another, with whatever follows "--"), and
// gives back its exit status. A level file is handed over as it is.
int Try(int argc, char **argv) {
    std::string source, game = ProgramFolder() + "/talvane";
    std::vector<std::string> pass;
    int i = 2;
    for (; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--") {
            for (i++; i < argc; i++) pass.push_back(argv[i]);
            break;
        }
        if (a == "--scene" || a == "--way" || a == "--difficulty" || a == "--game") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s", a.c_str(), kUsage);
                return 2;
            }
            if (a == "--game")
                game = argv[++i];
            else {
                // The value goes in first and the name then in front of it, so each pair stays
                // together though the pairs come out reversed: --scene 2 --way 1 is passed as
                // --way 1 --scene 2.
                pass.insert(pass.begin(), argv[++i]);
                pass.insert(pass.begin(), a);
            }
        } else if (a.rfind("--", 0) == 0 || !source.empty()) {
            // Reached for a second source too, since one run plays one level.
            std::fprintf(stderr, "unknown argument %s\n%s", a.c_str(), kUsage);
            return 2;
        } else {
            source = a;
        }
    }
    if (source.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadBounded(source, kSourceLimit, "neither a level file nor a source is that large", &bytes, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // scratch stays empty for a ready level file, which is how the cleanup below knows not to
    // delete the user's own file.
    std::string level = source, scratch;
    if (LooksLikeSource(bytes)) {
        SourceKind kind;
        std::vector<uint8_t> image;
        if (!CompileSource(std::string(bytes.begin(), bytes.end()), &kind, &image, &error)) {
            std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
            return 1;
        }
        if (kind != SourceKind::Level) {
            std::fprintf(stderr, "%s: a kamikaze path, not a level: nothing to play\n", source.c_str());
            return 1;
        }
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/talvane-try-XXXXXX.lev";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        // mkstemps replaces the X's in name itself, which is why a writable, terminated copy is
        // needed; 4 is the length of ".lev" and must change with it.
        int fd = mkstemps(name.data(), 4);
        if (fd < 0) {
            std::fprintf(stderr, "%s: no scratch file for the compiled level\n", pattern.c_str());
            return 1;
        }
        close(fd);
        scratch = level = name.data();
        if (!WriteBytes(scratch, image.data(), image.size())) {
            std::fprintf(stderr, "%s: cannot be written\n", scratch.c_str());
            unlink(scratch.c_str());
            return 1;
        }
    }
    std::vector<std::string> args = {game, "--try-level", level};
    args.insert(args.end(), pass.begin(), pass.end());
    std::vector<char *> argvOut;
    // The pointers lead into the strings of args, so args must not change until the child has
    // started the game.
    for (std::string &a : args) argvOut.push_back(a.data());
    argvOut.push_back(nullptr);
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        execv(game.c_str(), argvOut.data());
        std::fprintf(stderr, "%s: cannot be started: %s\n", game.c_str(), std::strerror(errno));
        // _exit leaves without flushing stdio buffers or running exit handlers copied from the
        // parent. The 127 comes back through waitpid as this command's own exit status.
        _exit(127);
    }
    int status = 0;
    bool waited = child > 0 && waitpid(child, &status, 0) == child;
    if (child < 0) std::fprintf(stderr, "%s: cannot be started: %s\n", game.c_str(), std::strerror(errno));
    // Done only after the wait, since the game needs the file while it runs, and also when fork
    // failed.
    if (!scratch.empty()) unlink(scratch.c_str());
    if (!waited) return 1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    std::fprintf(stderr, "%s: ended by signal %d\n", game.c_str(), WTERMSIG(status));
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "compile" && argc == 4) return Compile(argv[2], argv[3]);
    if (command == "decompile" && argc == 3) return Decompile(argv[2]);
    if (command == "try") return Try(argc, argv);
    if (command == "catalogue" && argc == 4) return Catalogue(argv[2], argv[3]);
    if (command == "check" || command == "preview") {
        Options o;
        if (!ParseOptions(argc, argv, 2, &o)) return 2;
        return command == "check" ? Check(o) : Preview(o);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
