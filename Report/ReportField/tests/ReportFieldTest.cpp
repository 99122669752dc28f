/*
 * Checks the linked text field through a host window, with a recording report maker as its client.
 * The tests set the fake's text, result and state, link the field to the shared group and field
 * names, and then read GetText, drawn pixels, saved storage or automation results. Order matters
 * in several of them: a stored control is loaded before it is linked, and the modified flag is
 * cleared after linking.
 */
#include "ReportFieldHost.h"

#include "Platform/Com/Automation.h"
#include "Platform/Com/ComServer.h"
#include "Platform/Com/Guid.h"
#include "Platform/Registry/Registry.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QSignalSpy>

using namespace ReportField;
using namespace ReportFieldTests;

namespace {

const GUID kGroup = makeGuid("{0D4F3C2B-1A09-4E8D-9C7B-6A5F4E3D2C1B}");
const QString kF = QStringLiteral("F");
const QString kG = QStringLiteral("G");
// The same colour OnDraw fills behind a placeholder; the two have to change together.
const QColor kSilver(192, 192, 192);

// One row of the GetText table: the setup, what the fake client answers, and what has to show.
struct TextCase {
    const char* what;
    bool linked;
    bool client;
    // The fake's return value and state play no part when client is false.
    HRESULT result;
    LONG state;
    // Empty means that no storage is loaded, so the field has no saved text to fall back on.
    QString saved;
    QString text;
    // Expected both as GetText's return value and as silver in the drawing.
    bool placeholder;
};

} // namespace

TEST(ReportField, FieldTextFollowsLinkClientStateAndSavedText)
{
    // The rows follow the order of choices in GetText: no link, a client's answer, the saved text,
    // the placeholder. The third row succeeds and still expects a placeholder, because state 1
    // outranks the client's text.
    const TextCase cases[] = {
        {"unlinked", false, false, S_OK, 2, {}, QStringLiteral("No Link"), false},
        {"client answers", true, true, S_OK, 2, {}, QStringLiteral("12.5 nm"), false},
        {"designing with names", true, true, S_OK, 1, {}, QStringLiteral("F (G)"), true},
        {"client fails, saved text", true, true, E_FAIL, 2, QStringLiteral("old"), QStringLiteral("old"),
         false},
        {"client fails, nothing saved", true, true, E_FAIL, 2, {}, QStringLiteral("F (G)"), true},
        {"no client, saved text", true, false, S_OK, 2, QStringLiteral("kept"), QStringLiteral("kept"),
         false},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        FieldHost host;
        if (!c.saved.isEmpty()) {
            // The saved text comes from a stored control.
            FieldHost source;
            auto maker = Testing::RecordingReportMaker::create();
            // With state left alone, a second field shows this text as its value, so saving it
            // writes the text under "Text", the only way into m_savedText.
            maker->fieldText = c.saved;
            source->SetFieldClient(static_cast<ITEVReportMaker*>(maker.get()));
            source->SetField(&kGroup, &kG, &kF);
            auto stg = memoryStorage();
            ASSERT_EQ(Testing::queryAs<IPersistStorage>(source.ref.get())->Save(stg.get(), TRUE), S_OK);
            // Loaded before the client and link are set below, since loading replaces the names
            // and group id.
            ASSERT_EQ(Testing::queryAs<IPersistStorage>(host.ref.get())->Load(stg.get()), S_OK);
            EXPECT_EQ(host->savedText(), c.saved);
        }
        auto maker = Testing::RecordingReportMaker::create();
        maker->fieldText = QStringLiteral("12.5 nm");
        maker->fieldTextResult = c.result;
        maker->fieldState = c.state;
        if (c.client)
            host->SetFieldClient(static_cast<ITEVReportMaker*>(maker.get()));
        if (c.linked)
            host->SetField(&kGroup, &kG, &kF);
        QString text;
        EXPECT_EQ(host->GetText(text), c.placeholder);
        EXPECT_EQ(text, c.text);
        const QImage image = drawField(host.control);
        // In a 200 x 60 image this point is near the bottom right corner, clear of the short text
        // at the top left, so it shows the fill alone.
        EXPECT_EQ(image.pixelColor(190, 55) == kSilver, c.placeholder) << "silver only behind a placeholder";
    }
}

