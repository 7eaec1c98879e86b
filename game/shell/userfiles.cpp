#include "shell/userfiles.h"

#include "util.h"

#include <cstdio>

// The per-user folder comes with the preferences; for now files live in the program folder.
const char *GetUserFilePath(const char *relativePath) { return GetDataPath(relativePath); }

bool WriteFileAtomically(const char *path, const void *data, size_t size)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}
