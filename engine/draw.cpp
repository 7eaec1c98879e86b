// Drawing: the 2D view, the three rectangle copies, filled rectangles, lines and
// screen grabs, all immediate-mode quads into the current frame in call order.
#include "draw.h"

#include "util.h"
#include "window.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Sizes and corners come from callers' floats: never an undefined conversion.
int16_t TruncToInt16(float v) {
    return static_cast<int16_t>(TruncToInt(v));  // kept to 16 bits, as the sizes are stored
}

// Set by SetView: the view neither turns nor zooms nor shifts by part of a pixel.
bool viewWholePixels = true;

bool IsWhole(float v) { return std::floor(v) == v; }

// An unturned, unzoomed copy from whole texel corners lands texel for pixel in
// the offscreen picture (drawn straight into a scaled window it would not).
bool TexelForPixel(float x1, float y1, float x2, float y2) {
    return viewWholePixels && DrawsPictureTexelForPixel() && IsWhole(x1) && IsWhole(y1) && IsWhole(x2) && IsWhole(y2);
}

void DisableTexturing() {
    glDisable(GL_TEXTURE_2D);
    if (HasRectangleTextures()) glDisable(GL_TEXTURE_RECTANGLE_ARB);
}

}  // namespace

void Picture::SetView(float offsetX, float offsetY, float angle, float zoom, bool clear) {
    ForgetBoundTexture();
    float w = static_cast<float>(GetScreenWidth());
    float h = static_cast<float>(GetScreenHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    if (clear) glClear(GL_COLOR_BUFFER_BIT);
    float halfW = static_cast<float>(GetScreenWidth() / 2);
    float halfH = static_cast<float>(GetScreenHeight() / 2);
    glLoadIdentity();
    glTranslatef(halfW, halfH, 0);
    glRotatef(angle, 0, 0, 1);
    glScalef(zoom, zoom, 0);
    glTranslatef(-halfW, -halfH, 0);
    glTranslatef(offsetX, offsetY, 0);
    glDisable(GL_DEPTH_TEST);
    viewWholePixels = angle == 0 && zoom == 1 && IsWhole(offsetX) && IsWhole(offsetY);
}

void Picture::ResetView() { SetView(0, 0, 0, 1, false); }

void Picture::SetClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }

bool Picture::IsDrawable() const {
    // An empty picture draws nothing; GL would show an incomplete texture as a white box.
    return imageWidth > 0 && imageHeight > 0 && textureName != 0;
}

void Picture::TexturePoint(float x, float y) const {
    if (textureTarget == GL_TEXTURE_2D)
        glTexCoord2f(x / textureWidth, y / textureHeight);
    else
        glTexCoord2f(x, y);
}

// One quad of the source's size, truncated, with its top-left corner at (left, top)
// in the GL frame (y up), its corners optionally turned and zoomed by `turn`.
// flipX swaps the source's left and right columns, flipY its top and bottom rows.
void Picture::SendQuad(float x1, float y1, float x2, float y2, float left, float top, bool flipX, bool flipY,
                       const QuadTurn *turn) const {
    int16_t w = TruncToInt16(x2 - x1), h = TruncToInt16(y2 - y1);
    float uLeft = flipX ? x2 : x1, uRight = flipX ? x1 : x2;
    float vTop = flipY ? y2 : y1, vBottom = flipY ? y1 : y2;
    auto corner = [turn](float x, float y) {
        if (turn)
            glVertex3f(turn->x + turn->cos * x - turn->sin * y, turn->y + turn->sin * x + turn->cos * y, 0);
        else
            glVertex3f(x, y, 0);
    };
    glBegin(GL_QUADS);
    TexturePoint(uLeft, vTop);
    corner(left, top);
    TexturePoint(uLeft, vBottom);
    corner(left, top - h);
    TexturePoint(uRight, vBottom);
    corner(left + w, top - h);
    TexturePoint(uRight, vTop);
    corner(left + w, top);
    glEnd();
}

void Picture::BindBlended() {
    Bind();
    glEnable(GL_BLEND);
    glBlendFunc(blendSource, blendDestination);
}

void Picture::Blit(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, bool flipX, bool flipY) {
    if (!IsDrawable()) return;
    Bind();
    glDisable(GL_BLEND);
    FilterFor(TexelForPixel(x1, y1, x2, y2));
    SendQuad(x1, y1, x2, y2, dx, static_cast<float>(GetScreenHeight() - dy), flipX, flipY, nullptr);
}

void Picture::BlitAlpha(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, bool flipX, bool flipY) {
    if (!IsDrawable()) return;
    BindBlended();
    FilterFor(TexelForPixel(x1, y1, x2, y2));
    SendQuad(x1, y1, x2, y2, dx, static_cast<float>(GetScreenHeight() - dy), flipX, flipY, nullptr);
}

