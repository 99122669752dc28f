// The data tree dialogs driven by keys: the memory's data tree with OK by mode and its kept place,
// and a data file's storages and data sets read from their names alone.
#include "Spectro/Spectrum/Document/DataNavDlg.h"
#include "Spectro/Spectrum/Document/tests/DocumentFixture.h"

#include "Report/DataNav/DataNavCtrl.h"
#include "Report/DataNav/DataNavTree.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Files/FileDataSetTreeDlg.h"
#include "Spectro/Spectrum/Files/SpecFileStruct.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace DocTesting {
namespace {

using Spectrum::CDataNavDlg;
using Spectrum::CFileDataSetTreeDlg;

void saveScreenshot(QWidget& window, const QString& name)
{
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        window.grab().save(QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS"), name));
}

// Shows the dialog, waits until it is active and lets its queued placement run.
void open(QDialog& dialog)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

class DataNavDlgTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        DataNav::CDataNavCtrl::registerClass();
        doc = newDocument();
        addData(doc, file, QStringLiteral("Sample"));
        addData(doc, file, QStringLiteral("Blank"));
    }
    QTreeWidget* treeOf(CDataNavDlg& dialog)
    {
        auto* control = qobject_cast<DataNav::CDataNavCtrl*>(dialog.dataTree()->GetControlWindow());
        return control ? control->tree() : nullptr;
    }
    // Selects the file (0), its first storage (1) or that storage's first data set (2, by name:
    // "Blank") with the arrow keys, as a keyboard user does.
    static void selectByKeys(QTreeWidget* tree, int depth)
    {
        // The first item is current but not selected when the tree opens: Space selects it.
        QTest::keyClick(tree, Qt::Key_Home);
        QTest::keyClick(tree, Qt::Key_Space);
        for (int level = 0; level < depth; ++level) {
            QTest::keyClick(tree, Qt::Key_Right); // open the item
            QTest::keyClick(tree, Qt::Key_Down);  // to its first child
        }
    }
    // The registry's placement values, or -1 for a missing one.
    void writePlacement(int left, int top, int right, int bottom)
    {
        Platform::Registry::Key key;
        ASSERT_EQ(moduleKey.create(QStringLiteral("SaveAsDataNav"), key), ERROR_SUCCESS);
        const int sides[] = {left, top, right, bottom};
        const char* names[] = {"left", "top", "right", "bottom"};
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(key.setDWord(QString::fromLatin1(names[i]), DWORD(sides[i])), ERROR_SUCCESS);
    }
    int placementValue(const char* side)
    {
        Platform::Registry::Key key;
        if (moduleKey.open(QStringLiteral("SaveAsDataNav"), key) != ERROR_SUCCESS)
            return -1;
        DWORD value = 0;
        return key.queryDWord(QString::fromLatin1(side), value) == ERROR_SUCCESS ? int(value) : -1;
    }

    const QString file = QStringLiteral("/data/a.spc");
    TestDoc* doc = nullptr;
};

// The item chosen by keys enables OK only for its own mode; OK then hands back its packed name.
// Each row: the mode, the depth of the item (file, storage, data set), whether OK is enabled.
TEST_F(DataNavDlgTest, OkIsEnabledOnlyForAnItemOfTheModesKind)
{
    const QString names[] = {file, file + QStringLiteral("?Storage 1"),
                             file + QStringLiteral("?Storage 1|Blank")};
    struct Case {
        int mode, depth;
        bool enabled;
    };
    const Case cases[] = {
        {0, 0, true},  {0, 1, false}, {0, 2, false}, {1, 0, false}, {1, 1, true},
        {1, 2, false}, {2, 0, false}, {2, 1, false}, {2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", depth " << c.depth);
        CDataNavDlg dialog(doc, c.mode);
        open(dialog);
        EXPECT_FALSE(dialog.okButton()->isEnabled()); // nothing chosen yet
        QTreeWidget* tree = treeOf(dialog);
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(tree->hasFocus());
        selectByKeys(tree, c.depth);
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.enabled);
        if (!c.enabled)
            continue;
        // A double click (Enter on the item) only weighs the item again; Tab and Space press OK.
        QTest::keyClick(tree, Qt::Key_Return);
        EXPECT_FALSE(dialog.hasEnded());
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        QTest::keyClick(tree, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialog.okButton());
        QTest::keyClick(dialog.okButton(), Qt::Key_Space);
        ASSERT_TRUE(dialog.hasEnded());
        EXPECT_EQ(dialog.result(), IDOK);
        const QString* results[] = {&dialog.m_strFile, &dialog.m_strStorage, &dialog.m_strDataSet};
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ(*results[mode], mode == c.mode ? names[c.depth] : QString()) << mode;
    }
}

