// The front end: the title menu, the options screen and the way choice, each a loop
// of its own that draws, flips and polls until it is left, and the pointer they draw.
// RunFrontEnd is called once by the entry point; it also loads the level font.
#include "shell/frontend.h"

#include "draw.h"
#include "font.h"
#include "game.h"
#include "glyph_tables.h"
#include "input.h"
#include "mathutil.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "services/trace.h"
#include "shell/demo.h"
#include "shell/levelloop.h"
#include "sound.h"
#include "util.h"
#include "window.h"

#include <GL/gl.h>

namespace {

// x in (low, high), both bounds out: every click area of these screens is open.
bool Between(int x, int low, int high) { return low < x && x < high; }

// A picture made and loaded in one go; tiling is off only where the edges must not bleed.
Picture *LoadScreenPicture(const char *dataPath, bool tiled) {
    Picture *picture = new Picture;
    if (!tiled) picture->SetTiling(false);
    picture->LoadPicture(GetDataPath(dataPath), true, true);
    return picture;
}

void ClearScreen() { Picture::SetView(0, 0, 0, 1, true); }

bool PadButtonDown() { return PadInUse() && (IsJoystickButtonDown(0, 1) || IsJoystickButtonDown(0, 2)); }

// A key or pad direction that acts once per press: true on the frame it goes down.
bool Pressed(bool down, bool *latch) {
    bool press = down && !*latch;
    *latch = down;
    return press;
}

// The title's fades: the whole screen steps from grey level to grey level, one a frame.
void FadeClearColour(float from, float step) {
    for (float c = from;;) {
        ClearScreen();
        Picture::SetClearColor(c, c, c, 1);
        FlipScreen(true, true);
        c += step;
        if (step > 0 ? c >= 1 : c <= 0) break;
        if (IsQuitRequested()) break;
    }
}

// ---- title menu ----

struct TitlePictures {
    Picture *strip;
    Picture *logo;
    Picture *maker;
    Picture *library;
};

struct MenuEntry {
    float y1, y2;          // its rows in the strip
    int16_t y;             // where it is drawn
    float dimAlpha;        // when not highlighted
    int hoverY1, hoverY2;  // hover band, in menu coordinates (mouse y - 20)
};
// Dimmed entries still read against the white: dark blue on white stays above
// 4.5 : 1 from this alpha on. The chosen one is marked by bars on both sides.
const MenuEntry kMenuEntries[3] = {
    {0, 37, 450, 0.9f, 437, 464},
    {38, 65, 488, 0.9f, 463, 493},
    {66, 96, 516, 0.9f, 492, 525},
};
constexpr float kChosenBar[3] = {0.1f, 0.23f, 0.63f};  // the logo's deep blue
constexpr int16_t kMenuX = 344;
constexpr int kMenuYOffset = 20;  // the menu's mouse y sits 20 pixels above the pointer's

void DrawTitle(const TitlePictures &p, float g, bool showEntries) {
    int w = TruncToInt(p.logo->GetImageWidth() - 1);
    int h = TruncToInt(p.logo->GetImageHeight() - 1);
    Picture::ResetView();
    p.logo->BlitAlphaFx(0, 0, static_cast<float>(w), static_cast<float>(h), static_cast<int16_t>((800 - w) / 2 + 20),
                        static_cast<int16_t>((600 - h) / 2 - 50), 0, 2 - g, g, false, false);
    if (!showEntries) return;
    for (int i = 0; i < 3; i++) {
        const MenuEntry &e = kMenuEntries[i];
        bool chosen = game.menuChoice == i + 1;
        p.strip->BlitAlphaFx(0, e.y1, 112, e.y2, kMenuX, e.y, 0, 1, chosen ? 1 : e.dimAlpha, false, false);
        if (!chosen) continue;
        float top = e.y + 6, bottom = e.y + (e.y2 - e.y1) - 4;
        const float *k = kChosenBar;
        Picture::DrawRect(kMenuX - 14, top, kMenuX - 8, bottom, k[0], k[1], k[2], 1);
        Picture::DrawRect(kMenuX + 120, top, kMenuX + 126, bottom, k[0], k[1], k[2], 1);
    }
    float mw = p.maker->GetImageWidth(), mh = p.maker->GetImageHeight();
    p.maker->Blit(0, 0, mw, mh, static_cast<int16_t>(800 - TruncToInt(mw)), static_cast<int16_t>(600 - TruncToInt(mh)),
                  false, false);
    float lw = p.library->GetImageWidth(), lh = p.library->GetImageHeight();
    p.library->BlitAlphaFx(0, 0, lw, lh, 0, static_cast<int16_t>(600 - TruncToInt(lh)), 0, 1, 0.2f, false, false);
}

// What a frame of a menu shows: the same look again is the same picture, so a
// menu holding still keeps it on screen instead of drawing it anew.
struct MenuLook {
    float phase;  // the zoom and fade in or out
    bool entries;
    int choice;
    int pointerX, pointerY;
    bool operator==(const MenuLook &) const = default;
};
constexpr MenuLook kNothingShown = {-1, false, 0, 0, 0};

void StepChoice(int step) {
    game.menuChoice += step;
    if (game.menuChoice > 3) game.menuChoice = 1;
    if (game.menuChoice < 1) game.menuChoice = 3;
    PlaySound(SoundGotBonus);
}

// ---- options ----

constexpr float kMarkerGrey = 0.5f;

void DrawMarker(float x, float y) { Picture::DrawRect(x, y, x + 10, y + 10, kMarkerGrey, kMarkerGrey, kMarkerGrey, 1); }

void ApplyVolumes() { SoundClip::SetMasterVolumes(game.preferences.musicVolume, game.preferences.soundVolume); }

// One volume slider: a click in its band sets the volume, then the handle is drawn.
// Returns true when the volume changed, so the caller can apply it.
bool VolumeSlider(int16_t *volume, int x, int y, bool click, int bandY1, int bandY2, float handleY) {
    bool changed = false;
    if (click && Between(x, 350, 553) && Between(y, bandY1, bandY2)) {
        int16_t scaled = static_cast<int16_t>((x - 350) * 100);
        int16_t value = static_cast<int16_t>(scaled / 203);
        changed = value != *volume;
        *volume = value;
    }
    float k = *volume * 2.03f + 350;
    if (k > 545) {
        // The handle's last pixels would leave the track: all that far is full volume.
        changed |= *volume != 100;
        *volume = 100;
        k = 545;
    }
    DrawMarker(k, handleY);
    return changed;
}

const float kDifficultyMarkers[3][2] = {{359, 406}, {452, 406}, {548, 406}};
const float kSceneMarkers[2][2] = {{390, 515}, {510, 515}};

// The options by keyboard and pad: a focus on one row at a time, in the order
// the rows stand on screen, moved by Up and Down; Left and Right change its value.
enum OptionsRow { RowMusic, RowSound, RowDifficulty, RowScene, RowBack, kOptionsRowCount };

struct CoverRect {
    float x1, y1, x2, y2;
};
// Each row's frame: its label and its control, clear of the markers and handles.
const CoverRect kOptionsRowFrames[kOptionsRowCount] = {
    {242, 158, 572, 198},  // music
    {242, 219, 572, 260},  // sound
    {206, 342, 584, 424},  // difficulty
    {242, 462, 584, 532},  // scene
    {680, 510, 794, 590},  // back
};
constexpr float kFocusColour[3] = {1.0f, 0.78f, 0.2f};  // the title's gold: it reads on the dark stars
constexpr int kVolumeStep = 5;

struct OptionsFocus {
    int row = RowMusic;
    // Set at the start, so a key still held from the title acts only once let go.
    bool up = true, down = true, left = true, right = true, select = true, escape = true, pad = true;
};

// A frame three pixels wide whose alpha falls off outwards, a little glow.
void DrawGlowFrame(const CoverRect &c, const float *k) {
    for (float w = 0; w < 3; w++) {
        float a = 1 - w * 0.3f;  // a soft edge outwards
        Picture::DrawRect(c.x1 - w, c.y1 - w, c.x2 + w, c.y1 - w + 1, k[0], k[1], k[2], a);
        Picture::DrawRect(c.x1 - w, c.y2 + w - 1, c.x2 + w, c.y2 + w, k[0], k[1], k[2], a);
        Picture::DrawRect(c.x1 - w, c.y1 - w, c.x1 - w + 1, c.y2 + w, k[0], k[1], k[2], a);
        Picture::DrawRect(c.x2 + w - 1, c.y1 - w, c.x2 + w, c.y2 + w, k[0], k[1], k[2], a);
    }
}

void DrawFocusFrame(int row) { DrawGlowFrame(kOptionsRowFrames[row], kFocusColour); }

// To the next multiple of 5 that way, so the keys land on round values whatever a click left.
int16_t StepVolume(int16_t volume, int step) {
    int v = step > 0 ? (volume / kVolumeStep + 1) * kVolumeStep
                     : ((volume + kVolumeStep - 1) / kVolumeStep - 1) * kVolumeStep;
    return static_cast<int16_t>(v < 0 ? 0 : v > 100 ? 100 : v);
}

// Left (step -1) or Right (+1) on the focused row; true when a value changed.
bool StepOption(int row, int step) {
    Preferences &prefs = game.preferences;
    int16_t *value = nullptr, next = 0;
    switch (row) {
    case RowMusic:
        value = &prefs.musicVolume;
        next = StepVolume(*value, step);
        break;
    case RowSound:
        value = &prefs.soundVolume;
        next = StepVolume(*value, step);
        break;
    case RowDifficulty:
        value = &prefs.difficulty;
        next = static_cast<int16_t>(*value + step < 1 ? 1 : *value + step > 3 ? 3 : *value + step);
        break;
    case RowScene:
        value = &prefs.scene;
        next = step < 0 ? 1 : 2;
        break;
    default:
        return false;
    }
    if (next == *value) return false;
    *value = next;
    if (row == RowMusic || row == RowSound) ApplyVolumes();
    PlaySound(SoundGotBonus);  // heard at the new sound volume, too
    return true;
}

// The keyboard and pad side of one options frame; false when they leave.
bool OptionsKeys(OptionsFocus *f) {
    bool pad = PadInUse();
    if (Pressed(IsKeyDown(KeyUp) || (pad && IsJoystickUp(0)), &f->up))
        f->row = (f->row + kOptionsRowCount - 1) % kOptionsRowCount;
    if (Pressed(IsKeyDown(KeyDown) || (pad && IsJoystickDown(0)), &f->down)) f->row = (f->row + 1) % kOptionsRowCount;
    if (Pressed(IsKeyDown(KeyLeft) || (pad && IsJoystickLeft(0)), &f->left)) StepOption(f->row, -1);
    if (Pressed(IsKeyDown(KeyRight) || (pad && IsJoystickRight(0)), &f->right)) StepOption(f->row, 1);
    bool escape = Pressed(IsKeyDown(KeyEscape), &f->escape);
    bool select = Pressed(IsKeyDown(KeyReturn) || IsKeyDown(KeySpace), &f->select);
    bool button = Pressed(PadButtonDown(), &f->pad);
    return !(escape || (f->row == RowBack && (select || button)));
}

// Everything that may leave the options: waited out, so the title does not take it too.
bool OptionsLeaveHeld() { return IsSelectDown() || IsKeyDown(KeyEscape); }

// One input frame of the options screen; false when the back button was clicked.
bool OptionsInput() {
    Preferences &prefs = game.preferences;
    bool click = IsMouseButtonDown();
    int x = GetMouseX(), y = GetMouseY();

    if (click && Between(y, 350, 413)) {
        int16_t chosen = prefs.difficulty;
        if (Between(x, 344, 384)) chosen = 1;
        if (Between(x, 434, 480)) chosen = 2;
        if (Between(x, 531, 574)) chosen = 3;
        if (chosen != prefs.difficulty) PlaySound(SoundGotBonus);
        prefs.difficulty = chosen;
    }
    if (click && Between(x, 674, 800) && Between(y, 500, 600)) return false;

    bool music = VolumeSlider(&prefs.musicVolume, x, y, click, 166, 191, 172);
    bool sound = VolumeSlider(&prefs.soundVolume, x, y, click, 227, 254, 234);
    if (music || sound) ApplyVolumes();

    if (click && Between(y, 471, 520)) {
        if (Between(x, 342, 444)) prefs.scene = 1;
        if (Between(x, 466, 574)) prefs.scene = 2;
    }
    if (prefs.scene != 1) prefs.scene = 2;
    const float *scene = kSceneMarkers[prefs.scene - 1];
    DrawMarker(scene[0], scene[1]);
    if (prefs.difficulty >= 1 && prefs.difficulty <= 3) {
        const float *difficulty = kDifficultyMarkers[prefs.difficulty - 1];
        DrawMarker(difficulty[0], difficulty[1]);
    }
    return true;
}

// ---- way choice ----

struct WayResources {
    BitmapFont *scoreFont;
    Picture *ways;
    Picture *dark;
};

void FreeWayResources(WayResources *r) {
    delete r->scoreFont;
    delete r->ways;
    delete r->dark;
    *r = {};
}

const CoverRect kWayTexts[3] = {{27, 494, 212, 588}, {323, 495, 498, 573}, {563, 493, 790, 573}};
const int kScoreX[3] = {117, 366, 663};
// The cards of the ways picture, a few pixels out, for the frame on the chosen one.
const CoverRect kWayCards[3] = {{4, 30, 244, 480}, {251, 30, 539, 480}, {547, 30, 796, 480}};

void DrawDarkWays(Picture *dark, float t) { dark->BlitAlphaFx(0, 0, 800, 600, 0, 0, 0, 2 - t, t, false, false); }

void DrawWays(const WayResources &r) {
    const Preferences &prefs = game.preferences;
    r.ways->Blit(0, 0, 800, 600, 0, 0, false, false);
    // Whatever the file held, the view stays inside the table: any scene but 1 is scene 2.
    int scene = prefs.scene == 1 ? 1 : 2;
    int difficulty = prefs.difficulty < 1 ? 1 : prefs.difficulty > 3 ? 3 : prefs.difficulty;
    for (int way = 0; way < 3; way++)
        r.scoreFont->DrawNumber(prefs.bestScores[scene - 1][way][difficulty - 1], kScoreX[way], 3, 0);
    for (int way = 0; way < 3; way++) {
        if (way + 1 == prefs.way) continue;
        const CoverRect &c = kWayTexts[way];
        Picture::DrawRect(c.x1, c.y1, c.x2, c.y2, 0, 0, 0, 1);
    }
    if (prefs.way >= 1 && prefs.way <= 3) DrawGlowFrame(kWayCards[prefs.way - 1], kFocusColour);
}

void StepWay(int step) {
    int16_t &way = game.preferences.way;
    int next = way + step;
    if (next < 1 || next > 3) return;  // at either end it stays, without a sound
    way = static_cast<int16_t>(next);
    PlaySound(SoundGotBonus);
}

}  // namespace

