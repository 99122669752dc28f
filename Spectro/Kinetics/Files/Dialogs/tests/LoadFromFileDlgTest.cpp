// The "Load From File" dialog over files on disk, driven by keys: files that are no kinetics or
// enzyme compound file are refused with a note, a data set chosen in the file's tree enables
// Open, and another file drops the choice until one is chosen again.
#include "Spectro/Kinetics/Files/Dialogs/LoadFromFileDlg.h"

#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"
#include "Spectro/Kinetics/Files/Dialogs/FileDataSetTreeDlg.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace KineticsDocTesting;
using Kinetics::CFileDataSetTreeDlg;
using Kinetics::CLoadFromFileDlg;

namespace {

const QString kEarlierPackage =
    QStringLiteral("This file was created by a Previous Tessarin software program.\n"
                   "Previous data files are not supported by this feature.\n"
                   "Referto the Online Help system for more information.");
const QString kLoadFailed = QStringLiteral("Failure to load file.");
const QString kNoDataSet =
    QStringLiteral("A Data Set has not been selected. Do you want to select one now?\n");

class LoadFromFileDlgTest : public KineticsDocFixture {
protected:
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        run = writeCourses(QStringLiteral("run.kin"));
        other = writeCourses(QStringLiteral("other.kin"));
        ASSERT_TRUE(QFile::copy(run, at(QStringLiteral("copy.txt"))));
        QFile plain(at(QStringLiteral("plain.kin")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("time,value\n0,0.5\n");
        plain.close();
        ASSERT_TRUE(QFile::copy((QString::fromUtf8(LEGACY_FUZZ_CORPUS) + QStringLiteral("/timecourse.tmc")),
                                at(QStringLiteral("old.kin"))));

        dialog = std::make_unique<CLoadFromFileDlg>(QStringLiteral("kin"), QString(),
                                                    QStringLiteral("All Files (*.*)|*.*||"));
        dialog->setDirectory(QFileInfo(run).absolutePath());
        dialog->SetTreeRunner([this](CFileDataSetTreeDlg& tree) {
            ++treeRuns;
            tree.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&tree));
            for (Qt::Key key : treeKeys)
                QTest::keyClick(tree.tree(), key);
            return tree.isVisible() ? IDCANCEL : tree.result();
        });
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
    }
    // The file name typed into the dialog's name field.
    void typeName(const QString& name)
    {
        activate();
        nameEdit->setFocus();
        ASSERT_TRUE(nameEdit->hasFocus());
        QTest::keyClick(nameEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(nameEdit, name);
        // The name's completion list goes; the key reaches the list, not the dialog.
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_TRUE(dialog->isVisible());
    }
    // Alt+S: "&Select ..." (through the window, as the keyboard's keys come, so the key is a shortcut).
    void pressSelect()
    {
        activate();
        QTest::keyClick(dialog->windowHandle(), Qt::Key_S, Qt::AltModifier);
    }
    // The dialog is the active window again once the tree has gone.
    void activate()
    {
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    QStringList texts() const
    {
        QStringList all;
        for (const auto& m : messages.messages())
            all << m.text;
        return all;
    }

    QString run, other;
    std::unique_ptr<CLoadFromFileDlg> dialog;
    QLineEdit* nameEdit = nullptr;
    std::vector<Qt::Key> treeKeys;
    int treeRuns = 0;
};

TEST_F(LoadFromFileDlgTest, FilesThatAreNoKineticsOrEnzymeCompoundFileAreRefused)
{
    EXPECT_FALSE(dialog->selectButton()->isEnabled());
    EXPECT_FALSE(dialog->okButton()->isEnabled());
    const struct {
        const char* name;
        QString note;
    } cases[] = {
        {"plain.kin", kEarlierPackage}, // text named as a kinetics file
        {"old.kin", kEarlierPackage},   // a time course of the earlier package
        {"copy.txt", kLoadFailed},      // a kinetics file under another extension
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        typeName(QString::fromLatin1(c.name));
        ASSERT_TRUE(dialog->selectButton()->isEnabled());
        pressSelect();
        EXPECT_EQ(texts(), QStringList({c.note}));
        EXPECT_EQ(treeRuns, 0);
        EXPECT_TRUE(dialog->dataSetEdit()->text().isEmpty());
        EXPECT_FALSE(dialog->okButton()->isEnabled());
        EXPECT_TRUE(dialog->isVisible());
    }
    QString name = QStringLiteral("untouched");
    EXPECT_FALSE(dialog->GetPackedName(name));
    EXPECT_EQ(name, QStringLiteral("untouched"));
}

TEST_F(LoadFromFileDlgTest, ADataSetChosenEnablesOpenAndAnotherFileAsksForOneAgain)
{
    typeName(QStringLiteral("run.kin"));
    treeKeys = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}; // S, A
    pressSelect();
    EXPECT_EQ(treeRuns, 1);
    EXPECT_EQ(dialog->dataSetEdit()->text(), QStringLiteral("S - A"));
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    QString name;
    ASSERT_TRUE(dialog->GetPackedName(name));
    EXPECT_EQ(name, run + QStringLiteral("?S|A"));

    // Cancel in the tree keeps the earlier choice.
    treeKeys = {Qt::Key_End, Qt::Key_Escape};
    pressSelect();
    EXPECT_EQ(treeRuns, 2);
    EXPECT_EQ(dialog->dataSetEdit()->text(), QStringLiteral("S - A"));
    ASSERT_TRUE(dialog->GetPackedName(name));
    EXPECT_EQ(name, run + QStringLiteral("?S|A"));

    // Another file: no data set, Open still on; Open asks for one, No leaves the dialog open.
    typeName(QStringLiteral("other.kin"));
    EXPECT_TRUE(dialog->dataSetEdit()->text().isEmpty());
    EXPECT_FALSE(dialog->GetPackedName(name));
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    messages.queueAnswer(IDNO);
    activate();
    QTest::keyClick(nameEdit, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList({kNoDataSet}));
    EXPECT_EQ(messages.messages().first().style, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(treeRuns, 2);

    // Yes runs Select; with the data set chosen, Open ends the dialog.
    messages.queueAnswer(IDYES);
    treeKeys = {Qt::Key_End, Qt::Key_Return}; // T, C
    activate();
    QTest::keyClick(nameEdit, Qt::Key_Return);
    EXPECT_EQ(treeRuns, 3);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->dataSetEdit()->text(), QStringLiteral("T - C"));
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        dialog->grab().save(
            QDir(qEnvironmentVariable("ORVEXA_SCREENSHOTS")).filePath("kinetics-load-from-file.png"));
    activate();
    QTest::keyClick(nameEdit, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_TRUE(dialog->GetPackedName(name));
    EXPECT_EQ(name, other + QStringLiteral("?T|C"));
    EXPECT_EQ(messages.messages().size(), 2);
}

} // namespace
