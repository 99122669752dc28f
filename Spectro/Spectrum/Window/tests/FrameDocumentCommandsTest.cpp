// The document's print, settings and properties commands as the spectrum window's menus reach them.
#include "WindowFixture.h"

#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Window/MethodView.h"
#include "Spectro/Spectrum/Window/SpectrumChildFrame.h"
#include "Spectro/Spectrum/Window/SpectrumModule.h"
#include "Spectro/Spectrum/Window/ViewSettings.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace FrameDocumentCommandsTesting {

using namespace WindowTesting;
using Spectrum::CSpectrumChildFrame;

// Sends commands through the window's shared menu and reads the outcome from fakes: the report
// maker records what was printed or shown, and the presets name the report of the "Method" view.
// Each test calls open() itself, after SetUp has put both fakes into the container.
class FrameDocumentCommandsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        container->setReportMaker(makeGuid("{6E1D2C40-1B7A-4E0F-9C55-2B1E0D4A7F31}"), reports);
        container->addExtension(CLSID_PrintPresets, ComPtr<IUnknown>(static_cast<IUnknown*>(presets.get())));
        presets->reports[QStringLiteral("Method")] = QStringLiteral("method.rpt");
    }
    // The window shown and active, with its method view active and something in memory.
    void open()
    {
        doc = openWindow();
        frame = frameOf(doc);
        ASSERT_TRUE(frame);
        main->show();
        frame->ActivateFrame(TevUI::SW_SHOW);
        addFile(doc, QStringLiteral("/data/a.spc"));
        frame->SetActiveView(frame->methodView());
    }
    // The item of the window's shared menu that sends the command, and its popup.
    QAction* menuItem(UINT id, QMenu** popup = nullptr)
    {
        // Looks through the direct items of each top menu, not through nested ones, and takes the
        // first match. The popup pointer is left as it was when nothing is found.
        for (QAction* top : frame->sharedMenu()->actions())
            if (top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->property("commandId").toUInt() == id) {
                        if (popup)
                            *popup = top->menu();
                        return a;
                    }
        return nullptr;
    }
    // Opens the item's popup as the user does (its items are updated) and answers its state.
    bool shownEnabled(UINT id)
    {
        QMenu* popup = nullptr;
        QAction* item = menuItem(id, &popup);
        EXPECT_TRUE(item) << id;
        if (!item)
            return false;
        // The signal brings the items up to date without showing the popup. Without it isEnabled()
        // would answer with the state of an earlier update.
        emit popup->aboutToShow();
        return item->isEnabled();
    }
    // The token is an index into the array of rights, so it is checked against the count before it
    // is used. The changed array is written back as a whole.
    void setRight(UINT token, bool enabled)
    {
        SECURITY_TOKEN* tokens = nullptr;
        LONG count = 0;
        ASSERT_EQ(module->GetRights(&tokens, &count), 1);
        ASSERT_LT(LONG(token), count);
        tokens[token].bEnabled = enabled ? TRUE : FALSE;
        ASSERT_EQ(module->SetRights(tokens, count), 1);
        CoTaskMemFree(tokens);
    }

    ComPtr<Testing::RecordingReportMaker> reports = Testing::RecordingReportMaker::create();
    ComPtr<Testing::FakePrintPresets> presets = Testing::FakePrintPresets::create();
    TestDoc* doc = nullptr;
    CSpectrumChildFrame* frame = nullptr;
};

