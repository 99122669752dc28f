/*
 * Checks a graph's binary settings archive against bytes built by hand, so that a changed field
 * order or width fails even where reader and writer still agree with each other. fixtureBytes()
 * lays out a whole archive from a Fixture, load() and store() run CGraph::Serialize over a byte
 * array, and state() shows what the graph then holds. The GraphArchiveDamaged tests cut the bytes
 * or spoil single values and check both the error and how much was applied. Fields take effect as
 * they are read, so a failed read leaves the earlier ones changed.
 */
#include "Spectro/PhotometricsComponents/GraphWin/FloatingLabel.h"
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"
#include "Spectro/PhotometricsComponents/GraphWin/TextMetrics.h"

#include "Platform/Archive/Archive.h"
#include "Testing/AllocationWatch/AllocationWatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>

using namespace GraphWin;

namespace {

// The file's bytes written out by hand: little-endian numbers, strings as a length (one byte, or
// 0xFF and 16 bits) followed by UTF-8.
struct Bytes {
    QByteArray b;
    // Copies the value in the machine's own byte order, so the bytes are little-endian only on a
    // little-endian host. The type of the argument decides the field's width.
    template <class T> Bytes& raw(T v)
    {
        unsigned char c[sizeof(T)];
        std::memcpy(c, &v, sizeof v);
        b.append(reinterpret_cast<const char*>(c), sizeof c);
        return *this;
    }
    Bytes& dw(quint32 v) { return raw(v); }
    Bytes& w(quint16 v) { return raw(v); }
    Bytes& d(double v) { return raw(v); }
    Bytes& f(float v) { return raw(v); }
    Bytes& by(quint8 v) { return raw(v); }
    Bytes& str(const QString& s)
    {
        const QByteArray u = s.toUtf8();
        // The length counts UTF-8 bytes, not characters. 0xFF is the escape, so 254 is the longest
        // length held in one byte and a string of 255 bytes already takes the long form.
        if (u.size() < 255) {
            by(quint8(u.size()));
        } else {
            by(0xFF);
            w(quint16(u.size()));
        }
        b.append(u);
        return *this;
    }
};

// The defaults make a whole, loadable archive, and a test changes just what it is about. Counts
// are kept apart from their entries so that the two can be made to disagree.
struct Fixture {
    QString version = QStringLiteral("GRAPHWIN 1.0");
    QString title = QStringLiteral("Absorbance");
    QString formats[3] = {QStringLiteral("%.1f"), QStringLiteral("%.3f"), QStringLiteral("%.2f")};
    quint32 refCount = 0;
    QByteArray refEntries;
    quint32 labelCount = 0;
    QByteArray labelEntries;
    quint32 lineWidth = 2;
    quint32 labelPointSize = 100;
};

// Fields up to the reference-line count; then the rest. Offsets of some fields are kept for cuts.
QByteArray fixtureBytes(const Fixture& fx, qsizetype* afterTitle = nullptr, qsizetype* beforeLimits = nullptr)
{
    Bytes b;
    // The order and width of the calls from here on are the file format itself; moving one changes
    // what every later field is read as.
    b.str(fx.version).dw(0x71).str(fx.title);
    if (afterTitle)
        *afterTitle = b.b.size();
    b.str(QStringLiteral("Wavelength (nm)")).str(QStringLiteral("A")).str(QString());
    for (const QString& f : fx.formats)
        b.str(f);
    b.dw(0x00FFEEDD).dw(fx.lineWidth).dw(1); // background, line width, automatic scaling
    b.dw(2 | 8).dw(0x00808080).dw(2).dw(0);  // grid style, colour, line type; right axis
    b.dw(1).dw(1).dw(0);                     // tick styles
    b.dw(fx.refCount);
    b.b.append(fx.refEntries);
    // The axis labels' font: size in tenths of a point, colour, face name, weight and italic.
    // Italic takes four bytes here, but one byte in a floating label.
    b.dw(1).dw(fx.labelPointSize).dw(0x000000FF).str(QStringLiteral("Arial")).dw(700).dw(1);
    // The radar type has 16 bits; its two percentages are doubles.
    b.w(3).d(5.0).d(12.5);
    if (beforeLimits)
        *beforeLimits = b.b.size();
    // Highs come before lows: X 800 and 200, then the highs of the left and right axes, 2 and 100,
    // then their lows, -0.5 and 0.
    b.d(800.0).d(200.0).d(2.0).d(100.0).d(-0.5).d(0.0);
    b.dw(fx.labelCount);
    b.b.append(fx.labelEntries);
    return b.b;
}

// The value is a four-byte float here, although AddReferenceLine is called with doubles.
QByteArray refEntry(const QString& name, quint32 style, float value)
{
    Bytes b;
    b.str(name).dw(style).f(value);
    return b.b;
}

QByteArray store(CGraph& g)
{
    QByteArray out;
    CArchive ar(&out, CArchive::store, QStringLiteral("graph.cfg"));
    g.Serialize(ar);
    // Closed before the bytes are handed back, so that nothing the archive may still hold is left
    // out.
    ar.Close();
    return out;
}

// The archive error, or nothing when the bytes read without one.
std::optional<CArchiveException> load(CGraph& g, const QByteArray& bytes)
{
    // The archive takes a pointer to an array it could change, so it is given a copy of the
    // caller's bytes.
    QByteArray in = bytes;
    try {
        CArchive ar(&in, CArchive::load, QStringLiteral("graph.cfg"));
        g.Serialize(ar);
    } catch (const CArchiveException& e) {
        // Only archive errors become a result; another kind of exception leaves this function and
        // fails the test.
        return e;
    }
    return std::nullopt;
}

// Refers to the live state and not to a snapshot: a value needed from before a load must be copied
// first.
const GraphState& state(CGraph& g)
{
    return g.impl()->state();
}

} // namespace

