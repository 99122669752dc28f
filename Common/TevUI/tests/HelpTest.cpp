/*
 * Checks how a request for help travels from a control to whoever answers it. A right click, F1 or
 * What's This becomes a HELPINFO; a dialog, page or sheet looks up the control's help id and calls
 * the help handler, or passes a request it does not serve to its owner. RecordingHelpHandler
 * collects those calls while it lives, so it is created before the clicks. Without it the help
 * page is opened through QDesktopServices, which one test intercepts. The last tests cover system
 * colours taken from a palette and the library's strings in the resource chain.
 */
#include "Common/TevUI/Help.h"
#include "Common/TevUI/CSHelp.h"
#include "Common/TevUI/SysColors.h"
#include "Common/TevUI/TevUI.h"
#include "TestSupport.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace TevUITest;
using TevUI::RecordingHelpHandler;

namespace {

// A dialog with a group box holding a radio button, a disabled button and an edit without help.
class HelpDialog : public CCSHelpDialog {
public:
    // The fixed geometry is what gives the click points in the tests their meaning: (250, 30) lies
    // to the right of the group box, which ends at x 190, and above the lower row at y 120, so it
    // hits bare background. Moving a control means checking those points again.
    HelpDialog()
    {
        resize(300, 200);
        group = new QGroupBox("Group", this);
        group->setGeometry(10, 10, 180, 90);
        TevUtil::SetControlId(group, 200);
        radio = new QRadioButton("Radio", group);
        radio->setGeometry(20, 30, 100, 24);
        TevUtil::SetControlId(radio, 201);
        disabled = new QPushButton("Disabled", this);
        disabled->setGeometry(10, 120, 90, 26);
        disabled->setEnabled(false);
        TevUtil::SetControlId(disabled, 202);
        edit = new QLineEdit(this);
        edit->setGeometry(110, 120, 90, 26);
        TevUtil::SetControlId(edit, 203);
        plain = new QPushButton("No help", this);
        plain->setGeometry(210, 120, 80, 26);
        // This control has an id but gets no help id in OnInitDialog, which makes it the case
        // without help.
        TevUtil::SetControlId(plain, 204);
    }
    BOOL OnInitDialog() override
    {
        CCSHelpDialog::OnInitDialog();
        SetDlgItemHelpID(this, 200, 900); // a group box's id is never asked for
        SetDlgItemHelpID(this, 201, 901);
        // Two control ids and one help id: the disabled button and the edit share topic 902.
        SetDlgItemHelpIDs(this, 202, 203, 902);
        return TRUE;
    }
    QGroupBox* group;
    QRadioButton* radio;
    QPushButton* disabled;
    QLineEdit* edit;
    QPushButton* plain;
};

// Records the help requests that reach it.
class Owner : public QWidget {
public:
    // The answer this owner gives. False plays an owner that does not handle the request.
    bool accept = true;
    QList<HELPINFO> requests;

protected:
    // Returns true in both cases, since the event was recognised; whether it was handled travels
    // in its accepted flag. The cast is valid because the type was compared first.
    bool event(QEvent* e) override
    {
        if (e->type() == CHelpRequestEvent::eventType()) {
            requests.append(static_cast<CHelpRequestEvent*>(e)->info);
            e->setAccepted(accept);
            return true;
        }
        return QWidget::event(e);
    }
};

TEST(ContextHelp, RightClickFindsTheControlUnderThePoint)
{
    RecordingHelpHandler help;
    HelpDialog dlg;
    dlg.show();
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);

    rightClick(dlg.radio, QPoint(5, 5));    // inside the group box
    // Two pixels from the left edge, clear of the radio button that starts at x 20. The group box
    // does have help id 900, yet no call may follow.
    rightClick(dlg.group, QPoint(2, 60));   // the group box's own frame: nothing
    rightClick(dlg.disabled, QPoint(5, 5)); // disabled: still helped
    rightClick(&dlg, QPoint(250, 30));      // background: nothing
    rightClick(dlg.plain, QPoint(5, 5));    // no help id: nothing

