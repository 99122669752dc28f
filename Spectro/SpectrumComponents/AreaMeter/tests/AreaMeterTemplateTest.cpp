// Region templates: saved from the shown data set, applied to the shown data set of another range
// (regions outside it left out with one message, the rest snapped with new AreaIDs), divisors of
// 0 taken as 1, empty templates, and files that do not read changing nothing.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Spectro/SpectrumComponents/AreaMeter/RegionStore.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace AreaMeterTemplateTesting {

using namespace AreaMeter;

// Sample curves for the data sets. Both vectors grow together, so the length of x is the length of
// y as well.
struct Points {
    std::vector<double> x, y;
    // from..to in steps, Y a gentle curve.
    Points(double from, double to, double step)
    {
        // Half a step is added to the bound so that rounding in the sum cannot lose the last
        // point: 0 to 6 in steps of 0.5 gives 13 points, the 6 included.
        for (double v = from; v <= to + step / 2; v += step) {
            x.push_back(v);
            y.push_back(1 + std::sin(v));
        }
    }
};

// Compared exactly. That works because accepted limits are x values of the data, and steps of 1
// and 0.5 have no rounding error.
struct Limits {
    double start, end;
    bool operator==(const Limits&) const = default;
};

// Reads the regions in row order and passes over rows without both limits, such as the new-region
// row. The data set is found by name and need not be the one shown.
std::vector<Limits> limitsOf(const CAreaMeterCtrl& c, const char* name)
{
    std::vector<Limits> out;
    for (const CAcRegionObj* r : c.dataSet(QString::fromUtf8(name))->regions.InRowOrder())
        if (r->HasLimits())
            out.push_back({r->start, r->end});
    return out;
}

// Builds a region without going through the control, so a template can hold limits and divisors
// that the control would not take. Area and result stay as the constructor leaves them.
CAcRegionObj record(double start, double end, double divisor, const char* description = "")
{
    CAcRegionObj r;
    r.start = start;
    r.end = end;
    r.divisor = divisor;
    r.colour = 0x00FF00;
    r.hatch = 3;
    r.description = QString::fromUtf8(description);
    return r;
}

// The log names the data set as well as the AreaID, as in "A narrow 3", because a template saved
// from one data set is applied to another. Updates are not logged.
class AreaMeterTemplateTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<CAreaMeterCtrl>(new CAreaMeterCtrl);
        QObject::connect(ctrl.get(), &CAreaMeterCtrl::AddArea,
                         [this](const QString& n, SHORT id, double, double, LONG, SHORT, BOOL) {
                             events << QStringLiteral("A %1 %2").arg(n).arg(id);
                         });
        QObject::connect(ctrl.get(), &CAreaMeterCtrl::RemoveArea,
                         [this](const QString& n, SHORT id, double, double) {
                             events << QStringLiteral("R %1 %2").arg(n).arg(id);
                         });
    }
    void TearDown() override
    {
        ctrl = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    BOOL add(const char* name, Points& p)
    {
        return ctrl->AddData(name, p.x.data(), p.y.data(), LONG(p.x.size()), 2);
    }
    QString file(const char* name) const { return QDir(dir.path()).filePath(QString::fromUtf8(name)); }
    // The control takes the path as UTF-8 bytes, while the store's own functions and Qt take the
    // QString from file().
    QByteArray path(const char* name) const { return file(name).toUtf8(); }

    ComPtr<CAreaMeterCtrl> ctrl;
    TevUtil::ScopedRecordingMessages messages;
    QTemporaryDir dir;
    QStringList events;
    // Two ranges with different spacing: wide has whole numbers up to 8, narrow has halves up to
    // 6. A region can therefore be valid in one and out of range in the other.
    Points wide{0, 8, 1}, narrow{0, 6, 0.5};
};