TEST(GraphArchive, HandBuiltBytesLoadIntoTheGraphAndAreWrittenBackUnchanged)
{
    const QByteArray bytes = fixtureBytes(Fixture{});
    CGraph g;
    // load() answers the error, so false means that the read went through.
    ASSERT_FALSE(load(g, bytes));
    const GraphState& s = state(g);
    EXPECT_EQ(s.style, 0x71u);
    EXPECT_EQ(s.title, QStringLiteral("Absorbance"));
    EXPECT_EQ(s.xTitle, QStringLiteral("Wavelength (nm)"));
    EXPECT_EQ(s.yTitle, QStringLiteral("A"));
    EXPECT_EQ(s.xFormat, QStringLiteral("%.1f"));
    EXPECT_EQ(s.yFormat, QStringLiteral("%.3f"));
    EXPECT_EQ(s.y2Format, QStringLiteral("%.2f"));
    EXPECT_EQ(s.backgroundColor, 0x00FFEEDDu);
    EXPECT_EQ(s.lineWidth, 2);
    EXPECT_EQ(s.autoScale, 1);
    // The grid style was written as 2 | 8.
    EXPECT_EQ(s.gridStyle, 10u);
    EXPECT_EQ(s.gridColor, 0x00808080u);
    EXPECT_EQ(s.gridLineType, 2);
    EXPECT_EQ(s.minorTicks, 1);
    EXPECT_EQ(s.labelPointSize, 100);
    EXPECT_EQ(s.labelColor, 0x000000FFu);
    EXPECT_EQ(s.labelFaceName, QStringLiteral("Arial"));
    EXPECT_EQ(FaceNameOf(s.labelLogFont), QStringLiteral("Arial"));
    EXPECT_EQ(s.labelLogFont.lfWeight, 700);
    EXPECT_EQ(s.labelLogFont.lfItalic, 1);
    EXPECT_EQ(s.radarType, 3);
    EXPECT_EQ(s.radarPercent[0], 5.0);
    EXPECT_EQ(s.radarPercent[1], 12.5);
    EXPECT_EQ(s.xHigh, 800.0);
    EXPECT_EQ(s.xLow, 200.0);
    EXPECT_EQ(s.yHigh[0], 2.0);
    EXPECT_EQ(s.yHigh[1], 100.0);
    EXPECT_EQ(s.yLow[0], -0.5);
    EXPECT_EQ(s.yLow[1], 0.0);
    // The formats went through their setters: the axes' minimum spans follow them.
    EXPECT_FLOAT_EQ(s.minimumSpan[AXIS_X], 0.1f);
    // The span is one unit in the last decimal shown: %.1f gives 0.1 and %.3f gives 0.001.
    EXPECT_FLOAT_EQ(s.minimumSpan[AXIS_LEFT], 0.001f);
    EXPECT_TRUE(g.impl()->referenceLines().empty());
    EXPECT_TRUE(g.impl()->floatingLabels().empty());

    // No reference lines and no labels: both counts 0, nothing after them.
    EXPECT_EQ(store(g), bytes);
}

