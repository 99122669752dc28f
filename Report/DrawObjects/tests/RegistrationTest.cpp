// The library as a host registers it: six controls with their program ids, the five drawing
// objects insertable and loadable from files, the link pane neither; each created by class id and
// by program id through the library.
#include "Container/Interfaces/ITEVReportField.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/ComServer.h"
#include "Platform/Com/Guid.h"
#include "Platform/Registry/Registry.h"
#include "Report/DrawObjects/IDrawObjects.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

using namespace DrawObjects;
using Platform::Registry::Key;

// Runs each class through the same checks: its registry keys first, then an object made by class
// id and one made by program id. The checks compare presence with the expected value, so a key or
// interface that should be absent fails the test as well as a missing one.
TEST(DrawObjectsRegistration, SixControlsWithTheirKeysCreatedByClassIdAndProgramId)
{
    Testing::ScopedTestEnvironment env;
    // An assertion, because the keys read and the objects created below depend on this
    // registration.
    ASSERT_TRUE(Testing::loadAndRegister(DRAWOBJECTS_LIBRARY));
    const struct {
        const char* progId;
        CLSID clsid;
        // False for the link pane alone. It decides the insertable key, the file category, the
        // status value and whether ITEVOCXLink is answered.
        bool drawing;
    } cases[] = {
        {"Tessarin.TextObject.1", CLSID_TextObject, true},
        {"Tessarin.LineObject.1", CLSID_LineObject, true},
        {"Tessarin.RectObject.1", CLSID_RectObject, true},
        {"Tessarin.RoundRectObject.1", CLSID_RoundRectObject, true},
        {"Tessarin.CircleObject.1", CLSID_CircleObject, true},
        {"Tessarin.LinkPane.1", CLSID_DefaultLinkPane, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progId);
        const QString key = QStringLiteral("CLSID\\") + StringFromGUID(c.clsid);
        auto has = [&key](const QString& sub) {
            Key k;
            return Key::classesRoot().open(key + QLatin1Char('\\') + sub, k) == ERROR_SUCCESS;
        };
        CLSID found = GUID_NULL;
        EXPECT_EQ(CLSIDFromProgID(QString::fromLatin1(c.progId), found), S_OK);
        EXPECT_EQ(found, c.clsid);
        EXPECT_TRUE(has(QStringLiteral("Control")));
        EXPECT_EQ(has(QStringLiteral("Insertable")), c.drawing);
        EXPECT_EQ(has(QStringLiteral("Implemented Categories\\") + StringFromGUID(CATID_LoadableFromFile)),
                  c.drawing);
        Key misc;
        ASSERT_EQ(Key::classesRoot().open(key + QStringLiteral("\\MiscStatus"), misc), ERROR_SUCCESS);
        // The two values differ by 1024, the single bit OLEMISC_INVISIBLEATRUNTIME; the other bits
        // are the same for all six.
        EXPECT_EQ(misc.stringValue(QString()),
                  c.drawing ? QStringLiteral("131473") : QStringLiteral("132497")); // + invisible at run time
        Key toolbox;
        ASSERT_EQ(Key::classesRoot().open(key + QStringLiteral("\\ToolboxBitmap32"), toolbox), ERROR_SUCCESS);
        // Only the start is compared, because a ToolboxBitmap32 value carries a resource number
        // after the module path.
        EXPECT_TRUE(toolbox.stringValue(QString()).startsWith(QString::fromUtf8(DRAWOBJECTS_LIBRARY)));

        ComPtr<IDispatch> byClassId;
        ASSERT_EQ(CoCreateInstance(c.clsid, byClassId), S_OK);
        CLSID persisted = GUID_NULL;
        // Asking the object for its own class id shows that the library made the class requested
        // and not merely some object.
        ASSERT_EQ(Testing::queryAs<IPersistStorage>(byClassId.get())->GetClassID(&persisted), S_OK);
        EXPECT_EQ(persisted, c.clsid);
        ComPtr<IDispatch> byProgId;
        ASSERT_EQ(CoCreateInstanceByProgID(QString::fromLatin1(c.progId), IDispatch::iid, byProgId.putVoid()),
                  S_OK);
        ComPtr<IUnknown> link;
        // Both sides are truth values: the link pane must answer this interface and the five
        // drawing objects must refuse it. The file interface below is likewise answered by the
        // text object alone.
        EXPECT_EQ(byProgId->QueryInterface(ITEVOCXLink::iid, link.putVoid()) == S_OK, !c.drawing);
        ComPtr<IUnknown> file;
        EXPECT_EQ(byProgId->QueryInterface(ITextObjectFile::iid, file.putVoid()) == S_OK,
                  c.clsid == CLSID_TextObject);
    }
    // A container creates property pages from the class ids that a control returns, so the pages
    // need a registration of their own beside the controls.
    Testing::expectRegisteredClass("DrawObjects.TextPage.1", CLSID_TextPage, false);
    Testing::expectRegisteredClass("DrawObjects.LineFillPage.1", CLSID_LineFillPage, false);
    Testing::expectRegisteredClass("DrawObjects.PositionPage.1", CLSID_PositionPage, false);
}
