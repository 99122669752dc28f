// The control in its host's storage: records built by hand byte for byte, a round trip through a
// compound file on disk, and damaged storages that must leave the control as it was.
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveControlSupport.h"
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveStorageSupport.h"

#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/TestEnvironment.h"

#include <QTemporaryDir>

#include <functional>

using namespace CurveView;
using namespace CurveViewTest;

namespace CurveStorageTesting {

// Tests how the curve control saves itself to a compound storage and loads itself back. Records
// built field by field go into a storage in memory, a control or a single data set loads them, and
// the result is checked through getters or by saving again and comparing bytes. The larger tests
// reduce a control to a Seen snapshot before and after, so that two equal snapshots stand for an
// intact calibration. The last test damages one element per case and demands a failed load, an
// error text that names the place and an unchanged target.
class CurveStorageTest : public Testing::TempEnvTest {};

// The fields are appended in stored order, so their offsets follow from the widths: type at 0,
// order at 4, X transform at 10, K0 at 14 and stats at 58, which ends the record at 58 + 4 = 62
// bytes. The damage test patches offsets 4 and 10 of the same layout, so a change of width here
// has to be carried over there.
QByteArray properties(short type, short order, short xTransform, double k0, double k1, double k2,
                      qint32 stats)
{
    return Bytes()
        .i16(type)
        .i16(0) // equation y = f(x)
        .i16(order)
        .i32(0) // not through zero
        .i16(xTransform)
        .i16(0)
        .f64(k0)
        .f64(k1)
        .f64(k2)
        .f64(0.0)
        .i16(1) // distribution
        .f64(0.0)
        .i16(0x202)
        .i32(stats);
}

// A whole calibration with the given records: no reference sets, no graph settings of its own.
void writeCalibration(IStorage* s, const QByteArray& props, const QByteArray& originalData)
{
    // putStream makes the storages on the way to a stream, so nothing has to be created first. No
    // Control Info stream is written, and the tests that use this still expect the load to
    // succeed.
    putStream(s, QStringLiteral("Properties"), props);
    putStream(s, QStringLiteral("Standard/Line Attributes"), {});
    putStream(s, QStringLiteral("Standard/Original Data"), originalData);
    putStream(s, QStringLiteral("Reference List/Reference List Info"), Bytes().i32(0));
    // An empty stream is accepted as "no settings", but the stream has to exist: the damage test
    // expects a load without it to fail.
    putStream(s, QStringLiteral("Graph Properties"), {});
}

QByteArray doublesBytes(const std::vector<double>& v)
{
    // Gives one whole column of 8 bytes per value, because a data set stores its x values first
    // and then its y values, not pairs.
    Bytes b;
    for (double d : v)
        b.f64(d);
    return b;
}

std::unique_ptr<CStandard> standardSet()
{
    // The set starts with flags 0x300 and no graph, so a load that ends with 0x100 shows that the
    // flags came from the stream.
    auto s = std::make_unique<CStandard>();
    s->Create(QStringLiteral("Standard"), 0x300, 0x00FFFF, 0, 1, nullptr, TRUE);
    return s;
}

QStringList referenceNames(CurveHost& h)
{
    // The call writes its answer through the by-reference argument, so names has to outlive the
    // call and is unpacked after it.
    Platform::Com::Variant names;
    const Platform::Com::Variant out = byRef(&names);
    h.call(DISPID_GETREFERENCELINENAMES, {&out});
    return Platform::Com::ReadBstrVector(&names);
}

// What a host can see of a calibration.
struct Seen {
    std::vector<double> coefficients, x, y, wf;
    QStringList names;
    // Two entries per name, x then y, in the order of names: two sets give four vectors.
    std::vector<std::vector<double>> referencePoints;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    // Compares doubles exactly and lists in order, so a value that changed in its last bit, or two
    // sets that swapped places, make the snapshots differ.
    bool operator==(const Seen&) const = default;
};

Seen seen(CurveHost& h)
{
    Seen s;
    Platform::Com::Variant k, x, y, wf, sd;
    const Platform::Com::Variant pk = byRef(&k), px = byRef(&x), py = byRef(&y), pw = byRef(&wf),
                                 ps = byRef(&sd);
    h.call(DISPID_GETCOEFFICIENTS, {&pk});
    // The standard deviations are fetched because the call hands out four arrays together, but
    // they are not kept, so a change in them does not show in a snapshot.
    h.call(DISPID_GETSTANDARDS, {&px, &py, &pw, &ps});
    s.coefficients = values(k);
    s.x = values(x);
    s.y = values(y);
    s.wf = values(wf);
    s.names = referenceNames(h);
    for (const QString& name : s.names) {
        Platform::Com::Variant rx, ry, rw, rs;
        const Platform::Com::Variant n = text(name), prx = byRef(&rx), pry = byRef(&ry), prw = byRef(&rw),
                                     prs = byRef(&rs);
        h.call(DISPID_GETREFERENCEDATA, {&n, &prx, &pry, &prw, &prs});
        s.referencePoints.push_back(values(rx));
        s.referencePoints.push_back(values(ry));
    }
    h.control->graph()->GetXAxisLimits(&s.xMin, &s.xMax);
    h.control->graph()->GetYAxisLimits(&s.yMin, &s.yMax, 0);
    return s;
}

TEST_F(CurveStorageTest, PropertiesAreSixtyTwoBytesInFieldOrder)
{
    const QByteArray record = properties(1, 1, 0, 0.5, 2.0, 0.25, 0x8003);
    ASSERT_EQ(record.size(), 62);
    // Flags, a count of zero and the integer 1 that marks data without weights: the 12 bytes of a
    // set with no points.
    const QByteArray noPoints = Bytes().i32(0x300).i32(0).i32(1);
    ComPtr<IStorage> storage = memoryStorage();
    writeCalibration(storage.get(), record, noPoints);
    CurveHost h;
    ASSERT_EQ(h.control->Load(storage.get()), S_OK);
    EXPECT_EQ(h.control->GetCalibrationType(), 1);
    EXPECT_EQ(h.control->GetOrder(), 1);
    EXPECT_DOUBLE_EQ(h.control->GetK0(), 0.5);
    EXPECT_DOUBLE_EQ(h.control->GetK1(), 2.0);
    EXPECT_DOUBLE_EQ(h.control->GetK2(), 0.25);
    EXPECT_EQ(h.control->GetStats(), 0x8003);
    // One load raises a single Update, although it changes several settings.
    EXPECT_EQ(h.count(EVENT_UPDATE), 1);

    // The writer gives the same bytes for the same settings, after the version words.
    CurveHost w;
    // This control gets its settings through its properties and has not read the record, so equal
    // bytes show that the writer agrees with the hand-built layout and not merely with what a load
    // left behind.
    EXPECT_EQ(w.put(DISPID_CALIBRATIONTYPE, i2(1)), S_OK);
    EXPECT_EQ(w.put(DISPID_ORDER, i2(1)), S_OK);
    EXPECT_EQ(w.put(DISPID_K0, num(0.5)), S_OK);
    EXPECT_EQ(w.put(DISPID_K1, num(2.0)), S_OK);
    EXPECT_EQ(w.put(DISPID_K2, num(0.25)), S_OK);
    EXPECT_EQ(w.put(DISPID_STATS, i4(0x8003)), S_OK);
    ComPtr<IStorage> saved = memoryStorage();
    ASSERT_EQ(w.control->Save(saved.get(), TRUE), S_OK);
    EXPECT_EQ(streamBytes(saved.get(), QStringLiteral("Properties")), record);
    // The version words have a stream of their own and take no part in the 62 bytes.
    EXPECT_EQ(streamBytes(saved.get(), QStringLiteral("Control Info")), Bytes().i16(1).i16(0).bytes());
    EXPECT_EQ(streamBytes(saved.get(), QStringLiteral("Standard/Original Data")), noPoints);
}

TEST_F(CurveStorageTest, OriginalDataWithAndWithoutWeights)
{
    // The third integer tells the two layouts apart: 1 means that only x and y follow, 0 that
    // weights and standard deviations follow as well. Where they are absent, each weight reads as
    // 1 and each deviation as 0.
    const struct {
        const char* what;
        QByteArray bytes;
        DWORD flags;
        std::vector<double> x, wf, sd;
    } cases[] = {
        {"without weights: 12 + 16n bytes",
         Bytes().i32(0x300).i32(3).i32(1).raw(doublesBytes({1, 2, 3})).raw(doublesBytes({0.5, 1.0, 1.5})),
         0x300,
         {1, 2, 3},
         {1, 1, 1},
         {0, 0, 0}},
        {"with weights: 12 + 32n bytes",
         Bytes()
             .i32(0x300)
             .i32(2)
             .i32(0)
             .raw(doublesBytes({1, 2}))
             .raw(doublesBytes({0.5, 1.0}))
             .raw(doublesBytes({2, 3}))
             .raw(doublesBytes({0.1, 0.2})),
         0x300,
         {1, 2},
         {2, 3},
         {0.1, 0.2}},
        {"no points, flags kept", Bytes().i32(0x100).i32(0).i32(1), 0x100, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The layout is inferred from the first expected weight, so a new case with weights must
        // not begin with weight 1. The sizes come to 12 + 16 * 3 = 60, 12 + 32 * 2 = 76 and 12
        // bytes.
        const int perPoint = c.wf.empty() || c.wf[0] == 1 ? 16 : 32;
        ASSERT_EQ(c.bytes.size(), 12 + perPoint * qsizetype(c.x.size()));
        ComPtr<IStorage> storage = memoryStorage();
        // A data set reads from its own storage, so its two streams lie at the root here and not
        // below "Standard".
        putStream(storage.get(), QStringLiteral("Line Attributes"), {});
        putStream(storage.get(), QStringLiteral("Original Data"), c.bytes);
        auto set = standardSet();
        ASSERT_EQ(set->Load(storage.get()), S_OK);
        EXPECT_EQ(set->Flags(), c.flags);
        // Starts at -1 so that a call that sets nothing cannot pass for the count of zero expected
        // in the last case.
        long n = -1;
        set->GetNumStandards(&n);
        ASSERT_EQ(n, long(c.x.size()));
        const double *x = nullptr, *y = nullptr, *wf = nullptr, *sd = nullptr;
        set->RawList().GetArrays(&x, &y, &wf, &sd, nullptr);
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_EQ(x[i], c.x[i]);
            EXPECT_EQ(wf[i], c.wf[i]);
            EXPECT_EQ(sd[i], c.sd[i]);
        }
        ComPtr<IStorage> again = memoryStorage();
        ASSERT_EQ(set->Save(again.get()), S_OK);
        // Data read without weights has to be written without them, although its weights now read
        // as 1. The y values are checked only by this comparison.
        EXPECT_EQ(streamBytes(again.get(), QStringLiteral("Original Data")), c.bytes) << "written back alike";
    }
}

TEST_F(CurveStorageTest, ReferenceListHoldsOneStorageAndNamePerSet)
{
    CurveHost h;
    // Storages are numbered by position and not named after the set, so the first set created
    // becomes "Ref 0" and the second "Ref 1".
    ASSERT_EQ(h.createReference(QStringLiteral("Ref A")), 0);
    ASSERT_EQ(h.createReference(QStringLiteral("0123456789")), 0);
    ASSERT_EQ(h.addReference(QStringLiteral("0123456789"), {1, 2}, {3, 4}), 0);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(h.control->Save(storage.get(), TRUE), S_OK);
    EXPECT_EQ(streamBytes(storage.get(), QStringLiteral("Reference List/Reference List Info")),
              Bytes().i32(2).bytes());
    // The name is a 32-bit byte count followed by the bytes with no terminator: 4 + 5 = 9 bytes
    // for "Ref A".
    EXPECT_EQ(streamBytes(storage.get(), QStringLiteral("Reference List/Ref 0/Reference Name")),
              Bytes().i32(5).raw("Ref A").bytes());
    EXPECT_EQ(streamBytes(storage.get(), QStringLiteral("Reference List/Ref 1/Reference Name")),
              Bytes().i32(10).raw("0123456789").bytes());
    EXPECT_EQ(streamBytes(storage.get(), QStringLiteral("Reference List/Ref 1/Original Data")).size(),
              12 + 2 * 16);
}

TEST_F(CurveStorageTest, ReferenceNamesReadInUtf8OrTheLegacyCodePage)
{
    // The byte F6 followed by "s" is not valid UTF-8, which lets the reader tell a code page 1252
    // name from a UTF-8 one. The escape in the literal ends after F6 because "s" is no hex digit.
    const struct {
        const char* what;
        QByteArray name;
        QString expected;
    } cases[] = {
        {"UTF-8", QStringLiteral("Lösung").toUtf8(), QStringLiteral("Lösung")},
        {"code page 1252", QByteArray("L\xF6sung"), QStringLiteral("Lösung")},
        {"empty", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IStorage> storage = memoryStorage();
        writeCalibration(storage.get(), properties(0, 0, 0, 0, 0, 0, 0x8000),
                         Bytes().i32(0x300).i32(0).i32(1));
        // Replaces the count of zero that writeCalibration stored, so it has to come after that
        // call.
        putStream(storage.get(), QStringLiteral("Reference List/Reference List Info"), Bytes().i32(1));
        // The count is in bytes, not characters: the same name takes 7 bytes in UTF-8 and 6 in
        // code page 1252.
        putStream(storage.get(), QStringLiteral("Reference List/Ref 0/Reference Name"),
                  Bytes().i32(qint32(c.name.size())).raw(c.name));
        putStream(storage.get(), QStringLiteral("Reference List/Ref 0/Line Attributes"), {});
        putStream(storage.get(), QStringLiteral("Reference List/Ref 0/Original Data"),
                  Bytes().i32(0x100).i32(1).i32(1).f64(2).f64(3));
        CurveHost h;
        ASSERT_EQ(h.control->Load(storage.get()), S_OK);
        // The empty name still has to give a list of one entry, not an empty list.
        EXPECT_EQ(referenceNames(h), QStringList{c.expected});
        EXPECT_TRUE(h.control->IsModified()) << "loaded reference sets mark the control modified";
    }
}

TEST_F(CurveStorageTest, RoundTripThroughACompoundFile)
{
    CurveHost first;
    ASSERT_EQ(first.addLine({1, 2, 3, 4, 5, 6}), 0);
    EXPECT_EQ(first.put(DISPID_ORDER, i2(1)), S_OK);
    EXPECT_EQ(first.put(DISPID_STATS, i4(0x8000 | STATS_EQUATION)), S_OK);
    // Zeta is created before Alpha and their first y values differ (1.0 and 2.0), so sorting the
    // sets by name or mixing up their data would show after the load.
    for (const char* name : {"Zeta", "Alpha"}) {
        ASSERT_EQ(first.createReference(QString::fromLatin1(name)), 0);
        ASSERT_EQ(
            first.addReference(QString::fromLatin1(name), {1, 2, 3}, {name[0] == 'Z' ? 1.0 : 2.0, 2.5, 3.5}),
            0);
    }
    // The user's line colours page changes the standards' points, then the graph tells the control.
    EXPECT_EQ(
        first.control->graphMembers().SetPlotDataAttributes(QStringLiteral("Standard"), 0x00AA00, 2, 3, 4, 0),
        0);
    first.control->OnGraphEvent(kGraphId, 0x100);
    EXPECT_EQ(first.control->graphMembers().SetXAxisLimits(0, 20), 0);
    EXPECT_EQ(first.control->graphMembers().SetYAxisLimits(-1, 8, 0), 0);
    const Seen before = seen(first);
    ASSERT_EQ(before.names, (QStringList{QStringLiteral("Zeta"), QStringLiteral("Alpha")}));
    // Guards the comparison after the load: two controls that both returned no coefficients would
    // compare equal too.
    ASSERT_EQ(before.coefficients.size(), 3u);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calibration.phm"));
    {
        ComPtr<IStorage> file, curve;
        ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, file.put()),
                  S_OK);
        curve = subStorage(file.get(), QStringLiteral("Calibration Curve"), true);
        ASSERT_TRUE(curve);
        auto persist = Testing::queryAs<IPersistStorage>(first.ref.get());
        ASSERT_EQ(persist->Save(curve.get(), TRUE), S_OK);
        // The inner storage is let go before the root is committed. The end of the block then
        // releases the file itself, which has to happen before it can be opened again with
        // exclusive access.
        curve = nullptr;
        ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    }
    CurveHost second;
    {
        ComPtr<IStorage> file, curve;
        ASSERT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, file.put()), S_OK);
        // Opened directly because subStorage asks for write access, which a root opened for
        // reading does not grant.
        ASSERT_EQ(file->OpenStorage(olestr(QStringLiteral("Calibration Curve")), nullptr,
                                    STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, curve.put()),
                  S_OK);
        auto persist = Testing::queryAs<IPersistStorage>(second.ref.get());
        ASSERT_EQ(persist->Load(curve.get()), S_OK);
    }
    EXPECT_EQ(seen(second), before);
    EXPECT_EQ(second.control->GetOrder(), 1);
    EXPECT_EQ(second.control->GetStats(), 0x8000 | STATS_EQUATION);
    LONG colour = 0, type = 0, width = 0, mark = 0, markColour = 0;
    EXPECT_EQ(second.control->graphMembers().GetPlotDataAttributes(QStringLiteral("Standard"), &colour, &type,
                                                                   &width, &mark, &markColour),
              0);
    EXPECT_EQ(colour, 0x00AA00);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(mark, 4);
    EXPECT_TRUE(second.series(QStringLiteral("Alpha Data"))) << "the loaded sets are drawn";
}

