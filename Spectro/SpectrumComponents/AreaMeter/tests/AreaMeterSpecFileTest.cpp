// The spectrum data file with the real area meter in its area pane: a document saved and read
// into a new control brings back the data set's regions, their settings and AreaIDs.
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Testing/SpecFileHost/SpecFileControlTest.h"
#include "Testing/SpecFileHost/SpecFileTestHost.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace AreaMeter;
using Spectrum::AnalysisPane;
using Testing::SpecFileTestHost;

// Takes one document through a full save and load with two separate area meters, each plugged into
// the PeakArea pane of its own host. The writer's host feeds a data set to the first meter,
// regions and a factor are set there, and CSpecFileStruct saves it all to a compound file. A
// second CSpecFileStruct loads that file through the reader's host into the other meter. The
// meters have only the file in common, so what the second one holds came from it.
class AreaMeterSpecFileTest : public Testing::SpecFileControlTest {};

TEST_F(AreaMeterSpecFileTest, ADocumentBringsBackTheRegions)
{
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("areas.spc"));
    ComPtr<CAreaMeterCtrl> meter(new CAreaMeterCtrl);
    SpecFileTestHost writer(SpecFileTestHost::Panes::None);
    writer.panes[size_t(AnalysisPane::PeakArea)] = paneOf(meter.get());
    writer.saveTarget = writer.saveFile = file;
    Spectrum::CSpcDataSetInfo info;
    info.m_strName = QStringLiteral("D0");
    writer.addDataSet(file, QStringLiteral("S"), info, 200, 2, 0.1);
    const QString full =
        Spectrum::CKineDataSetName(file, QStringLiteral("S"), QStringLiteral("D0")).GetPackedName();
    // Kept in a variable because constData() points into it for the AddRegion calls.
    const QByteArray name = full.toUtf8();
    ASSERT_EQ(meter->shownName(), full);
    ASSERT_TRUE(meter->AddRegion(name.constData(), 210, 250, 0x0000FF, 2, "band A"));
    ASSERT_TRUE(meter->AddRegion(name.constData(), 260, 290, 0x00FF00, 4, ""));
    meter->SetFactor(3.0);
    const std::vector<CAcRegionObj> regions = meter->dataSet(full)->regions.Regions();
    {
        // The block releases the root storage before the file is opened again below; both opens
        // ask for exclusive access.
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file,
                                   STGM_READWRITE | STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE,
                                   root.put()),
                  S_OK);
        Spectrum::CSpecFileStruct save(&writer, Spectrum::CSpecFileStruct::CurrentFormatVersion);
        ASSERT_TRUE(save.Save(root.get())) << qPrintable(save.GetProblem().message);
        // The storage is transacted, so without this Commit the saved streams would not reach the
        // file.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }

    ComPtr<CAreaMeterCtrl> other(new CAreaMeterCtrl);
    QStringList added;
    // Connected before the load. The new-region row has no limits and is not announced, so two
    // entries are expected for three rows.
    QObject::connect(other.get(), &CAreaMeterCtrl::AddArea,
                     [&](const QString&, SHORT id, double s, double e, LONG, SHORT, BOOL) {
                         added << QStringLiteral("%1 %2-%3").arg(id).arg(s).arg(e);
                     });
    SpecFileTestHost reader(SpecFileTestHost::Panes::None);
    reader.panes[size_t(AnalysisPane::PeakArea)] = paneOf(other.get());
    reader.loadPath = file;
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        Spectrum::CSpecFileStruct load(&reader, Spectrum::CSpecFileStruct::CurrentFormatVersion);
        ASSERT_TRUE(load.Load(root.get())) << qPrintable(load.GetProblem().message);
    }
    ASSERT_TRUE(other->dataSet(full));
    // The regions as they were; a new-region row after them (with the AreaID after the stored counter).
    const std::vector<CAcRegionObj> back = other->dataSet(full)->regions.Regions();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], regions[0]);
    EXPECT_EQ(back[1], regions[1]);
    EXPECT_EQ(back[2].row, 3);
    // The regions took AreaIDs 1 and 2 and the new-region row 3, which is the stored counter; the
    // row made on loading gets 4.
    EXPECT_EQ(back[2].areaId, 4);
    EXPECT_FALSE(back[2].HasLimits());
    EXPECT_EQ(other->GetFactor(), 3.0);
    EXPECT_EQ(added, (QStringList{"1 210-250", "2 260-290"}));
    // Locals are destroyed in reverse order, each host before its meter, so the meters are emptied
    // while both hosts still exist.
    paneOf(other.get())->RemoveAllData();
    paneOf(meter.get())->RemoveAllData();
}

} // namespace
