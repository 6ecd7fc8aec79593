// Places chart labels so that no two overlap and none covers a mark that must
// stay visible (a track's ticks, a bright star's disc) or crosses the frame.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace strtools {

struct LabelBox {
    double left, top, right, bottom;
    bool overlaps(const LabelBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

class LabelPlacer {
public:
    // Labels must stay inside area.
    explicit LabelPlacer(const LabelBox& area) : area_(area) {}

    // A mark no label may cover.
    void addObstacle(const LabelBox& box) { insert(box); }

    // Text of width by height (the baseline at the bottom) beside a mark of
    // radius markRadius at (x, y): tries right, left, above, below and the
    // four corners in turn and takes the first free place; with rings > 1 it
    // tries the same again farther out, for a label that matters more than
    // its closeness. False when none is free.
    bool place(double x, double y, double markRadius, double width, double height, LabelBox& placed, int rings = 1);

    // For a label that must be written (a track's first and last date): when
    // there is no room beside the mark, boxes farther out in sixteen
    // directions at growing distances up to reach, the first free one taken
    // (the caller draws a leader to it).
    bool placeFar(double x, double y, double markRadius, double width, double height, double reach,
                  LabelBox& placed);

    // Whether box is free (inside the area, over no label or mark); when it is, it is taken.
    bool take(const LabelBox& box);

private:
    bool placeAt(double x, double y, double markRadius, double width, double height, LabelBox& placed);
    bool isFree(const LabelBox& box) const;
    void insert(const LabelBox& box);
    long long key(long cx, long cy) const { return (static_cast<long long>(cx) << 32) ^ static_cast<unsigned>(cy); }

    static constexpr double CELL = 48.0;
    LabelBox area_;
    std::vector<LabelBox> boxes_;
    std::unordered_map<long long, std::vector<std::size_t>> cells_;
};

}  // namespace strtools
