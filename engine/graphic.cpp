// Picture life: loading a file into one texture, filtering, wrapping, the alpha
// modes and the bound-texture cache that lets runs of copies from one sheet skip
// rebinding. The drawing calls live in draw.cpp.
#include "graphic.h"

#include "files.h"
#include "platform/common_image.h"
#include "platform/platform.h"
#include "util.h"
#include "window.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Turns image files into textures and keeps GL's texture state in step with one shared record.
// SetScreenSize must come first, with a context current: it opens a new context generation, which
// each loaded picture is stamped with. LoadPicture decodes, picks a target, uploads and leaves its
// texture bound; Bind then skips work while boundTexture still matches, -1 meaning unknown.
// FreePicture deletes a texture only if its generation is still the live one.
struct PictureState {
    int16_t screenWidth = 0;
    int16_t screenHeight = 0;
    int16_t screenDepth = 0;
    bool smooth = false;
    int32_t boundTexture = -1;
    bool contextLive = false;
    uint32_t contextGeneration = 0;
};
PictureState state;

// Textures are at most this many texels a side, whatever the driver allows.
constexpr size_t kMaxSide = 65535;

bool HasRectangleTarget() { return HasRectangleTextures(); }

void SetFilter(GLenum target, GLint filter) {
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
}

void SetWrap(GLenum target, bool tiled) {
    GLint mode = tiled ? GL_REPEAT : GL_CLAMP;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, mode);
}

size_t MaxTextureSide(GLenum target) {
    GLint side = 0;
    glGetIntegerv(target == GL_TEXTURE_2D ? GL_MAX_TEXTURE_SIZE : GL_MAX_RECTANGLE_TEXTURE_SIZE_ARB, &side);
    return side > 0 ? std::min(static_cast<size_t>(side), kMaxSide) : kMaxSide;
}

// Old errors are drained so that a later check sees only its own call. The loop is bounded because
// glGetError may keep reporting an error when no context is current.
void ClearGLErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; i++) {}
}

}  // namespace

size_t Picture::PowerOfTwoSide(size_t side) {
    // Doubling happens before the first test, so the result is at least 4: 0 gives 4, 64 gives 64,
    // 65 gives 128.
    size_t p = 2;
    do p *= 2;
    while (p < side);
    return p;
}

Picture::Picture() : blendSource(GL_SRC_ALPHA), blendDestination(GL_ONE_MINUS_SRC_ALPHA), textureTarget(GL_TEXTURE_2D) {
    if (state.screenWidth == 0)
        ShowErrorBox("Screen Dimensions not specified, you will not see anything",
                     "Picture::SetScreenSize Not Called!");
}

Picture::~Picture() { FreePicture(); }

void Picture::SetScreenSize(int16_t width, int16_t height, int16_t depth) {
    state.screenWidth = width;
    state.screenHeight = height;
    state.screenDepth = depth;
    // Only the first call after start or ContextDestroyed opens a new generation. A repeat call in
    // a live context keeps it, so textures already loaded can still be freed.
    if (!state.contextLive) {
        state.contextLive = true;
        state.contextGeneration++;
        state.boundTexture = -1;
    }
    SetTextureQuality(false);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
}

int16_t Picture::GetScreenWidth() { return state.screenWidth; }
int16_t Picture::GetScreenHeight() { return state.screenHeight; }
int16_t Picture::GetScreenDepth() { return state.screenDepth; }

void Picture::ForgetBoundTexture() { state.boundTexture = -1; }

// Until the next SetScreenSize the cleared flag blocks deletes; after it, the raised generation
// does, so an old name can't delete a new texture that reuses the number.
void Picture::ContextDestroyed() {
    state.contextLive = false;
    state.boundTexture = -1;
}

// GL keeps filters per texture, so only the textures bound now change. Other pictures keep the
// smooth flag copied when they were loaded, which FilterFor reads.
void Picture::SetTextureQuality(bool smooth) {
    state.smooth = smooth;
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    SetFilter(GL_TEXTURE_2D, filter);
    if (HasRectangleTarget()) SetFilter(GL_TEXTURE_RECTANGLE_ARB, filter);
}