TEST_F(DataNavDlgTest, TheTreeShowsEveryDataSetOfTheMemoryWithFullFileNames)
{
    addData(doc, QStringLiteral("/data/b.spc"), QStringLiteral("Other"));
    CDataNavDlg dialog(doc, CDataNavDlg::ChooseDataSet);
    open(dialog);
    QTreeWidget* tree = treeOf(dialog);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), file);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("/data/b.spc"));
    const auto* control = qobject_cast<DataNav::CDataNavCtrl*>(dialog.dataTree()->GetControlWindow());
    EXPECT_EQ(control->items().size(), 2u);
    tree->expandAll();
    saveScreenshot(dialog, QStringLiteral("data-nav-dialog"));
}

// A stored rectangle is used only when it has a width and a height. Each row: left, top, right,
// bottom, whether it is used.
TEST_F(DataNavDlgTest, AStoredRectangleWithoutWidthOrHeightIsIgnored)
{
    struct Case {
        int left, top, right, bottom;
        bool used;
    };
    const Case cases[] = {
        {100, 80, 100, 500, false},                      // right equal to left
        {100, 80, 90, 500, false},                       // right left of left
        {100, 80, 500, 80, false},                       // no height
        {100, 80, 500, 81, true},                        // one pixel high
        {100, 80, 600, 520, true},  {0, 0, 0, 0, false}, // never stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        writePlacement(c.left, c.top, c.right, c.bottom);
        CDataNavDlg dialog(doc, CDataNavDlg::ChooseFile);
        QRect placement(1, 2, 3, 4);
        EXPECT_EQ(dialog.LoadFromRegistry(placement), c.used);
        if (c.used) {
            EXPECT_EQ(placement, QRect(QPoint(c.left, c.top), QPoint(c.right - 1, c.bottom - 1)));
        }
    }
    // An ignored one leaves the dialog at the size it was made for.
    writePlacement(100, 80, 100, 500);
    CDataNavDlg dialog(doc, CDataNavDlg::ChooseFile);
    open(dialog);
    EXPECT_EQ(dialog.size(), dialog.minimumTrackSize());
}

TEST_F(DataNavDlgTest, ThePlaceIsWrittenOnCloseAndTheNextDialogOpensThere)
{
    QRect kept;
    {
        CDataNavDlg dialog(doc, CDataNavDlg::ChooseStorage);
        open(dialog);
        const QRect grown(dialog.geometry().topLeft() + QPoint(30, 20), dialog.size() + QSize(120, 90));
        dialog.setGeometry(grown);
        QCoreApplication::processEvents();
        kept = dialog.geometry();
        QTest::keyClick(treeOf(dialog), Qt::Key_Escape);
        ASSERT_TRUE(dialog.hasEnded());
    }
    EXPECT_EQ(placementValue("left"), kept.left());
    EXPECT_EQ(placementValue("top"), kept.top());
    EXPECT_EQ(placementValue("right"), kept.left() + kept.width());
    EXPECT_EQ(placementValue("bottom"), kept.top() + kept.height());
    CDataNavDlg again(doc, CDataNavDlg::ChooseFile);
    open(again);
    EXPECT_EQ(again.geometry(), kept);
    // The tree takes the growth; the buttons stay at the lower right.
    QRect tree, ok;
    ASSERT_TRUE(again.GetChildRect(CDataNavDlg::IDC_DATA_TREE, tree));
    ASSERT_TRUE(again.GetChildRect(again.okButton(), ok));
    EXPECT_GT(tree.height(), again.minimumTrackSize().height() / 2);
    EXPECT_GT(ok.right(), again.width() - 120);
    EXPECT_GT(ok.top(), tree.bottom());
}

