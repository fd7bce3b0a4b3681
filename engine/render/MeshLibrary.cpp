/*
 * Hands out meshes by id from two parallel vectors, meshes_ and built_, with byName_ leading from
 * a name to its id. Built-in names get their ids at construction, while their geometry waits for
 * the first mesh() call or for BuildNext. Add takes finished meshes and moves the library to a new
 * revision, which is how a holder of copies learns to refresh them.
 */
#include "engine/render/MeshLibrary.h"

#include <atomic>

#include "engine/platform/Log.h"

namespace engine::render {

namespace {
std::atomic<int> g_revisions{0};
}  // namespace

MeshLibrary::MeshLibrary() {
    revision_ = ++g_revisions;
    for (const std::string& name : BuiltInNames()) {
        byName_[name] = int(meshes_.size());
        meshes_.emplace_back().name = name;
        built_.push_back(0);
    }
    cube_ = Find("cube");
}

// The id must come from this library; the -1 of a failed Find is not caught here. The reference
// points into meshes_, so an Add that appends may leave it dangling.
const MeshData& MeshLibrary::mesh(int id) const {
    const size_t i = size_t(id);
    if (!built_[i]) {
        // Its id and name were settled at the start: building it is no change
        // a user of the library could see, so the revision stays.
        built_[i] = 1;
        MeshData m;
        m.name = meshes_[i].name;
        BuildBuiltInMesh(m.name, m);
        m.ComputeBounds();
        meshes_[i] = std::move(m);
    }
    return meshes_[i];
}

// nextUnbuilt_ only moves forward, since a built flag never returns to 0. The call that builds the
// last mesh still returns true.
bool MeshLibrary::BuildNext() {
    while (nextUnbuilt_ < built_.size() && built_[nextUnbuilt_]) ++nextUnbuilt_;
    if (nextUnbuilt_ == built_.size()) return false;
    mesh(int(nextUnbuilt_));
    return true;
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

int MeshLibrary::Add(MeshData mesh) {
    mesh.ComputeBounds();
    revision_ = ++g_revisions;
    int existing = Find(mesh.name);
    if (existing >= 0) {
        meshes_[size_t(existing)] = std::move(mesh);
        // Without this, a built-in replaced before its first use would be built over the
        // replacement by mesh().
        built_[size_t(existing)] = 1;
        return existing;
    }
    // Must precede the move below, which takes the name away.
    byName_[mesh.name] = int(meshes_.size());
    meshes_.push_back(std::move(mesh));
    built_.push_back(1);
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