void RunFrontEnd() {
    game.pointerPicture = new Picture;
    game.pointerPicture->LoadPicture(GetDataPath("data\\gfx\\mouse.tga"), true, true);
    if (!game.levelFont) game.levelFont = new BitmapFont(GetDataPath(kTrebuchetPicture), kTrebuchetGlyphs);
    for (;;) {
        bool chosen = TitleMenu();
        if (IsQuitRequested()) break;
        if (!chosen) {
            RunDemo();
            if (IsQuitRequested()) break;
            continue;
        }
        if (game.menuChoice == 1) RunGame();
        if (IsQuitRequested() || game.menuChoice == 3) break;
    }
    delete game.pointerPicture;
    game.pointerPicture = nullptr;
}

// The level font is a texture: it must go while the window's context still exists.
void FreeFrontEnd() {
    delete game.levelFont;
    game.levelFont = nullptr;
}

void DrawPointer() {
    int x = GetMouseX(), y = GetMouseY();
    if (x < 0 || x > 800 || y < 0 || y > 600) {
        ShowMouseCursor();
        return;
    }
    HideMouseCursor();
    Picture *p = game.pointerPicture;
    if (p)
        p->BlitAlpha(0, 0, p->GetImageWidth(), p->GetImageHeight(), static_cast<int16_t>(x), static_cast<int16_t>(y),
                     false, false);
}

