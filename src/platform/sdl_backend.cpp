/*
 * Runs the engine's pictures, sound and input on SDL, either in a window or on an offscreen
 * surface. Both ways of opening fill one Impl and end in its Finish step, and a failure on the way
 * is cleaned up by the Impl destructor. A frame goes from Render, which paints the world into a
 * draw list, through Submit, which replays that list on the renderer, to Present, which shows it
 * and keeps the pace. PumpEvents turns SDL's events into engine input, using the sizes that
 * UpdateSize last stored.
 */
#include "platform/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render_image.h"
#include "platform/render_world.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_text.h"
#include "platform/ui_draw.h"

namespace engine {

// The draw list's vertex is handed to SDL_RenderGeometry as it is.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
// Equal sizes alone would not notice fields in a different order, so the offsets of colour and
// texture coordinates are checked too.
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));
static_assert(sizeof(DrawRect) == sizeof(SDL_FRect));

namespace {

// Maps by key code, so letters follow the user's keyboard layout. Unknown makes PumpEvents drop
// the key.
Key KeyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_a:
        return Key::A;
    case SDLK_d:
        return Key::D;
    case SDLK_s:
        return Key::S;
    case SDLK_w:
        return Key::W;
    case SDLK_q:
        return Key::Q;
    case SDLK_e:
        return Key::E;
    case SDLK_f:
        return Key::F;
    case SDLK_p:
        return Key::P;
    case SDLK_r:
        return Key::R;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return Key::Minus;
    case SDLK_F1:
        return Key::F1;
    case SDLK_F11:
        return Key::F11;
    case SDLK_1:
        return Key::Num1;
    case SDLK_2:
        return Key::Num2;
    case SDLK_3:
        return Key::Num3;
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_LCTRL:
        return Key::LeftCtrl;
    default:
        return Key::Unknown;
    }
}

