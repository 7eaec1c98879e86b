// The launcher: a small modal window shown before the game window, with the
// artwork, two check boxes and three buttons. Mouse and keyboard both work:
// Tab and the arrows move the focus, Space toggles or presses it, Return plays,
// Escape quits, and the window manager's close counts as "Quit", as does the
// window's destruction from outside.
#include "platform/sdl_internal.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 300;
constexpr int kLabelScale = 2;

// In the order they sit on screen, top to bottom and left to right, which is the
// order Tab and the arrows walk.
enum Control { FullScreenBox, GamepadBox, HelpButton, QuitButton, PlayButton, kControlCount, None = -1 };

struct ControlRow {
    Control id;
    const char *label;
    SDL_Rect area;  // what a click hits (box and label together for the check boxes)
};

const ControlRow kControls[kControlCount] = {
    {FullScreenBox, "Play Full Screen", {236, 118, 228, 24}},
    {GamepadBox, "Use gamepad", {236, 152, 228, 24}},
    {HelpButton, "Help", {16, 240, 108, 40}},
    {QuitButton, "Quit", {236, 240, 108, 40}},
    {PlayButton, "Play", {356, 240, 108, 40}},
};

const SDL_Rect kPictureArea = {16, 16, 200, 200};

struct Launcher {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *picture = nullptr;
    int pictureW = 0, pictureH = 0;
    bool boxes[2] = {};
    int focus = PlayButton;
    int hover = None;
    int pressed = None;  // the control the left button went down on
};

void Colour(SDL_Renderer *r, Uint8 red, Uint8 green, Uint8 blue) { SDL_SetRenderDrawColor(r, red, green, blue, 255); }

void Frame(SDL_Renderer *r, SDL_Rect a, int thickness) {
    for (int i = 0; i < thickness; i++) {
        SDL_Rect f = {a.x + i, a.y + i, a.w - 2 * i, a.h - 2 * i};
        SDL_RenderDrawRect(r, &f);
    }
}

int HitTest(int x, int y) {
    SDL_Point p = {x, y};
    for (const ControlRow &c : kControls)
        if (SDL_PointInRect(&p, &c.area)) return c.id;
    return None;
}

void LoadPicture(Launcher &l, const char *path) {
    SDL_Surface *s = path && *path ? SDL_LoadBMP(path) : nullptr;
    if (!s) return;
    l.picture = SDL_CreateTextureFromSurface(l.renderer, s);
    l.pictureW = s->w;
    l.pictureH = s->h;
    SDL_FreeSurface(s);
}

void DrawPicture(const Launcher &l) {
    SDL_Renderer *r = l.renderer;
    if (!l.picture || l.pictureW <= 0 || l.pictureH <= 0) {
        // No artwork: a plain panel with the name on it.
        Colour(r, 58, 70, 102);
        SDL_RenderFillRect(r, &kPictureArea);
        Colour(r, 230, 200, 120);
        int w = SdlTextWidth("Talvane", 3);
        SdlDrawText(r, kPictureArea.x + (kPictureArea.w - w) / 2, kPictureArea.y + 90, 3, "Talvane");
        return;
    }
    // Fit inside the panel, aspect kept.
    double sx = double(kPictureArea.w) / l.pictureW, sy = double(kPictureArea.h) / l.pictureH;
    double s = sx < sy ? sx : sy;
    int w = int(l.pictureW * s), h = int(l.pictureH * s);
    SDL_Rect dst = {kPictureArea.x + (kPictureArea.w - w) / 2, kPictureArea.y + (kPictureArea.h - h) / 2, w, h};
    SDL_RenderCopy(r, l.picture, nullptr, &dst);
}

// A tick mark three pixels thick, dark on the light box: a filled square was too easy to miss.
void DrawTick(SDL_Renderer *r, SDL_Rect box) {
    Colour(r, 20, 90, 40);
    for (int t = -1; t <= 1; t++) {
        SDL_RenderDrawLine(r, box.x + 3, box.y + 9 + t, box.x + 7, box.y + 13 + t);
        SDL_RenderDrawLine(r, box.x + 7, box.y + 13 + t, box.x + 15, box.y + 4 + t);
    }
}

void DrawControl(const Launcher &l, const ControlRow &c) {
    SDL_Renderer *r = l.renderer;
    bool focused = l.focus == c.id;
    bool lit = l.hover == c.id;
    if (c.id == FullScreenBox || c.id == GamepadBox) {
        SDL_Rect box = {c.area.x + 3, c.area.y + 3, 18, 18};
        Colour(r, lit ? 250 : 235, lit ? 250 : 235, lit ? 255 : 240);
        SDL_RenderFillRect(r, &box);
        Colour(r, 20, 24, 34);
        Frame(r, box, 1);
        if (l.boxes[c.id]) DrawTick(r, box);
        Colour(r, 235, 235, 240);
        SdlDrawText(r, c.area.x + 30, c.area.y + 5, kLabelScale, c.label);
    } else {
        bool down = l.pressed == c.id && lit;
        Uint8 base = down ? 70 : lit ? 120 : 96;
        Colour(r, base, Uint8(base + 14), Uint8(base + 40));
        SDL_RenderFillRect(r, &c.area);
        Colour(r, 18, 20, 28);
        Frame(r, c.area, c.id == PlayButton ? 3 : 1);  // the default button stands out
        Colour(r, 240, 240, 245);
        int w = SdlTextWidth(c.label, kLabelScale);
        SdlDrawText(r, c.area.x + (c.area.w - w) / 2, c.area.y + (c.area.h - 7 * kLabelScale) / 2, kLabelScale,
                    c.label);
    }
    if (focused) {
        Colour(r, 250, 200, 70);
        SDL_Rect ring = {c.area.x - 3, c.area.y - 3, c.area.w + 6, c.area.h + 6};
        Frame(r, ring, 2);
    }
}