TEST_F(AreaMeterTemplateTest, ATemplateAppliesToADataSetOfAnotherRange)
{
    ASSERT_TRUE(add("wide", wide));
    ASSERT_TRUE(ctrl->AddRegion("wide", 1, 3, 0x0000FF, 2, "a"));
    ASSERT_TRUE(ctrl->AddRegion("wide", 5, 7, 0x00FF00, 4, "b"));
    ASSERT_TRUE(ctrl->AddRegion("wide", 2, 6, 0x00FF00, 4, ""));
    // Three regions are held, so row 4 is the new-region row; a start alone does not make it a
    // region.
    ASSERT_TRUE(ctrl->CommitCell(4, kColumnStart, "4")); // a row with one limit is left out
    ASSERT_TRUE(ctrl->SaveTemplate(path("t.amt")));
    std::vector<CAcRegionObj> stored;
    ASSERT_EQ(ReadTemplateFile(file("t.amt"), stored), TemplateResult::Ok);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].description, "a");
    // Both values depend on the curve under the region, so the template does not keep them.
    EXPECT_EQ(stored[0].area, kNoValue);
    EXPECT_EQ(stored[0].result, kNoValue);

    ASSERT_TRUE(add("narrow", narrow));
    ASSERT_TRUE(ctrl->AddRegion("narrow", 0, 1, -1, -1, ""));
    // The region just added has logged its own event, which must not mix with those of the load.
    events.clear();
    messages.clear();
    ASSERT_TRUE(ctrl->LoadTemplate(path("t.amt")));
    // 5 to 7 lies beyond 6: left out with one message; the held region goes, the others come
    // with AreaIDs of this data set.
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_REGIONS_SKIPPED});
    EXPECT_EQ(limitsOf(*ctrl, "narrow"), (std::vector<Limits>{{1, 3}, {2, 6}}));
    // The held region is removed before the others are added. AreaID 1 is not given out again,
    // although the loaded regions start from row 1.
    EXPECT_EQ(events, (QStringList{"R narrow 1", "A narrow 3", "A narrow 4"}));
    const CAcRegionObj* first = ctrl->dataSet("narrow")->regions.FindByRow(1);
    EXPECT_EQ(first->colour, 0x0000FFu);
    EXPECT_EQ(first->hatch, 2);
    EXPECT_EQ(first->description, "a");
    EXPECT_EQ(first->divisor, 1.0);
}

TEST_F(AreaMeterTemplateTest, RecordsAreSnappedCheckedAndAZeroDivisorBecomesOne)
{
    // Traced on narrow: 1.2 to 2.9 snaps to 1 to 3. The next three are left out: end before start,
    // start below 0, and no number. In the fifth, 1e-17 counts as a zero divisor. The last fits as
    // it is. Three of the six remain, with one message for all those left out.
    const CAcRegionObj records[] = {record(1.2, 2.9, 0.0, "snapped"),
                                    record(3, 2, 2.0),
                                    record(-1, 2, 2.0),
                                    record(NAN, 2, 2.0),
                                    record(4, 6, 1e-17),
                                    record(0.5, 1, 4.0)};
    std::vector<const CAcRegionObj*> list;
    // By reference, because the list keeps addresses: those of a loop copy would be dead by the
    // time the file is written.
    for (const CAcRegionObj& r : records)
        list.push_back(&r);
    ASSERT_TRUE(WriteTemplateFile(file("made.amt"), list));
    ASSERT_TRUE(add("narrow", narrow));
    ASSERT_TRUE(ctrl->LoadTemplate(path("made.amt")));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_REGIONS_SKIPPED});
    EXPECT_EQ(limitsOf(*ctrl, "narrow"), (std::vector<Limits>{{1, 3}, {4, 6}, {0.5, 1}}));
    const RegionList& regions = ctrl->dataSet("narrow")->regions;
    EXPECT_EQ(regions.FindByRow(1)->divisor, 1.0);
    EXPECT_EQ(regions.FindByRow(1)->description, "snapped");
    // Rows close up over the records left out, so the fifth record of the file is found in row 2.
    EXPECT_EQ(regions.FindByRow(2)->divisor, 1.0);
    EXPECT_EQ(regions.FindByRow(3)->divisor, 4.0);
}