TEST(ReportField, SavingWhilePlaceholdersShowStoresThePlaceholderText)
{
    // An unlinked field writes "No Link" as its text, and loading takes that over like any other
    // saved text.
    FieldHost unlinked;
    auto first = memoryStorage();
    ASSERT_EQ(Testing::queryAs<IPersistStorage>(unlinked.ref.get())->Save(first.get(), TRUE), S_OK);
    FieldHost reloaded;
    ASSERT_EQ(Testing::queryAs<IPersistStorage>(reloaded.ref.get())->Load(first.get()), S_OK);
    EXPECT_EQ(reloaded->savedText(), QStringLiteral("No Link")) << "what showed when it was saved";

    FieldHost a;
    auto maker = Testing::RecordingReportMaker::create();
    maker->fieldText = QStringLiteral("value");
    // State 1 makes GetText answer "F (G)" although the fake has "value" ready, and the save
    // stores what GetText answers.
    maker->fieldState = 1;
    a->SetFieldClient(static_cast<ITEVReportMaker*>(maker.get()));
    a->SetField(&kGroup, &kG, &kF);
    auto stg = memoryStorage();
    ASSERT_EQ(Testing::queryAs<IPersistStorage>(a.ref.get())->Save(stg.get(), TRUE), S_OK);

    FieldHost b;
    ASSERT_EQ(Testing::queryAs<IPersistStorage>(b.ref.get())->Load(stg.get()), S_OK);
    EXPECT_EQ(b->savedText(), QStringLiteral("F (G)"));
    EXPECT_EQ(b->fieldName(), kF);
    EXPECT_EQ(b->groupName(), kG);
    EXPECT_EQ(b->groupId(), kGroup);
    // Loading brings the automation copy into step with the link, without a SetField call.
    EXPECT_EQ(b->GetFieldNameProperty(), kF);
}

TEST(ReportField, OpaqueAndCaptionThroughAutomation)
{
    FieldHost host;
    Platform::Com::Variant v = Platform::Com::Variant::fromString(QStringLiteral("Mine"));
    DISPPARAMS put{&v, nullptr, 1, 0};
    // The put succeeds, but the caption reads back as the fixed text, since GetCaption does not
    // look at the stored one.
    ASSERT_EQ(host.ref->Invoke(DISPID_CAPTION, DISPATCH_PROPERTYPUT, &put, nullptr), S_OK);
    Platform::Com::Variant out;
    DISPPARAMS none;
    ASSERT_EQ(host.ref->Invoke(DISPID_CAPTION, DISPATCH_PROPERTYGET, &none, &out), S_OK);
    ASSERT_EQ(out.vt, VT_BSTR);
    EXPECT_EQ(QStringFromBSTR(out.bstrVal), QStringLiteral("Linked Text"));

    // A long 0, the same type the General page sends.
    Platform::Com::Variant off = Platform::Com::Variant::fromLong(0);
    DISPPARAMS putOff{&off, nullptr, 1, 0};
    ASSERT_EQ(host.ref->Invoke(DISPID_OPAQUE, DISPATCH_PROPERTYPUT, &putOff, nullptr), S_OK);
    EXPECT_FALSE(host->GetOpaque());
    EXPECT_TRUE(host->IsModified());
    // The magenta underneath shows because nothing fills this point: the field is not opaque, and
    // "No Link" is no placeholder. A focused field would be filled.
    EXPECT_EQ(drawField(host.control).pixelColor(190, 55), QColor(Qt::magenta)) << "transparent";
}

TEST(ReportField, ExtentBecomesSquareOnTheSmallerSide)
{
    FieldHost host;
    // The two sizes make first the height and then the width the smaller side.
    host->SetExtent(QSize(3000, 500));
    EXPECT_EQ(host->GetExtent(), QSize(500, 500));
    host->SetExtent(QSize(700, 2000));
    EXPECT_EQ(host->GetExtent(), QSize(700, 700));
}

TEST(ReportField, LinkPaneCallsChangeNothing)
{
    FieldHost host;
    host->SetField(&kGroup, &kG, &kF);
    // SetField has marked the control modified; without clearing that, the check below could not
    // tell whether the link calls did so.
    host->SetModifiedFlag(false);
    auto link = Testing::queryAs<ITEVOCXLink>(host.ref.get());
    Platform::Com::Variant ids, texts, selected, include;
    PutBstrVector(&ids, {QStringLiteral("a")});
    EXPECT_EQ(link->SetLinkInfo(&ids, &texts, &selected, &include, 1), S_OK);
    EXPECT_EQ(link->UpdateLink(TRUE, 1, 1, 2, 3, 4, 210, 297), S_OK);
    EXPECT_EQ(link->EnableSizeMove(FALSE), E_NOTIMPL);
    EXPECT_FALSE(host->IsModified());
    EXPECT_EQ(ids.vt, VT_ARRAY | VT_BSTR) << "the caller's values stay its own";
    QString text;
    host->GetText(text);
    // No client and no saved text, so the untouched link shows as a placeholder.
    EXPECT_EQ(text, QStringLiteral("F (G)"));
}