// Up to two lines, split at the first '\n'.
void DrawSubtitle(SDL_Renderer *r, const char *subtitle) {
    char line[64];
    const char *text = subtitle ? subtitle : "";
    for (int row = 0; row < 2 && *text; row++) {
        size_t n = 0;
        while (text[n] && text[n] != '\n' && n + 1 < sizeof line) {
            line[n] = text[n];
            n++;
        }
        line[n] = 0;
        SdlDrawText(r, 236, 60 + row * 20, 2, line);
        text += n;
        while (*text && *text != '\n') text++;  // the rest of an overlong line
        if (*text == '\n') text++;
    }
}

void Draw(const Launcher &l, const char *subtitle) {
    SDL_Renderer *r = l.renderer;
    Colour(r, 34, 40, 56);
    SDL_RenderClear(r);
    DrawPicture(l);
    Colour(r, 230, 200, 120);
    SdlDrawText(r, 236, 22, 4, "Talvane");
    Colour(r, 150, 160, 185);
    DrawSubtitle(r, subtitle);
    for (const ControlRow &c : kControls) DrawControl(l, c);
    SDL_RenderPresent(r);
}

// What pressing a control does; true when the launcher ends with *answer.
bool Activate(Launcher &l, int control, LauncherRequest *request, LauncherAnswer *answer) {
    switch (control) {
    case FullScreenBox:
    case GamepadBox:
        l.boxes[control] = !l.boxes[control];
        return false;
    case PlayButton:
        *answer = LauncherAnswer::Play;
        return true;
    case QuitButton:
        *answer = LauncherAnswer::Quit;
        return true;
    case HelpButton:
        if (request->onHelp) request->onHelp();
        return false;
    default:
        return false;
    }
}

// One event; true when the launcher ends with *answer.
bool Handle(Launcher &l, const SDL_Event &e, LauncherRequest *request, LauncherAnswer *answer) {
    switch (e.type) {
    case SDL_QUIT:
        *answer = LauncherAnswer::Quit;
        return true;
    case SDL_SYSWMEVENT:
        SdlNoteSystemEvent(e);
        return false;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            *answer = LauncherAnswer::Quit;
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) l.hover = None;
        return false;
    case SDL_MOUSEMOTION:
        l.hover = HitTest(e.motion.x, e.motion.y);
        return false;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
            l.pressed = HitTest(e.button.x, e.button.y);
            l.hover = l.pressed;
            if (l.pressed != None) l.focus = l.pressed;
        }
        return false;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            // A press counts when the button comes up over the control it went down on.
            int hit = HitTest(e.button.x, e.button.y);
            int was = l.pressed;
            l.pressed = None;
            if (hit != None && hit == was) return Activate(l, hit, request, answer);
        }
        return false;
    case SDL_KEYDOWN: {
        SDL_Keycode key = e.key.keysym.sym;
        bool back = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        if (key == SDLK_TAB) {
            l.focus = (l.focus + (back ? kControlCount - 1 : 1)) % kControlCount;
        } else if (key == SDLK_RIGHT || key == SDLK_DOWN) {
            l.focus = (l.focus + 1) % kControlCount;
        } else if (key == SDLK_LEFT || key == SDLK_UP) {
            l.focus = (l.focus + kControlCount - 1) % kControlCount;
        } else if (key == SDLK_SPACE) {
            if (!e.key.repeat) return Activate(l, l.focus, request, answer);
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            return Activate(l, PlayButton, request, answer);
        } else if (key == SDLK_ESCAPE) {
            return Activate(l, QuitButton, request, answer);
        }
        return false;
    }
    default:
        return false;
    }
}

}  // namespace

LauncherAnswer SdlRunLauncher(LauncherRequest *request) {
    LauncherRequest none;
    if (!request) request = &none;
    Launcher l;
    l.boxes[FullScreenBox] = request->fullScreen;
    l.boxes[GamepadBox] = request->useGamepad;

    l.window = SDL_CreateWindow(request->caption ? request->caption : "", SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, kWidth, kHeight, SDL_WINDOW_SHOWN);
    if (l.window) l.renderer = SDL_CreateRenderer(l.window, -1, SDL_RENDERER_SOFTWARE);
    if (!l.window || !l.renderer) {
        // Nowhere to ask: go on with what was loaded, as if "Play" had been pressed.
        SdlFail("no launcher window");
        if (l.window) SdlDestroyWindow(l.window);
        return LauncherAnswer::Play;
    }
    SdlWatchWindow(l.window);
    LoadPicture(l, request->picturePath);
    SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
    SDL_RaiseWindow(l.window);

    LauncherAnswer answer = LauncherAnswer::Quit;
    bool done = false;
    while (!done) {
        // Destroyed from outside: as good as the window manager's close.
        if (SdlWindowLost(l.window)) break;
        Draw(l, request->subtitle);
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 100)) continue;
        do done = Handle(l, e, request, &answer);
        while (!done && SDL_PollEvent(&e));
    }
    if (answer == LauncherAnswer::Play) {
        request->fullScreen = l.boxes[FullScreenBox];
        request->useGamepad = l.boxes[GamepadBox];
    }

    if (l.picture) SDL_DestroyTexture(l.picture);
    SDL_DestroyRenderer(l.renderer);
    SdlDestroyWindow(l.window);
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    // The launcher's leftovers (its window events, the keys that closed it) are not the game's;
    // a quit request stays in the queue.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_WINDOWEVENT, SDL_LASTEVENT);
    return answer;
}
