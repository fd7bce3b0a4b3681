/*
 * Maps each dependency status to a fixed name for display.
 */
#include "engine/platform/AnalyticsService.h"

namespace engine {

const char* AnalyticsService::StatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

}  // namespace engine
