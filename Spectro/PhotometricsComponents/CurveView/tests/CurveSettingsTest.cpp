// The control's exchanged properties (with the keep-font rule) and its registry settings in a
// temporary registry.
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveControlSupport.h"
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveStorageSupport.h"

#include "Common/TevOcx/PropExchange.h"
#include "Platform/Registry/KeyHandles.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"
#include "Testing/TestEnvironment.h"

using namespace CurveView;
using namespace CurveViewTest;
using Platform::Registry::Key;

namespace CurveSettingsTesting {

// Carries settings from one control to another by way of a storage or a registry key and compares
// what arrives. The storage test saves a control, replaces its exchanged properties and loads the
// result into a new control. The registry tests change the graph's background and line looks in
// one control, save them under a key and load them into another. They count on the stored values
// differing from a new control's defaults, such as a line width of 1, since otherwise a load that
// did nothing would pass.
class CurveSettingsTest : public Testing::TempEnvTest {};

// A control's storage whose exchanged properties are replaced by the given ones.
ComPtr<IStorage> storageWithProperties(CurveHost& source, LONG xDecimals, BOOL security, const QFont& font)
{
    // Saves a complete control first, so that the storage holds whatever else Load expects;
    // writeTo below then replaces the exchanged properties.
    ComPtr<IStorage> storage = memoryStorage();
    EXPECT_EQ(Testing::queryAs<IPersistStorage>(source.ref.get())->Save(storage.get(), TRUE), S_OK);
    TevOcx::CPropExchange px(false);
    DWORD version = 0x10000;
    // The version goes in ahead of the properties.
    px.ExchangeVersion(version, 0x10000);
    QFont f = font;
    TevOcx::PX_Font(&px, QStringLiteral("Font"), f, f);
    TevOcx::PX_Bool(&px, QStringLiteral("EnableSecurity"), security, FALSE);
    // The Y decimals are left out on purpose of the caller, which checks that a property not
    // stored gets its default.
    TevOcx::PX_Long(&px, QStringLiteral("XDecimalPoints"), xDecimals, 2);
    EXPECT_EQ(px.writeTo(storage.get()), S_OK);
    return storage;
}

const CLineData& line(CurveHost& h, CGraphData::Line which)
{
    return h.control->standard().GraphData().line(which);
}

// The five values that a line's registry key holds, copied out so that two lines can be compared
// in one step.
struct LineLook {
    LONG style, penStyle, width, annotation;
    COLORREF colour;
    bool operator==(const LineLook&) const = default;
};

// Pen style and annotation come from the saved members, the ones the round-trip test sets before
// it writes to the registry.
LineLook look(const CLineData& l)
{
    return {l.style, l.savedPenStyle, l.width, l.savedAnnotation, l.colour};
}

TEST_F(CurveSettingsTest, ExchangedDecimalsFontAndSecurity)
{
    CurveHost source;
    const QFont arial(QStringLiteral("Arial"), 20);
    const QFont courier(QStringLiteral("Courier"), 11);
    for (const BOOL keep : {TRUE, FALSE}) {
        SCOPED_TRACE(keep ? "keeping the font" : "taking the stored font");
        ComPtr<IStorage> storage = storageWithProperties(source, 4, TRUE, arial);
        CurveHost h;
        // Font and switch are set before Load, because the switch decides during loading whether
        // Courier stays or the stored Arial replaces it.
        h.control->SetControlFont(courier);
        h.control->DontSerializeOnFont(keep);
        ASSERT_EQ(Testing::queryAs<IPersistStorage>(h.ref.get())->Load(storage.get()), S_OK);
        EXPECT_EQ(h.control->GetXDecimalPoints(), 4);
        EXPECT_EQ(h.control->GetYDecimalPoints(), 2) << "the default of a property not stored";
        EXPECT_EQ(h.control->graph()->impl()->state().xFormat, QStringLiteral("%6.2f"))
            << "the axis format comes with the graph's settings";
        EXPECT_EQ(h.control->GetControlFont().family(), keep ? courier.family() : arial.family());
        // TRUE was stored, so this shows that the stored value does not switch security on.
        EXPECT_EQ(h.control->HasSecurity(), FALSE) << "the switch is off after every exchange";
    }
}

TEST_F(CurveSettingsTest, RegistryRoundTripOfGraphAndLineLooks)
{
    Key key;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Orvexa Test\\Curve"), key), ERROR_SUCCESS);
    CurveHost first;
    ASSERT_EQ(first.control->graphMembers().SetGraphBackgroundColor(0x123456), 0);
    // A reference into the control's own line data, so the assignments below change what
    // SaveToRegistry writes.
    CLineData& data = first.control->standard().GraphData().line(CGraphData::Data);
    data.colour = 0x00AA00;
    data.width = 4;
    data.savedPenStyle = 2;
    data.savedAnnotation = 6;
    // Changes just the colour, so this line mixes a changed value with defaults in the comparison
    // below.
    CLineData& upper = first.control->standard().GraphData().line(CGraphData::Upper95);
    upper.colour = 0x0000AA;
    ASSERT_TRUE(first.control->SaveToRegistry(key));
    Key dataKey;
    ASSERT_EQ(key.open(QStringLiteral("Standard\\Data"), dataKey), ERROR_SUCCESS);
    // The list is compared in order as well, so it fixes both the names and their sequence.
    EXPECT_EQ(dataKey.valueNames(),
              (QStringList{QStringLiteral("Style"), QStringLiteral("Color"), QStringLiteral("PenStyle"),
                           QStringLiteral("Width"), QStringLiteral("Annotation")}));

    CurveHost second;
    ASSERT_TRUE(second.control->LoadFromRegistry(key));
    LONG background = 0;
    second.control->graphMembers().GetGraphBackgroundColor(&background);
    EXPECT_EQ(background, 0x123456);
    for (int l = 0; l < CGraphData::LineCount; ++l)
        EXPECT_EQ(look(line(second, CGraphData::Line(l))), look(line(first, CGraphData::Line(l))))
            << CGraphData::KeyWord(CGraphData::Line(l));
}

TEST_F(CurveSettingsTest, RegistryLoadStopsAtWhatIsMissing)
{
    Key key;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Orvexa Test\\Curve"), key), ERROR_SUCCESS);
    CurveHost first;
    ASSERT_EQ(first.control->graphMembers().SetGraphBackgroundColor(0x123456), 0);
    // Width 7 marks a line as loaded, as a new control's lines have width 1.
    for (int l = 0; l < CGraphData::LineCount; ++l)
        first.control->standard().GraphData().line(CGraphData::Line(l)).width = 7;

    // A line key without "Width": the lines before it load, it and the later ones stay.
    ASSERT_TRUE(first.control->SaveToRegistry(key));
    // Opened for writing too, since a value is deleted from it.
    Key upperSep;
    ASSERT_EQ(
        key.open(QStringLiteral("Standard\\") + QLatin1String(CGraphData::KeyWord(CGraphData::UpperSep)),
                 upperSep, Platform::Registry::Access::ReadWrite),
        ERROR_SUCCESS);
    ASSERT_EQ(upperSep.deleteValue(QStringLiteral("Width")), ERROR_SUCCESS);
    CurveHost partly;
    EXPECT_FALSE(partly.control->LoadFromRegistry(key));
    // Relies on the lines being loaded in the order of the enum: those before UpperSep show 7,
    // while UpperSep and the later ones keep 1.
    for (int l = 0; l < CGraphData::LineCount; ++l)
        EXPECT_EQ(line(partly, CGraphData::Line(l)).width, l < CGraphData::UpperSep ? 7 : 1)
            << CGraphData::KeyWord(CGraphData::Line(l));

    // A key without "Standard": the graph's settings are read, the answer is FALSE.
    ASSERT_EQ(key.deleteTree(QStringLiteral("Standard")), ERROR_SUCCESS);
    CurveHost noLines;
    EXPECT_FALSE(noLines.control->LoadFromRegistry(key));
    LONG background = 0;
    noLines.control->graphMembers().GetGraphBackgroundColor(&background);
    EXPECT_EQ(background, 0x123456);
    // The lines kept their defaults even though the background was taken over.
    EXPECT_EQ(line(noLines, CGraphData::Data).width, 1);
}

// Through dispatch a host passes the key as a number it registered for the call; a number that
// names no key (0, made up, or released) saves and loads nothing.
TEST_F(CurveSettingsTest, DispatchTakesTheKeyByItsNumber)
{
    Key key;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Orvexa Test\\Curve"), key), ERROR_SUCCESS);
    CurveHost first, second;
    ASSERT_EQ(first.control->graphMembers().SetGraphBackgroundColor(0x123456), 0);
    first.control->standard().GraphData().line(CGraphData::Data).width = 5;
    // Keeps the number beyond the block, to try it again when it no longer names a key.
    LONG released = 0;
    {
        // The number names the key while this object lives; leaving the block withdraws it.
        const Platform::Registry::ScopedKeyHandle handle(key);
        released = handle.handle();
        const Platform::Com::Variant number = i4(handle.handle());
        EXPECT_EQ(first.call(DISPID_SAVETOREGISTRY, {&number}).lVal, TRUE);
        Key dataKey;
        EXPECT_EQ(key.open(QStringLiteral("Standard\\Data"), dataKey), ERROR_SUCCESS);
        EXPECT_EQ(second.call(DISPID_LOADFROMREGISTRY, {&number}).lVal, TRUE);
    }
    LONG background = 0;
    second.control->graphMembers().GetGraphBackgroundColor(&background);
    EXPECT_EQ(background, 0x123456);
    EXPECT_EQ(line(second, CGraphData::Data).width, 5);

    // Removes what the valid number saved, so that a subkey found at the end could only come from
    // the refused calls.
    ASSERT_EQ(key.deleteTree(), ERROR_SUCCESS);
    // Zero, a number that was never registered here, and the one withdrawn above must be refused
    // alike.
    for (const LONG number : {LONG(0), LONG(42), released}) {
        const Platform::Com::Variant arg = i4(number);
        EXPECT_EQ(first.call(DISPID_SAVETOREGISTRY, {&arg}).lVal, FALSE) << number;
        EXPECT_EQ(second.call(DISPID_LOADFROMREGISTRY, {&arg}).lVal, FALSE) << number;
    }
    EXPECT_TRUE(key.subKeyNames().isEmpty()) << "nothing was written through a stale number";
}

} // namespace CurveSettingsTesting