TEST_F(CurveStorageTest, DamagedStoragesLeaveTheControlAsItWas)
{
    // One source serves all cases. It is saved into a new storage each time, so the damage of one
    // case does not reach the next.
    CurveHost source;
    ASSERT_EQ(source.addLine({1, 2, 3, 4}), 0);
    ASSERT_EQ(source.createReference(QStringLiteral("R")), 0);
    ASSERT_EQ(source.addReference(QStringLiteral("R"), {1, 2, 3}, {1, 2, 3}), 0);

    using Damage = std::function<void(IStorage*)>;
    // Overwrites as many bytes as it is given and keeps the stream's length, so a load fails on
    // the value and not on the size. In Original Data offset 4 is the count, just after the flags.
    auto patch = [](const char* path, int offset, QByteArray bytes) -> Damage {
        return [=](IStorage* s) {
            QByteArray b = streamBytes(s, QString::fromLatin1(path));
            b.replace(offset, bytes.size(), bytes);
            putStream(s, QString::fromLatin1(path), b);
        };
    };
    auto replace = [](const char* path, QByteArray bytes) -> Damage {
        return [=](IStorage* s) { putStream(s, QString::fromLatin1(path), bytes); };
    };
    auto cut = [](const char* path, int drop) -> Damage {
        return [=](IStorage* s) {
            QByteArray b = streamBytes(s, QString::fromLatin1(path));
            b.chop(drop);
            putStream(s, QString::fromLatin1(path), b);
        };
    };
    // The third field is the text the error has to contain. It separates the parts with
    // backslashes, while the paths passed to the helpers use slashes. A count of 0x7FFFFFF0 points
    // at 16 bytes each would need nearly 32 GiB, so it has to be checked against the stream's size
    // before memory is reserved.
    const struct {
        const char* what;
        Damage damage;
        const char* named;
    } cases[] = {
        {"no reference list",
         [](IStorage* s) { s->DestroyElement(olestr(QStringLiteral("Reference List"))); }, "Reference List"},
        {"truncated standards", cut("Standard/Original Data", 8), "Standard\\Original Data"},
        {"a count beyond the bytes", patch("Standard/Original Data", 4, Bytes().i32(0x7FFFFFF0)),
         "Standard\\Original Data"},
        {"a negative count", patch("Standard/Original Data", 4, Bytes().i32(-2)), "Standard\\Original Data"},
        {"order 7", patch("Properties", 4, Bytes().i16(7)), "Properties"},
        {"X transform 9", patch("Properties", 10, Bytes().i16(9)), "Properties"},
        {"short properties", cut("Properties", 1), "Properties"},
        {"1000 reference sets announced, one stored",
         replace("Reference List/Reference List Info", Bytes().i32(1000)), "Reference List\\Ref 1"},
        {"a name longer than its stream",
         replace("Reference List/Ref 0/Reference Name", Bytes().i32(0x7FFFFFFF).raw("R")),
         "Reference List\\Ref 0\\Reference Name"},
        {"damaged reference points", cut("Reference List/Ref 0/Original Data", 1),
         "Reference List\\Ref 0\\Original Data"},
        {"damaged graph settings", cut("Graph Properties", 40), "Graph Properties"},
        {"no graph settings",
         [](IStorage* s) { s->DestroyElement(olestr(QStringLiteral("Graph Properties"))); },
         "Graph Properties"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IStorage> storage = memoryStorage();
        // As a host saves it: the exchanged properties (two decimals) beside the calibration.
        ASSERT_EQ(Testing::queryAs<IPersistStorage>(source.ref.get())->Save(storage.get(), TRUE), S_OK);
        c.damage(storage.get());

        CurveHost target;
        // The target holds data, a set name and limits of its own that differ from the source's,
        // so a load that replaced just a part before failing would change the snapshot.
        ASSERT_EQ(target.addLine({2, 4, 6}), 0);
        ASSERT_EQ(target.createReference(QStringLiteral("Mine")), 0);
        ASSERT_EQ(target.addReference(QStringLiteral("Mine"), {5, 6}, {7, 8}), 0);
        ASSERT_EQ(target.control->graphMembers().SetXAxisLimits(0, 50), 0);
        // Differs from the two decimals in the saved storage, so an exchange of properties during
        // the failed host load would show at the end.
        target.control->SetXDecimalPoints(5);
        const Seen before = seen(target);
        const bool modified = target.control->IsModified();
        // Drops the events raised by the preparation, so that what is found later comes from the
        // load.
        target.events.clear();

        // The watch encloses the load alone; the snapshot and the checks allocate too and would
        // blur the figure. The limit below is 1 MiB.
        Testing::startAllocationWatch();
        const HRESULT hr = target.control->Load(storage.get());
        const size_t largest = Testing::stopAllocationWatch();
        EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
        EXPECT_LT(largest, size_t(1) << 20) << "nothing is allocated for what the bytes only announce";
        ErrorInfo error;
        // Read before the other calls on the control, since a later call may replace the error
        // left by this load.
        ASSERT_TRUE(GetErrorInfo(error));
        EXPECT_EQ(error.hr, hr);
        EXPECT_TRUE(error.description.contains(QLatin1String(c.named))) << error.description.toStdString();
        EXPECT_EQ(seen(target), before);
        EXPECT_TRUE(target.series(QStringLiteral("Mine Data"))) << "the sets held stay drawn";
        EXPECT_TRUE(target.events.empty()) << "no Update, no Modified";
        EXPECT_EQ(target.control->IsModified(), modified);

        // The host's load fails alike, before any property is exchanged.
        const HRESULT hostHr = Testing::queryAs<IPersistStorage>(target.ref.get())->Load(storage.get());
        EXPECT_EQ(hostHr, hr);
        EXPECT_EQ(target.control->GetXDecimalPoints(), 5);
        EXPECT_EQ(seen(target), before);
        EXPECT_TRUE(target.events.empty());
    }
}

} // namespace CurveStorageTesting
