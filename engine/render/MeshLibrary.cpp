#include "engine/render/MeshLibrary.h"

#include <atomic>

#include "engine/platform/Log.h"

namespace engine::render {

MeshLibrary::MeshLibrary() {
    for (const std::string& name : BuiltInNames()) {
        MeshData m;
        m.name = name;
        if (BuildBuiltInMesh(name, m)) Add(std::move(m));
    }
    cube_ = Find("cube");
}

int MeshLibrary::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

int MeshLibrary::Resolve(const std::string& name) {
    int id = Find(name);
    if (id >= 0) return id;
    if (warned_.insert(name).second)
        log::Warn("render: unknown mesh '" + name + "', drawing a cube");
    return cube_;
}

namespace {
std::atomic<int> g_revisions{0};
}  // namespace

int MeshLibrary::Add(MeshData mesh) {
    mesh.ComputeBounds();
    revision_ = ++g_revisions;
    int existing = Find(mesh.name);
    if (existing >= 0) {
        meshes_[size_t(existing)] = std::move(mesh);
        return existing;
    }
    byName_[mesh.name] = int(meshes_.size());
    meshes_.push_back(std::move(mesh));
    return int(meshes_.size()) - 1;
}

std::vector<std::string> MeshLibrary::BuiltInNames() {
    return {"cube",        "rounded_cube", "cylinder",      "sphere",     "cone",     "plane",
            "disc",        "car_body",     "car_cabin",     "wheel",      "seat",     "person_body",
            "person_head", "arrow",        "question_mark", "coin",       "airplane", "garage",
            "road",        "road_marking", "slot_pad",      "lock_badge", "belt",     "emoji_happy",
            "emoji_angry", "confetti",     "smoke_puff",    "symbol_1",   "symbol_2", "symbol_3",
            "symbol_4",    "symbol_5",     "symbol_6",      "symbol_7",   "symbol_8", "symbol_9",
            "symbol_10",   "badge_1",      "badge_2",       "badge_3",    "badge_4",  "badge_5",
            "badge_6",     "badge_7",      "badge_8",       "badge_9",    "badge_10"};
}

}  // namespace engine::render
