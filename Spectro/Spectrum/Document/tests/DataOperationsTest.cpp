// The document's data operations: a removed data set leaves every view, then memory, and lowers
// the recorded count of loaded data sets.
#include "DocumentFixture.h"

#include "Spectro/Spectrum/Controls/Spectrum.h"
#include "Spectro/Spectrum/MemoryStatus.h"

using namespace Spectrum;
using namespace DocTesting;

namespace {

class DataOperationsTest : public DocumentTest {
protected:
    DWORD recordedCount()
    {
        CMemoryStatusInfo status;
        return status.ReadDataSetsLoaded();
    }

    // Whether any view still shows name.
    void expectShownNowhere(TestDoc* doc, const QString& name)
    {
        for (const CLSID& id : Testing::processingPaneClasses())
            EXPECT_EQ(panes->log->find(id)->entry(name), nullptr) << name.toStdString();
        QStringList overlay, single;
        doc->GetOverlayGraph()->GetDataNames(&overlay);
        doc->GetSingleGraph()->GetDataNames(&single);
        EXPECT_FALSE(overlay.contains(name));
        EXPECT_FALSE(single.contains(name));
        EXPECT_FALSE(legendClass.log->last->items.contains(name));
        EXPECT_FALSE(doc->GetReportLinks().GetRecent().contains(name));
    }
};

TEST_F(DataOperationsTest, ARemovedDataSetLeavesEveryViewAndMemoryAndLowersTheCount)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString file = QStringLiteral("/d.spc"), storage = QStringLiteral("Storage 1");
    const QString first = addData(doc, file, QStringLiteral("A"));
    const QString second = addData(doc, file, QStringLiteral("B"));
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::localMachine().create(AmbientPropsKey, key), ERROR_SUCCESS);
    FlushDataSetsLoaded();
    key.setDWord(QStringLiteral("DataSetsLoaded"), 2);

    EXPECT_FALSE(doc->RemoveDataSet(file, storage, QStringLiteral("missing")));
    EXPECT_EQ(recordedCount(), 2u);

    ASSERT_TRUE(doc->RemoveDataSet(file, storage, QStringLiteral("A")));
    expectShownNowhere(doc, first);
    EXPECT_FALSE(doc->m_memoryManager.FullNameExists(first));
    EXPECT_TRUE(doc->m_memoryManager.FullNameExists(second));
    EXPECT_EQ(recordedCount(), 1u);
    for (const CLSID& id : Testing::processingPaneClasses())
        EXPECT_NE(panes->log->find(id)->entry(second), nullptr);
    EXPECT_TRUE(legendClass.log->last->items.contains(second));
    EXPECT_EQ(doc->GetReportLinks().GetRecent(), QStringList{second});

    // The storage goes with its last data set; the count stays at 0 below that.
    key.setDWord(QStringLiteral("DataSetsLoaded"), 0);
    ASSERT_TRUE(doc->RemoveStorage(file, storage));
    expectShownNowhere(doc, second);
    EXPECT_EQ(doc->m_memoryManager.GetStorageCount(file), 0);
    EXPECT_EQ(recordedCount(), 0u);
    EXPECT_FALSE(doc->RemoveStorage(file, storage));

    QString firstFile;
    EXPECT_TRUE(doc->GetFirstFileName(firstFile));
    EXPECT_EQ(firstFile, file);
}

TEST_F(DataOperationsTest, WithoutFilesThereIsNoFirstFile)
{
    TestDoc* doc = newDocument();
    QString name = QStringLiteral("stale");
    EXPECT_FALSE(doc->GetFirstFileName(name));
    EXPECT_TRUE(name.isEmpty());
}

} // namespace