TEST_F(DataNavDlgTest, AnEmptyMemoryLeavesOkDisabled)
{
    TestDoc* empty = newDocument();
    CDataNavDlg dialog(empty, CDataNavDlg::ChooseFile);
    open(dialog);
    QTreeWidget* tree = treeOf(dialog);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    QTest::keyClick(tree, Qt::Key_Home);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
}

// ---- The file's tree ---------------------------------------------------------------------------

class FileDataSetTreeDlgTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        path = QDir(folder.path()).filePath(QStringLiteral("tree.spc"));
    }
    // Writes storages of data sets with the data file, as a save does.
    void writeFile(const std::vector<std::pair<QString, QStringList>>& storages)
    {
        Testing::SpecFileTestHost host(Testing::SpecFileTestHost::Panes::None);
        host.saveTarget = host.saveFile = path;
        double seed = 0.1;
        for (const auto& [storage, dataSets] : storages)
            for (const QString& name : dataSets) {
                Spectrum::CSpcDataSetInfo info;
                info.m_strName = name;
                host.addDataSet(path, storage, info, 20, 2, seed += 0.1);
            }
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()),
                  S_OK);
        Spectrum::CSpecFileStruct writer(&host, Spectrum::CSpecFileStruct::CurrentFormatVersion);
        ASSERT_TRUE(writer.Save(root.get()));
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // Removes every data set's points and method from the file, so that nothing could load them.
    void removeDataSetContents()
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        for (int s = 1;; ++s) {
            ComPtr<IStorage> storage, group;
            if (FAILED(root->OpenStorage(olestr(QStringLiteral("DataStorage%1").arg(s)), nullptr,
                                         STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.put())))
                break;
            ASSERT_EQ(storage->OpenStorage(olestr(QStringLiteral("DataSetGroup")), nullptr,
                                           STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, group.put()),
                      S_OK);
            for (int d = 1;; ++d) {
                ComPtr<IStorage> dataSet;
                if (FAILED(group->OpenStorage(olestr(QStringLiteral("DataSet%1").arg(d)), nullptr,
                                              STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                              dataSet.put())))
                    break;
                for (const char* element : {"DataSpectrumStorage", "MethodStorage", "DataHistoryStorage"})
                    ASSERT_EQ(dataSet->DestroyElement(olestr(QString::fromLatin1(element))), S_OK) << element;
                ASSERT_EQ(dataSet->Commit(STGC_DEFAULT), S_OK);
            }
            ASSERT_EQ(group->Commit(STGC_DEFAULT), S_OK);
            ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
        }
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // The tree as text: one line per item, indented by its level.
    static QStringList treeLines(QTreeWidget* tree)
    {
        QStringList lines;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int level) {
            lines << QString(level * 2, u' ') + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), level + 1);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), 0);
        return lines;
    }

    QTemporaryDir folder;
    QString path;
};

TEST_F(FileDataSetTreeDlgTest, ListsTheStoragesAndDataSetsOfAFileFromTheirNamesAlone)
{
    writeFile({{QStringLiteral("Storage A"),
                {QStringLiteral("Sample"), QStringLiteral("Blank"), QStringLiteral("Third")}},
               {QStringLiteral("Storage B"), {QStringLiteral("Only")}}});
    removeDataSetContents();
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    CFileDataSetTreeDlg dialog;
    dialog.m_strPath = path;
    ASSERT_EQ(dialog.OpenFile(), S_OK); // the caller's test
    dialog.CloseFile();
    open(dialog);
    EXPECT_TRUE(dialog.isFileOpen()); // held while the dialog lives
    EXPECT_EQ(treeLines(dialog.tree()),
              (QStringList{path, QStringLiteral("  Storage A"), QStringLiteral("    Sample"),
                           QStringLiteral("    Blank"), QStringLiteral("    Third"),
                           QStringLiteral("  Storage B"), QStringLiteral("    Only")}));
    // No header stream shows as a storage or a data set.
    for (const QString& line : treeLines(dialog.tree()))
        EXPECT_FALSE(line.contains(QStringLiteral("HeaderInfo"))) << line.toStdString();
    saveScreenshot(dialog, QStringLiteral("file-data-set-tree-dialog"));
    QTest::keyClick(dialog.tree(), Qt::Key_Escape);
    ASSERT_TRUE(dialog.hasEnded());
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes); // read only
}

