// Any bytes as a picture: the first byte picks the file name's extension (and so the
// decoder: TGA, JPEG, BMP, PNG, PCX, TIFF) and the loading flags, the rest is the
// file. It loads through Picture as every picture of the game does, then draws; a
// refused picture is empty and draws nothing.
#include "fuzz_files.h"

#include "graphic.h"
#include "util.h"
#include "window.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetUp();
    static GameWindow window;
    window.Create(800, 600, 16, true, "fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    static const char *const kExtensions[] = {".tga", ".jpg", ".bmp", ".png", ".pcx", ".tif"};
    static std::string names[6];
    int kind = data[0] % 6;
    if (names[kind].empty()) names[kind] = FuzzScratchName("picture", kExtensions[kind]);
    FuzzWriteFile(names[kind], data + 1, size - 1);

    Picture picture;
    picture.LoadPicture(GetDataPath(names[kind].c_str()), data[0] & 8, data[0] & 16);
    float w = picture.GetImageWidth(), h = picture.GetImageHeight();
    // Past the picture's own size too: the source rectangle is the caller's to choose.
    picture.Blit(0, 0, w + 8, h + 8, 10, 10, false, false);
    picture.BlitAlpha(0, 0, 32, 32, 100, 100, true, true);
    FuzzKeep(static_cast<int64_t>(w) + static_cast<int64_t>(h));
    return 0;
}
