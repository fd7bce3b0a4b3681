#pragma once
// Builds the play screen's UI: the canvas on the screen's object, the top
// bar, the booster buttons, every popup of the play scene and the toast, and
// hands their references to the PlayScreen. One builder per screen or popup
// (ui/PopupUi.h); this one only lays out the screen and calls them.
struct AssetCatalog;
class PlayScreen;

/// Builds under `screen`'s (still inactive) object; `assets` gives the prices.
void BuildPlayScreenUi(PlayScreen* screen, const AssetCatalog& assets);
