// Pictures: an image file decoded once into one OpenGL texture, and the drawing
// calls that copy rectangles of it to the screen (implemented in draw.cpp).
// Class-wide state (screen size, filtering, the bound-texture cache) is shared by all.
#pragma once

#include <cstddef>
#include <cstdint>

class Picture {
public:
    Picture();  // error box when the screen size is unknown
    ~Picture();
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    // Screen settings and the texture state shared by every picture.
    static void SetScreenSize(int16_t width, int16_t height, int16_t depth);
    static int16_t GetScreenWidth();
    static int16_t GetScreenHeight();
    static int16_t GetScreenDepth();
    static void SetTextureQuality(bool smooth);  // filtering of the bound and every new texture
    static void ForgetBoundTexture();            // the next Bind rebinds; call after touching GL texturing
    static void ContextDestroyed();              // the GL context is gone: frees make no GL call

    // Life.
    bool LoadPicture(const char *path, bool highQuality, bool keepAlpha);  // false: unknown extension
    void FreePicture();
    float GetImageWidth() const;  // 0 when nothing is loaded
    float GetImageHeight() const;
    float GetTextureWidth() const;  // texels allocated
    float GetTextureHeight() const;
    uint32_t GetTextureTarget() const;  // GL_TEXTURE_2D or the rectangle target
    uint32_t GetTextureName() const;
    void SetTiling(bool tiled);      // repeat (true) or clamp
    void SetAlphaMode(bool normal);  // false: additive (destination alpha reads 1)
    void Bind();                     // skipped when already bound

    // The 2D view (class-wide).
    static void SetView(float offsetX, float offsetY, float angle, float zoom, bool clear);
    static void ResetView();  // SetView(0, 0, 0, 1, false)
    static void SetClearColor(float r, float g, float b, float a);

    // Copies of the source rectangle (x1, y1)-(x2, y2), exclusive, to the top-left corner (dx, dy).
    void Blit(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, bool flipX, bool flipY);
    void BlitAlpha(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, bool flipX,
                   bool flipY);  // blends with the alpha mode; blending stays on
    void BlitAlphaFx(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, float angle, float zoom,
                     float alpha, bool flipX, bool flipY);  // turned and zoomed about its centre

    // Untextured shapes (class-wide); both leave blending off and the colour opaque white.
    static void DrawRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a);
    static void DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a);

    bool GrabScreen();  // the current frame into this picture; false: no memory

private:
    struct QuadTurn {
        float x, y;      // the centre, in the GL frame
        float cos, sin;  // of the angle, times the zoom
    };
    void SendQuad(float x1, float y1, float x2, float y2, float left, float top, bool flipX, bool flipY,
                  const QuadTurn *turn) const;
    void BindBlended();                         // bind, blending on with this picture's factors
    void FilterFor(bool texelForPixel);         // nearest where a copy lands texel for pixel
    static size_t PowerOfTwoSide(size_t side);  // smallest power of two >= side, at least 4
    void TexturePoint(float x, float y) const;
    bool IsDrawable() const;
    void MarkContext();  // the texture belongs to the current context

    uint32_t textureName = 0;
    uint8_t *stagingPixels = nullptr;
    uint16_t blendSource;
    uint16_t blendDestination;
    float textureWidth = 0;
    float textureHeight = 0;
    uint32_t textureTarget;
    bool tiled = false;
    bool smooth = false;  // filtered wherever a copy is not texel for pixel
    float imageWidth = 0;
    float imageHeight = 0;
    uint32_t contextGeneration = 0;  // the context the texture was made in
};
