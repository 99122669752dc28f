/*
 * Saves a graph's settings to a registry key, loads them into another graph and compares the two.
 * Settings is the common measure: settingsOf() takes a snapshot through the getters, and
 * changeEverything() moves a graph away from its starting values so that a load has something to
 * prove. Other tests write values by hand to see how loading treats absent keys, wrong sizes and
 * limits that lie too close together.
 */
#include "GraphHost.h"

#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"
#include "Spectro/PhotometricsComponents/GraphWin/LogFontCodec.h"
#include "Spectro/PhotometricsComponents/GraphWin/TextMetrics.h"

#include "Testing/TestEnvironment.h"

using namespace GraphWin;
using Platform::Registry::Key;
using Platform::Registry::Value;
using Platform::Registry::ValueType;

namespace GraphRegistryTesting {

class GraphRegistry : public Testing::TempEnvTest {
protected:
    // Loading starts with the library's custom colours, which a first save puts in place.
    void SetUp() override
    {
        // The base class sets up its environment first, because the save below already writes to
        // the registry.
        Testing::TempEnvTest::SetUp();
        ASSERT_EQ(CGraphPrv::SaveCustomColors(), GRAPH_OK);
    }
    Key key(const QString& path = QStringLiteral("Software\\Test\\Graph"))
    {
        Key k;
        // EXPECT is used since the ASSERT macros return without a value and do not compile in a
        // function that returns a Key.
        EXPECT_EQ(Key::currentUser().create(path, k), ERROR_SUCCESS);
        return k;
    }
    static Value valueOf(const Key& k, const QString& sub, const QString& name)
    {
        // An empty sub reads from the key itself; otherwise open() replaces this copy with the
        // subkey.
        Key where = k;
        if (!sub.isEmpty())
            k.open(sub, where);
        Value v;
        where.queryValue(name, v);
        return v;
    }
};

struct Settings {
    DWORD background = 0;
    int legendSide = 0, legendWidth = 0, legendHeight = 0;
    bool autoHide = true;
    // Low and high of the X axis, then of the left and of the right Y axis.
    double limits[6] = {};
    WORD radarType = 0;
    double radarX = 0, radarY = 0;
    DWORD gridStyle = 0, gridColor = 0;
    int gridType = 0, ticStyle = 0, minor = 0;
    QString face;
    int pointSize = 0;
    DWORD labelColor = 0;
    // Compares member by member, the array included. A new field joins in by itself, but
    // settingsOf() must fill it, or both sides hold the same default and a lost value goes
    // unnoticed.
    bool operator==(const Settings&) const = default;
};

Settings settingsOf(CGraph& g)
{
    Settings s;
    CGraphPrv& p = *g.impl();
    p.GetBackgroundColor(s.background);
    s.legendSide = p.legendPart().legend()->GetPosition();
    s.legendWidth = p.legendPart().legend()->StoredWidth();
    s.legendHeight = p.legendPart().legend()->StoredHeight();
    s.autoHide = p.legendPart().legend()->IsAutoHide();
    g.GetXAxisLimits(&s.limits[0], &s.limits[1]);
    g.GetYAxisLimits(&s.limits[2], &s.limits[3], 0);
    g.GetYAxisLimits(&s.limits[4], &s.limits[5], 1);
    g.GetRadarType(&s.radarType);
    g.GetRadarPercent(s.radarX, s.radarY);
    g.GetGridAttributes(&s.gridStyle, &s.gridColor, &s.gridType);
    g.GetTicMarkType(&s.ticStyle, &s.minor);
    LogFont lf;
    g.GetLogFont(&lf, &s.pointSize, &s.labelColor);
    // Of the font just the face name enters the snapshot; the weight set in changeEverything() is
    // not compared.
    s.face = FaceNameOf(lf);
    return s;
}

// A setting left at its starting value here would compare equal even if it were not saved, so a
// new field in Settings needs a differing value in this function.
void changeEverything(CGraph& g)
{
    g.SetBackgroundColor(0x123456);
    CLegend& l = *g.impl()->legendPart().legend();
    l.SetStoredSize(140, 70);
    l.SetAutoHide(false);
    l.SetPosition(CLegend::Left);
    g.SetXAxisLimits(1, 9);
    g.SetYAxisLimits(-2, 2, 0);
    g.SetYAxisLimits(10, 90, 1);
    g.SetRadarType(3);
    g.SetRadarPercent(5, 15);
    g.SetGridAttributes(8 | 16, 0x00FF00, 2);
    g.SetTicMarkType(0, 1, nullptr);
    LogFont lf;
    SetFaceName(lf, QStringLiteral("DejaVu Serif"));
    lf.lfWeight = 700;
    g.SetLogFont(&lf, 120, 0x0000FF);
}

TEST_F(GraphRegistry, WhatIsSavedComesBackWithExactValueTypes)
{
    const Key k = key();
    GraphHost a;
    changeEverything(a.graph);
    const Settings saved = settingsOf(a.graph);
    ASSERT_EQ(a.graph.SaveToRegistry(k), GRAPH_OK);
    GraphHost b;
    // Guards the comparison after the load: if a new graph already matched, the load could do
    // nothing and still pass.
    ASSERT_NE(settingsOf(b.graph), saved);
    ASSERT_EQ(b.graph.LoadFromRegistry(k), GRAPH_OK);
    EXPECT_EQ(settingsOf(b.graph), saved);

    // The stored form must stay as it is for keys already written: limits and percentages are the
    // 8 raw bytes of a double, the radar type is 2 bytes, and the other numbers are DWORDs.
    const struct {
        const char* sub;
        const char* name;
        ValueType type;
        int size;
    } types[] = {
        {"", "Background Color", ValueType::DWord, 4},
        {"Legend", "Position", ValueType::DWord, 4},
        {"Limits", "XMin", ValueType::Binary, 8},
        {"Limits", "YRightMax", ValueType::Binary, 8},
        {"", "RadarType", ValueType::Binary, 2},
        {"", "RadarYPercent", ValueType::Binary, 8},
        {"", "GridLineType", ValueType::DWord, 4},
        {"", "MinorTics", ValueType::DWord, 4},
        {"Axis Label Font", "Font", ValueType::Binary, 60},
        {"Axis Label Font", "Point Size", ValueType::DWord, 4},
    };
    for (const auto& t : types) {
        SCOPED_TRACE(t.name);
        const Value v = valueOf(k, QString::fromLatin1(t.sub), QString::fromLatin1(t.name));
        EXPECT_EQ(v.type, t.type);
        EXPECT_EQ(v.data.size(), t.size);
    }
    const Value x = valueOf(k, QStringLiteral("Limits"), QStringLiteral("XMax"));
    // 9 is 1.125 * 2^3, which gives the top bytes 0x40 0x22. The length 8 is needed because the
    // literal starts with a zero byte, where the array would otherwise end.
    EXPECT_EQ(x.data, QByteArray("\x00\x00\x00\x00\x00\x00\x22\x40", 8)); // 9.0, little-endian
    LogFont font;
    ASSERT_TRUE(
        DecodeLogFont(valueOf(k, QStringLiteral("Axis Label Font"), QStringLiteral("Font")).data, &font));
    EXPECT_EQ(FaceNameOf(font), QStringLiteral("DejaVu Serif"));
}

TEST_F(GraphRegistry, MissingOrOddValuesChangeNothing)
{
    GraphHost h;
    const Settings before = settingsOf(h.graph);
    // A key that exists but is empty loads with success, while a default-constructed Key makes
    // both calls below answer 0.
    EXPECT_EQ(h.graph.LoadFromRegistry(key(QStringLiteral("Software\\Test\\Empty"))), GRAPH_OK);
    EXPECT_EQ(settingsOf(h.graph), before);
    EXPECT_EQ(h.graph.LoadFromRegistry(Key()), 0);
    EXPECT_EQ(h.graph.SaveToRegistry(Key()), 0);

    const Key k = key();
    // Four bytes where a save writes two: the value is passed over and the radar type stays as it
    // was.
    k.setValue(QStringLiteral("RadarType"), Value::fromBinary(QByteArray("\x05\x00\x00\x00", 4)));
    Key font;
    k.create(QStringLiteral("Axis Label Font"), font);
    // The point size alone is not applied either, as the unchanged settings below show.
    font.setDWord(QStringLiteral("Point Size"), 200);
    EXPECT_EQ(h.graph.LoadFromRegistry(k), 0); // a font key without "Font"
    EXPECT_EQ(settingsOf(h.graph), before);
}

TEST_F(GraphRegistry, StoredLimitsCloserThanTheSpanComeBackWidened)
{
    const Key k = key();
    Key limits;
    k.create(QStringLiteral("Limits"), limits);
    // Writes the raw bytes of the double, the same form a save uses. QByteArray copies them, so
    // the parameter may go out of scope.
    const auto put = [&](const char* name, double v) {
        limits.setValue(QString::fromLatin1(name),
                        Value::fromBinary(QByteArray(reinterpret_cast<const char*>(&v), sizeof v)));
    };
    put("XMin", 5.0);
    put("XMax", 5.001);
    // The stored ends are 0.001 apart, less than the span, so high stays at 5.001 and low moves to
    // about 4.991.
    GraphHost h; // X numbers "%.2f": a span of 0.01
    ASSERT_EQ(h.graph.LoadFromRegistry(k), GRAPH_OK);
    double low = 0, high = 0;
    h.graph.GetXAxisLimits(&low, &high);
    EXPECT_DOUBLE_EQ(high, 5.001);
    EXPECT_NEAR(high - low, 0.01, 1e-6);
}

} // namespace GraphRegistryTesting