    // Five clicks, two calls: only the radio button and the disabled button count.
    ASSERT_EQ(help.calls().size(), 2);
    EXPECT_EQ(help.calls()[0].command, HELP_CONTEXTMENU);
    EXPECT_EQ(help.calls()[0].controlId, 201u);
    EXPECT_EQ(help.calls()[0].helpId, 901u);
    EXPECT_EQ(help.calls()[0].control, dlg.radio);
    EXPECT_EQ(help.calls()[1].controlId, 202u);
    EXPECT_EQ(help.calls()[1].helpId, 902u);
    EXPECT_EQ(help.calls()[1].control, dlg.disabled);
}

TEST(ContextHelp, SetDlgItemHelpIDsTreatsBothControls)
{
    HelpDialog dlg;
    // No control has id 999, so there is nothing to set and the result is false.
    EXPECT_FALSE(SetDlgItemHelpID(&dlg, 999, 5));
    EXPECT_FALSE(SetDlgItemHelpIDs(&dlg, 999, 203, 77)); // first missing: the second still set
    EXPECT_EQ(TevUI::GetWindowContextHelpId(dlg.edit), 77u);
    // With both controls present the result is true, and the new id replaces the earlier one.
    EXPECT_TRUE(SetDlgItemHelpIDs(&dlg, 201, 203, 78));
    EXPECT_EQ(TevUI::GetWindowContextHelpId(dlg.radio), 78u);
}

TEST(ContextHelp, F1AndWhatsThisAskForTheControlsTopic)
{
    RecordingHelpHandler help;
    HelpDialog dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.edit->setFocus();
    // Makes sure the focus is where the key press needs it before F1 is tried.
    ASSERT_EQ(QApplication::focusWidget(), dlg.edit);
    key(dlg.edit, Qt::Key_F1); // the edit ignores F1; it reaches the dialog
    ASSERT_EQ(help.calls().size(), 1);
    EXPECT_EQ(help.calls()[0].command, HELP_WM_HELP);
    EXPECT_EQ(help.calls()[0].controlId, 203u);
    EXPECT_EQ(help.calls()[0].helpId, 902u);

    // What's-this mode asks first whether there is help, then for it.
    const QPoint onRadio = dlg.radio->mapTo(&dlg, QPoint(5, 5));
    QHelpEvent query(QEvent::QueryWhatsThis, onRadio, dlg.mapToGlobal(onRadio));
    // sendEvent delivers at once, so the accepted flag can be read on the next line.
    QApplication::sendEvent(&dlg, &query);
    EXPECT_TRUE(query.isAccepted());
    QHelpEvent noHelp(QEvent::QueryWhatsThis, QPoint(250, 30), dlg.mapToGlobal(QPoint(250, 30)));
    QApplication::sendEvent(&dlg, &noHelp);
    EXPECT_FALSE(noHelp.isAccepted());
    QHelpEvent whatsThis(QEvent::WhatsThis, onRadio, dlg.mapToGlobal(onRadio));
    QApplication::sendEvent(&dlg, &whatsThis);
    // One call from F1 and one from What's This. The two queries only ask and add none.
    ASSERT_EQ(help.calls().size(), 2);
    EXPECT_EQ(help.calls()[1].command, HELP_WM_HELP);
    EXPECT_EQ(help.calls()[1].helpId, 901u);

    // A control without help: the request is not handled.
    HELPINFO none = TevUI::helpInfoFor(dlg.plain);
    EXPECT_FALSE(dlg.OnHelpInfo(&none));
    EXPECT_EQ(help.calls().size(), 2);
}

