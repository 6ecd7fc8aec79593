#include "tools/strchart/LabelPlacer.h"

#include <cmath>

#include "astro/Elementary.h"

namespace strtools {

bool LabelPlacer::isFree(const LabelBox& box) const {
    if (box.left < area_.left || box.right > area_.right || box.top < area_.top || box.bottom > area_.bottom)
        return false;
    for (long cx = std::lround(std::floor(box.left / CELL)); cx <= std::lround(std::floor(box.right / CELL)); ++cx)
        for (long cy = std::lround(std::floor(box.top / CELL)); cy <= std::lround(std::floor(box.bottom / CELL));
             ++cy) {
            const auto it = cells_.find(key(cx, cy));
            if (it == cells_.end()) continue;
            for (const std::size_t i : it->second)
                if (boxes_[i].overlaps(box)) return false;
        }
    return true;
}

void LabelPlacer::insert(const LabelBox& box) {
    boxes_.push_back(box);
    for (long cx = std::lround(std::floor(box.left / CELL)); cx <= std::lround(std::floor(box.right / CELL)); ++cx)
        for (long cy = std::lround(std::floor(box.top / CELL)); cy <= std::lround(std::floor(box.bottom / CELL)); ++cy)
            cells_[key(cx, cy)].push_back(boxes_.size() - 1);
}

bool LabelPlacer::take(const LabelBox& box) {
    if (!isFree(box)) return false;
    insert(box);
    return true;
}

bool LabelPlacer::place(double x, double y, double markRadius, double width, double height, LabelBox& placed,
                        int rings) {
    for (int ring = 0; ring < rings; ++ring)
        if (placeAt(x, y, markRadius + ring * height, width, height, placed)) return true;
    return false;
}

bool LabelPlacer::placeFar(double x, double y, double markRadius, double width, double height, double reach,
                           LabelBox& placed) {
    if (place(x, y, markRadius, width, height, placed, 3)) return true;
    constexpr int DIRECTIONS = 16;
    for (double d = markRadius + 3 * height; d <= reach; d += height / 2)
        for (int k = 0; k < DIRECTIONS; ++k) {
            const double a = 6.283185307179586 * k / DIRECTIONS;
            const double cx = x + cosine(a) * (d + width / 2), cy = y + sine(a) * (d + height / 2);
            const LabelBox box{cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
            if (take(box)) {
                placed = box;
                return true;
            }
        }
    return false;
}

bool LabelPlacer::placeAt(double x, double y, double markRadius, double width, double height, LabelBox& placed) {
    const double gap = markRadius + 2.0;
    const double diagonal = markRadius * 0.7 + 1.5;
    const LabelBox candidates[] = {
        {x + gap, y - height / 2, x + gap + width, y + height / 2},                 // right
        {x - gap - width, y - height / 2, x - gap, y + height / 2},                 // left
        {x - width / 2, y - gap - height, x + width / 2, y - gap},                  // above
        {x - width / 2, y + gap, x + width / 2, y + gap + height},                  // below
        {x + diagonal, y - diagonal - height, x + diagonal + width, y - diagonal},  // above right
        {x - diagonal - width, y - diagonal - height, x - diagonal, y - diagonal},  // above left
        {x + diagonal, y + diagonal, x + diagonal + width, y + diagonal + height},  // below right
        {x - diagonal - width, y + diagonal, x - diagonal, y + diagonal + height},  // below left
    };
    for (const LabelBox& box : candidates)
        if (take(box)) {
            placed = box;
            return true;
        }
    return false;
}

}  // namespace strtools