TEST_F(AreaMeterTemplateTest, AnEmptyTemplateRemovesEveryRegion)
{
    ASSERT_TRUE(add("wide", wide));
    ASSERT_TRUE(ctrl->SaveTemplate(path("empty.amt")));
    ComPtr<IStorage> f;
    ASSERT_EQ(StgOpenStorage(file("empty.amt"), STGM_READ | STGM_SHARE_EXCLUSIVE, f.put()), S_OK);
    // Without regions the file still gets its CONTENTS stream, with these eight bytes.
    EXPECT_EQ(Testing::streamBytes(f.get(), "CONTENTS"), Testing::hexBytes("000000000000f03f"));
    // The storage was opened for exclusive use and has to be released before the control can read
    // the same file.
    f = nullptr;
    ASSERT_TRUE(ctrl->AddRegion("wide", 1, 3, -1, -1, ""));
    ASSERT_TRUE(ctrl->AddRegion("wide", 4, 5, -1, -1, ""));
    events.clear();
    ASSERT_TRUE(ctrl->LoadTemplate(path("empty.amt")));
    EXPECT_TRUE(limitsOf(*ctrl, "wide").empty());
    // The new-region row is always there, even when no region is left.
    EXPECT_EQ(ctrl->dataSet("wide")->regions.RowCount(), 1);
    // Regions are removed from the last row upwards.
    EXPECT_EQ(events, (QStringList{"R wide 2", "R wide 1"}));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(AreaMeterTemplateTest, AFileThatDoesNotReadChangesNothing)
{
    ASSERT_TRUE(add("wide", wide));
    ASSERT_TRUE(ctrl->AddRegion("wide", 1, 3, -1, -1, ""));
    ASSERT_TRUE(ctrl->SaveTemplate(path("good.amt")));
    {
        // Closed at the end of this block, so the text is on disk before the load tries it.
        QFile text(file("text.amt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a template");
    }
    {
        ComPtr<IStorage> f;
        ASSERT_EQ(
            StgCreateDocfile(file("bare.amt"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, f.put()),
            S_OK);
        ASSERT_EQ(WriteWholeStream(f.get(), "CONTENTS", Testing::hexBytes("000000000000f03f")), S_OK);
        ComPtr<IStorage> root;
        // ROOTSTORE is created but left empty, so the outer stream reads and the one expected
        // inside is missing.
        ASSERT_EQ(f->CreateStorage(olestr("ROOTSTORE"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                   0, 0, root.put()),
                  S_OK);
        // Committed and then released at the end of the block; the exclusive hold would otherwise
        // keep the load out.
        ASSERT_EQ(f->Commit(0), S_OK);
    }
    {
        ComPtr<IStorage> f;
        ASSERT_EQ(StgCreateDocfile(file("damaged.amt"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                   f.put()),
                  S_OK);
        ASSERT_EQ(WriteWholeStream(f.get(), "CONTENTS", Testing::hexBytes("000000000000f03f")), S_OK);
        ComPtr<IStorage> root;
        ASSERT_EQ(f->CreateStorage(olestr("ROOTSTORE"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                   0, 0, root.put()),
                  S_OK);
        // Here the inner stream exists but does not read as a list of regions. This is the one
        // case that is reported to the user.
        ASSERT_EQ(WriteWholeStream(root.get(), "CONTENTS", Testing::hexBytes("10000000 01000000")), S_OK);
        ASSERT_EQ(f->Commit(0), S_OK);
    }
    struct Case {
        const char* name;
        // Whether the failed load also shows a message; the load returns FALSE in all four cases.
        bool reported;
    };
    for (const Case& c : {Case{"missing.amt", false}, Case{"text.amt", false}, Case{"bare.amt", false},
                          Case{"damaged.amt", true}}) {
        messages.clear();
        events.clear();
        EXPECT_FALSE(ctrl->LoadTemplate(path(c.name))) << c.name;
        EXPECT_EQ(limitsOf(*ctrl, "wide"), (std::vector<Limits>{{1, 3}})) << c.name;
        EXPECT_TRUE(events.isEmpty()) << c.name;
        // Stops the test on a wrong count, so the message is not read from an empty list.
        ASSERT_EQ(messages.messages().size(), c.reported ? 1 : 0) << c.name;
        if (c.reported) {
            EXPECT_TRUE(messages.messages()[0].text.contains("damaged.amt"));
        }
    }

    // A save that cannot be written (a directory stands where it writes first) leaves the file as
    // it was.
    const QByteArray before = Testing::fileBytes(file("good.amt"));
    // Makes the data set differ from the file, so a save that went through would change the bytes
    // compared below.
    ASSERT_TRUE(ctrl->AddRegion("wide", 4, 5, -1, -1, ""));
    ASSERT_TRUE(QDir(dir.path()).mkdir("good.amt.partial"));
    EXPECT_FALSE(ctrl->SaveTemplate(path("good.amt")));
    EXPECT_EQ(Testing::fileBytes(file("good.amt")), before);

    // No data set shown: nothing to apply or save.
    ASSERT_TRUE(ctrl->RemoveData("wide"));
    EXPECT_FALSE(ctrl->LoadTemplate(path("good.amt")));
    EXPECT_FALSE(ctrl->SaveTemplate(path("none.amt")));
    // The refused save must not leave an empty file behind either.
    EXPECT_FALSE(QFile::exists(file("none.amt")));
}

} // namespace AreaMeterTemplateTesting
