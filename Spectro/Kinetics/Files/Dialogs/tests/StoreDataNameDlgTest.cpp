// The "New Data Set" dialog over a document's time courses: which names each of its three rules
// takes and refuses (message by message), the GLP analyst check before them, the name check before
// everything, and the analyst from the logged-on user.
#include "Spectro/Kinetics/Files/Dialogs/StoreDataNameDlg.h"

#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"
#include "Spectro/Kinetics/Files/Dialogs/BrowseFileName.h"
#include "Spectro/Kinetics/Files/Dialogs/NameCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace KineticsDocTesting;
using Kinetics::CStoreDataNameDlg;

namespace StoreDataNameTesting {

// How the caller sets the dialog up.
enum Arrangement {
    Manipulated, // file and storage of the data manipulated: only the data set is typed
    NewStorage,  // a fixed data set into a new storage of a held file
    NewFile,     // no file given, a free file name
    LoadedFile,  // both switches: a held file chosen in the combo box, a new storage
};

class StoreDataNameTest : public KineticsDocFixture {
protected:
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        m_doc = newDocument();
        m_file = at(QStringLiteral("run.kin"));
        addCourse(m_doc, m_file, QStringLiteral("S"), QStringLiteral("A"));
        addCourse(m_doc, at(QStringLiteral("two.kin")), QStringLiteral("T"), QStringLiteral("B"));
        m_former = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    void TearDown() override
    {
        QDir::setCurrent(m_former);
        KineticsDocFixture::TearDown();
    }

    void prepare(CStoreDataNameDlg& dialog, Arrangement setup, BOOL glp = FALSE)
    {
        dialog.m_pManager = m_doc->GetTimeCourseManager();
        dialog.SetDocument(glp, store.get());
        dialog.m_strStorage = QStringLiteral("S");
        dialog.m_strDataSet = QStringLiteral("New");
        dialog.m_strFileName = setup == NewFile ? QString() : m_file;
        dialog.m_bFixedDataSet = setup == NewStorage || setup == LoadedFile;
        dialog.m_bChooseFile = setup == NewFile || setup == LoadedFile;
    }

    CKineticsDoc* m_doc = nullptr;
    QString m_file;
    QString m_former;
};

QStringList shown(const TevUtil::RecordingMessageService& messages)
{
    QStringList texts;
    for (const TevUtil::Message& m : messages.messages())
        texts << (m.id ? QStringLiteral("#%1").arg(m.id) : m.text);
    return texts;
}

TEST_F(StoreDataNameTest, WhatEachSetupLetsTheUserType)
{
    const struct {
        Arrangement setup;
        bool combo, file, storage, dataSet; // enabled
        bool comboShown;
    } cases[] = {
        {Manipulated, false, false, false, true, false},
        {NewStorage, false, false, true, false, false},
        {NewFile, false, true, false, true, false},
        {LoadedFile, true, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.setup));
        CStoreDataNameDlg dialog;
        prepare(dialog, c.setup);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(dialog.fileCombo()->isEnabled(), c.combo);
        EXPECT_EQ(dialog.fileEdit()->isEnabled(), c.file);
        EXPECT_EQ(dialog.storageEdit()->isEnabled(), c.storage);
        EXPECT_EQ(dialog.dataSetEdit()->isEnabled(), c.dataSet);
        EXPECT_EQ(dialog.fileCombo()->isVisible(), c.comboShown);
        EXPECT_EQ(dialog.fileEdit()->isVisible(), !c.comboShown);
        if (c.comboShown) {
            EXPECT_EQ(dialog.fileCombo()->count(), 2);
            EXPECT_EQ(dialog.fileCombo()->currentText(), m_file);
        }
        // The logged-on user is the analyst, and cannot be changed.
        EXPECT_EQ(dialog.analystEdit()->text(), QStringLiteral("Ann Analyst"));
        EXPECT_TRUE(dialog.analystEdit()->isReadOnly());
    }
}