// A result of -1 tells PumpEvents to ignore the button.
int ButtonOf(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

// Looks only at the environment, and a variable that is set but empty counts as absent. A set
// variable does not prove that the display answers, so OpenWindow still handles a failing SDL
// start.
bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Owns all SDL objects of one backend. A windowed backend has `window`, an offscreen one has
// `surface`, and both draw through `renderer`, to which the sprite and glyph textures belong.
struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr; // the offscreen target
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<GlyphCache> fonts;
    std::unique_ptr<SdlAudioDevice> audio;
    // A null entry records a sprite that failed to load.
    std::map<std::string, SDL_Texture*> sprites;
    std::filesystem::path dataDir;
    WorldPainter painter;
    DrawList list;
    std::vector<UIDrawItem> ui;
    // Maps SDL's finger IDs to the engine's small numbers, for as long as each finger is down.
    std::map<SDL_FingerID, int> fingers;
    // Both are performance counter ticks; `freq` is the number of ticks in a second.
    Uint64 start = 0, lastPresent = 0;
    double freq = 1;
    // True when the renderer was asked to wait for the display itself, so Present need not.
    bool vsync = false;
    bool initedVideo = false;
    int pw = 0, ph = 0; // renderer output in pixels
    int ww = 0, wh = 0; // window in points

    // The order matters: the engine's pointers to the audio device and the text measurer are
    // cleared before those objects die, textures go before their renderer, and the renderer goes
    // before the surface or window it draws on. Each member is tested first, because this also
    // runs on a half-opened backend.
    ~Impl() {
        if (audio) {
            SetAudioDevice(nullptr);
            audio.reset();
        }
        SetTextMeasurer(nullptr);
        if (fonts) {
            fonts->DropTextures();
        }
        fonts.reset();
        for (auto& [n, t] : sprites) {
            if (t) {
                SDL_DestroyTexture(t);
            }
        }
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface) {
            SDL_FreeSurface(surface);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        if (initedVideo) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
    }

    // On a high-DPI display the window's size in points differs from the renderer's size in
    // pixels, so both are kept; offscreen they are equal. The pixel size is also published to the
    // engine through Screen.
    void UpdateSize() {
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        if (window) {
            SDL_GetWindowSize(window, &ww, &wh);
        } else {
            ww = pw, wh = ph;
        }
        Screen::width = pw;
        Screen::height = ph;
    }

    // Window points (origin top-left) to engine pixels (origin bottom-left).
    Vec2 ToEngine(float x, float y) const {
        // In a 1000x500 point window with 2000x1000 pixels, the point (100, 50) becomes (200,
        // 900). A size of zero falls back to a scale of 1 instead of dividing by it.
        float sx = ww > 0 ? float(pw) / float(ww) : 1, sy = wh > 0 ? float(ph) / float(wh) : 1;
        return {x * sx, float(ph) - y * sy};
    }

    // Loads a sprite on first use and remembers the outcome, failure included, so a bad file is
    // tried and logged once. Null makes Submit draw the shape without a texture.
    SDL_Texture* Sprite(const std::string& name) {
        auto it = sprites.find(name);
        if (it != sprites.end()) {
            return it->second;
        }
        std::filesystem::path p = dataDir / "sprites" / name;
        // "hero" becomes "hero.png", but a name with a dot such as "hero.v2" already counts as
        // having an extension and is left alone.
        if (!p.has_extension()) {
            p += ".png";
        }
        SDL_Texture* t = IMG_LoadTexture(renderer, p.c_str());
        if (!t) {
            LogWarning("sprite \"", name, "\" cannot be loaded from ", p.string(), ": ", IMG_GetError(),
                       "; drawn as a plain box");
        } else {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        sprites[name] = t;
        return t;
    }

    // The last step of both ways of opening. Only a missing renderer is an error; without a usable
    // font the backend still opens.
    bool Finish(const BackendOptions& o, std::string* why) {
        if (!renderer) {
            if (why) {
                *why = std::string("no renderer: ") + SDL_GetError();
            }
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        dataDir = o.dataDir;
        fonts = std::make_unique<GlyphCache>(dataDir / "fonts");
        if (fonts->ok()) {
            SetTextMeasurer(fonts.get());
        } else {
            LogWarning("text: no font in ", (dataDir / "fonts").string(), "; labels are not drawn");
        }
        freq = double(SDL_GetPerformanceFrequency());
        // `start` is the zero of Now(), and `lastPresent` gives the first Present a moment to
        // count from.
        start = lastPresent = SDL_GetPerformanceCounter();
        UpdateSize();
        return true;
    }
};

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
SdlBackend::~SdlBackend() = default;

// Each early return drops `impl`, whose destructor undoes whatever has been set up so far.
std::unique_ptr<SdlBackend> SdlBackend::OpenWindow(const BackendOptions& o, std::string* why) {
    if (!DisplayAvailable()) {
        if (why) {
            *why = "no display";
        }
        return nullptr;
    }
    // Touches arrive as finger events only; the engine makes the first finger the UI pointer itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse direction: the mouse must not produce finger events either, or a click would
    // arrive twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (why) {
            *why = std::string("no display (") + SDL_GetError() + ")";
        }
        return nullptr;
    }
    // Set right after the successful start, so the destructor balances it on every later path,
    // failures included.
    impl->initedVideo = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                    o.height, flags);
    if (!impl->window) {
        if (why) {
            *why = std::string("no window: ") + SDL_GetError();
        }
        return nullptr;
    }
    impl->vsync = o.vsync;
    // With `software` set, the accelerated attempt is skipped and the block below creates the
    // renderer.
    if (!o.software) {
        impl->renderer = SDL_CreateRenderer(
            impl->window, -1, SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    }
    if (!impl->renderer) {
        // The same drawing code runs on the software renderer; vsync is then the clock's job.
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
        impl->vsync = false;
    }
    if (!impl->Finish(o, why)) {
        return nullptr;
    }
    // SDL sends SDL_TEXTINPUT events only while text input is switched on.
    SDL_StartTextInput();
    // Sound is optional: when no device opens, the window works without it.
    if (o.audio) {
        impl->audio = SdlAudioDevice::Open();
        if (impl->audio) {
            SetAudioDevice(impl->audio.get());
        }
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl->renderer, &info) == 0) {
        LogInfo("window: ", impl->pw, "x", impl->ph, " pixels, renderer ", info.name);
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl)));
}