TEST(GraphArchive, ReferenceLinesAndLongTitles)
{
    CGraph g;
    ASSERT_EQ(g.impl()->referenceLinesPart().AddReferenceLine(QStringLiteral("A"), 1, 450.5), GRAPH_OK);
    ASSERT_EQ(g.impl()->referenceLinesPart().AddReferenceLine(QStringLiteral("B"), 0, 0.25), GRAPH_OK);
    // 300 bytes are more than the short form can hold, which forces the escape.
    const QString longTitle(300, QLatin1Char('T'));
    ASSERT_EQ(g.impl()->SetGraphTitle(longTitle), GRAPH_OK);
    const QByteArray bytes = store(g);

    // Version (13 bytes), style (4), then the title with the escape and a 16-bit length.
    EXPECT_EQ(bytes.mid(17, 3), QByteArray::fromHex("ff2c01"));
    // The length 300 is 0x012C, written low byte first as 2C 01; the text therefore starts at 13 +
    // 4 + 3 = 20.
    EXPECT_EQ(bytes.mid(20, 300), QByteArray(300, 'T'));
    // The count is followed directly by the entries, A before B, with nothing between them.
    Bytes lines;
    lines.dw(2);
    lines.b.append(refEntry(QStringLiteral("A"), 1, 450.5f)).append(refEntry(QStringLiteral("B"), 0, 0.25f));
    EXPECT_TRUE(bytes.contains(lines.b));

    CGraph copy;
    ASSERT_FALSE(load(copy, bytes));
    EXPECT_EQ(state(copy).title, longTitle);
    const auto& got = copy.impl()->referenceLines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got.at(QStringLiteral("A")).style, 1u);
    // 450.5 and 0.25 are exact in a float, so neither the narrowing nor the comparison needs a
    // tolerance.
    EXPECT_EQ(got.at(QStringLiteral("A")).value, 450.5f);
    EXPECT_EQ(got.at(QStringLiteral("B")).style, 0u);
    EXPECT_EQ(got.at(QStringLiteral("B")).value, 0.25f);
}

// A reference line serialises itself: the style as a DWORD, then the value's four bytes.
TEST(GraphArchive, AReferenceLineWritesAndReadsItsStyleThenItsValue)
{
    CGraphPrv::CRefLineData line{2, -12.75f};
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store, QStringLiteral("line"));
        line.Serialize(ar);
        ar.Close();
    }
    Bytes expected;
    expected.dw(2).f(-12.75f);
    EXPECT_EQ(bytes, expected.b);

    CGraphPrv::CRefLineData read;
    CArchive ar(&bytes, CArchive::load, QStringLiteral("line"));
    read.Serialize(ar);
    EXPECT_EQ(read.style, 2u);
    EXPECT_EQ(read.value, -12.75f);
}

// Lines are merged by name, because reading does not clear the graph first: the archive's A
// replaces the one held, while C, which the archive lacks, stays.
TEST(GraphArchive, ReadingAddsToWhatTheGraphHolds)
{
    Fixture fx;
    fx.refCount = 1;
    fx.refEntries = refEntry(QStringLiteral("A"), 0, 0.75f);
    CGraph g;
    ASSERT_EQ(g.impl()->referenceLinesPart().AddReferenceLine(QStringLiteral("A"), 1, 500.0), GRAPH_OK);
    ASSERT_EQ(g.impl()->referenceLinesPart().AddReferenceLine(QStringLiteral("C"), 1, 600.0), GRAPH_OK);
    ASSERT_FALSE(load(g, fixtureBytes(fx)));
    const auto& lines = g.impl()->referenceLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(QStringLiteral("A")).style, 0u);
    EXPECT_EQ(lines.at(QStringLiteral("A")).value, 0.75f);
    EXPECT_EQ(lines.at(QStringLiteral("C")).value, 600.0f);
}

