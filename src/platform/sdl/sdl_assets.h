#pragma once
// Shipped data read through SDL's file streams: on a desktop these are plain files, on a phone they read
// the assets packed into the application, which no C++ file stream can see.
namespace engine {

// Makes every asset read go through SDL_RWFromFile from now on.
void UseSdlAssetFiles();

} // namespace engine