// Starts no SDL subsystem, opens no audio and has no window, so PumpEvents returns at once and
// Present neither shows nor waits.
std::unique_ptr<SdlBackend> SdlBackend::OpenOffscreen(const BackendOptions& o, std::string* why) {
    auto impl = std::make_unique<Impl>();
    // No alpha channel in the target: the rasteriser is about a fifth faster, and pictures are opaque anyway.
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_RGB888);
    if (!impl->surface) {
        if (why) {
            *why = std::string("no offscreen surface: ") + SDL_GetError();
        }
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    // A failed renderer needs no check of its own, since Finish reports a null one.
    if (!impl->Finish(o, why)) {
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl)));
}

bool SdlBackend::windowed() const {
    return impl_->window != nullptr;
}
int SdlBackend::pixelWidth() const {
    return impl_->pw;
}
int SdlBackend::pixelHeight() const {
    return impl_->ph;
}
// The list painted by the latest Render; passing another list to Submit does not change it.
const DrawList& SdlBackend::lastFrame() const {
    return impl_->list;
}

double SdlBackend::Now() const {
    // Subtracting the integer ticks first keeps the precision that a large counter would lose as a
    // double.
    return double(SDL_GetPerformanceCounter() - impl_->start) / impl_->freq;
}

void SdlBackend::ToggleFullscreen() {
    if (!impl_->window) {
        return;
    }
    bool full = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Refreshed at once, so pointer events later in the same pump are already converted with the
    // new size.
    impl_->UpdateSize();
}

// Empties SDL's queue in one go. A quit request only changes the result, so events queued behind
// it still reach the engine.
bool SdlBackend::PumpEvents(Engine& eng) {
    if (!impl_->window) {
        return true;
    }
    Impl& m = *impl_;
    bool open = true;
    SDL_Event ev;
    // Window focus and app background events share this path, so the engine sees one kind of event
    // for both and sound follows along. If SDL reports both, both are queued.
    auto focus = [&](bool on) {
        InputEvent e;
        e.type = on ? InputEventType::FocusGained : InputEventType::FocusLost;
        eng.QueueInput(e);
        Audio().SetPaused(!on);
    };
    while (SDL_PollEvent(&ev)) {
        InputEvent e;
        switch (ev.type) {
        case SDL_QUIT:
            e.type = InputEventType::Quit;
            eng.QueueInput(e);
            open = false;
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            // SDL may send both events for one resize; UpdateSize just reads the sizes again, so
            // the repeat does no harm.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                m.UpdateSize();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focus(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focus(true);
                break;
            default:
                break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            focus(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            focus(true);
            break;
        case SDL_MOUSEMOTION:
            e.type = InputEventType::PointerMove;
            e.pos = m.ToEngine(float(ev.motion.x), float(ev.motion.y));
            eng.QueueInput(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.button = ButtonOf(ev.button.button);
            if (e.button >= 0) {
                e.type =
                    ev.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp;
                e.pos = m.ToEngine(float(ev.button.x), float(ev.button.y));
                eng.QueueInput(e);
            }
            break;
        case SDL_MOUSEWHEEL:
            e.type = InputEventType::Scroll;
            e.scroll = ev.wheel.preciseY;
            eng.QueueInput(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers get the smallest free number, so the first finger down is finger 0.
            auto it = m.fingers.find(ev.tfinger.fingerId);
            // A motion or release from an unknown finger gets a number as well, so `it` is valid
            // below in all three cases.
            if (it == m.fingers.end()) {
                int id = 0;
                // The map is sorted by SDL's ID and not by our number, so each candidate is
                // checked against all entries. With 0 and 1 down, lifting 0 frees it, and the next
                // finger becomes 0 again.
                for (bool taken = true; taken;) {
                    taken = false;
                    for (auto& [k, v] : m.fingers) {
                        taken = taken || v == id;
                    }
                    id += taken ? 1 : 0;
                }
                it = m.fingers.emplace(ev.tfinger.fingerId, id).first;
            }
            e.finger = it->second;
            // Finger positions are fractions of the window, so they scale straight to pixels:
            // (0.25, 0.25) at 1000x800 gives (250, 600) from the bottom-left.
            e.pos = {ev.tfinger.x * float(m.pw), float(m.ph) - ev.tfinger.y * float(m.ph)};
            e.type = ev.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                     : ev.type == SDL_FINGERUP ? InputEventType::TouchUp
                                               : InputEventType::TouchMove;
            // The number is free again for the next finger; `e` already holds its own copy for the
            // release event.
            if (ev.type == SDL_FINGERUP) {
                m.fingers.erase(it);
            }
            eng.QueueInput(e);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = ev.type == SDL_KEYDOWN;
            SDL_Keycode k = ev.key.keysym.sym;
            // Key repeat is ignored here, or holding the key would flip the mode over and over.
            if (down && !ev.key.repeat &&
                (k == SDLK_F11 ||
                 ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT)))) {
                ToggleFullscreen();
            }
            e.key = KeyOf(k);
            // The fullscreen keys are passed on as well: F11 reaches the engine as a key, and
            // Alt+Enter as Enter. Repeats are dropped, so a held key gives one KeyDown.
            if (e.key != Key::Unknown && !(down && ev.key.repeat)) {
                e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
                eng.QueueInput(e);
            }
            break;
        }
        // Typed text comes separately from key presses, so one press of a mapped letter can queue
        // both a KeyDown and a Text event.
        case SDL_TEXTINPUT:
            e.type = InputEventType::Text;
            e.text = ev.text.text;
            eng.QueueInput(e);
            break;
        default:
            break;
        }
    }
    return open;
}

