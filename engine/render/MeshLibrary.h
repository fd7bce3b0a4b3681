#pragma once
// Procedural low-poly meshes, looked up by MeshRenderer::mesh. Built in code
// on the CPU (no GL), uploaded once by the renderer.
//
// Conventions: unless noted a mesh fits x, z in [-0.5, 0.5] and y in [0, 1]
// (it stands on the ground at y = 0) and its front is +z. The paint code of
// each vertex says whether it takes materials[0], materials[1] or keeps its
// own colour (see Paint in MeshData.h).
//
//   cube, rounded_cube  centred at the origin, [-0.5, 0.5] on every axis
//   cylinder, cone      axis y, radius 0.5, y 0..1
//   sphere              centred, diameter 1
//   plane, disc         in XZ at y = 0, facing +y (unit square / unit diameter)
//   car_body            fills the box; the hood (front, +z) sits lower than the rear deck
//   car_cabin           fills the box; window band = slot 1 (dark-blue glass if absent)
//   wheel               centred at the origin, axle along x, diameter 1, width 1
//   seat                faces +z, backrest at -z
//   person_body, person_head
//   arrow               flat on XZ (y 0..0.04), points +z
//   question_mark, coin, lock_badge, emoji_*   stand in XY facing -z (towards the camera)
//   airplane            nose +z; wings = slot 1 (red if absent)
//   garage              opening at +z; roof = slot 1 (slate if absent)
//   road                slab, y 0..0.05
//   road_marking        three dashes along z, y 0..0.003
//   slot_pad            bay open at +z, y 0..0.025; lines = slot 1 (white if absent)
//   belt                slab y 0..0.12; its top scrolls stripes by textureOffset
//   confetti, smoke_puff
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine::render {

class MeshLibrary {
  public:
    /// Knows every built-in mesh by name; each is built the first time it is
    /// asked for (mesh, or BuildNext), so a start that draws none (the loading
    /// bar) waits for none.
    MeshLibrary();

    /// The id of a mesh, or -1.
    int Find(const std::string& name) const;
    /// The id of a mesh; an unknown name gives the cube and logs once per name.
    int Resolve(const std::string& name);
    int cubeId() const { return cube_; }

    const MeshData& mesh(int id) const;
    int count() const { return int(meshes_.size()); }
    /// Builds one built-in mesh not built yet, for a frame with time to spare;
    /// false once every one is.
    bool BuildNext();

    /// Adds (or replaces) a mesh; returns its id. Bumps revision().
    int Add(MeshData mesh);
    /// Changes whenever a mesh is added or replaced (the renderer re-uploads).
    /// Unique in the process, so it also tells two libraries apart.
    int revision() const { return revision_; }

    /// Names of the built-in meshes, in id order.
    static std::vector<std::string> BuiltInNames();

  private:
    mutable std::vector<MeshData> meshes_;
    mutable std::vector<char> built_;  // per id: a built-in still to build is 0
    size_t nextUnbuilt_ = 0;
    std::unordered_map<std::string, int> byName_;
    std::unordered_set<std::string> warned_;
    int cube_ = 0;
    int revision_ = 0;
};

/// Builds one built-in mesh by name; false for an unknown name.
bool BuildBuiltInMesh(const std::string& name, MeshData& out);

}  // namespace engine::render
