#pragma once
// The two ways the desktop app draws the game: an interactive window, and an
// offscreen run that writes the last frame of a script as a PNG.
#include <string>

#include "app/driver/HeadlessGame.h"

struct DesktopOptions {
    HeadlessOptions game;
    int width = 720, height = 1280;
    /// The window shrinks (keeping its shape) to fit the monitor's work area.
    bool fitScreen = false;
    std::string script;  // driver commands to run first ("-" = standard input)
    /// A replay link's script and level (carpark --replay): watched first on a
    /// throwaway profile of its own under "Watching a replay", Escape or its
    /// Skip button ending it, then the player's own game starts on its profile.
    std::string replayScript;
    int replayLevel = 0;
    std::string screenshot;     // the PNG to write
    int screenshotSamples = 4;  // MSAA of the screenshot (0: none, as a software GL's window)
    /// Windowed runs: write the state JSON here once a second (window tests).
    std::string stateFile;
    /// Windowed runs: quit after this many seconds (0 = never).
    float quitAfter = 0;
    /// Windowed runs: quit once the script's replay has played (tests: however slow the
    /// machine draws, the whole replay is seen and its output written).
    bool quitAfterScript = false;
};

/// Opens the window on the saved profile and plays until it is closed. A script
/// plays first as a replay, seen in the window at the frame rate, clicks ignored;
/// a replay link's script before that, in a game of its own.
/// Returns the process exit status; 2 with one line when there is no display
/// or the script cannot be read, 2 after "line N: reason" for a bad line (the
/// window stays open on the board it stopped at).
int RunWindow(const DesktopOptions& options);

/// Renders offscreen through EGL (no display needed). Exit status 0 or 2.
int RunScreenshot(const DesktopOptions& options);