// The version text is read past but not judged. It is also longer than the usual one, so the
// reader must go by its stored length.
TEST(GraphArchive, AnotherVersionTextReadsTheSame)
{
    Fixture other;
    other.version = QStringLiteral("GRAPHWIN 9.9 beta");
    CGraph a, b;
    ASSERT_FALSE(load(a, fixtureBytes(Fixture{})));
    ASSERT_FALSE(load(b, fixtureBytes(other)));
    // Equal output also shows that a graph writes its own version text and not the one it loaded.
    EXPECT_EQ(store(a), store(b));
    EXPECT_EQ(state(b).title, QStringLiteral("Absorbance"));
}

TEST(GraphArchive, FloatingLabelsComeBackSizedFromTheirText)
{
    Bytes label;
    label.dw(40).dw(30).dw(41).dw(31); // a rectangle far too small for the text
    label.d(450.0).d(0.5).dw(0x0000FF00).str(QStringLiteral("Peak one\nand a longer second line"));
    // 12 points in tenths, then the face name, the weight and a single byte for italic.
    label.dw(120).str(QStringLiteral("Arial")).dw(700).by(1);
    Fixture fx;
    fx.labelCount = 2;
    // The same bytes twice: an archive holds no label ids, so the two copies must still become two
    // labels.
    fx.labelEntries = label.b + label.b;
    CGraph g;
    const int lastId = state(g).lastLabelId;
    ASSERT_FALSE(load(g, fixtureBytes(fx)));
    const auto& labels = g.impl()->floatingLabels();
    ASSERT_EQ(labels.size(), 2u);
    // Loaded labels are numbered on from the graph's last id, like labels added by hand.
    EXPECT_EQ(labels.begin()->first, lastId + 1);
    EXPECT_EQ(state(g).lastLabelId, lastId + 2);
    const CFloatingLabel& l = *labels.begin()->second;
    EXPECT_EQ(l.text(), QStringLiteral("Peak one\nand a longer second line"));
    EXPECT_EQ(l.dataX(), 450.0);
    EXPECT_EQ(l.dataY(), 0.5);
    EXPECT_EQ(l.color(), 0x0000FF00u);
    EXPECT_EQ(l.pointSize(), 120);
    EXPECT_EQ(FaceNameOf(l.logFont()), QStringLiteral("Arial"));
    EXPECT_EQ(l.logFont().lfWeight, 700);
    EXPECT_EQ(l.logFont().lfItalic, 1);
    // Only the top left corner survives from the stored rectangle; its right and bottom are
    // replaced by the measured size.
    EXPECT_EQ(l.rect().topLeft(), QPoint(40, 30));
    const QFontMetrics fm(FontFromLogFont(l.logFont(), l.pointSize()));
    // Lower bounds only, set by the longer second line and by two line heights, so a margin around
    // the text is allowed.
    EXPECT_GE(l.rect().width(), fm.horizontalAdvance(QStringLiteral("and a longer second line")));
    EXPECT_GE(l.rect().height(), 2 * fm.height());

    // Written back: the same anchor, colour, text and font in a graph of its own.
    CGraph copy;
    ASSERT_FALSE(load(copy, store(g)));
    ASSERT_EQ(copy.impl()->floatingLabels().size(), 2u);
    const CFloatingLabel& c = *copy.impl()->floatingLabels().begin()->second;
    EXPECT_EQ(c.text(), l.text());
    EXPECT_EQ(c.dataX(), 450.0);
    EXPECT_EQ(c.color(), 0x0000FF00u);
    EXPECT_EQ(c.pointSize(), 120);
    // Same corner, text and font, so measuring again has to give the same rectangle.
    EXPECT_EQ(c.rect(), l.rect());
}