TEST(ReportField, SetFieldAnnouncesTheBoundCopiesInOrder)
{
    FieldHost host;
    QSignalSpy spy(host.control, &TevOcx::CTevOleControl::BoundPropertyChanged);
    // Goes through the interface, so the nested part's forwarding is tested as well.
    auto field = Testing::queryAs<ITEVReportField>(host.ref.get());
    ASSERT_EQ(field->SetField(&kGroup, &kG, &kF), S_OK);
    ASSERT_EQ(spy.count(), 2);
    // The field name comes first, as SetField emits it; a container may rely on this order.
    EXPECT_EQ(spy[0][0].value<DISPID>(), DISPID_FIELDNAMEPROPERTY);
    EXPECT_EQ(spy[1][0].value<DISPID>(), DISPID_GROUPNAMEPROPERTY);
    GUID id;
    QString g, f;
    ASSERT_EQ(field->GetField(&id, &g, &f), S_OK);
    EXPECT_EQ(id, kGroup);
    EXPECT_EQ(g, kG);
    EXPECT_EQ(f, kF);
    EXPECT_EQ(host->GetGroupNameProperty(), kG);
}

TEST(ReportField, FieldClientIsHeldByAReferenceOfItsOwn)
{
    auto maker = Testing::RecordingReportMaker::create();
    {
        FieldHost host;
        host->SetFieldClient(static_cast<ITEVReportMaker*>(maker.get()));
        EXPECT_EQ(host->fieldClient(), static_cast<ITEVReportFieldClient*>(maker.get()));
        host->SetField(&kGroup, &kG, &kF);
        QString text;
        host->GetText(text);
        // Exactly one call, from GetText above: linking only asks for a repaint and does not read
        // the text itself.
        EXPECT_EQ(maker->fieldTextCalls, QStringList{QStringLiteral("G/F")});
    }
    // The field released its reference; ours still works.
    EXPECT_EQ(maker->AddRef(), 2u);
    maker->Release();
}

TEST(ReportField, DrawsInForeColourWithoutMnemonics)
{
    FieldHost host;
    // The low byte of a colour value is red, so 0x000000FF is pure red.
    host->SetForeColor(0x000000FF); // red
    host->SetBackColor(0x00FFFFFF);
    auto maker = Testing::RecordingReportMaker::create();
    // Read as mnemonics, each pair would be drawn as a single ampersand.
    maker->fieldText = QStringLiteral("&&&&&&&&&&");
    host->SetFieldClient(static_cast<ITEVReportMaker*>(maker.get()));
    host->SetField(&kGroup, &kG, &kF);
    const QImage image = drawField(host.control);
    int red = 0;
    // Text starts at the top left, so this corner is enough. A pixel counts when it is strongly
    // red with little green; the white background has full green and does not count.
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 20; ++y)
            red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 100 ? 1 : 0;
    EXPECT_GT(red, 10) << "ampersands are drawn as text";
    // x = 0 lies in the margin of 2, where no text is laid out, so the background shows.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    saveShot(image, "reportfield-value");
    // No new link is needed: each drawing asks the client again and picks up the changed state.
    maker->fieldState = 1;
    saveShot(drawField(host.control), "reportfield-placeholder");
}

TEST(ReportField, RegistrationWritesControlKeys)
{
    Testing::ScopedTestEnvironment env;
    // The factory is null, as this test only writes keys and creates no control.
    const Platform::Com::ServerClass classes[] = {
        {CLSID_ReportFieldCtrl, "Tessarin Linked Text Control", "Tessarin.ReportFieldCtrl.1", nullptr, "1.0",
         nullptr, false, kReportFieldMiscStatus},
    };
    ASSERT_EQ(Platform::Com::registerServerClasses(classes, QStringLiteral("/lib/libreportfield.so")), S_OK);
    const QString key = QStringLiteral("CLSID\\") + StringFromGUID(CLSID_ReportFieldCtrl);
    Platform::Registry::Key k;
    for (const char* sub : {"Insertable", "Control"})
        EXPECT_EQ(
            Platform::Registry::Key::classesRoot().open(key + QLatin1Char('\\') + QLatin1String(sub), k),
            ERROR_SUCCESS)
            << sub;
    ASSERT_EQ(Platform::Registry::Key::classesRoot().open(key + QStringLiteral("\\MiscStatus"), k),
              ERROR_SUCCESS);
    QString misc;
    ASSERT_EQ(k.queryString(QString(), misc), ERROR_SUCCESS);
    // The status is written in decimal: 0x00020191 is 131072 + 401 = 131473.
    EXPECT_EQ(misc, QStringLiteral("131473"));
}
