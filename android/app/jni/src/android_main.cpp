// The phone's entry: SDL's Android activity loads libmain.so and calls SDL_main on its own thread once the
// surface exists. The game's data is packed in the application as assets/data/, which the asset reader
// reaches through SDL's file streams; saved data goes to SDL's preference path (internal storage).
#include "zorv_main.h"

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char* argv[]) {
    return ZorvMain(argc, argv);
}
