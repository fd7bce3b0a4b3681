#include "game/GrassCover.h"

#include <algorithm>

std::vector<GroundRect> GrassAround(const GroundRect& field, const std::vector<GroundRect>& holes,
                                    float overlap) {
    // The holes shrunk by the overlap and cut to the field; empty ones go.
    std::vector<GroundRect> cut;
    for (const GroundRect& h : holes) {
        GroundRect c{std::max(h.minX + overlap, field.minX), std::max(h.minZ + overlap, field.minZ),
                     std::min(h.maxX - overlap, field.maxX),
                     std::min(h.maxZ - overlap, field.maxZ)};
        if (c.maxX > c.minX && c.maxZ > c.minZ) cut.push_back(c);
    }
    // A grid on every edge; each cell is wholly in a hole or wholly out.
    std::vector<float> xs{field.minX, field.maxX}, zs{field.minZ, field.maxZ};
    for (const GroundRect& c : cut) {
        xs.insert(xs.end(), {c.minX, c.maxX});
        zs.insert(zs.end(), {c.minZ, c.maxZ});
    }
    for (auto* v : {&xs, &zs}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    auto open = [&](size_t i, size_t j) {
        const float x = (xs[i] + xs[i + 1]) * 0.5f, z = (zs[j] + zs[j + 1]) * 0.5f;
        for (const GroundRect& c : cut)
            if (x > c.minX && x < c.maxX && z > c.minZ && z < c.maxZ) return false;
        return true;
    };
    // Runs of open cells along each row; a run the same as one in the row
    // before grows that rectangle instead of starting one.
    std::vector<GroundRect> out;
    std::vector<size_t> growing, next;  // indices in `out` ending at the row's lower edge
    for (size_t j = 0; j + 1 < zs.size(); ++j) {
        next.clear();
        for (size_t i = 0; i + 1 < xs.size();) {
            if (!open(i, j)) {
                ++i;
                continue;
            }
            size_t end = i + 1;
            while (end + 1 < xs.size() && open(end, j)) ++end;
            const float x0 = xs[i], x1 = xs[end];
            auto same = std::find_if(growing.begin(), growing.end(), [&](size_t k) {
                return out[k].minX == x0 && out[k].maxX == x1;
            });
            if (same != growing.end()) {
                out[*same].maxZ = zs[j + 1];
                next.push_back(*same);
            } else {
                out.push_back({x0, zs[j], x1, zs[j + 1]});
                next.push_back(out.size() - 1);
            }
            i = end;
        }
        growing.swap(next);
    }
    return out;
}
