/*
 * Opens a window or an offscreen surface, turns SDL events into engine input, and puts draw lists
 * on the target. Both ways of opening end in Finish, which needs the renderer already made and
 * sets up fonts, clock and sizes. A frame runs from the world through Render to Submit, which
 * either plays the list as SDL calls or gives it to the CPU rasteriser; Present then shows it and
 * paces the loop. Decoded sprites are shared by both drawing paths. Pixel and point sizes are kept
 * side by side, because SDL reports the mouse in window points.
 */
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/render/camera.h"
#include "platform/engine/assets.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/render_image.h"
#include "platform/render/render_world.h"
#include "platform/sdl/sdl_assets.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input_script.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_text.h"
#include "platform/render/soft_raster.h"
#include "platform/ui/ui_draw.h"

namespace engine {

// The draw list's vertex is handed to SDL_RenderGeometry as it is.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
// Equal size alone would miss members in another order, so the offsets of colour and texture
// coordinates are pinned too.
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));
// Submit casts the rectangle array for SDL_RenderFillRectsF, which steps through it by the size of
// its own type.
static_assert(sizeof(DrawRect) == sizeof(SDL_FRect));

// A variable that is set but empty counts as no display, hence the look at the first character.
bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Owns the SDL objects of the backend. A half-built one must be destructible, because a failed
// opening simply drops it.
struct SdlBackend::Impl {
    // A sprite's pixels stay on the CPU for our rasteriser; the texture is made for the accelerated one.
    struct Sprite {
        SDL_Surface* image = nullptr; // ARGB8888
        SDL_Texture* texture = nullptr;
        // Set at the first attempt, so a texture that cannot be made is not retried and logged
        // again each frame.
        bool triedTexture = false;
    };
    // Sprites and glyphs handed to our rasteriser, looked up once per frame.
    struct Images : RasterSource {
        Impl* m = nullptr;
        std::vector<RasterImage> textures;
        std::vector<GlyphCache::Placed> placed;
        // The index counts in the draw list's textureNames, the order in which Rasterise fills the
        // vector; one outside it gives null.
        const RasterImage* Texture(int index) override {
            return index >= 0 && size_t(index) < textures.size() ? &textures[size_t(index)] : nullptr;
        }
        // Appends to the caller's vector and adds nothing without fonts. The glyph images are
        // views of surfaces the cache holds, not copies.
        void Glyphs(const DrawText& text, std::vector<RasterGlyph>& out) override {
            if (!m->fonts) {
                return;
            }
            m->fonts->Layout(text, placed);
            for (const GlyphCache::Placed& p : placed) {
                out.push_back({ImageOf(p.glyph->image), p.x, p.y});
            }
        }
    };
    // Only borrows the pixels, so the surface must outlive the result. Null gives an empty image,
    // which keeps later entries at their right index.
    static RasterImage ImageOf(const SDL_Surface* s) {
        if (!s) {
            return {};
        }
        return {static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch};
    }

    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr; // the offscreen target
    SDL_Renderer* renderer = nullptr;
    // Software targets are drawn by our rasteriser: the offscreen surface directly, a software window
    // through a streaming texture the size of its pixels.
    bool softwareRaster = false;
    SoftRaster raster;
    Images images;
    SDL_Texture* canvas = nullptr;
    // Size the canvas was made for; a difference from the output size makes Rasterise build a new
    // one.
    int canvasW = 0, canvasH = 0;
    std::unique_ptr<GlyphCache> fonts;
    std::unique_ptr<SdlAudioDevice> audio;
    std::map<std::string, Sprite> sprites;
    std::filesystem::path dataDir;
    WorldPainter painter;
    DrawList list;
    std::vector<UIDrawItem> ui;
    // SDL's finger id to the small number the engine sees, held from the first event of a touch
    // until its finger up.
    std::map<SDL_FingerID, int> fingers;
    bool touchOnly = false;
    SdlInputScript script;
    size_t scriptNext = 0;
    long long pumps = 0;
    std::vector<AppEvent> appEvents;
    // Both are in performance counter ticks, and freq is ticks per second.
    Uint64 start = 0, lastPresent = 0;
    double freq = 1;
    bool vsync = false;
    // Stays false offscreen, where the destructor must not quit subsystems that this object never
    // started.
    bool initedVideo = false;
    int pw = 0, ph = 0; // renderer output in pixels
    int ww = 0, wh = 0; // window in points