TEST(GraphArchiveDamaged, TruncatedArchivesStopWithAnErrorNamingTheFile)
{
    qsizetype afterTitle = 0, beforeLimits = 0;
    Fixture fx;
    fx.title = QStringLiteral("Kept");
    fx.refCount = 1;
    fx.refEntries = refEntry(QStringLiteral("R"), 1, 3.0f);
    const QByteArray whole = fixtureBytes(fx, &afterTitle, &beforeLimits);
    // The cuts fall before the first byte, inside the version text, right after the title, inside
    // the next string, right before the limits, inside the third limit (20 bytes are two doubles
    // and a half) and one byte short of the end.
    const qsizetype cuts[] = {
        0, 5, afterTitle, afterTitle + 3, beforeLimits, beforeLimits + 20, whole.size() - 1};
    for (qsizetype cut : cuts) {
        SCOPED_TRACE(cut);
        CGraph g;
        const QString titleBefore = state(g).title;
        const double xHighBefore = state(g).xHigh;
        const auto error = load(g, whole.left(cut));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(error->m_strFileName, QStringLiteral("graph.cfg"));
        EXPECT_TRUE(error->message().contains(QStringLiteral("graph.cfg")));
        // What was read before the damage stays applied; what followed it is untouched.
        EXPECT_EQ(state(g).title, cut >= afterTitle ? QStringLiteral("Kept") : titleBefore);
        // xHigh is the first limit, so the later cuts come after it has been read whole; only cuts
        // up to beforeLimits can show it untouched.
        if (cut <= beforeLimits) {
            EXPECT_EQ(state(g).xHigh, xHighBefore);
        }
    }
}