// The turn and zoom about the rectangle's centre are applied to its four corners
// here rather than through the model-view matrix: every matrix change makes the
// driver flush the quads gathered so far, and one flush per sprite is what made
// hundreds of sprites slow on a software rasteriser. The result is the same quad.
void Picture::BlitAlphaFx(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, float angle, float zoom,
                          float alpha, bool flipX, bool flipY) {
    if (zoom == 0 || alpha <= 0 || !IsDrawable()) return;
    float hw = (x2 - x1) / 2;
    float hh = (y2 - y1) / 2;
    float top = static_cast<float>(GetScreenHeight() - dy);
    bool transformed = angle != 0 || zoom != 1;

    if (alpha != 1) glColor4f(1, 1, 1, alpha);
    BindBlended();
    FilterFor(!transformed && TexelForPixel(x1, y1, x2, y2));
    if (transformed) {
        // Degrees counter-clockwise, as glRotatef takes them.
        float radians = static_cast<float>(angle * kPi / 180.0);
        float c = angle != 0 ? std::cos(radians) : 1.0f, s = angle != 0 ? std::sin(radians) : 0.0f;
        QuadTurn turn{dx + hw, top - hh, c * zoom, s * zoom};
        SendQuad(x1, y1, x2, y2, static_cast<float>(TruncToInt(-hw)), static_cast<float>(TruncToInt(hh)), flipX, flipY,
                 &turn);
    } else {
        SendQuad(x1, y1, x2, y2, dx, top, flipX, flipY, nullptr);
    }
    glColor4f(1, 1, 1, 1);
}

void Picture::DrawRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a) {
    float screenH = static_cast<float>(GetScreenHeight());
    float top = screenH - y1, bottom = screenH - y2;
    ForgetBoundTexture();
    DisableTexturing();
    if (a != 1) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(r, g, b, a);
    } else {
        glDisable(GL_BLEND);
        glColor3f(r, g, b);
    }
    int32_t left = TruncToInt(x1), right = TruncToInt(x2);
    int32_t yTop = TruncToInt(top), yBottom = TruncToInt(bottom);
    glBegin(GL_QUADS);
    glVertex3i(left, yTop, 0);
    glVertex3i(right, yTop, 0);
    glVertex3i(right, yBottom, 0);
    glVertex3i(left, yBottom, 0);
    glEnd();
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}

void Picture::DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a) {
    float screenH = static_cast<float>(GetScreenHeight());
    ForgetBoundTexture();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DisableTexturing();
    glColor4f(r, g, b, a);
    glBegin(GL_LINE_LOOP);
    glVertex3f(x1, screenH - y1, 0);
    glVertex3f(x2, screenH - y2, 0);
    glEnd();
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}

bool Picture::GrabScreen() {
    size_t sw = static_cast<size_t>(std::max<int>(GetScreenWidth(), 0));
    size_t sh = static_cast<size_t>(std::max<int>(GetScreenHeight(), 0));
    size_t p = PowerOfTwoSide(std::max(sw, sh));
    bool rectangle = HasRectangleTextures();
    GLenum target = rectangle ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D;
    size_t texW = rectangle ? sw : p, texH = rectangle ? sh : p;

    uint8_t *screen = static_cast<uint8_t *>(malloc(std::max<size_t>(sw * sh * 4, 1)));
    uint8_t *texels = static_cast<uint8_t *>(calloc(std::max<size_t>(texW * texH * 4, 1), 1));
    if (!screen || !texels) {
        free(screen);
        free(texels);
        return false;
    }
    FreePicture();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(sw), static_cast<GLsizei>(sh), GL_RGBA, GL_UNSIGNED_BYTE, screen);
    for (size_t i = 0; i < sh; i++) {
        const uint8_t *src = screen + i * sw * 4;
        uint8_t *dst = texels + (sh - 1 - i) * texW * 4;
        for (size_t x = 0; x < sw; x++) {
            dst[x * 4 + 0] = src[x * 4 + 0];
            dst[x * 4 + 1] = src[x * 4 + 1];
            dst[x * 4 + 2] = src[x * 4 + 2];
        }
    }

    glEnable(target);
    glLoadIdentity();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(target, 0, GL_RGB, static_cast<GLsizei>(texW), static_cast<GLsizei>(texH), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // The next Bind must settle which target is enabled.
    ForgetBoundTexture();

    textureName = name;
    textureTarget = target;
    textureWidth = static_cast<float>(texW);
    textureHeight = static_cast<float>(texH);
    imageWidth = static_cast<float>(sw);
    imageHeight = static_cast<float>(sh);
    MarkContext();
    free(screen);
    free(texels);
    return true;
}
