// The settings dialog's file-exists policy and the advanced options' rotation, both ways.
#include <gtest/gtest.h>

#include "OptionDialogRules.h"

namespace {

TEST(OptionDialogRules, OverwritePolicy)
{
    struct Case {
        int overwrite, policy, storedBack;
    };
    // Each case is a stored value, the policy it shows and the value stored back. Only 0 and 11 to
    // 13 map to policies; anything else reads as policy 0 and is stored back as 0.
    const Case cases[] = {{0, 0, 0}, {11, 1, 11}, {12, 2, 12}, {13, 3, 13}, {5, 0, 0}, {-1, 0, 0}, {14, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.policy, PolicyFromOverwrite(c.overwrite)) << c.overwrite;
        EXPECT_EQ(c.storedBack, OverwriteFromPolicy(PolicyFromOverwrite(c.overwrite))) << c.overwrite;
    }
    EXPECT_EQ(0, OverwriteFromPolicy(7));
}

TEST(OptionDialogRules, Rotation)
{
    struct Case {
        int degrees, rotate, index;
    };
    // Any nonzero angle turns rotation on; 90, 180 and 270 pick choices 0 to 2, 45 picks 0 and 360
    // picks 2.
    const Case cases[] = {{0, 0, 0}, {90, 1, 0}, {180, 1, 1}, {270, 1, 2}, {45, 1, 0}, {360, 1, 2}};
    for (const Case& c : cases) {
        int rotate = -1, index = -1;
        RotationToChoice(c.degrees, rotate, index);
        EXPECT_EQ(c.rotate, rotate) << c.degrees;
        EXPECT_EQ(c.index, index) << c.degrees;
    }
    struct Back {
        int rotate, index, degrees;
    };
    // Rotation off, or a choice outside 0 to 2, gives 0 degrees.
    const Back backs[] = {{1, 0, 90}, {1, 1, 180}, {1, 2, 270}, {0, 2, 0}, {1, -1, 0}, {1, 3, 0}};
    for (const Back& b : backs)
        EXPECT_EQ(b.degrees, RotationFromChoice(b.rotate, b.index)) << b.rotate << " " << b.index;
}

} // namespace
