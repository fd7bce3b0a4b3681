/*
 * Renders an ad impression as text, either a readable key=value line or a JSON object.
 */
#include "engine/platform/AdNetwork.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace engine {

std::string AdImpression::ToString() const {
    return log::Format("revenue=%s network=%s unit=%s instance=%s placement=%s",
                       revenue ? log::Format("%.6g", *revenue).c_str() : "none", adNetwork.c_str(),
                       adUnit.c_str(), instanceName.c_str(), placement.c_str());
}

std::string AdImpression::Raw() const {
    nlohmann::json j;
    // An absent revenue is written as null, so the key stays present and differs from a reported
    // 0.
    j["revenue"] = revenue ? nlohmann::json(*revenue) : nlohmann::json(nullptr);
    j["adNetwork"] = adNetwork;
    j["adUnit"] = adUnit;
    j["instanceName"] = instanceName;
    j["placement"] = placement;
    return j.dump();
}

}  // namespace engine
