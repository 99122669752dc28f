/*
 * Drives the two property pages with key presses, as a user would, and then reads the control to
 * see what arrived. Loading a picture and stepping the frame width reach the control at once,
 * while the picture's name, the sizing and the frame switch are checked after Apply. The last test
 * goes past the pages and sets a property through Invoke.
 */
#include "PictureHost.h"

#include "Report/Picture/PicturePages.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace Picture;
using namespace PictureTests;

TEST(PicturePages, ImagePageLoadsByKeyboardAndAppliesTheName)
{
    TevUtil::ScopedRecordingMessages messages; // a failed load would otherwise wait on a message box
    PictureHost host;
    Testing::PageHost<CPictureImagePage> page(host.ref.get(), QSize(360, 220));
    const QString path = fixture("rgb24.pcx");
    QString filter;
    // Takes the place of the file dialog, which would block the test. It captures filter and path
    // by reference, so both must outlive the key press.
    page.page->chooseFile = [&](QWidget*, const QString& f) {
        filter = f;
        return path;
    };
    EXPECT_TRUE(page.page->fitButton()->isChecked());
    EXPECT_EQ(page.page->nameLabel()->text(), QStringLiteral("No Image"));
    page.page->loadButton()->setFocus();
    // Space presses the focused button, and the picture is in the control before Apply is called.
    QTest::keyClick(page.page->loadButton(), Qt::Key_Space);
    EXPECT_TRUE(filter.contains(QLatin1String("*.pcx")));
    EXPECT_TRUE(host->hasImage());
    EXPECT_TRUE(messages.messages().isEmpty());
    // The label shows the full path as chosen, and Apply later hands that same text to the control
    // as its name.
    EXPECT_EQ(page.page->nameLabel()->text(), path);
    page.page->originalButton()->setFocus();
    QTest::keyClick(page.page->originalButton(), Qt::Key_Space);
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(host->GetImageName(), path);
    EXPECT_EQ(host->GetFrameSizing(), 0);
    saveShot(page.window.grab().toImage(), "picture-image-page");
}

TEST(PicturePages, StylesPageWidthStepsApplyAtOnce)
{
    PictureHost host;
    Testing::PageHost<CPictureStylesPage> page(host.ref.get(), QSize(360, 220));
    EXPECT_TRUE(page.page->frameBox()->isChecked());
    EXPECT_EQ(page.page->widthBox()->value(), 2);
    page.page->widthBox()->setFocus();
    // One step up takes the default width of 2 to 3.
    QTest::keyClick(page.page->widthBox(), Qt::Key_Up);
    EXPECT_EQ(host->GetFrameWidth(), 3) << "without Apply";
    page.page->frameBox()->setFocus();
    QTest::keyClick(page.page->frameBox(), Qt::Key_Space);
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_FALSE(host->GetFrameEnabled());
    saveShot(page.window.grab().toImage(), "picture-styles-page");
}

TEST(PicturePages, FrameSizingOutsideZeroAndOneIsRefused)
{
    PictureHost host;
    Platform::Com::Variant v = Platform::Com::Variant::fromLong(2);
    // One positional argument and no named ones.
    DISPPARAMS put{&v, nullptr, 1, 0};
    EXPECT_EQ(host.ref->Invoke(DISPID_FRAMESIZING, DISPATCH_PROPERTYPUT, &put, nullptr), E_INVALIDARG);
    // The refused value leaves the default of 1 in place.
    EXPECT_EQ(host->GetFrameSizing(), 1);
    Platform::Com::Variant caption;
    DISPPARAMS none;
    ASSERT_EQ(host.ref->Invoke(DISPID_CAPTION, DISPATCH_PROPERTYGET, &none, &caption), S_OK);
    EXPECT_EQ(QStringFromBSTR(caption.bstrVal), QStringLiteral("Picture"));
}
