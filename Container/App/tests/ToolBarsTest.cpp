// The main tool bar's pictures come from the program's resources, one per button.
#include "Container/App/ToolBars.h"
#include "Container/App/ContainerIds.h"
#include "Platform/Resources/ToolBarStrip.h"

#include <gtest/gtest.h>

TEST(ToolBarsTest, TheMainStripHasADrawnPictureForEveryButton)
{
    Container::registerToolBarStrips();
    const Platform::Resources::ToolBarStrip* strip = Platform::Resources::findToolBarStrip(IDR_MAINFRAME);
    ASSERT_NE(strip, nullptr);
    int buttons = 0;
    for (UINT command : strip->commands) {
        // A zero entry in the strip names no command, so it has no picture to ask for and does not
        // count towards the eight buttons.
        if (command == 0)
            continue;
        ++buttons;
        const QImage image = Platform::Resources::toolBarImage(*strip, command);
        // Fatal on purpose: a missing picture has no size and stops here, before its pixels are
        // read.
        ASSERT_EQ(image.size(), QSize(16, 15)) << command;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255;
        // Of the 240 pixels, more than 20 must have alpha 255.
        EXPECT_GT(opaque, 20) << command << ": a picture, not an empty tile";
    }
    EXPECT_EQ(buttons, 8);
    EXPECT_FALSE(Platform::Resources::toolBarImage(*strip, ID_FILE_PRINT_PREVIEW).isNull());
}
