// Browse edits: the "..." button's id, place and state, the file dialog by keys, and the file-name
// check with its messages.
#include "Spectro/ModuleFramework/BrowseEdit.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Spectrum;

namespace {

// The tests run the file-name check and the browse edits on real Qt widgets, with two fakes around
// them: a container that knows one module, and a message service that records each message id and
// answers from a queue. The fixture sets up the module and its services, and the tests then read
// results from the edit's text, the recorded ids and the disk. The dialog tests share a small
// dialog whose edits get their control ids in its constructor, because SubclassDlgItem is called
// with those ids afterwards.
constexpr CLSID kModule = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");

class BrowseEditTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        // The base class comes first, so that the registry key and the module are set up inside
        // the test environment. The services are scoped last, around a container that already
        // holds the module.
        TempEnvTest::SetUp();
        Platform::Registry::Key key;
        ASSERT_EQ(
            Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Spectrum"), key),
            ERROR_SUCCESS);
        container->addModule(kModule, nullptr, key);
        services = std::make_unique<Testing::ScopedContainerServices>(container);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the services let go of the container before the
        // environment is taken down.
        services.reset();
        TempEnvTest::TearDown();
    }
    TevUtil::ScopedRecordingMessages messages;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
};

TEST_F(BrowseEditTest, FileNamesAreCheckedAndMadeAbsolute)
{
    const QString home = env().homeDir();
    QDir(home).mkpath(QStringLiteral("folder"));
    // An ordinary file in a place where one case below needs a folder. No folder can be made under
    // it, so the case "/plain/sub/c.spc" fails even after the answer Yes.
    QFile plain(home + QStringLiteral("/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The default folder is set by way of a file path, and only its folder part counts: the bare
    // name "data" below becomes home/folder/data, not something under x.spc.
    SetDefaultDataDir(kModule, home + QStringLiteral("/folder/x.spc"));

    struct Case {
        QString text;
        // An empty list means that the case expects no question.
        QList<int> answers; // to the messages, in order
        BOOL result;
        QList<UINT> messages;
        QString after; // the edit's text afterwards
    };
    const QString folder = home + QStringLiteral("/folder/");
    // The accepted names end up absolute and without dot parts, so "/folder/../folder/b.spc"
    // becomes "/folder/b.spc". Every refused name stays in the edit exactly as typed, so the user
    // can correct it. A refused folder gives one message, while a folder that cannot be made gives
    // two, the question and then the failure.
    const Case cases[] = {
        {QStringLiteral("data"), {}, TRUE, {}, folder + QStringLiteral("data")},
        {folder + QStringLiteral("a.spc"), {}, TRUE, {}, folder + QStringLiteral("a.spc")},
        {home + QStringLiteral("/folder/../folder/b.spc"), {}, TRUE, {}, folder + QStringLiteral("b.spc")},
        {home + QStringLiteral("/new/c.spc"),
         {IDYES},
         TRUE,
         {IDS_CREATE_FOLDER},
         home + QStringLiteral("/new/c.spc")},
        {home + QStringLiteral("/refused/c.spc"),
         {IDNO},
         FALSE,
         {IDS_CREATE_FOLDER},
         home + QStringLiteral("/refused/c.spc")},
        {home + QStringLiteral("/plain/sub/c.spc"),
         {IDYES},
         FALSE,
         {IDS_CREATE_FOLDER, IDS_CREATE_FOLDER_FAILED},
         home + QStringLiteral("/plain/sub/c.spc")},
        {QStringLiteral("a?b"), {}, FALSE, {IDS_INVALID_FILE_NAME}, QStringLiteral("a?b")},
        {QStringLiteral("a:b"), {}, FALSE, {IDS_INVALID_FILE_NAME}, QStringLiteral("a:b")},
        {QStringLiteral("a\\b"), {}, FALSE, {IDS_INVALID_FILE_NAME}, QStringLiteral("a\\b")},
        {folder + QStringLiteral("a|b"), {}, FALSE, {IDS_INVALID_FILE_NAME}, folder + QStringLiteral("a|b")},
        {QStringLiteral("dir/"), {}, FALSE, {IDS_ENTER_FILE_NAME}, QStringLiteral("dir/")},
        {QString(), {}, FALSE, {IDS_ENTER_FILE_NAME}, QString()},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the ids compared below come from this case alone.
        messages.clear();
        for (int answer : c.answers)
            messages.queueAnswer(answer);
        QLineEdit edit;
        edit.setText(c.text);
        EXPECT_EQ(ValidateFileNameEdit(&edit, kModule), c.result) << c.text.toStdString();
        EXPECT_EQ(messages.ids(), c.messages) << c.text.toStdString();
        EXPECT_EQ(edit.text(), c.after) << c.text.toStdString();
    }
    // The return values alone would not show what happened on disk: Yes must really have made the
    // folder, and No must have left nothing behind.
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/new")).isDir());
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/refused")));
}

// A dialog with two browse edits, one in a box layout and one in a form.
struct TwoEditDialog : QDialog {
    TwoEditDialog()
    {
        setWindowTitle(QStringLiteral("Files"));
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("&Data file:"), this);
        layout->addWidget(label);
        auto* row = new QHBoxLayout;
        layout->addLayout(row);
        first = new CTEVBrowseFileEdit(this);
        // The id has to be in place before a test calls SubclassDlgItem, which is given the same
        // number.
        TevUtil::SetControlId(first, 1001);
        label->setBuddy(first);
        row->addWidget(first);
        auto* form = new QFormLayout;
        layout->addLayout(form);
        second = new CTEVBrowseFileEdit(this);
        TevUtil::SetControlId(second, 1002);
        // Given a text and a widget, the form makes the label itself and sets the edit as its
        // buddy, which the box layout above has to do by hand.
        form->addRow(QStringLiteral("&Report file:"), second);
        other = new QLineEdit(this);
        TevUtil::SetControlId(other, 1003);
        layout->addWidget(other);
    }
    // The three pointers do not own their widgets: each is a child of the dialog and is deleted
    // with it.
    CTEVBrowseFileEdit* first;
    CTEVBrowseFileEdit* second;
    QLineEdit* other;
};

TEST_F(BrowseEditTest, ButtonsTakeFreeIdsFollowTheirEditsAndComeNextInTheTabOrder)
{
    TwoEditDialog dialog;
    ASSERT_TRUE(dialog.first->SubclassDlgItem(1001, &dialog));
    ASSERT_TRUE(dialog.second->SubclassDlgItem(1002, &dialog));
    EXPECT_FALSE(dialog.other->parent() == nullptr);
    // Button ids are handed out downwards from 32767. The first button takes that number, so the
    // second gets the next free one, 32766.
    EXPECT_EQ(TevUtil::ControlId(dialog.first->button()), 32767);
    EXPECT_EQ(TevUtil::ControlId(dialog.second->button()), 32766);
    EXPECT_EQ(dialog.first->button()->text(), QStringLiteral("..."));
    dialog.show();
    // Positions are only meaningful once the layouts have run, so the geometry is read after the
    // window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.first->nextInFocusChain(), dialog.first->button());
    EXPECT_EQ(dialog.second->nextInFocusChain(), dialog.second->button());
    // QRect::right() is left plus width minus one. An edit at 0 with width 100 has right() 99, and
    // a button touching it starts at 100, so the strict comparison also holds without a gap.
    EXPECT_GT(dialog.first->button()->geometry().left(), dialog.first->geometry().right());

    // The picture is for viewing only; whether it could be saved does not change the test's
    // outcome.
    dialog.grab().save(QStringLiteral("/tmp/moduleframework-browse-edits.png"));
    // An id that names another control is refused.
    CTEVBrowseFileEdit stray(&dialog);
    // 1003 belongs to the plain line edit, so the browse edit may not take it over even though the
    // id exists in this dialog.
    EXPECT_FALSE(stray.SubclassDlgItem(1003, &dialog));

    dialog.first->setEnabled(false);
    EXPECT_FALSE(dialog.first->button()->isEnabled());
    dialog.first->setEnabled(true);
    EXPECT_TRUE(dialog.first->button()->isEnabled());
    dialog.second->hide();
    // isVisible() also depends on the parents, so these checks need the dialog to be shown
    // already.
    EXPECT_FALSE(dialog.second->button()->isVisible());
    dialog.second->show();
    EXPECT_TRUE(dialog.second->button()->isVisible());
}

TEST_F(BrowseEditTest, TheButtonOpensTheFileDialogAndTheChosenPathGoesIntoTheEdit)
{
    const QString home = env().homeDir();
    QFile file(home + QStringLiteral("/chosen.spc"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TwoEditDialog dialog;
    ASSERT_TRUE(dialog.first->SubclassDlgItem(1001, &dialog));
    // The edit starts with a path in a folder that does not exist, so the dialog has to start from
    // m_strInitialDir. The different path also shows that the choice replaced the old text.
    dialog.first->setText(home + QStringLiteral("/gone/chosen.spc"));
    dialog.first->m_strInitialDir = home + QStringLiteral("/chosen.spc");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QString title;
    // Connected before the button is pressed, because the dialog opens and closes within that key
    // click. The handler has to close the dialog itself, as nobody else is there to do so.
    QObject::connect(dialog.first, &CTEVBrowseFileEdit::fileDialogOpened, dialog.first, [&](QWidget* box) {
        title = box->windowTitle();
        // Enter accepts the file the dialog was opened on.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    dialog.first->button()->setFocus();
    // Space presses a focused push button, so this goes the way a keyboard user would. The title
    // and the text can be checked directly afterwards.
    QTest::keyClick(dialog.first->button(), Qt::Key_Space);
    EXPECT_EQ(title, frameworkString(IDS_SELECT_FILE));
    EXPECT_EQ(dialog.first->text(), home + QStringLiteral("/chosen.spc"));
}

} // namespace
