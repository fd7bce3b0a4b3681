/*
 * Opens the legend by itself at most once per stored flag. A plain Show() neither checks nor sets
 * that flag.
 */
#include "ui/SymbolLegend.h"

#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "game/PrefKeys.h"

void SymbolLegend::Awake() {
    if (closeButton) closeButton->AddListener([this] { Hide(); });
}

void SymbolLegend::ShowOnce() {
    if (engine::Prefs::GetInt(PrefKeys::symbolLegend) != 0) return;
    engine::Prefs::SetInt(PrefKeys::symbolLegend, 1);
    Show();
}
