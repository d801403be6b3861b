#pragma once
// The SDL2 frontend of the engine: a resizable high-DPI window (or an offscreen surface), drawn through
// SDL_RenderGeometry on an accelerated renderer and by our own rasteriser (soft_raster.h) on software
// targets, text through SDL2_ttf, sound through SDL2_mixer, screenshots through SDL2_image, and window
// events turned into the engine's input events. The engine itself never sees SDL: the app drives the engine
// and this backend side by side, and a headless run without pictures needs neither.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class World;
class DrawList;

struct BackendOptions {
    int width = 1366, height = 768; // window size in points, or the offscreen size in pixels
    std::string title = "ZORV";
    bool fullscreen = false;
    bool software = false; // the software renderer also in a window
    bool vsync = true;     // used when the clock has no target frame rate
    bool audio = true;
    std::filesystem::path dataDir = "data"; // fonts/ and sprites/ below it
    bool touchOnly = false;  // a phone's input: mouse events are dropped, pointers come from fingers
    bool fitDisplay = false; // shrink the window, keeping its shape, until it fits the display
};

// What the system says about the app's life, in the order it said it. Focus loss of a desktop window
// counts as going to the background.
enum class AppEvent { Background, Foreground, LowMemory, Terminating };

struct SdlInputScript;

class SdlBackend {
public:
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // A window; null when there is no display (or SDL cannot open one), with the reason in `why`.
    static std::unique_ptr<SdlBackend> OpenWindow(const BackendOptions& options, std::string* why);
    // An offscreen software target of options.width x options.height pixels; no video driver is needed.
    static std::unique_ptr<SdlBackend> OpenOffscreen(const BackendOptions& options, std::string* why);

    bool windowed() const;
    // Moves pending window events into the engine's input queue; handles F11 and Alt+Enter (fullscreen),
    // resizing and focus (sound pauses while the window is not focused). False once the user closes it.
    bool PumpEvents(Engine& engine);
    // Events of a test script, pushed into SDL's queue at the start of their frame (frames count pumps).
    void SetInputScript(const SdlInputScript& script);
    // The app events since the last call.
    std::vector<AppEvent> TakeAppEvents();
    // Frees what can be made again on demand: glyph images and textures, sprite textures.
    void DropCaches();
    // Paints the world's cameras and canvases and submits them to the renderer (not yet shown).
    void Render(World& world);
    // Submits an already painted list (benchmarks, tools).
    void Submit(const DrawList& list);
    // Shows the rendered frame and waits for the next one: vsync, or `targetFps` when it is > 0.
    void Present(int targetFps);
    // Writes the last rendered frame as PNG; false (and a logged reason) on failure.
    bool SaveScreenshot(const std::filesystem::path& file);
    // Seconds since the backend opened, from the high-resolution counter.
    double Now() const;
    void ToggleFullscreen();
    int pixelWidth() const;
    int pixelHeight() const;
    const DrawList& lastFrame() const;

private:
    struct Impl;
    explicit SdlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// True when SDL could reach a display (X11 or Wayland) without opening a window.
bool DisplayAvailable();

} // namespace engine