    // The order matters. The global audio device and text measurer are withdrawn before the
    // objects behind them go. Textures go before the renderer that made them, the renderer before
    // the surface or window it draws on, and the video subsystem last. Each handle may still be
    // null after a failed opening.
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
        for (auto& [n, sp] : sprites) {
            if (sp.texture) {
                SDL_DestroyTexture(sp.texture);
            }
            if (sp.image) {
                SDL_FreeSurface(sp.image);
            }
        }
        if (canvas) {
            SDL_DestroyTexture(canvas);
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

    // Window size is in points and renderer output in pixels, and they differ on high-density
    // screens. Offscreen has no window, so points equal pixels and ToEngine scales by 1. Screen is
    // refreshed here as well, so it changes together with pw and ph.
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
        // With a window of 800 by 600 points and 1600 by 1200 pixels, the point (100, 50) gives x
        // = 100 * 2 = 200 and y = 1200 - 50 * 2 = 1100. A window size of zero falls back to scale
        // 1 instead of dividing by zero.
        float sx = ww > 0 ? float(pw) / float(ww) : 1, sy = wh > 0 ? float(ph) / float(wh) : 1;
        return {x * sx, float(ph) - y * sy};
    }

    // Loads on first use. The entry goes into the map before the file is read, so a missing sprite
    // is tried and logged once and afterwards found with a null image. References into a std::map
    // survive later insertions, so callers may hold the result while other sprites load.
    Sprite& SpriteOf(const std::string& name) {
        auto it = sprites.find(name);
        if (it != sprites.end()) {
            return it->second;
        }
        Sprite& sp = sprites[name];
        std::string file = "sprites/" + name;
        // "hero" becomes sprites/hero.png and "hero.jpg" stays as it is. Any dot part counts as an
        // extension, so "tile.2" gets no .png.
        if (!std::filesystem::path(name).has_extension()) {
            file += ".png";
        }
        AssetRead bytes = ReadAssetAt(dataDir, file);
        // The final 1 makes IMG_Load_RW close the memory stream. Decoding finishes inside the
        // call, so the bytes need to live only as long as this function.
        SDL_Surface* loaded =
            bytes.ok() ? IMG_Load_RW(SDL_RWFromConstMem(bytes.bytes.data(), int(bytes.bytes.size())), 1) : nullptr;
        if (loaded) {
            // One fixed format lets the rasteriser read each pixel as a 32-bit word, whatever the
            // file held.
            sp.image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
        if (!sp.image) {
            LogWarning("sprite \"", name, "\" cannot be loaded from ", bytes.where, ": ",
                       bytes.ok() ? IMG_GetError() : bytes.error.c_str(),
                       "; drawn as a plain box");
        }
        return sp;
    }

    // Makes the texture from the CPU image, which stays loaded so that DropCaches can throw the
    // texture away without a new file read. Null means the caller draws without a texture.
    SDL_Texture* SpriteTexture(const std::string& name) {
        Sprite& sp = SpriteOf(name);
        if (!sp.triedTexture && sp.image) {
            sp.triedTexture = true;
            sp.texture = SDL_CreateTextureFromSurface(renderer, sp.image);
            if (sp.texture) {
                SDL_SetTextureBlendMode(sp.texture, SDL_BLENDMODE_BLEND);
            } else {
                LogWarning("sprite \"", name, "\" has no texture: ", SDL_GetError(),
                           "; drawn as a plain box");
            }
        }
        return sp.texture;
    }

    // Draws the list on the CPU, either straight into the offscreen surface or into the canvas
    // that is then copied over the window's output. Each texture name gets an entry, an empty one
    // for a missing sprite, so the indices in the list stay aligned.
    void Rasterise(const DrawList& list) {
        images.m = this;
        images.textures.clear();
        for (const std::string& name : list.textureNames()) {
            images.textures.push_back(ImageOf(SpriteOf(name).image));
        }
        if (surface) {
            // Some surfaces expose their pixels only between lock and unlock; if the lock fails,
            // this frame is not drawn.
            bool lock = SDL_MUSTLOCK(surface);
            if (lock && SDL_LockSurface(surface) != 0) {
                return;
            }
            raster.Draw(list,
                        {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch},
                        &images);
            if (lock) {
                SDL_UnlockSurface(surface);
            }
            return;
        }
        // After a failed creation the canvas is null, so the next frame tries again.
        if (!canvas || canvasW != pw || canvasH != ph) {
            if (canvas) {
                SDL_DestroyTexture(canvas);
            }
            // Same pixel layout as the offscreen surface, so the rasteriser writes both targets
            // alike.
            canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
            canvasW = pw, canvasH = ph;
            if (!canvas) {
                LogError("software window: no frame texture: ", SDL_GetError());
                return;
            }
            // The frame replaces what is in the window, and the unused top byte must not act as
            // alpha.
            SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
        }
        void* pixels = nullptr;
        int pitch = 0;
        // SDL chooses the pitch, which may be more than pw * 4, so it is passed on rather than
        // computed.
        if (!canvas || SDL_LockTexture(canvas, nullptr, &pixels, &pitch) != 0) {
            return;
        }
        raster.Draw(list, {static_cast<uint32_t*>(pixels), pw, ph, pitch}, &images);
        SDL_UnlockTexture(canvas);
        // SDL keeps the clip rectangle between calls; one left over would cut the copy.
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderCopy(renderer, canvas, nullptr, nullptr);
        SDL_RenderFlush(renderer);
    }

    // Common end of both openings. A null renderer is reported here, so nothing that could replace
    // SDL's error text may run between creating it and this call. Missing fonts only cost the
    // labels and do not fail the opening.
    bool Finish(const BackendOptions& o, std::string* why) {
        if (!renderer) {
            if (why) {
                *why = std::string("no renderer: ") + SDL_GetError();
            }
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info;
        // Offscreen always takes the CPU path. A window takes it only if its renderer reports
        // itself as software; if the query fails, the SDL drawing calls are used.
        softwareRaster = surface || (SDL_GetRendererInfo(renderer, &info) == 0 &&
                                     (info.flags & SDL_RENDERER_SOFTWARE) != 0);
        dataDir = o.dataDir;
        fonts = std::make_unique<GlyphCache>(dataDir);
        if (fonts->ok()) {
            SetTextMeasurer(fonts.get());
        } else {
            LogWarning("text: no font in ", (dataDir / "fonts").string(), "; labels are not drawn");
        }
        freq = double(SDL_GetPerformanceFrequency());
        // The first Present measures its deadline from here, and Now counts its seconds from here.
        start = lastPresent = SDL_GetPerformanceCounter();
        UpdateSize();
        return true;
    }
};

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
SdlBackend::~SdlBackend() = default;

// On failure returns null and, if why is given, the reason; Impl's destructor undoes the steps
// already taken. A missing sound device is no failure, the game then runs without one.
std::unique_ptr<SdlBackend> SdlBackend::OpenWindow(const BackendOptions& o, std::string* why) {
    if (!DisplayAvailable()) {
        if (why) {
            *why = "no display";
        }
        return nullptr;
    }
    // A windowed game reads its data the way a phone build must, so the desktop exercises that path.
    UseSdlAssetFiles();
    // Touches arrive as finger events only; the engine makes the first finger the UI pointer itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The other direction: a mouse must not produce finger events as well, or one click would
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
    // Set only after success, since the destructor answers it with SDL_QuitSubSystem.
    impl->initedVideo = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    int w = o.width, h = o.height;
    if (SDL_Rect usable; o.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
                         usable.h > 0) {
        // A phone's screen on a smaller desktop: the same shape, as large as fits.
        const double k = std::min({1.0, double(usable.w) / w, double(usable.h) / h});
        // A wish of 1000 by 2000 on a usable area of 1920 by 1000 gives k = min(1, 1.92, 0.5) =
        // 0.5 and a window of 500 by 1000. The 1 in the minimum keeps small windows from being
        // enlarged, and the lower bound of 1 keeps a very thin shape from rounding to zero.
        w = std::max(1, int(w * k));
        h = std::max(1, int(h * k));
    }
    impl->touchOnly = o.touchOnly;
    impl->window =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!impl->window) {
        if (why) {
            *why = std::string("no window: ") + SDL_GetError();
        }
        return nullptr;
    }
    impl->vsync = o.vsync;
    if (!o.software) {
        impl->renderer = SDL_CreateRenderer(
            impl->window, -1, SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    }
    // Reached both when software was asked for and when no accelerated renderer could be made.
    if (!impl->renderer) {
        // The same drawing code runs on the software renderer; vsync is then the clock's job.
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
        // Present then waits on the clock instead of relying on the display.
        impl->vsync = false;
    }
    if (!impl->Finish(o, why)) {
        return nullptr;
    }
    // SDL sends SDL_TEXTINPUT only while text input is on.
    SDL_StartTextInput();
    if (o.audio) {
        impl->audio = SdlAudioDevice::Open();
        if (impl->audio) {
            // The global device is a plain pointer into this object; the destructor takes it back
            // before freeing the audio.
            SetAudioDevice(impl->audio.get());
        }
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl->renderer, &info) == 0) {
        LogInfo("window: ", impl->pw, "x", impl->ph, " pixels, renderer ", info.name);
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl)));
}