TEST(ContextHelp, MenuItemRequestIsSwallowedByADialogAndPassedOnByASheet)
{
    RecordingHelpHandler help;
    // A menu request is filled in by hand because it belongs to no control. Its id and context
    // only need to be recognisable on arrival.
    HELPINFO menu;
    menu.iContextType = HELPINFO_MENUITEM;
    menu.iCtrlId = 32771;
    menu.dwContextId = 5;

    Owner owner;
    HelpDialog dlg;
    // Passing the flags keeps the dialog a window of its own, as setParent without them would
    // reset them. The dialog is declared after its owner and so destroyed first, which takes it
    // off the owner's list of children.
    dlg.setParent(&owner, dlg.windowFlags());
    CHelpRequestEvent toDialog(menu);
    QApplication::sendEvent(&dlg, &toDialog);
    EXPECT_TRUE(toDialog.isAccepted());
    EXPECT_TRUE(owner.requests.isEmpty());

    CCSHelpPSheet sheet(QStringLiteral("Sheet"), &owner);
    // The sheet's return value is the owner's answer, true here because the owner accepts.
    EXPECT_TRUE(sheet.OnHelpInfo(&menu));
    ASSERT_EQ(owner.requests.size(), 1);
    EXPECT_EQ(owner.requests[0].iCtrlId, 32771);
    owner.accept = false;
    CHelpRequestEvent toSheet(menu);
    QApplication::sendEvent(&sheet, &toSheet);
    // The owner now declines, and the refusal comes back through the sheet to the event. The
    // second request was still delivered.
    EXPECT_FALSE(toSheet.isAccepted());
    EXPECT_EQ(owner.requests.size(), 2);

    CCSHelpPSheet orphan(QStringLiteral("No owner"));
    // Without an owner there is nobody to pass the request to, so it counts as not handled.
    EXPECT_FALSE(orphan.OnHelpInfo(&menu));
    EXPECT_TRUE(help.calls().isEmpty());
}

// A page leaves F1 to its sheet; its own right clicks are served by the page.
class HelpPage : public CCSHelpPPG {
public:
    HelpPage() : CCSHelpPPG(300, 0)
    {
        setWindowTitle("Page");
        edit = new QLineEdit(this);
        edit->setGeometry(10, 10, 100, 24);
        TevUtil::SetControlId(edit, 301);
        label = new QLabel("Label", this);
        label->setGeometry(10, 40, 100, 24);
        TevUtil::SetControlId(label, 302);
    }
    BOOL OnInitDialog() override
    {
        CCSHelpPPG::OnInitDialog();
        // Both controls share topic 931, so in the test it is the command that tells which route a
        // request took.
        SetDlgItemHelpIDs(this, 301, 302, 931);
        return TRUE;
    }
    QLineEdit* edit;
    QLabel* label;
};

TEST(ContextHelp, PagesGiveHelpThroughTheirSheet)
{
    RecordingHelpHandler help;
    HelpPage page;
    EXPECT_FALSE(page.m_psp.dwFlags & PSP_HASHELP);
    CCSHelpPSheet sheet(QStringLiteral("Sheet"));
    sheet.AddPage(&page);
    sheet.resize(300, 200);
    sheet.show();
    // Showing the sheet has run the page's OnInitDialog, so its help ids are in place before the
    // first request.
    EXPECT_TRUE(page.isInitialized());
    QApplication::setActiveWindow(&sheet);
    page.edit->setFocus();
    key(page.edit, Qt::Key_F1);
    rightClick(page.label, QPoint(3, 3));
    ASSERT_EQ(help.calls().size(), 2);
    EXPECT_EQ(help.calls()[0].command, HELP_WM_HELP);
    EXPECT_EQ(help.calls()[0].helpId, 931u);
    EXPECT_EQ(help.calls()[1].command, HELP_CONTEXTMENU);
    EXPECT_EQ(help.calls()[1].helpId, 931u);

    // The sheet's own buttons: the sheet form.
    TevUI::SetWindowContextHelpId(sheet.button(PSBTN_OK), 940);
    rightClick(sheet.button(PSBTN_OK), QPoint(3, 3));
    rightClick(sheet.button(PSBTN_CANCEL), QPoint(3, 3)); // no help id: nothing
    ASSERT_EQ(help.calls().size(), 3);
    EXPECT_EQ(help.calls()[2].command, HELP_CONTEXTMENU);
    // The sheet's OK button carries IDOK as its control id.
    EXPECT_EQ(help.calls()[2].controlId, DWORD(IDOK));
    EXPECT_EQ(help.calls()[2].helpId, 940u);
    // The page is a local object that outlives the sheet, so it is taken out before the sheet is
    // destroyed.
    sheet.RemovePage(&page);
}

