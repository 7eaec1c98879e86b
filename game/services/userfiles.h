// Where the files the player owns live (start-up settings, preferences, best scores),
// and how they are read and written so that nothing can redirect or lose them.
// The game keeps them per user, under $XDG_DATA_HOME/talvane/ (default
// ~/.local/share/talvane/); a copy an older version kept beside the program is read
// once and moved there. The simulator, the tests and the benchmarks keep them in
// their own program folder (the default), so runs stay apart.
#pragma once

#include <cstddef>
#include <cstdint>

bool SelectUserFolder(const char *folder);           // the files live in folder itself; false: their names do not fit
bool SelectPlayerFolder(const char *programFolder);  // per user; false: no usable XDG_DATA_HOME or HOME
const char *GetUserFolder();                         // the folder chosen, ending in '/'; empty when none fits
const char *GetUserFilePath(const char *relativePath);     // shared buffer, like GetDataPath; "" when it does not fit
const char *GetOldUserFilePath(const char *relativePath);  // the program folder's copy still to move, else nullptr

struct UserFile {
    bool found = false;    // a regular file was there (anything else counts as missing, and is said)
    int bytes = 0;         // read into the buffer
    int64_t modified = 0;  // nanoseconds since 1970
};
UserFile ReadUserFile(const char *path, void *out, int size);
bool WriteFileAtomically(const char *path, const void *data, size_t size);  // false: the old file is kept
void RemoveOldUserFile(const char *path);                                   // once its contents live in the user folder

// One game saves at a time: held from reading the saved file again to the rename,
// so that a save merges what another game saved a moment before.
class SaveLock {
public:
    SaveLock();
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

private:
    int lock = -1;
};
