// The spectrum data file with the real point finder in its point pane: points typed into the
// table and a description come back, with their rows, in a new control that reads the document.
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"
#include "Testing/SpecFileHost/SpecFileControlTest.h"
#include "Testing/SpecFileHost/SpecFileTestHost.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace PointFinder;
using Spectrum::AnalysisPane;
using Testing::SpecFileTestHost;

// Sends two table points through a compound file on disk and into a second control. A writer host
// and a reader host each carry a point finder in their pane slot, and CSpecFileStruct moves the
// data between host and storage. The reloaded data set is looked up by the same packed name of
// file, sample and data set. The saved storage has to be committed and released before the reading
// half opens the file.
class PointFinderSpecFileTest : public Testing::SpecFileControlTest {};

TEST_F(PointFinderSpecFileTest, ADocumentBringsBackThePointsAndTheirTable)
{
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("points.spc"));
    ComPtr<CPointFinderCtrl> finder(new CPointFinderCtrl);
    SpecFileTestHost writer(SpecFileTestHost::Panes::None);
    // The pane has to be in its slot before addDataSet, since that is how the finder comes to hold
    // the data set looked up below.
    writer.panes[size_t(AnalysisPane::PointFinder)] = paneOf(finder.get());
    writer.saveTarget = writer.saveFile = file;
    Spectrum::CSpcDataSetInfo info;
    info.m_strName = QStringLiteral("D0");
    writer.addDataSet(file, QStringLiteral("S"), info, 200, 2, 0.1); // 200 to 299.5 nm
    const QString full =
        Spectrum::CKineDataSetName(file, QStringLiteral("S"), QStringLiteral("D0")).GetPackedName();
    CDataSet* set = finder->FindDataSet(full);
    ASSERT_TRUE(set);
    // Typed X values snap to the 0.5 nm data: 250.2 lies 0.2 from 250.0 and 0.3 from 250.5, so it
    // becomes 250.0, and 260.7 becomes 260.5 likewise. The first entry pushes the empty entry row
    // down to row 2, where the second is typed.
    ASSERT_TRUE(set->table->EditCell(1, 1, QStringLiteral("250.2")));
    ASSERT_TRUE(set->table->EditCell(2, 1, QStringLiteral("260.7")));
    ASSERT_TRUE(set->table->EditCell(1, 3, QStringLiteral("Band A")));
    // The Y text is kept as the first control shows it, so the reloaded table can be compared
    // without repeating the formatting here.
    const QString y1 = set->table->GetValueRowCol(1, 2);
    {
        ComPtr<IStorage> root;
        // In transacted mode nothing reaches the file until Commit, and exclusive sharing keeps it
        // from being opened again until root is released at the end of this block.
        ASSERT_EQ(StgCreateDocfile(file,
                                   STGM_READWRITE | STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE,
                                   root.put()),
                  S_OK);
        Spectrum::CSpecFileStruct save(&writer, Spectrum::CSpecFileStruct::CurrentFormatVersion);
        ASSERT_TRUE(save.Save(root.get())) << qPrintable(save.GetProblem().message);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }

    ComPtr<CPointFinderCtrl> other(new CPointFinderCtrl);
    SpecFileTestHost reader(SpecFileTestHost::Panes::None);
    reader.panes[size_t(AnalysisPane::PointFinder)] = paneOf(other.get());
    reader.loadPath = file;
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        Spectrum::CSpecFileStruct load(&reader, Spectrum::CSpecFileStruct::CurrentFormatVersion);
        ASSERT_TRUE(load.Load(root.get())) << qPrintable(load.GetProblem().message);
    }
    CDataSet* back = other->FindDataSet(full);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->points.size(), 2);
    EXPECT_EQ(back->points.at(0)->x, 250.0);
    EXPECT_EQ(back->points.at(1)->x, 260.5);
    EXPECT_EQ(back->points.at(0)->description, QStringLiteral("Band A"));
    // Two points and the entry row below them.
    ASSERT_EQ(back->table->GetRowCount(), 3u);
    EXPECT_EQ(back->table->GetValueRowCol(1, 1), QStringLiteral("250.00"));
    EXPECT_EQ(back->table->GetValueRowCol(1, 2), y1);
    EXPECT_EQ(back->table->GetValueRowCol(1, 3), QStringLiteral("Band A"));
    EXPECT_EQ(back->table->GetValueRowCol(2, 1), QStringLiteral("260.50"));
    // The hosts are declared after their controls and so are destroyed first; the data is removed
    // while both still exist.
    paneOf(other.get())->RemoveAllData();
    paneOf(finder.get())->RemoveAllData();
}

} // namespace
