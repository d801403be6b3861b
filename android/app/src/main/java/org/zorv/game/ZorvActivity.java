package org.zorv.game;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity does the window, input, sound and the app's life; this names the
 * libraries to load (SDL's own, then the game as libmain.so) and passes no arguments, so the game starts
 * at its menu with its data read from the application's assets.
 */
public class ZorvActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
    }

    @Override
    protected String[] getArguments() {
        return new String[0];
    }
}
