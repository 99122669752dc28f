// The spectrum data file with the real peak finder in its peak pane: a document saved and read
// into a new control (with other settings) brings back the stored results and a typed description.
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"
#include "Testing/SpecFileHost/SpecFileControlTest.h"
#include "Testing/SpecFileHost/SpecFileTestHost.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace PeakFinder;
using Spectrum::AnalysisPane;
using Testing::SpecFileTestHost;

// Saves a document whose peak pane holds a real peak finder and loads it into a second one, to
// show that results come from the file and not from a new search. The writing host passes a data
// set to the first control, a description is typed into its table, and CSpecFileStruct stores the
// panes. The second control starts with 9 points per peak, so reading 1 after the load proves that
// the stored setting replaced its own.
class PeakFinderSpecFileTest : public Testing::SpecFileControlTest {};

TEST_F(PeakFinderSpecFileTest, ADocumentBringsBackTheStoredResultsAndDescriptions)
{
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("peaks.spc"));
    ComPtr<CPeakFinderCtrl> finder(new CPeakFinderCtrl);
    finder->SetPointsPerPeak(1); // the host's saw-tooth curve has single falling steps
    SpecFileTestHost writer(SpecFileTestHost::Panes::None);
    // The control must sit in its pane slot before addDataSet, since it is through the host that
    // it receives the data.
    writer.panes[size_t(AnalysisPane::PeakFinder)] = paneOf(finder.get());
    writer.saveTarget = writer.saveFile = file;
    Spectrum::CSpcDataSetInfo info;
    info.m_strName = QStringLiteral("D0");
    writer.addDataSet(file, QStringLiteral("S"), info, 200, 2, 0.1);
    const QString full =
        Spectrum::CKineDataSetName(file, QStringLiteral("S"), QStringLiteral("D0")).GetPackedName();
    ASSERT_EQ(finder->dataSetNames(), QStringList{full});
    const TevGrid::ROWCOL rows = finder->table().GetRowCount();
    // A table without results still has one row, so more than one row is needed to prove that
    // something was found.
    ASSERT_GT(rows, 1u);
    const QString firstX = finder->table().GetValueRowCol(1, 3);
    // A typed text cannot come out of a search, so finding it after the load shows that it was
    // stored.
    ASSERT_TRUE(finder->table().EditCell(1, 5, QStringLiteral("Band A")));
    {
        // The inner scope releases the storage, which was opened for exclusive use, before the
        // same file is opened for reading.
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file,
                                   STGM_READWRITE | STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE,
                                   root.put()),
                  S_OK);
        Spectrum::CSpecFileStruct save(&writer, Spectrum::CSpecFileStruct::CurrentFormatVersion);
        ASSERT_TRUE(save.Save(root.get())) << qPrintable(save.GetProblem().message);
        // The storage is transacted: without this commit the saved streams would be dropped on
        // release.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }

    // Another control with other settings: the stored results stand, not a new search.
    ComPtr<CPeakFinderCtrl> other(new CPeakFinderCtrl);
    other->SetPointsPerPeak(9);
    SpecFileTestHost reader(SpecFileTestHost::Panes::None);
    reader.panes[size_t(AnalysisPane::PeakFinder)] = paneOf(other.get());
    reader.loadPath = file;
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        Spectrum::CSpecFileStruct load(&reader, Spectrum::CSpecFileStruct::CurrentFormatVersion);
        ASSERT_TRUE(load.Load(root.get())) << qPrintable(load.GetProblem().message);
    }
    ASSERT_EQ(other->dataSetNames(), QStringList{full});
    ASSERT_TRUE(other->SelectData(full.toUtf8().constData()));
    EXPECT_EQ(other->GetPointsPerPeak(), 1);
    EXPECT_EQ(other->table().GetRowCount(), rows);
    EXPECT_EQ(other->table().GetValueRowCol(1, 3), firstX);
    EXPECT_EQ(other->table().GetValueRowCol(1, 5), QStringLiteral("Band A"));
    // Both controls were created before their hosts and so outlive them; they are emptied here
    // while the hosts still exist.
    paneOf(other.get())->RemoveAllData();
    paneOf(finder.get())->RemoveAllData();
}

} // namespace