// The options screen's fire input is the ship's, FireHeld; select adds Return.
bool IsSelectDown() { return FireHeld() || IsKeyDown(KeyReturn); }

bool TitleMenu() {
    TraceGame("screen title");
    SetSoundVolume(SoundElectric, 0);
    SetSoundVolume(SoundOctopus, 0);
    SetSoundVolume(SoundBeaming, 0);
    SetSoundVolume(SoundPump, 0);
    PlayMusic("data\\audio\\intro.ogg");
    TitlePictures p;
    p.strip = LoadScreenPicture("data\\gfx\\plopq.bmp", false);
    p.logo = LoadScreenPicture("data\\gfx\\logo1.bmp", false);
    p.maker = LoadScreenPicture("data\\gfx\\quillon.bmp", false);
    p.library = LoadScreenPicture("data\\gfx\\vexa.bmp", true);
    PlaySound(SoundRazor2);

    FadeClearColour(0, 0.04f);
    Picture::SetClearColor(1, 1, 1, 1);

    float g = 0;
    bool leaving = false;
    bool idle = false;  // left alone long enough: the demo's turn
    bool downLatch = false, upLatch = false;
    StartIdleWatch();
    int lastX = -1, lastY = -1;
    MenuLook shown = kNothingShown;
    while (!IsQuitRequested()) {
        if (IsKeyDown(KeyLetter('F'))) {
            game.fullScreenToggle = static_cast<uint8_t>(1 - game.fullScreenToggle);
            SetFullScreen(game.fullScreenToggle != 0);
            WaitKeyReleased(KeyLetter('F'));
        }
        Picture::SetClearColor(1, 1, 1, 1);

        if (!leaving) {
            g += 0.1f;
            if (g >= 1) g = 1;
        } else {
            g -= 0.1f;
            if (g < 0) {
                g = 0;
                break;
            }
        }

        // Once play or quit is chosen the choice stands: the entries are no longer
        // drawn, and a key or a stray mouse move must not turn play into quit.
        bool down = IsKeyDown(KeyDown) || (PadInUse() && IsJoystickDown(0));
        bool up = IsKeyDown(KeyUp) || (PadInUse() && IsJoystickUp(0));
        if (Pressed(down, &downLatch) && !leaving) StepChoice(1);
        if (Pressed(up, &upLatch) && !leaving) StepChoice(-1);

        MenuLook look = {g, !leaving && g >= 1, game.menuChoice, GetMouseX(), GetMouseY()};
        bool repeat = look == shown && CanRepeatFrame();
        if (!repeat) {
            ClearScreen();
            DrawTitle(p, g, look.entries);
        }

        int mx = GetMouseX(), my = GetMouseY() - kMenuYOffset;
        // The title's own select: the button counts only over the entries.
        bool select = FireKeyDown() || IsKeyDown(KeyReturn) || PadButtonDown();
        if (IsMouseButtonDown() && Between(mx, 332, 460) && Between(my, 435, 530)) select = true;
        if (select && !leaving) {
            if (game.menuChoice == 2) {
                OptionsScreen();
                g = 0;
                repeat = false;  // its last picture is on screen now
                look = kNothingShown;
                StartIdleWatch();
            } else {
                leaving = true;
                if (g >= 1) {
                    SetSoundVolume(SoundGotBonus, 80);
                    PlaySound(SoundGotBonus);
                    PlaySound(SoundRazor2);
                }
            }
        }

        if (!repeat) DrawPointer();
        shown = look;
        if (!leaving && IdleLongEnough()) leaving = idle = true;

        if ((mx != lastX || my != lastY) && !leaving && Between(mx, 345, 460)) {
            for (int i = 0; i < 3; i++)
                if (Between(my, kMenuEntries[i].hoverY1, kMenuEntries[i].hoverY2)) game.menuChoice = i + 1;
        }
        lastX = mx;
        lastY = my;

        if (repeat)
            RepeatFrame(false, true);
        else
            FlipScreen(false, true);
    }

    glColor4f(1, 1, 1, 1);
    Picture::SetClearColor(0, 0, 0, 1);
    delete p.strip;
    delete p.logo;
    delete p.maker;
    delete p.library;
    FadeClearColour(1, -0.04f);
    SetSoundVolume(SoundGotBonus, 80);
    SetMusicVolume(100);
    return !idle;
}