// Starts no video subsystem and needs no display. Without a window PumpEvents returns at once and
// Present neither shows nor waits. Asset reading is left on whatever source is already set, unlike
// in OpenWindow.
std::unique_ptr<SdlBackend> SdlBackend::OpenOffscreen(const BackendOptions& o, std::string* why) {
    auto impl = std::make_unique<Impl>();
    // Our rasteriser writes 0xAARRGGBB words; this format has that layout with the top byte unused, and
    // pictures are opaque anyway.
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_RGB888);
    if (!impl->surface) {
        if (why) {
            *why = std::string("no offscreen surface: ") + SDL_GetError();
        }
        return nullptr;
    }
    // The rasteriser writes to the surface directly, but UpdateSize and SaveScreenshot still ask
    // the renderer.
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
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
// The list painted by the latest Render, overwritten by the next one. A list given directly to
// Submit does not show up here.
const DrawList& SdlBackend::lastFrame() const {
    return impl_->list;
}

double SdlBackend::Now() const {
    return double(SDL_GetPerformanceCounter() - impl_->start) / impl_->freq;
}

void SdlBackend::ToggleFullscreen() {
    if (!impl_->window) {
        return;
    }
    // SDL's desktop fullscreen constant includes the plain fullscreen bit, so either kind counts
    // as full.
    bool full = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Sizes are read at once, without waiting for the resize event.
    impl_->UpdateSize();
}

