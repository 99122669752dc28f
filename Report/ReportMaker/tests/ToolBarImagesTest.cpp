/*
 * Checks that the three registered toolbar strips give a 16 by 15 picture with at least one
 * visible pixel for each nonzero command.
 */
#include "Report/ReportMaker/ToolBarImages.h"
#include "Platform/Resources/ToolBarStrip.h"
#include "Report/ReportMaker/RGDoc.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace ReportMaker;

namespace {

// Whether any pixel of the image is drawn (not fully transparent).
bool drawn(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

TEST(ToolBarImagesTest, EveryButtonOfTheThreeStripsHasItsPictureFromTheResources)
{
    // Registration comes first because the lookups below search by strip id.
    RegisterReportStrips();
    for (UINT id : {IDR_STYLE_BAR, IDR_TOOL_BOX, IDR_MENU_IMAGES}) {
        const Platform::Resources::ToolBarStrip* strip = Platform::Resources::findToolBarStrip(id);
        // A missing strip ends the test here, since the loop below dereferences it.
        ASSERT_NE(strip, nullptr) << id;
        for (UINT command : strip->commands) {
            // Command 0 carries no picture to check, so it is passed over.
            if (command == 0)
                continue;
            const QImage image = Platform::Resources::toolBarImage(*strip, command);
            EXPECT_EQ(image.size(), QSize(16, 15)) << id << " " << command;
            EXPECT_TRUE(drawn(image)) << id << " " << command;
        }
    }
    EXPECT_FALSE(StyleBarIcon(ID_PAGE_NEXT).isNull());
}