// Opens nothing: the file scheme is taken over for the test.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Found by its name through setUrlHandler, so it must remain a slot that takes one QUrl.
    void open(const QUrl& url) { urls.append(url); }
};

TEST(ContextHelp, HtmlHelpOpensThePageOfTheHelpId)
{
    // The folder stays empty: the address is formed from the help id without the page having to
    // exist.
    QTemporaryDir dir;
    TevUI::SetHelpFolder(dir.path());
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    HelpDialog dlg;
    dlg.show();
    rightClick(dlg.radio, QPoint(5, 5));
    // The URL handler is process-wide and refers to a local object, so it is removed before that
    // object goes. The help folder is reset for the tests that follow.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    TevUI::SetHelpFolder({});
    ASSERT_EQ(catcher.urls.size(), 1);
    // The radio button's help id 901 becomes the file name 901.htm in the help folder.
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QDir(dir.path()).filePath("901.htm")));
}

TEST(SystemColours, MapToThePalette)
{
    // Each role gets a colour of its own, so a wrong mapping cannot pass by chance. Grey text is
    // the one taken from the disabled group.
    QPalette pal;
    pal.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    pal.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(4, 5, 6));
    pal.setColor(QPalette::Active, QPalette::ToolTipText, QColor(7, 8, 9));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(10, 11, 12));
    pal.setColor(QPalette::Active, QPalette::Highlight, QColor(13, 14, 15));
    const struct {
        int index;
        QColor colour;
    } cases[] = {
        {COLOR_BTNFACE, QColor(1, 2, 3)},
        {COLOR_3DFACE, QColor(1, 2, 3)},
        {COLOR_INFOBK, QColor(4, 5, 6)},
        {COLOR_INFOTEXT, QColor(7, 8, 9)},
        {COLOR_GRAYTEXT, QColor(10, 11, 12)},
        {COLOR_HIGHLIGHT, QColor(13, 14, 15)},
        {25, QColor(Qt::black)},
        {99, QColor(Qt::black)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetSysColor(c.index, pal), c.colour) << c.index;
}

TEST(TevUILibrary, InitialisationJoinsTheChainAndClientsHideItsStrings)
{
    // The chain is shared state, so it is reset here and again at the end, which makes the result
    // independent of the other tests.
    Platform::Resources::resetResourceChain();
    EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_YES), QStringLiteral("是(&Y)")); // before InitTevUI too
    QString text;
    // TevUIString finds the library's strings without the chain, but loadString sees them only
    // after InitTevUI has joined it.
    EXPECT_FALSE(Platform::Resources::loadString(TevUI::IDS_TEVUI_DONT_ASK_AGAIN, text));
    ASSERT_NE(InitTevUI(), nullptr);
    EXPECT_TRUE(Platform::Resources::loadString(TevUI::IDS_TEVUI_DONT_ASK_AGAIN, text));
    EXPECT_EQ(text, QStringLiteral("以后不再显示该提示"));
    EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_DELIMITERS), QStringLiteral("\t, ;"));
    EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_QUALIFIERS), QStringLiteral("\"'"));

    // Same id as the library's own text. While the scope below lives the client's "Yes" wins, and
    // afterwards the library's text is back.
    static const OrvexaStringEntry client[] = {{TevUI::IDS_TEVUI_YES, "Yes"}};
    const Platform::Resources::ResourceModule clientModule(QStringLiteral("client"),
                                                           std::span<const OrvexaStringEntry>(client));
    {
        Platform::Resources::ResourceScope scope(&clientModule);
        EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_YES), QStringLiteral("Yes"));
    }
    EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_YES), QStringLiteral("是(&Y)"));
    Platform::Resources::resetResourceChain();
}

} // namespace

#include "HelpTest.moc"