TEST(GraphArchiveDamaged, CountsBeyondTheBytesLeftAreRefusedBeforeAnythingIsMade)
{
    struct Case {
        const char* what;
        quint32 refCount, labelCount;
    };
    // In the second case 1000 entries of at least 9 bytes each (an empty name's length byte, style
    // and value) are claimed, but only 106 bytes follow the count.
    const Case cases[] = {
        {"reference lines past the end", 0xFFFFFFFFu, 0},
        {"more reference lines than the bytes could hold", 1000, 0},
        {"labels past the end", 0, 0x7FFFFFFFu},
        {"one label without its bytes", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture fx;
        fx.refCount = c.refCount;
        // One whole entry does follow the count, so the lines stay empty only if the count is
        // refused before the first entry is read.
        fx.refEntries = c.refCount ? refEntry(QStringLiteral("R"), 1, 3.0f) : QByteArray();
        fx.labelCount = c.labelCount;
        CGraph g;
        const int lastId = state(g).lastLabelId;
        const auto error = load(g, fixtureBytes(fx));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(error->m_strFileName, QStringLiteral("graph.cfg"));
        EXPECT_TRUE(g.impl()->referenceLines().empty());
        EXPECT_TRUE(g.impl()->floatingLabels().empty());
        // No id may be used up by a label that was refused.
        EXPECT_EQ(state(g).lastLabelId, lastId);
    }
}

TEST(GraphArchiveDamaged, NumberFormatsTheSettersRefuseMakeTheArchiveDamaged)
{
    struct Case {
        int field; // 0 X, 1 left Y, 2 right Y
        const char* format;
    };
    // Each format is unfit for printing one double: %s and %n expect a pointer, "%f %f" wants two
    // numbers, and %123f asks for at least 123 characters. In the last one %% is a literal percent
    // sign, so the %s after it is a second conversion.
    const Case cases[] = {{0, "%s"}, {1, "%f %f"}, {2, "%123f"}, {0, "%n"}, {1, "%.2f%%%s"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Fixture fx;
        fx.formats[c.field] = QString::fromLatin1(c.format);
        CGraph g;
        const QString before[3] = {state(g).xFormat, state(g).yFormat, state(g).y2Format};
        const auto error = load(g, fixtureBytes(fx));
        ASSERT_TRUE(error);
        // The bytes are all there but their content is refused, hence badSchema and not endOfFile.
        EXPECT_EQ(error->m_cause, CArchiveException::badSchema);
        EXPECT_TRUE(error->message().contains(QStringLiteral("graph.cfg")));
        const QString after[3] = {state(g).xFormat, state(g).yFormat, state(g).y2Format};
        EXPECT_EQ(after[c.field], before[c.field]); // never stored, never printed
        for (int i = 0; i < c.field; ++i)
            EXPECT_EQ(after[i], fx.formats[i]); // the ones before it were applied
    }
}

// Values no graph holds, in archives that are otherwise whole: label corners across the 32-bit
// range (a label's size was once right - left, which overflows), point sizes down to INT_MIN (once
// negated into the font height) and pens wider than any line. A value outside its range stops the
// read with the field and the value named; one inside it loads, its label sized from the text.
TEST(GraphArchiveDamaged, ValuesOutsideTheirRangesStopTheReadNamingThem)
{
    constexpr qint32 kMin = std::numeric_limits<qint32>::min(), kMax = std::numeric_limits<qint32>::max();
    // Builds an archive with one label; the casts to unsigned keep the bits, so negative corners
    // and sizes reach the reader unchanged.
    auto label = [](qint32 l, qint32 t, qint32 r, qint32 b, qint32 size) {
        Bytes x;
        x.dw(quint32(l)).dw(quint32(t)).dw(quint32(r)).dw(quint32(b));
        x.d(450.0)
            .d(0.5)
            .dw(0)
            .str(QStringLiteral("Peak"))
            .dw(quint32(size))
            .str(QStringLiteral("Arial"))
            .dw(400)
            .by(0);
        Fixture fx;
        fx.labelCount = 1;
        fx.labelEntries = x.b;
        return fx;
    };
    auto graph = [](qint32 lineWidth, qint32 pointSize) {
        Fixture fx;
        fx.lineWidth = quint32(lineWidth);
        fx.labelPointSize = quint32(pointSize);
        return fx;
    };
    // Limits are tried from both sides: a corner of -1000000 loads and -1000001 does not, and a
    // line width of 100 loads while 101 does not. Right and bottom load even at INT_MIN or
    // INT_MAX, since the size comes from the text.
    struct Case {
        const char* what;
        Fixture fx;
        const char* reason; // null: the archive loads
    } cases[] = {
        {"label INT_MIN..INT_MAX", label(kMin, kMin, kMax, kMax, 100),
         "a floating label corner of -2147483648"},
        {"label top INT_MAX", label(0, kMax, kMax, kMax, 100), "a floating label corner of 2147483647"},
        {"label left -1000001", label(-1000001, 0, 10, 10, 100), "a floating label corner of -1000001"},
        {"label -1000000..INT_MAX", label(-1000000, -1000000, kMax, kMax, 100), nullptr},
        {"label right INT_MIN", label(10, 10, kMin, kMin, 100), nullptr},
        {"label point size INT_MIN", label(0, 0, 10, 10, kMin),
         "a floating label point size in tenths of -2147483648"},
        {"label point size 10001", label(0, 0, 10, 10, 10001),
         "a floating label point size in tenths of 10001"},
        {"label point size 0", label(0, 0, 10, 10, 0), nullptr},
        {"axis label point size INT_MIN", graph(2, kMin), "a label point size in tenths of -2147483648"},
        {"axis label point size -1", graph(2, -1), "a label point size in tenths of -1"},
        {"axis label point size 10000", graph(2, 10000), nullptr},
        {"line width -1", graph(-1, 100), "a line width of -1"},
        {"line width 101", graph(101, 100), "a line width of 101"},
        {"line width 100", graph(100, 100), nullptr},
    };
    for (const Case& c : cases) {
        CGraph g;
        Testing::startAllocationWatch();
        const auto error = load(g, fixtureBytes(c.fx));
        Testing::stopAllocationWatch();
        // 64 << 20 is 64 MiB. The bound holds for refused archives too, so a huge value must not
        // lead to a huge allocation before the error is raised.
        EXPECT_LT(Testing::peakGrowthOfLastWatch(), size_t(64) << 20) << c.what;
        if (!c.reason) {
            EXPECT_FALSE(error) << c.what << ": " << (error ? error->message().toStdString() : "");
            for (const auto& [id, l] : g.impl()->floatingLabels()) {
                // The width must come from the four letters of the text; one taken from the
                // corners would be negative or far above the bound.
                EXPECT_GE(l->rect().width(), 1) << c.what;
                EXPECT_LT(l->rect().width(), 100000) << c.what;
            }
            // The checks below read the error, which an archive that loads does not have.
            continue;
        }
        ASSERT_TRUE(error) << c.what;
        EXPECT_TRUE(error->message().contains(QLatin1String(c.reason)))
            << c.what << ": " << error->message().toStdString();
        EXPECT_TRUE(error->message().contains(QLatin1String("graph.cfg"))) << c.what;
    }
}
