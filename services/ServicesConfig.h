#pragma once
// The services' settings (assets/config/services.json): the mediation keys of
// the two phone platforms, the names the revenue reports carry, the designers'
// no-ads switch and the local rewarded-video network's tuning. Read once at
// start and checked like every other config file.
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/platform/LocalAdNetwork.h"

inline constexpr const char* kServicesFile = "config/services.json";

struct ServicesConfig {
    std::string appKeyAndroid;
    std::string appKeyIOS;
    /// "ad_platform" of the mediation's impressions, and its attribution source.
    std::string mediationPlatformName;
    std::string mediationSourceName;
    /// The second ad service: "ad_platform" / "ad_source", and its attribution source.
    std::string secondAdServiceName;
    std::string secondAdSourceName;
    bool isNoAds = false;
    engine::LocalAdSettings rewardedVideo;
};

engine::Result<ServicesConfig> ParseServicesConfig(std::string_view text,
                                                   std::string_view fileName);
/// Reads and parses assetsDir/config/services.json.
engine::Result<ServicesConfig> LoadServicesConfig(const std::string& assetsDir);