TEST_F(FrameDocumentCommandsTest, ThePrintItemsOfTheFileMenuPrintTheActiveViewsReportUnderTheirRights)
{
    open();
    for (UINT id :
         {Spectrum::ID_FILE_PRINT, Spectrum::ID_FILE_PRINT_DIRECT, Spectrum::ID_FILE_PRINT_PREVIEW}) {
        // Checked first because a disabled action ignores trigger(), and the lists below would
        // then lack an entry.
        ASSERT_TRUE(shownEnabled(id)) << id;
        menuItem(id)->trigger();
    }
    // Three commands give two prints and one preview. ID_FILE_PRINT leaves the ending 0 and
    // ID_FILE_PRINT_DIRECT the ending 1, in the order of the loop, while the preview goes to the
    // other list.
    EXPECT_EQ(reports->printed,
              (QStringList{QStringLiteral("method.rpt|0"), QStringLiteral("method.rpt|1")}));
    EXPECT_EQ(reports->shown, QStringList{QStringLiteral("method.rpt")});

    // Under security a refused print right takes the three items away.
    doc->m_bSecurityEnabled = TRUE;
    // Each shownEnabled() call below opens the popup again, so the changed right takes effect
    // there. Settings and file properties stay enabled, which shows that the print right governs
    // the print items alone. File properties then goes with a right of its own.
    setRight(Spectrum::RIGHT_PRINT_REPORT, false);
    for (UINT id : {Spectrum::ID_FILE_PRINT, Spectrum::ID_FILE_PRINT_DIRECT, Spectrum::ID_FILE_PRINT_PREVIEW})
        EXPECT_FALSE(shownEnabled(id)) << id;
    EXPECT_TRUE(shownEnabled(Spectrum::ID_SETTINGS));
    EXPECT_TRUE(shownEnabled(Spectrum::ID_FILE_PROPERTIES));
    setRight(Spectrum::RIGHT_FILE_PROPERTIES, false);
    EXPECT_FALSE(shownEnabled(Spectrum::ID_FILE_PROPERTIES));
}

TEST_F(FrameDocumentCommandsTest, TheSettingsItemShowsTheSettingsSheetWithThePresetsPage)
{
    open();
    ASSERT_TRUE(shownEnabled(Spectrum::ID_SETTINGS));
    // Filled by the lambda while the sheet is open and compared after trigger() has returned.
    QStringList pages;
    QString caption;
    // The sheet runs modally: it is read and closed from the event loop it runs.
    QTimer::singleShot(0, frame, [&] {
        auto* sheet = qobject_cast<Spectrum::CViewSettings*>(QApplication::activeModalWidget());
        ASSERT_TRUE(sheet);
        caption = sheet->windowTitle();
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            pages << sheet->GetPage(i)->caption();
        // The picture is taken only when the variable is set, and its value is the folder to save
        // in. Page 1 is the presets page.
        if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS")) {
            sheet->SetActivePage(1);
            sheet->grab().save(QStringLiteral("%1/spectrum-settings-presets.png")
                                   .arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS")));
        }
        // Ends the modal loop so that trigger() can return. With IDCANCEL, DoModal leaves the
        // stored text settings as they are.
        sheet->EndDialog(IDCANCEL);
    });
    menuItem(Spectrum::ID_SETTINGS)->trigger();
    // The sheet has three pages of its own, and the caller's page comes second, hence four pages
    // with the presets at index 1. value(1) gives an empty text if there is no such page, so the
    // test fails there without reading past the list.
    EXPECT_EQ(pages.size(), 4);
    EXPECT_EQ(pages.value(1), QStringLiteral("Print Presets"));
    EXPECT_FALSE(caption.isEmpty());
    // Both counts back at 0 show that the page and the interfaces behind it were let go once the
    // sheet had closed.
    EXPECT_EQ(presets->pagesAlive, 0);
    EXPECT_EQ(presets->interfacesAlive, 0);
}

TEST_F(FrameDocumentCommandsTest, PropertiesFollowTheDocumentsPropertiesRight)
{
    open();
    EXPECT_TRUE(shownEnabled(Spectrum::ID_VIEW_PROPERTIES));
    EXPECT_TRUE(frame->OnCommand(Spectrum::ID_VIEW_PROPERTIES));
    // The number of calls so far is the mark for the second half. It must be above 0, or an
    // unchanged count would prove nothing.
    const size_t shownBefore = sheet->calls.size();
    EXPECT_GT(shownBefore, 0u);

    doc->m_bSecurityEnabled = TRUE;
    setRight(Spectrum::RIGHT_PROPERTIES, false);
    EXPECT_FALSE(shownEnabled(Spectrum::ID_VIEW_PROPERTIES));
    // Sent straight to the frame, past the disabled menu item: the command itself must refuse as
    // well, so the count stays where it was.
    frame->OnCommand(Spectrum::ID_VIEW_PROPERTIES);
    EXPECT_EQ(sheet->calls.size(), shownBefore);
}

} // namespace FrameDocumentCommandsTesting
