// The kinetics file-name edit's defaults and the check of a typed file name: blank names, refused
// characters, a bare name in the current folder and a missing folder made on request.
#include "Spectro/Kinetics/Files/Dialogs/BrowseFileName.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace BrowseFileNameTesting {

using Kinetics::CTEVBrowseFileEdit;

// A name is blank when only spaces remain after the folder and the extension are taken off.
// "/data/  .kin" leaves two spaces and counts as blank, while " a .kin" leaves a letter and does
// not.
TEST(KineticsBrowseFileName, BlankNames)
{
    const struct {
        const char* name;
        BOOL blank;
    } cases[] = {
        {"", TRUE},         {"   ", TRUE},          {"   .kin", TRUE},
        {".kin", TRUE},     {"/data/  .kin", TRUE}, {"/data/", TRUE},
        {"run.kin", FALSE}, {" a .kin", FALSE},     {"/data/run", FALSE},
        {"a.b.kin", FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kinetics::IsBlankFileName(QString::fromLatin1(c.name)), c.blank) << c.name;
}

// Fixes the values a fresh edit starts with, then follows title and filter into the dialog the
// browse button opens. The dialog is turned down, so the text typed before must survive.
TEST(KineticsBrowseFileName, EditDefaultsAndItsFileDialog)
{
    QDialog dialog;
    CTEVBrowseFileEdit edit(&dialog);
    EXPECT_EQ(edit.m_strTitle, QStringLiteral("Select File"));
    EXPECT_EQ(edit.GetFileFilter(), QStringLiteral("All files (*.*)|*.*||"));
    EXPECT_EQ(edit.GetDialogFlags(), DWORD(12));
    // The flags are one bit mask, so a caller clears one option and keeps the rest: 12 without
    // OFN_NOCHANGEDIR, which is 8, leaves 4.
    edit.SetDialogFlags(edit.GetDialogFlags() & ~Kinetics::OFN_NOCHANGEDIR);
    EXPECT_EQ(edit.GetDialogFlags(), DWORD(4));

    // The file dialog the button opens shows the title and filter.
    edit.SetFileFilter(QStringLiteral("Time course Files (*.kin)|*.kin|All Files (*.*)|*.*||"));
    QString title;
    QStringList filters;
    // The handler runs inside OnBrowse() and fills the locals it captured by reference. Its
    // reject() ends the dialog, so the test goes on without a user. The ASSERT leaves just the
    // lambda, not the test.
    QObject::connect(&edit, &Spectrum::CTEVBrowseFileEdit::fileDialogOpened, &edit, [&](QWidget* opened) {
        auto* fileDialog = qobject_cast<QFileDialog*>(opened);
        ASSERT_NE(fileDialog, nullptr);
        title = fileDialog->windowTitle();
        filters = fileDialog->nameFilters();
        fileDialog->reject();
    });
    edit.setText(QStringLiteral("run.kin"));
    edit.OnBrowse();
    EXPECT_EQ(title, QStringLiteral("Select File"));
    // Bars separate label and pattern in the given string. Two pairs give two filters, and the
    // pattern *.* arrives in Qt's form, *.
    EXPECT_EQ(filters,
              QStringList({QStringLiteral("Time course Files (*.kin)"), QStringLiteral("All Files (*)")}));
    EXPECT_EQ(edit.text(), QStringLiteral("run.kin"));
}

TEST(KineticsBrowseFileName, TypedNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // A regular file where a folder is wanted: making "plain.txt/sub" must fail whatever rights
    // the test runs with, which the last row of the table needs.
    QFile plain(root + QStringLiteral("/plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString former = QDir::currentPath();
    // The bare and relative names of the table resolve against the current folder, which belongs
    // to the whole process. It is therefore put back at the end.
    ASSERT_TRUE(QDir::setCurrent(root));

    const QString enter = QStringLiteral("Please enter a Filename.");
    const QString invalid = QStringLiteral("Invalid Filename specified");
    const QString create = QStringLiteral("Directory does not exist! Do you want to create it?");
    const QString failed = QStringLiteral("Failed to create directory! Try another path.");
    // The rows share one folder and their order matters. The row answering No to "new/deeper" has
    // to come before the one answering Yes, because once the folder exists the question is no
    // longer asked. "sub/../run.kin" shows that the folder is made as typed, while the edit gets
    // the shortened path.
    const struct {
        QString text;
        int answer; // to the folder question; 0: none queued
        BOOL result;
        QStringList messages;
        QString after; // the edit's text afterwards
        QString madeFolder;
    } cases[] = {
        {QString(), 0, FALSE, {enter}, QString(), {}},
        {root + QStringLiteral("/"), 0, FALSE, {enter}, root + QStringLiteral("/"), {}},
        {root + QStringLiteral("/   .kin"), 0, FALSE, {enter}, root + QStringLiteral("/   .kin"), {}},
        {QStringLiteral("a?b.kin"), 0, FALSE, {invalid}, QStringLiteral("a?b.kin"), {}},
        {QStringLiteral("a\\b.kin"), 0, FALSE, {invalid}, QStringLiteral("a\\b.kin"), {}},
        {QStringLiteral("x/a|b.kin"), 0, FALSE, {invalid}, QStringLiteral("x/a|b.kin"), {}},
        {QStringLiteral("run.kin"), 0, TRUE, {}, root + QStringLiteral("/run.kin"), {}},
        {root + QStringLiteral("/run.kin"), 0, TRUE, {}, root + QStringLiteral("/run.kin"), {}},
        {QStringLiteral("sub/../run.kin"),
         IDYES,
         TRUE,
         {create},
         root + QStringLiteral("/run.kin"),
         root + QStringLiteral("/sub")},
        {root + QStringLiteral("/new/deeper/run.kin"),
         IDNO,
         FALSE,
         {create},
         root + QStringLiteral("/new/deeper/run.kin"),
         {}},
        {root + QStringLiteral("/new/deeper/run.kin"),
         IDYES,
         TRUE,
         {create},
         root + QStringLiteral("/new/deeper/run.kin"),
         root + QStringLiteral("/new/deeper")},
        {root + QStringLiteral("/plain.txt/sub/run.kin"),
         IDYES,
         FALSE,
         {create, failed},
         root + QStringLiteral("/plain.txt/sub/run.kin"),
         {}},
    };
    for (const auto& c : cases) {
        // A fresh recorder for this row, so neither a queued answer nor a message of the row
        // before counts here.
        TevUtil::ScopedRecordingMessages messages;
        if (c.answer)
            messages.queueAnswer(c.answer);
        QDialog dialog;
        CTEVBrowseFileEdit edit(&dialog);
        edit.setText(c.text);
        EXPECT_EQ(Kinetics::ValidateBrowseFileName(&edit), c.result) << c.text.toStdString();
        QStringList shown;
        for (const TevUtil::Message& m : messages.messages())
            shown << m.text;
        // The whole list is compared, so an extra message fails the row as much as a missing one.
        // A failed creation shows two: the question, then the failure.
        EXPECT_EQ(shown, c.messages) << c.text.toStdString();
        EXPECT_EQ(edit.text(), c.after) << c.text.toStdString();
        if (!c.madeFolder.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.madeFolder).isDir()) << c.text.toStdString();
        }
    }
    // No leaves the folder unmade.
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/new/deeper")).isDir());
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/plain.txt/sub")).exists());
    ASSERT_TRUE(QDir::setCurrent(former));
}

// The help id is given to the control found by its number in the dialog. 1197 belongs to no
// control here, so that call returns FALSE and the edit keeps the 14042 set by the first row.
TEST(KineticsBrowseFileName, ContextHelpIdsByControl)
{
    QDialog dialog;
    CTEVBrowseFileEdit edit(&dialog);
    TevUtil::SetControlId(&edit, 1030);
    const struct {
        int control;
        BOOL result;
    } cases[] = {{1030, TRUE}, {1197, FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(Kinetics::SetControlHelpId(&dialog, c.control, 14042), c.result) << c.control;
    EXPECT_EQ(TevUI::GetWindowContextHelpId(&edit), DWORD(14042));
}

} // namespace BrowseFileNameTesting