void SdlBackend::Render(World& world) {
    Impl& m = *impl_;
    // The window may have changed since the last pump, and the painting below needs the current
    // pixel size.
    m.UpdateSize();
    CollectUIDrawList(world, m.ui);
    PaintFrame(world, m.ui, m.pw, m.ph, m.painter, m.list);
    Submit(m.list);
}

// Replays the commands in list order, so later ones cover earlier ones. The renderer is left
// without a clip rectangle.
void SdlBackend::Submit(const DrawList& list) {
    Impl& m = *impl_;
    SDL_Renderer* r = m.renderer;
    SDL_RenderSetClipRect(r, nullptr);
    // A list that covers the whole screen hides whatever was there, so clearing would be wasted
    // work.
    if (!list.coversScreen()) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    // The cast relies on the layout checks at the top of the file.
    auto* verts = reinterpret_cast<const SDL_Vertex*>(list.vertices().data());
    int nverts = int(list.vertices().size());
    const int* indices = list.indices().data();
    std::vector<SDL_Texture*> textures;
    // Commands refer to textures by their position in textureNames(), so a sprite that failed to
    // load must still take up its place as null.
    for (const std::string& name : list.textureNames()) {
        textures.push_back(m.Sprite(name));
    }
    for (const DrawCommand& c : list.commands()) {
        switch (c.kind) {
        case DrawCommand::Kind::Triangles:
            if (c.indexCount > 0) {
                SDL_Texture* t = c.texture >= 0 ? textures[size_t(c.texture)] : nullptr;
                // The renderer's blend mode applies to triangles without a texture; textured ones
                // use the mode that Sprite() set on the texture.
                SDL_SetRenderDrawBlendMode(r, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                // Indices count from the start of the shared vertex array, so the whole array is
                // passed each time and only the index range changes.
                SDL_RenderGeometry(r, t, verts, nverts, indices + c.firstIndex, c.indexCount);
            }
            break;
        case DrawCommand::Kind::Rects:
            SDL_SetRenderDrawBlendMode(r, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectsF(r, reinterpret_cast<const SDL_FRect*>(list.rects().data() + c.firstRect),
                                 c.rectCount);
            break;
        case DrawCommand::Kind::Text:
            if (m.fonts) {
                m.fonts->Draw(r, list.texts()[size_t(c.textIndex)]);
            }
            break;
        case DrawCommand::Kind::Clip:
            if (c.clipOn) {
                SDL_Rect rect{int(std::floor(c.clip.x)), int(std::floor(c.clip.y)),
                              int(std::ceil(c.clip.width)), int(std::ceil(c.clip.height))};
                SDL_RenderSetClipRect(r, &rect);
            } else {
                SDL_RenderSetClipRect(r, nullptr);
            }
            break;
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    // SDL may hold draw calls back in a batch. Flushing carries them out now, which matters
    // offscreen, where Present shows nothing.
    SDL_RenderFlush(r);
}

void SdlBackend::Present(int targetFps) {
    Impl& m = *impl_;
    if (m.window) {
        SDL_RenderPresent(m.renderer);
    }
    if (targetFps <= 0 && m.vsync) {
        m.lastPresent = SDL_GetPerformanceCounter();
        return;
    }
    // With neither a target nor vsync, 60 frames per second keeps the loop from running unchecked.
    int fps = targetFps > 0 ? targetFps : 60;
    // Counted from the previous due time and not from now, so small delays do not add up. With
    // 1000000000 ticks a second and 60 fps, a period is 16666666 ticks.
    Uint64 due = m.lastPresent + Uint64(m.freq / fps);
    Uint64 now = SDL_GetPerformanceCounter();
    if (m.window && now < due) {
        // SDL_Delay can sleep longer than asked, so it gets one millisecond less and the loop
        // below spins through the rest: 16.6 ms left becomes a 15 ms sleep and about 1.6 ms of
        // spinning.
        Uint32 ms = Uint32(double(due - now) * 1000.0 / m.freq);
        if (ms > 1) {
            SDL_Delay(ms - 1);
        }
        while (SDL_GetPerformanceCounter() < due) {
        }
        now = SDL_GetPerformanceCounter();
    }
    // A frame that came late starts the next period now instead of rushing to catch up.
    m.lastPresent = now > due + Uint64(m.freq / fps) ? now : due;
}

// Reads the pixels back from the renderer. SDL does not promise the back buffer's content after a
// present, so in a window this belongs between Render and Present.
bool SdlBackend::SaveScreenshot(const std::filesystem::path& file) {
    Impl& m = *impl_;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m.pw, m.ph, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        LogError("screenshot: ", SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) == 0;
    if (ok) {
        // The picture is opaque whatever alpha the renderer left behind.
        auto* px = static_cast<Uint8*>(s->pixels);
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                px[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + 3] = 255;
            }
        }
        // An error from creating the folder is not checked here; it shows up as a failed save just
        // below.
        std::error_code ec;
        if (file.has_parent_path()) {
            std::filesystem::create_directories(file.parent_path(), ec);
        }
        ok = IMG_SavePNG(s, file.c_str()) == 0;
    }
    // Reached by a failed read-back as well as by a failed save.
    if (!ok) {
        LogError("screenshot: cannot write ", file.string(), ": ", SDL_GetError());
    }
    SDL_FreeSurface(s);
    return ok;
}

// Fills `out` only after loading and conversion have both worked; on false it is unchanged, and
// `why`, if given, has the reason.
bool ReadPng(const std::filesystem::path& file, PixelImage& out, std::string* why) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        if (why) {
            *why = IMG_GetError();
        }
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        if (why) {
            *why = SDL_GetError();
        }
        return false;
    }
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(size_t(s->w) * size_t(s->h) * 4);
    // Copies row by row, because the surface's pitch may be larger than the packed width * 4 of
    // the output.
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
        std::copy(row, row + size_t(s->w) * 4,
                  out.rgba.begin() + std::ptrdiff_t(size_t(y) * size_t(s->w) * 4));
    }
    SDL_FreeSurface(s);
    return true;
}

} // namespace engine
