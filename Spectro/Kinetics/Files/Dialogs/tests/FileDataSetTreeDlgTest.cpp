// The "Select Data Set" dialog over a file on disk: which files it reads, the tree of their
// storages and data sets, and OK only on a data set, by keyboard.
#include "Spectro/Kinetics/Files/Dialogs/FileDataSetTreeDlg.h"

#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"
#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace KineticsDocTesting;
using Kinetics::CFileDataSetTreeDlg;

namespace FileTreeTesting {

// Each item's text indented by its level, in tree order.
QStringList treeLines(QTreeWidget* tree)
{
    QStringList lines;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int level = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++level;
        lines << QString(level * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    return lines;
}

class FileDataSetTreeTest : public KineticsDocFixture {
protected:
    // An enzyme file of the type with one data set "Velocities" in storage "Plate".
    QString writeEnzyme(const QString& name, qint32 type)
    {
        InitEnzymeData();
        const QString path = at(name);
        const CRuntimeClass* classes[] = {RUNTIME_CLASS(CMMDataSet), RUNTIME_CLASS(CInhiDataSet),
                                          RUNTIME_CLASS(CHillDataSet)};
        const CRuntimeClass* dataSet = classes[type >= 1 && type <= 3 ? type - 1 : 0];
        KineticsTest::RecordingManager m(RUNTIME_CLASS(CEnzFileBase), RUNTIME_CLASS(CEnzStorageBase),
                                         dataSet);
        EXPECT_TRUE(m.CreateFile(path, 1, 0, TRUE));
        EXPECT_TRUE(m.CreateStorage(path, QStringLiteral("Plate")));
        std::unique_ptr<CObject> made(dataSet->CreateObject());
        std::unique_ptr<CKineDataBase> set(dynamic_cast<CKineDataBase*>(made.release()));
        EXPECT_TRUE(m.AddDataSet(path, QStringLiteral("Plate"), QStringLiteral("Velocities"), set));
        KineticsTest::saveFile(m, path, type);
        return path;
    }
    static void open(QDialog& dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
};

// Files by their extension in any letter case; an enzyme file by the type it records; nothing
// that is not a whole kinetics or enzyme file.
TEST_F(FileDataSetTreeTest, WhichFilesItReads)
{
    const QString courses = writeCourses(QStringLiteral("run.Kin"));
    QFile::copy(courses, at(QStringLiteral("copy.txt")));
    QFile plain(at(QStringLiteral("plain.kin")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a compound file");
    plain.close();
    const struct {
        const char* what;
        QString path;
        bool read;
        QStringList tree; // after the dialog opened
    } cases[] = {
        {"a time-course file", courses, true, {courses, "  S", "    A", "    B", "  T", "    C"}},
        {"a Michaelis-Menten file",
         writeEnzyme(QStringLiteral("RUN.enz"), 1),
         true,
         {at("RUN.enz"), "  Plate", "    Velocities"}},
        {"a Hill file",
         writeEnzyme(QStringLiteral("hill.ENZ"), 3),
         true,
         {at("hill.ENZ"), "  Plate", "    Velocities"}},
        {"an enzyme file of an unknown type",
         writeEnzyme(QStringLiteral("odd.enz"), 7),
         false,
         {at("odd.enz")}},
        {"a kinetics file under another extension", at(QStringLiteral("copy.txt")), false, {at("copy.txt")}},
        {"no compound file", at(QStringLiteral("plain.kin")), false, {at("plain.kin")}},
        {"a missing file", at(QStringLiteral("gone.enz")), false, {at("gone.enz")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFileDataSetTreeDlg dialog;
        EXPECT_EQ(dialog.LoadFile(c.path) != FALSE, c.read);
        EXPECT_EQ(dialog.m_result.m_strFile, c.path);
        open(dialog);
        EXPECT_EQ(treeLines(dialog.tree()), c.tree);
        EXPECT_TRUE(dialog.tree()->selectedItems().isEmpty());
        EXPECT_FALSE(dialog.okButton()->isEnabled());
    }
}

// Walking the tree with the arrow keys: a data set is a choice (OK on), the file or a storage
// after it clears the storage and data set again (OK off); Return on a data set ends the dialog
// with it.
TEST_F(FileDataSetTreeTest, OnlyADataSetIsAChoice)
{
    const QString path = writeCourses(QStringLiteral("run.kin"));
    CFileDataSetTreeDlg dialog;
    ASSERT_TRUE(dialog.LoadFile(path));
    open(dialog);
    QTreeWidget* tree = dialog.tree();
    ASSERT_TRUE(tree->hasFocus());
    const struct {
        Qt::Key key;
        const char* storage;
        const char* dataSet;
    } steps[] = {
        {Qt::Key_Down, "", ""},                                                     // S
        {Qt::Key_Down, "S", "A"}, {Qt::Key_Down, "S", "B"}, {Qt::Key_Down, "", ""}, // T
        {Qt::Key_Down, "T", "C"}, {Qt::Key_Home, "", ""},                           // the file
        {Qt::Key_End, "T", "C"},  {Qt::Key_Up, "", ""},                             // T
    };
    for (const auto& s : steps) {
        QTest::keyClick(tree, s.key);
        SCOPED_TRACE(qPrintable(tree->currentItem() ? tree->currentItem()->text(0) : QStringLiteral("none")));
        EXPECT_EQ(dialog.m_result.m_strStorage, QLatin1String(s.storage));
        EXPECT_EQ(dialog.m_result.m_strDataSet, QLatin1String(s.dataSet));
        EXPECT_EQ(dialog.okButton()->isEnabled(), *s.dataSet != 0);
        EXPECT_EQ(dialog.m_result.m_strFile, path);
    }
    // Return on a storage does nothing; on a data set it chooses it.
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(tree, Qt::Key_Up);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_result.GetPackedName(), path + QStringLiteral("?S|B"));
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        dialog.grab().save(
            QDir(qEnvironmentVariable("ORVEXA_SCREENSHOTS")).filePath("kinetics-file-tree.png"));
}

} // namespace FileTreeTesting
