// Fitting a picture into an area without distorting it: the limiting side fills the area,
// the other follows the picture's shape and never vanishes.
#include "win/picture_fit.h"

#include <gtest/gtest.h>

namespace quorvi::win {
namespace {

TEST(PictureFit, LargestUndistortedSizeInsideTheArea) {
    struct Case {
        SIZE picture;
        SIZE area;
        SIZE expected;
    };
    const Case cases[] = {
        {{163, 125}, {38, 40}, {38, 29}},  // the start icon at 96 DPI
        {{163, 125}, {57, 60}, {57, 44}},  // and at 144 DPI
        {{10, 100}, {50, 50}, {5, 50}},
        {{272, 92}, {272, 92}, {272, 92}},
        {{2, 2}, {300, 100}, {100, 100}},
        {{1000, 1}, {10, 10}, {10, 1}},  // a thin picture keeps one row
        {{0, 5}, {10, 10}, {0, 0}},
        {{5, 5}, {0, 10}, {0, 0}},
    };
    for (const Case& c : cases) {
        SIZE fitted = fitted_size(c.picture, c.area);
        EXPECT_EQ(fitted.cx, c.expected.cx) << c.picture.cx << "x" << c.picture.cy;
        EXPECT_EQ(fitted.cy, c.expected.cy) << c.picture.cx << "x" << c.picture.cy;
    }
}

}  // namespace
}  // namespace quorvi::win