// Returns false once a quit event was seen, but still empties the queue first, so events behind
// the quit reach the engine too.
bool SdlBackend::PumpEvents(Engine& eng) {
    if (!impl_->window) {
        return true;
    }
    Impl& m = *impl_;
    bool open = true;
    SDL_Event ev;
    // The script is stepped before polling, with the number of this pump, counted from 1, and the
    // position it has reached.
    PushScriptedEvents(m.script, ++m.pumps, m.scriptNext, SDL_GetWindowID(m.window));
    // One change of focus goes three ways: to the engine's input, to the sound, and to the list
    // for TakeAppEvents. Window focus and the phone's background events both end here, so the same
    // state may be reported twice in a row.
    auto focus = [&](bool on) {
        InputEvent e;
        e.type = on ? InputEventType::FocusGained : InputEventType::FocusLost;
        eng.QueueInput(e);
        Audio().SetPaused(!on);
        m.appEvents.push_back(on ? AppEvent::Foreground : AppEvent::Background);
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
        case SDL_APP_LOWMEMORY:
            m.appEvents.push_back(AppEvent::LowMemory);
            break;
        case SDL_APP_TERMINATING:
            m.appEvents.push_back(AppEvent::Terminating);
            break;
        case SDL_MOUSEMOTION:
            // With touchOnly set, mouse movement, buttons and wheel are all dropped.
            if (m.touchOnly) {
                break;
            }
            e.type = InputEventType::PointerMove;
            e.pos = m.ToEngine(float(ev.motion.x), float(ev.motion.y));
            eng.QueueInput(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (m.touchOnly) {
                break;
            }
            e.button = ButtonOf(ev.button.button);
            // A negative number marks a mouse button the engine does not use.
            if (e.button >= 0) {
                e.type =
                    ev.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp;
                e.pos = m.ToEngine(float(ev.button.x), float(ev.button.y));
                eng.QueueInput(e);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (m.touchOnly) {
                break;
            }
            e.type = InputEventType::Scroll;
            // The precise value keeps fractions of a step, as touchpads send them.
            e.scroll = ev.wheel.preciseY;
            eng.QueueInput(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers get the smallest free number, so the first finger down is finger 0.
            auto it = m.fingers.find(ev.tfinger.fingerId);
            // A motion or release whose finger is not known gets a number here too, so the engine
            // always receives a valid one.
            if (it == m.fingers.end()) {
                int id = 0;
                // Tries 0, 1, 2 and so on until no held finger has the number. With 0 and 2 held,
                // 0 is taken and 1 is free, so the new finger becomes 1; fingers already down keep
                // theirs.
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
            // SDL gives finger positions as fractions of the window, so they scale by pixels
            // directly and skip ToEngine. On 1000 by 2000 pixels, (0.25, 0.25) becomes (250,
            // 1500).
            e.pos = {ev.tfinger.x * float(m.pw), float(m.ph) - ev.tfinger.y * float(m.ph)};
            e.type = ev.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                     : ev.type == SDL_FINGERUP ? InputEventType::TouchUp
                                               : InputEventType::TouchMove;
            if (ev.type == SDL_FINGERUP) {
                // Frees the number for the next touch; the event already carries it.
                m.fingers.erase(it);
            }
            eng.QueueInput(e);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = ev.type == SDL_KEYDOWN;
            SDL_Keycode k = ev.key.keysym.sym;
            // Repeats are left out, or holding the key would flip the mode back and forth. The
            // toggle does not consume the key, which goes on to the mapping below.
            if (down && !ev.key.repeat &&
                (k == SDLK_F11 ||
                 ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT)))) {
                ToggleFullscreen();
            }
            e.key = KeyOf(k);
            // Key repeats are dropped, so one KeyDown stands for one press.
            if (e.key != Key::Unknown && !(down && ev.key.repeat)) {
                e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
                eng.QueueInput(e);
            }
            break;
        }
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

void SdlBackend::SetInputScript(const SdlInputScript& script) {
    impl_->script = script;
    // The new script starts at its first entry, but the pump count runs on from the opening of the
    // backend.
    impl_->scriptNext = 0;
}

// The swap empties the stored list, so each event is handed out once, in order of arrival.
std::vector<AppEvent> SdlBackend::TakeAppEvents() {
    std::vector<AppEvent> out;
    out.swap(impl_->appEvents);
    return out;
}

// Frees what can be made again. Decoded images stay, and clearing triedTexture lets the next frame
// rebuild a texture from them. A sprite whose texture failed earlier keeps its mark and is not
// tried again.
void SdlBackend::DropCaches() {
    Impl& m = *impl_;
    if (m.fonts) {
        m.fonts->DropGlyphs();
    }
    for (auto& [n, sp] : m.sprites) {
        if (sp.texture) {
            SDL_DestroyTexture(sp.texture);
            sp.texture = nullptr;
            sp.triedTexture = false;
        }
    }
}

// The size is refreshed first because the frame is painted for exactly pw by ph pixels. Nothing is
// shown until Present.
void SdlBackend::Render(World& world) {
    Impl& m = *impl_;
    m.UpdateSize();
    CollectUIDrawList(world, m.ui);
    PaintFrame(world, m.ui, m.pw, m.ph, m.painter, m.list);
    Submit(m.list);
}

// Plays the commands in list order, so later ones land on top of earlier ones. Textures are looked
// up once per list, in the order its indices refer to.
void SdlBackend::Submit(const DrawList& list) {
    Impl& m = *impl_;
    if (m.softwareRaster) {
        m.Rasterise(list);
        return;
    }
    SDL_Renderer* r = m.renderer;
    SDL_RenderSetClipRect(r, nullptr);
    // A list that covers the screen itself saves the clear.
    if (!list.coversScreen()) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    // All triangle commands share one vertex array. Their indices count from its start, so
    // firstIndex moves only the index pointer.
    auto* verts = reinterpret_cast<const SDL_Vertex*>(list.vertices().data());
    int nverts = int(list.vertices().size());
    const int* indices = list.indices().data();
    std::vector<SDL_Texture*> textures;
    for (const std::string& name : list.textureNames()) {
        textures.push_back(m.SpriteTexture(name));
    }
    for (const DrawCommand& c : list.commands()) {
        switch (c.kind) {
        case DrawCommand::Kind::Triangles:
            if (c.indexCount > 0) {
                SDL_Texture* t = c.texture >= 0 ? textures[size_t(c.texture)] : nullptr;
                // This mode governs triangles without a texture; a texture brings the blend mode
                // set in SpriteTexture.
                SDL_SetRenderDrawBlendMode(r, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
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
    // SDL would carry the last clip into the next drawing, so it is taken off here.
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderFlush(r);
}

// Shows the frame and then waits for its turn. With vsync and no target rate the display does the
// waiting, and only the time is noted. Otherwise the clock paces the loop, at 60 frames a second
// if no rate is given.
void SdlBackend::Present(int targetFps) {
    Impl& m = *impl_;
    if (m.window) {
        SDL_RenderPresent(m.renderer);
    }
    if (targetFps <= 0 && m.vsync) {
        m.lastPresent = SDL_GetPerformanceCounter();
        return;
    }
    int fps = targetFps > 0 ? targetFps : 60;
    // The deadline counts from the previous deadline, not from now, so small delays do not add up.
    // With a million ticks a second and 60 fps, the period is 16666 ticks.
    Uint64 due = m.lastPresent + Uint64(m.freq / fps);
    Uint64 now = SDL_GetPerformanceCounter();
    if (m.window && now < due) {
        Uint32 ms = Uint32(double(due - now) * 1000.0 / m.freq);
        // SDL_Delay may oversleep, so it stops short and the loop below spins for the rest. With
        // 6666 ticks left at a million a second, ms is 6, the sleep is 5 ms and about 1.7 ms are
        // spun.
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

// Reads back what the renderer holds. In a window it belongs after Render and before Present,
// since presenting leaves the back buffer undefined.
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
        // Rows step by the pitch, which may include padding, and alpha is the fourth byte of a
        // pixel. With a pitch of 40, pixel (2, 1) has it at 40 + 8 + 3 = 51.
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                px[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + 3] = 255;
            }
        }
        // The error code only keeps create_directories from throwing; if the folder cannot be
        // made, the save below fails and is logged.
        std::error_code ec;
        if (file.has_parent_path()) {
            std::filesystem::create_directories(file.parent_path(), ec);
        }
        ok = IMG_SavePNG(s, file.c_str()) == 0;
    }
    if (!ok) {
        LogError("screenshot: cannot write ", file.string(), ": ", SDL_GetError());
    }
    SDL_FreeSurface(s);
    return ok;
}

} // namespace engine