// Keys choose an item and Enter presses OK: a data set gives itself and its storage, a storage or
// the file gives nothing. Each row: the Down presses from the file, the storage and data set.
TEST_F(FileDataSetTreeDlgTest, KeysChooseADataSetAndItsStorage)
{
    writeFile({{QStringLiteral("Storage A"), {QStringLiteral("Sample"), QStringLiteral("Blank")}},
               {QStringLiteral("Storage B"), {QStringLiteral("Only")}}});
    struct Case {
        int downs;
        const char* storage;
        const char* dataSet;
    };
    const Case cases[] = {
        {0, "", ""},
        {1, "", ""},
        {2, "Storage A", "Sample"},
        {3, "Storage A", "Blank"},
        {5, "Storage B", "Only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.downs);
        CFileDataSetTreeDlg dialog;
        dialog.m_strPath = path;
        open(dialog);
        ASSERT_TRUE(dialog.tree()->hasFocus());
        QTest::keyClick(dialog.tree(), Qt::Key_Home);
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(dialog.tree(), Qt::Key_Down); // the tree opens with every item open
        QTest::keyClick(dialog.tree(), Qt::Key_Return);
        ASSERT_TRUE(dialog.hasEnded());
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(dialog.m_strStorage, QString::fromUtf8(c.storage));
        EXPECT_EQ(dialog.m_strDataSet, QString::fromUtf8(c.dataSet));
    }
}

// Storages and data sets come in the file's order, the tenth after the ninth.
TEST_F(FileDataSetTreeDlgTest, ElevenStoragesOfElevenDataSetsKeepTheirOrder)
{
    std::vector<std::pair<QString, QStringList>> storages;
    QStringList expected{path};
    for (int s = 1; s <= 11; ++s) {
        QStringList names;
        for (int d = 1; d <= 11; ++d)
            names << QStringLiteral("D%1").arg(d);
        storages.emplace_back(QStringLiteral("S%1").arg(s), names);
        expected << QStringLiteral("  S%1").arg(s);
        for (const QString& name : names)
            expected << QStringLiteral("    ") + name;
    }
    writeFile(storages);
    CFileDataSetTreeDlg dialog;
    dialog.m_strPath = path;
    open(dialog);
    EXPECT_EQ(treeLines(dialog.tree()), expected);
}

TEST_F(FileDataSetTreeDlgTest, AFileThatIsNotThereOrNotACompoundFileGivesAnErrorAndAnEmptyTree)
{
    CFileDataSetTreeDlg missing;
    missing.m_strPath = path;
    EXPECT_LT(missing.OpenFile(), 0);
    open(missing);
    EXPECT_EQ(missing.tree()->topLevelItemCount(), 0);

    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a compound file\r\n");
    text.close();
    CFileDataSetTreeDlg notCompound;
    notCompound.m_strPath = path;
    EXPECT_LT(notCompound.OpenFile(), 0);
}

TEST_F(FileDataSetTreeDlgTest, AStorageWhoseNameCannotBeReadLeavesOnlyTheFile)
{
    writeFile({{QStringLiteral("Storage A"), {QStringLiteral("Sample")}}});
    {
        ComPtr<IStorage> root, storage;
        ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("DataStorage1")), nullptr,
                                    STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.put()),
                  S_OK);
        ASSERT_EQ(storage->DestroyElement(olestr(QStringLiteral("DataStorageName"))), S_OK);
        ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    CFileDataSetTreeDlg dialog;
    dialog.m_strPath = path;
    open(dialog);
    EXPECT_EQ(treeLines(dialog.tree()), QStringList{path});
}

} // namespace
} // namespace DocTesting