// True does not mean pixels: a file that can't be decoded still gets a texture name but image size
// 0, which the copies refuse to draw.
bool Picture::LoadPicture(const char *path, bool highQuality, bool keepAlpha) {
    FreePicture();
    // The extension is tested on a lower-cased copy; the file opens as named.
    if (!ImageTypeForPath(path)) return false;

    DecodedImage image;
    bool held = false;
    if (platform) {
        char resolved[kPathSize];
        const char *name = ResolveFilePath(path, resolved, sizeof resolved) ? resolved : path;
        held = platform->DecodeImage(name, &image);
    }
    bool decoded = held && image.rgba && image.width > 0 && image.height > 0;
    size_t w = decoded ? static_cast<size_t>(image.width) : 0;
    size_t h = decoded ? static_cast<size_t>(image.height) : 0;
    bool hasAlpha = decoded && image.hasAlpha;

    // This overwrites the current matrix, so a view chosen with SetView must be set again after a
    // load.
    glLoadIdentity();
    glFlush();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    size_t p = PowerOfTwoSide(std::max(w, h));
    GLenum target = GL_TEXTURE_2D;
    size_t texW = p, texH = p;
    if (HasRectangleTarget()) {
        target = GL_TEXTURE_RECTANGLE_ARB;
        texW = w;
        texH = h;
    }
    // A square power-of-two image uses the plain 2D target even where rectangles exist; rectangle
    // textures do not support GL_REPEAT. So 64x64 goes to 2D, while 100x60 becomes a 100x60
    // rectangle, or a padded 128x128 2D texture without them.
    if (texW == p && texW == texH) {
        target = GL_TEXTURE_2D;
        texW = texH = p;
    }
    // Too large for any texture: the picture stays empty, like an undecodable file.
    if (std::max(texW, texH) > MaxTextureSide(target)) {
        w = h = 0;
        target = HasRectangleTarget() ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D;
        texW = texH = target == GL_TEXTURE_2D ? 4 : 0;
    }

    // Zeroed memory makes the padding transparent black. At least one byte is requested, so a null
    // result means failure even for an empty picture.
    stagingPixels = static_cast<uint8_t *>(calloc(std::max<size_t>(texW * texH * 4, 1), 1));
    if (!stagingPixels) {
        w = h = 0;
    } else if (w > 0) {
        size_t rowBytes = w * 4;
        for (size_t y = 0; y < h; y++) {
            // Source rows are packed but texture rows may be padded: 100 pixels in a 128-wide
            // texture copy 400 bytes every 512.
            uint8_t *dst = stagingPixels + y * texW * 4;
            memcpy(dst, image.rgba + y * rowBytes, rowBytes);
            if (!hasAlpha)
                for (size_t x = 0; x < w; x++) dst[x * 4 + 3] = 255;
        }
    }
    // Tested on held, not decoded, so an image the platform returned with unusable sizes is
    // released too.
    if (held) platform->FreeImage(&image);

    imageWidth = static_cast<float>(w);
    imageHeight = static_cast<float>(h);
    textureTarget = target;
    textureWidth = static_cast<float>(texW);
    textureHeight = static_cast<float>(texH);
    MarkContext();

    glLoadIdentity();
    GLuint name = 0;
    glGenTextures(1, &name);
    textureName = name;
    // Both targets go off first because an enabled rectangle target takes precedence over 2D.
    glDisable(GL_TEXTURE_2D);
    if (HasRectangleTarget()) glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(target);
    glBindTexture(target, name);
    state.boundTexture = static_cast<int32_t>(name);

    GLint internal = keepAlpha ? (highQuality ? GL_RGBA8 : GL_RGBA) : (highQuality ? GL_RGB8 : GL_RGB);
    if (stagingPixels) {
        ClearGLErrors();
        glTexImage2D(target, 0, internal, static_cast<GLsizei>(texW), static_cast<GLsizei>(texH), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, stagingPixels);
        if (glGetError() != GL_NO_ERROR) imageWidth = imageHeight = 0;  // the driver could not hold it: draw nothing
    }
    // A new 2D texture defaults to a mipmapped minifying filter; with only level 0 uploaded it
    // would be incomplete until this sets a plain one.
    SetTextureQuality(state.smooth);
    SetWrap(target, tiled);
    smooth = state.smooth;

    free(stagingPixels);
    stagingPixels = nullptr;
    return true;
}

void Picture::FreePicture() {
    free(stagingPixels);
    stagingPixels = nullptr;
    if (textureName != 0) {
        // Textures die with their context; a late free must not call into GL.
        if (state.contextLive && contextGeneration == state.contextGeneration) {
            GLuint name = textureName;
            glDeleteTextures(1, &name);
            // GL may hand the deleted name out again, and Bind would then wrongly skip binding the
            // new texture.
            if (state.boundTexture == static_cast<int32_t>(name)) state.boundTexture = -1;
        }
        textureName = 0;
    }
    imageWidth = imageHeight = 0;
}

void Picture::MarkContext() { contextGeneration = state.contextGeneration; }

float Picture::GetImageWidth() const { return imageWidth; }
float Picture::GetImageHeight() const { return imageHeight; }
float Picture::GetTextureWidth() const { return textureWidth; }
float Picture::GetTextureHeight() const { return textureHeight; }
uint32_t Picture::GetTextureTarget() const { return textureTarget; }
uint32_t Picture::GetTextureName() const { return textureName; }

void Picture::SetTiling(bool tiledFlag) {
    tiled = tiledFlag;
    // With no texture yet the flag is just stored, and LoadPicture applies it.
    if (textureName == 0) return;
    Bind();
    SetWrap(textureTarget, tiled);
}

void Picture::SetAlphaMode(bool normal) {
    blendSource = GL_SRC_ALPHA;
    blendDestination = normal ? GL_ONE_MINUS_SRC_ALPHA : GL_DST_ALPHA;
}

// Texel for pixel, the linear filter gives each texel exactly: the nearest one
// gives the same pixels for much less of the software rasteriser's work.
// Unchanged values cost nothing: the driver ignores them.
void Picture::FilterFor(bool texelForPixel) {
    // Acts on whatever is bound to the target, so this picture must be bound first.
    SetFilter(textureTarget, smooth && !texelForPixel ? GL_LINEAR : GL_NEAREST);
}

void Picture::Bind() {
    if (state.boundTexture == static_cast<int32_t>(textureName)) return;
    GLenum other = textureTarget == GL_TEXTURE_2D ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D;
    glEnable(textureTarget);
    // The rectangle target is touched only where supported; elsewhere glDisable would raise a GL
    // error.
    if (other == GL_TEXTURE_2D || HasRectangleTarget()) glDisable(other);
    glBindTexture(textureTarget, textureName);
    state.boundTexture = static_cast<int32_t>(textureName);
}