// Each row types the focused name (the data set, or the storage, or the file) and presses Return.
TEST_F(StoreDataNameTest, NameRulesAndTheirMessages)
{
    const QString needStorage = QStringLiteral("A data storage name must be entered to save the data!");
    const QString needDataSet = QStringLiteral("A data set name must be entered to save the data!");
    const QString dupStorage = QStringLiteral("Duplicate Data Storage name. Please try again.");
    const QString dupDataSet = QStringLiteral("Duplicate Data Set name. Please try again.");
    const QString invalidChars = QStringLiteral("#%1").arg(Kinetics::IDS_INVALID_NAME_CHARACTERS);
    const struct {
        Arrangement setup;
        const char* typed;
        const char* storage; // the storage given; null keeps "S" (and where it is typed)
        const char* file;    // a held file other than the default one; "" keeps it
        QStringList messages;
        bool accepted;
        QString fileName; // after OK
    } cases[] = {
        {Manipulated, "a", nullptr, "", {dupDataSet}, false, {}},
        {Manipulated, "", nullptr, "", {needDataSet}, false, {}},
        {Manipulated, "x|y", nullptr, "", {invalidChars}, false, {}},
        {Manipulated, "New", "Z", "", {QStringLiteral("Invalid Storage specified.")}, false, {}},
        {Manipulated,
         "New",
         nullptr,
         "/nowhere/else.kin",
         {QStringLiteral("Invalid Filename specified")},
         false,
         {}},
        {Manipulated, "New", nullptr, "", {}, true, at(QStringLiteral("run.kin"))},
        {NewStorage, "s", nullptr, "", {dupStorage}, false, {}},
        {NewStorage, "", nullptr, "", {needStorage}, false, {}},
        {NewStorage, "U", nullptr, "", {}, true, at(QStringLiteral("run.kin"))},
        {NewFile, "two", nullptr, "", {QStringLiteral("Duplicate File name. Please try again.")}, false, {}},
        {NewFile, "fresh.txt", "", "", {needStorage}, false, {}},
        {NewFile, "fresh.txt", nullptr, "", {}, true, at(QStringLiteral("fresh.KIN"))},
        {NewFile, "   .kin", nullptr, "", {QStringLiteral("Please enter a Filename.")}, false, {}},
        {LoadedFile, "S", nullptr, "", {dupStorage}, false, {}},
        {LoadedFile, "", nullptr, "", {needStorage}, false, {}},
        // A new storage under a fixed data set is left open without a word.
        {LoadedFile, "U", nullptr, "", {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + std::to_string(int(c.setup)));
        messages.clear();
        CStoreDataNameDlg dialog;
        prepare(dialog, c.setup);
        if (c.storage)
            dialog.m_strStorage = QString::fromLatin1(c.storage);
        if (*c.file)
            dialog.m_strFileName = QString::fromLatin1(c.file);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const QWidget* expected = c.setup == NewFile                               ? dialog.fileEdit()
                                  : c.setup == NewStorage || c.setup == LoadedFile ? dialog.storageEdit()
                                                                                   : dialog.dataSetEdit();
        // The combo box comes first where it is enabled; Tab goes on to the storage.
        if (focus == dialog.fileCombo())
            QTest::keyClick(focus, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected);
        focus = QApplication::focusWidget();
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_Delete);
        QTest::keyClicks(focus, QString::fromLatin1(c.typed));
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(shown(messages), c.messages);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.m_strFileName, c.fileName);
        }
    }
}

TEST_F(StoreDataNameTest, GlpAnalystComesBeforeTheNamesAndTheNameCheckFirst)
{
    store->fullName.reset(); // no one logged on: the analyst is typed
    const QString analystNeeded = QStringLiteral("#%1").arg(Kinetics::IDS_GLP_ANALYST_NEEDED);
    const struct {
        const char* dataSet;
        const char* analyst;
        QStringList messages;
        bool accepted;
    } cases[] = {
        {"a", "", {analystNeeded}, false}, // a duplicate name, but the analyst is asked first
        {"x|y", "", {QStringLiteral("#%1").arg(Kinetics::IDS_INVALID_NAME_CHARACTERS)}, false},
        {"a", "Bo", {QStringLiteral("Duplicate Data Set name. Please try again.")}, false},
        {"New", "Bo", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataSet);
        messages.clear();
        CStoreDataNameDlg dialog;
        prepare(dialog, Manipulated, TRUE);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_FALSE(dialog.analystEdit()->isReadOnly());
        QTest::keyClicks(dialog.analystEdit(), QString::fromLatin1(c.analyst));
        QTest::keyClick(dialog.dataSetEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog.dataSetEdit(), QString::fromLatin1(c.dataSet));
        QTest::keyClick(dialog.dataSetEdit(), Qt::Key_Return);
        EXPECT_EQ(shown(messages), c.messages);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.m_strAnalyst, QStringLiteral("Bo"));
            EXPECT_EQ(dialog.m_strDataSet, QStringLiteral("New"));
        }
        if (c.accepted && qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
            dialog.grab().save(
                QDir(qEnvironmentVariable("ORVEXA_SCREENSHOTS")).filePath("kinetics-new-data-set.png"));
    }
}

} // namespace StoreDataNameTesting