void OptionsScreen() {
    TraceGame("screen options");
    PlaySound(SoundGotBonus);
    Picture *options = LoadScreenPicture("data\\gfx\\options.bmp", true);
    WaitWhile(FireHeld);

    // The screen zooms in for about ten frames and takes no input meanwhile.
    OptionsFocus focus;
    for (float a = 0; !IsQuitRequested();) {
        Picture::ResetView();
        options->BlitAlphaFx(0, 0, 800, 600, 0, 0, 0, 2 - a, a, false, false);
        a += 0.1f;
        if (a > 1) {
            a = 1;
            if (!OptionsKeys(&focus) || !OptionsInput()) break;
            DrawFocusFrame(focus.row);
            DrawPointer();
        }
        FlipScreen(true, true);
    }

    delete options;
    PlaySound(SoundGotBonus);
    WaitWhile(OptionsLeaveHeld);
}

bool WayChoiceScreen() {
    TraceGame("screen waychoice");
    SetMousePosition(50, 50);
    WayResources r;
    r.scoreFont = new BitmapFont(GetDataPath(kRotwPicture), kRotwGlyphs);
    r.ways = LoadScreenPicture("data\\gfx\\ways.bmp", true);
    r.dark = LoadScreenPicture("data\\gfx\\waysblack.bmp", true);

    int lastX = GetMouseX();
    WaitWhile(IsSelectDown);

    float t = 0;
    bool leftLatch = false, rightLatch = false;
    MenuLook shown = kNothingShown;
    while (!IsQuitRequested()) {
        if (IsKeyDown(KeyEscape)) {
            FreeWayResources(&r);
            return true;
        }
        int x = GetMouseX();
        if (x != lastX) {
            int16_t way = game.preferences.way;
            if (x < 247) way = 1;
            if (Between(x, 247, 543)) way = 2;
            if (x > 543) way = 3;
            if (way != game.preferences.way) PlaySound(SoundGotBonus);
            game.preferences.way = way;
            lastX = x;
        }
        bool select = IsSelectDown();
        bool left = IsKeyDown(KeyLeft) || (PadInUse() && IsJoystickLeft(0));
        bool right = IsKeyDown(KeyRight) || (PadInUse() && IsJoystickRight(0));
        if (Pressed(left, &leftLatch)) StepWay(-1);
        if (Pressed(right, &rightLatch)) StepWay(1);
        if (select) break;

        t += 0.1f;
        if (t >= 1) t = 1;
        MenuLook look = {t, false, game.preferences.way, GetMouseX(), GetMouseY()};
        if (look == shown && CanRepeatFrame()) {
            RepeatFrame(false, true);
            continue;
        }
        shown = look;
        Picture::ResetView();
        if (t < 1)
            DrawDarkWays(r.dark, t);
        else
            DrawWays(r);
        DrawPointer();
        FlipScreen(false, true);
    }

    if (!IsQuitRequested()) {
        for (t = 1; t > 0; t -= 0.1f) {
            Picture::SetClearColor(0, 0, 0, 1);
            ClearScreen();
            DrawDarkWays(r.dark, t);
            FlipScreen(true, true);
        }
        for (int i = 0; i < 2; i++) {
            ClearScreen();
            FlipScreen(true, true);
        }
        Picture::SetClearColor(1, 1, 1, 1);
    }
    FreeWayResources(&r);
    WaitWhile(IsSelectDown);
    return false;
}
