// The file properties dialog over a document's memory: the tree's images, the buttons by
// selection and GLP, removal with its questions, the single-file setting, the layout split, the
// summary, the history control, the legend images and the keyboard.
#include "Spectro/Spectrum/Document/FilePropDlg.h"

#include "Common/Index/IndexCtrl.h"
#include "Report/History/HistoryCtrl.h"
#include "Report/History/IHistory.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/FilePropStrings.h"
#include "Spectro/Spectrum/Document/tests/DocumentFixture.h"
#include "Spectro/Spectrum/Files/DataSetInfo.h"
#include "Spectro/Spectrum/Files/RenameDialogs.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace Spectrum;
using DocTesting::TestDoc;

namespace {

// Runs CFilePropDlg on files held in the document's memory and compares its tree, buttons and
// pages with that memory and with the recorded messages. The fixture makes the document and its
// windows; a test adds its data and then calls open(), since the tree is filled by InitDialog.
// Questions are answered from a queue that must be loaded before the action, and naming dialogs by
// a timer armed before OnRename. filled builds the expected message by putting its argument in the
// place of the %s in the resource text.
QString filled(UINT id, const QString& argument)
{
    QString text = spectrumString(id);
    text.replace(text.indexOf(QStringLiteral("%s")), 2, argument);
    return text;
}

// Saves a picture into the folder named by the environment variable. Without that variable it does
// nothing, so the calls don't affect a normal run.
void screenshot(QWidget& window, const QString& name)
{
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        window.grab().save(QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS"), name));
}

// Owns the dialog under test and the registration of the history control. Data sets are addressed
// by their position in the tree: file, storage, data set.
class FilePropDlgTest : public DocTesting::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // Registered before any dialog is initialised, since InitDialog is where the dialog tries
        // to make its history control.
        if (withHistory) {
            ASSERT_EQ(TevOcx::RegisterControlClass<History::CHistoryCtrl>(History::CLSID_HistoryCtrl,
                                                                          &historyCookie),
                      S_OK);
        }
        doc = newDocument();
        // Off by default; tests of the GLP rules turn it on before they open the dialog.
        doc->m_bGLPCompliant = FALSE;
        buildWindows(doc);
    }
    void TearDown() override
    {
        // The dialog was made with a pointer to the document, so it goes before the base class
        // destroys the document.
        dialog.reset();
        // A cookie of 0 means that SetUp registered nothing, so there is nothing to revoke.
        if (historyCookie) {
            CoRevokeClassObject(historyCookie);
            UnregisterLoadableClass(History::CLSID_HistoryCtrl);
        }
        DocumentTest::TearDown();
    }
    QString path(const QString& name) const { return QDir(QDir::tempPath()).filePath(name); }
    // For files that are really written: they lie under the test environment's root. Paths such as
    // /a.spc are used for data that stays in memory.
    QString filePath(const QString& name) { return QDir(env().root()).filePath(name); }
    CFilePropDlg& open()
    {
        // InitDialog is called by hand in place of a modal run. Each call replaces the dialog, so
        // item pointers and references from an earlier open() are no longer valid.
        dialog = std::make_unique<CFilePropDlg>(doc);
        dialog->InitDialog();
        return *dialog;
    }
    QTreeWidgetItem* file(int i) const { return dialog->tree()->topLevelItem(i); }
    // All three positions must exist, because topLevelItem and child return null past the end and
    // the chain would follow that null.
    QTreeWidgetItem* dataSet(int f, int s, int d) const { return file(f)->child(s)->child(d); }
    void select(std::initializer_list<QTreeWidgetItem*> items)
    {
        // Cleared first, so that exactly the given items are selected afterwards.
        dialog->tree()->clearSelection();
        for (QTreeWidgetItem* item : items)
            item->setSelected(true);
    }
    bool enabled(UINT id) const { return dialog->button(id)->isEnabled(); }

    // Read once in SetUp, so a derived fixture has to change it before it calls the base SetUp.
    bool withHistory = true;
    DWORD historyCookie = 0;
    // Not owned here: the base fixture's docs holds the document.
    TestDoc* doc = nullptr;
    std::unique_ptr<CFilePropDlg> dialog;
};

TEST_F(FilePropDlgTest, ImagesShowUnsavedFilesHiddenAndShownDataSets)
{
    const QString clean = filePath(QStringLiteral("clean.spc"));
    addData(doc, clean, QStringLiteral("A"));
    // Saving needs a path that can be written. /dirty.spc below is never saved and so stays
    // modified.
    saveClean(doc, clean);
    const QString shown = addData(doc, QStringLiteral("/dirty.spc"), QStringLiteral("B"));
    const QString hidden = addData(doc, QStringLiteral("/dirty.spc"), QStringLiteral("C"));
    CSpectrum* graph = doc->GetDocumentPanes().GetOverlayGraph();
    // The colour has red in its low byte, so 0x0000FF is the Qt::red of the expected image below.
    // The values 0, 1 and 3 return there as well.
    ASSERT_TRUE(graph->SetDataAttributes(shown, 0x0000FF, 0, 1, 3, 0x0000FF));
    ASSERT_TRUE(graph->SetDataVisible(hidden, FALSE));
    open();
    EXPECT_EQ(dialog->itemImage(file(0)), CFilePropDlg::ImageFile);
    EXPECT_EQ(dialog->itemImage(file(1)), CFilePropDlg::ImageFileModified);
    file(1)->setSelected(true);
    EXPECT_EQ(dialog->itemImage(file(1)), CFilePropDlg::ImageFileModifiedSelected);
    EXPECT_EQ(dialog->itemImage(file(1)->child(0)), CFilePropDlg::ImageStorage);
    EXPECT_EQ(dialog->itemImage(dataSet(1, 0, 1)), CFilePropDlg::ImageHidden);
    // Legend images follow the fixed ones in the list. The index is kept to be compared after the
    // data set has been hidden and shown again.
    const int legend = dialog->itemImage(dataSet(1, 0, 0));
    EXPECT_GE(legend, CFilePropDlg::ImageFirstLegend);
    // The graph's background also has red in its low byte, so the three channels are taken out one
    // by one for QColor.
    EXPECT_EQ(
        dialog->itemImageOf(dataSet(1, 0, 0)),
        MakeLegendImage(QColor::fromRgb(graph->GetBackColor() & 0xFF, (graph->GetBackColor() >> 8) & 0xFF,
                                        (graph->GetBackColor() >> 16) & 0xFF),
                        Qt::red, 0, 1, 3, Qt::red));

    // Hidden, then shown again with a new legend image.
    select({dataSet(1, 0, 0)});
    ASSERT_TRUE(enabled(CFilePropDlg::IDC_SHOW_HIDE));
    dialog->OnShowHide();
    EXPECT_FALSE(graph->IsDataVisible(shown));
    EXPECT_EQ(dialog->itemImage(dataSet(1, 0, 0)), CFilePropDlg::ImageHidden);
    dialog->OnShowHide();
    EXPECT_TRUE(graph->IsDataVisible(shown));
    // Showing the data set again yields a new image with a higher index; the earlier index is not
    // taken up again.
    EXPECT_GT(dialog->itemImage(dataSet(1, 0, 0)), legend);
}

TEST_F(FilePropDlgTest, TwoSelectedItemsDisableTheSingleItemControlsAndShowNoInformation)
{
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("B"));
    open();
    // One data set first, to show that the controls are on before the second selected item turns
    // them off.
    select({dataSet(0, 0, 0)});
    EXPECT_TRUE(enabled(CFilePropDlg::IDC_SHOW_HIDE));
    EXPECT_TRUE(enabled(CFilePropDlg::IDC_RENAME));
    select({dataSet(0, 0, 0), dataSet(0, 0, 1)});
    EXPECT_FALSE(enabled(CFilePropDlg::IDC_SHOW_HIDE));
    EXPECT_FALSE(enabled(CFilePropDlg::IDC_RENAME));
    EXPECT_FALSE(enabled(CFilePropDlg::IDC_SINGLE_FILE));
    EXPECT_FALSE(dialog->singleFileEdit()->isEnabled());
    EXPECT_EQ(dialog->summaryText(), spectrumString(IDS_FILEPROP_NO_INFORMATION));
    // The dialog itself is never shown here, so isVisible() would be false for any child.
    // isVisibleTo tells whether it would appear along with the dialog.
    EXPECT_TRUE(dialog->summaryEdit()->isVisibleTo(dialog.get()));
}

TEST_F(FilePropDlgTest, GlpLetsOnlyFilesBeDeletedAndNothingBeRenamed)
{
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    // Set before open(), so that the dialog starts under GLP.
    doc->m_bGLPCompliant = TRUE;
    open();
    struct Case {
        const char* what;
        QTreeWidgetItem* item;
        bool deletes;
    };
    for (const Case& c : {Case{"file", file(0), true}, Case{"storage", file(0)->child(0), false},
                          Case{"data set", dataSet(0, 0, 0), false}}) {
        SCOPED_TRACE(c.what);
        select({c.item});
        EXPECT_EQ(enabled(CFilePropDlg::IDC_DELETE), c.deletes);
        EXPECT_FALSE(enabled(CFilePropDlg::IDC_RENAME));
    }
}

TEST_F(FilePropDlgTest, DeletingTheOnlyDataSetAsksAndRemovesTheFile)
{
    const QString name = QStringLiteral("/a.spc");
    addData(doc, name, QStringLiteral("Only"));
    open();
    select({dataSet(0, 0, 0)});
    // Two questions come, in this order: the data set is the last one, and its file has never been
    // saved. Both answers must be queued before OnDelete.
    messages.queueAnswer(IDYES); // the last data set
    messages.queueAnswer(IDYES); // not saved
    dialog->OnDelete();
    ASSERT_EQ(messages.messages().size(), 2);
    // The first question names the data set, the second one the file.
    EXPECT_EQ(messages.messages()[0].text, filled(IDS_FILEPROP_LAST_DATASET, QStringLiteral("Only")));
    EXPECT_EQ(messages.messages()[1].text, filled(IDS_FILEPROP_NOT_SAVED, name));
    // With its only data set gone, the storage and the file go too, which leaves the tree and the
    // document empty.
    EXPECT_EQ(dialog->tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(doc->HasFiles());
    EXPECT_FALSE(enabled(CFilePropDlg::IDC_DELETE));
}

TEST_F(FilePropDlgTest, DeletingTheOnlyStorageAsksForTheStorageAndRemovesTheFile)
{
    const QString name = QStringLiteral("/a.spc");
    addData(doc, name, QStringLiteral("A"));
    // The storage holds two data sets, yet a single question about the storage covers them both.
    addData(doc, name, QStringLiteral("B"));
    // A second file, to show that the removal stops at the file of the selected storage.
    addData(doc, QStringLiteral("/b.spc"), QStringLiteral("C"));
    open();
    select({file(0)->child(0)});
    messages.queueAnswer(IDYES);
    messages.queueAnswer(IDYES);
    dialog->OnDelete();
    ASSERT_EQ(messages.messages().size(), 2);
    // The question names the storage, not the data sets inside it.
    EXPECT_EQ(messages.messages()[0].text, filled(IDS_FILEPROP_LAST_STORAGE, QStringLiteral("Storage 1")));
    ASSERT_EQ(dialog->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(file(0)->text(0), QStringLiteral("/b.spc"));
    EXPECT_FALSE(doc->GetOpening().IsFileLoaded(name));
    EXPECT_TRUE(enabled(CFilePropDlg::IDC_DELETE)) << "a file is left";
}

TEST_F(FilePropDlgTest, NoAnswerKeepsTheDataSetAndOneOfSeveralGoesAlone)
{
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("B"));
    open();
    select({dataSet(0, 0, 0)});
    // One answer is enough: B stays in the storage, so neither the file nor its unsaved state
    // comes into question.
    messages.queueAnswer(IDNO);
    dialog->OnDelete();
    EXPECT_EQ(file(0)->child(0)->childCount(), 2);
    EXPECT_TRUE(doc->GetMemoryManager().DataSetExists(QStringLiteral("/a.spc"), QStringLiteral("Storage 1"),
                                                      QStringLiteral("A")));
    select({dataSet(0, 0, 0)});
    messages.queueAnswer(IDYES);
    dialog->OnDelete();
    ASSERT_EQ(file(0)->child(0)->childCount(), 1);
    EXPECT_EQ(dataSet(0, 0, 0)->text(0), QStringLiteral("B"));
    EXPECT_EQ(dialog->itemImage(file(0)), CFilePropDlg::ImageFileModified);
}

TEST_F(FilePropDlgTest, NotifyDeleteZeroAsksNothing)
{
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    // With NotifyDelete at 0 both questions are left out, though this is the last data set of an
    // unsaved file. No answer is queued for that reason.
    ASSERT_TRUE(doc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyDelete"), 0));
    open();
    select({dataSet(0, 0, 0)});
    dialog->OnDelete();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(dialog->tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(doc->HasFiles());
}

TEST_F(FilePropDlgTest, GlpSavesAnUnsavedFileBeforeItLeavesMemoryOrRefuses)
{
    // Even with the question switched off, unsaved measurements never vanish under GLP.
    ASSERT_TRUE(doc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyDelete"), 0));
    const QString saved = filePath(QStringLiteral("glp.spc"));
    // The folder does not exist, so saving this file fails.
    const QString unwritable = filePath(QStringLiteral("missing/folder/glp.spc"));
    addData(doc, saved, QStringLiteral("A"));
    addData(doc, unwritable, QStringLiteral("B"));
    doc->m_bGLPCompliant = TRUE;
    open();
    select({file(0)});
    // The file is written first and leaves memory only after that.
    dialog->OnDelete();
    EXPECT_TRUE(QFile::exists(saved)) << "saved before it was removed";
    EXPECT_FALSE(doc->GetOpening().IsFileLoaded(saved));
    // The unwritable file has moved up to index 0, and the steps below address it there.
    ASSERT_EQ(dialog->tree()->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog->tree()->selectedItems().isEmpty());
    EXPECT_FALSE(enabled(CFilePropDlg::IDC_RENAME)) << "still nothing to rename under GLP";
    // Only files go, whatever else the selection holds.
    select({dataSet(0, 0, 0)});
    // Under GLP a selected data set is passed over without a message.
    dialog->OnDelete();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(dataSet(0, 0, 0)->text(0), QStringLiteral("B"));
    messages.clear();
    select({file(0)});
    dialog->OnDelete();
    // Checked with contains, so further messages from the failed save would not break the test.
    EXPECT_TRUE(messages.ids().contains(IDS_FILEPROP_GLP_SAVE_FAILED));
    EXPECT_TRUE(doc->GetOpening().IsFileLoaded(unwritable));
    EXPECT_EQ(dialog->tree()->topLevelItemCount(), 1);
}

TEST_F(FilePropDlgTest, AFileOfTheRunningScanIsRefused)
{
    const QString name = QStringLiteral("/scan.spc");
    addData(doc, name, QStringLiteral("A"));
    // The file's path alone in this field is enough for the dialog to treat the file as used by
    // the scan.
    doc->m_strNextDataSetName = name;
    open();
    // Delete and rename go through the same refusal, so both handlers run the same steps by member
    // pointer.
    for (auto action : {&CFilePropDlg::OnDelete, &CFilePropDlg::OnRename}) {
        messages.clear();
        select({file(0)});
        (dialog.get()->*action)();
        ASSERT_EQ(messages.ids(), QList<UINT>{IDS_FILEPROP_USED_BY_SCAN});
        EXPECT_EQ(messages.messages()[0].text, filled(IDS_FILEPROP_USED_BY_SCAN, name));
        EXPECT_TRUE(doc->GetOpening().IsFileLoaded(name));
        EXPECT_EQ(dialog->tree()->topLevelItemCount(), 1);
    }
}

TEST_F(FilePropDlgTest, CloseStoresTheSingleFileSettingTheCaptionKeepsThePrevious)
{
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    // The earlier setting: mode 0 with the name /old.spc. Closing by the caption must bring
    // exactly this back.
    doc->SetStoreInfo(QStringLiteral("/old.spc"), 0);
    // The caption comes first because it leaves the stored setting alone. After the Close button
    // mode 1 is stored, and the check that a new dialog starts with the setting off could not
    // hold.
    for (bool byCaption : {true, false}) {
        SCOPED_TRACE(byCaption);
        open();
        dialog->show();
        EXPECT_FALSE(dialog->m_bSingleFile);
        select({dataSet(0, 0, 0)});
        // The file's name is taken from the selected data set, one level below its storage.
        dialog->button(CFilePropDlg::IDC_SINGLE_FILE)->click();
        EXPECT_EQ(dialog->singleFileEdit()->text(), QStringLiteral("/a.spc"));
        EXPECT_EQ(dialog->button(CFilePropDlg::IDC_SINGLE_FILE)->text(),
                  spectrumString(IDS_FILEPROP_SINGLE_ON));
        if (byCaption)
            dialog->close();
        else
            dialog->button(CFilePropDlg::IDC_CLOSE)->click();
        QString name;
        const int mode = doc->GetStoreInfo(name);
        // By the caption the document keeps /old.spc and mode 0, with IDCANCEL as the result. By
        // the button it gets /a.spc and mode 1, with IDOK.
        EXPECT_EQ(name, byCaption ? QStringLiteral("/old.spc") : QStringLiteral("/a.spc"));
        EXPECT_EQ(mode, byCaption ? 0 : 1);
        EXPECT_EQ(dialog->result(), byCaption ? IDCANCEL : IDOK);
    }
}

TEST_F(FilePropDlgTest, TheToggleStaysOffWhileMeasuringAndFollowsRemovalOfItsFile)
{
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    ASSERT_TRUE(doc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyDelete"), 0));
    open();
    QPushButton* toggle = dialog->button(CFilePropDlg::IDC_SINGLE_FILE);
    EXPECT_EQ(toggle->text(), spectrumString(IDS_FILEPROP_SINGLE_OFF));
    select({file(0)});
    // During a measurement the click must not stick: the button goes back to unchecked and no file
    // name is entered.
    doc->SetAcquisitionState(CSpectrumDoc::AcqScan);
    toggle->click();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(dialog->singleFileEdit()->text().isEmpty());
    doc->SetAcquisitionState(CSpectrumDoc::AcqIdle);
    toggle->click();
    EXPECT_EQ(dialog->singleFileEdit()->text(), QStringLiteral("/a.spc"));
    // The target file leaves memory: the setting goes with it.
    dialog->OnDelete();
    // The setting must not outlive its file, or the dialog would hand the document a target that
    // is no longer loaded.
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_EQ(toggle->text(), spectrumString(IDS_FILEPROP_SINGLE_OFF));
    EXPECT_FALSE(dialog->m_bSingleFile);
    EXPECT_TRUE(dialog->m_strSingleFile.isEmpty());
}

TEST_F(FilePropDlgTest, LayoutSharesAnOddPixelBetweenTreeAndPagesByTurns)
{
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    struct Step {
        int dy, tree, pages;
    };
    // With dy 3 the tree gets 2 and the pages 1; the next 3 is shared the other way round, so
    // after two steps both have grown by 3. With -3 the tree gives up 2 and the pages 1, and an
    // even 4 is halved.
    const std::vector<std::vector<Step>> runs = {{{3, 2, 1}, {3, 1, 2}}, {{-3, -2, -1}}, {{4, 2, 2}}};
    for (const auto& run : runs) {
        // Every run gets a new dialog, so the turn for the odd pixel starts afresh and doesn't
        // depend on the run before.
        open();
        for (const Step& s : run) {
            SCOPED_TRACE(s.dy);
            QRect tree, frame, close, content = dialog->GetContentRect();
            ASSERT_TRUE(dialog->GetChildRect(CFilePropDlg::IDC_TREE, tree));
            ASSERT_TRUE(dialog->GetChildRect(CFilePropDlg::IDC_PAGE_FRAME, frame));
            ASSERT_TRUE(dialog->GetChildRect(CFilePropDlg::IDC_CLOSE, close));
            dialog->Layout(5, s.dy);
            QRect tree2, frame2, close2;
            dialog->GetChildRect(CFilePropDlg::IDC_TREE, tree2);
            dialog->GetChildRect(CFilePropDlg::IDC_PAGE_FRAME, frame2);
            dialog->GetChildRect(CFilePropDlg::IDC_CLOSE, close2);
            EXPECT_EQ(tree2.height() - tree.height(), s.tree);
            EXPECT_EQ(frame2.height() - frame.height(), s.pages);
            // The page frame lies below the tree, so its top moves by as much as the tree has
            // grown.
            EXPECT_EQ(frame2.top() - frame.top(), s.tree);
            EXPECT_EQ(tree2.width() - tree.width(), 5);
            // The Close button keeps its distance to the lower right corner and so moves by the
            // full change in both directions.
            EXPECT_EQ(close2.topLeft(), close.topLeft() + QPoint(5, s.dy));
            EXPECT_EQ(dialog->summaryEdit()->geometry(), dialog->GetContentRect());
            EXPECT_EQ(dialog->GetContentRect().height() - content.height(), s.pages);
            EXPECT_EQ(dialog->indexCtrl()->geometry(), dialog->GetIndexRect());
        }
    }
}

TEST_F(FilePropDlgTest, PlacementIsKeptUnderFileProperties)
{
    open();
    // Nothing has been saved yet, so loading fails. The rectangle is a throwaway that lives only
    // until the end of the statement.
    EXPECT_FALSE(dialog->LoadFromRegistry(*std::make_unique<QRect>()));
    EXPECT_TRUE(dialog->SaveToRegistry(QRect(QPoint(10, 20), QPoint(409, 319))));
    DWORD right = 0;
    EXPECT_TRUE(doc->GetRegistryInt(QStringLiteral("FileProperties"), QStringLiteral("right"), &right, 0));
    // QRect's right edge of 409 is the last pixel inside, while the stored edge lies one beyond
    // it: 409 + 1 = 410. Loading has to take the one off again, or the window would grow each
    // time.
    EXPECT_EQ(right, 410u);
    QRect placement;
    ASSERT_TRUE(dialog->LoadFromRegistry(placement));
    EXPECT_EQ(placement, QRect(QPoint(10, 20), QPoint(409, 319)));
}

TEST_F(FilePropDlgTest, SummaryListsTheHeaderWithAttachmentsOnHangingLines)
{
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    // Points to the record in the document's memory, so the changes below are what the dialog
    // reads. They are made before it opens.
    CSpcDataSetInfo* info = nullptr;
    ASSERT_TRUE(doc->GetMemoryManager().GetDataSetInfo(QStringLiteral("/a.spc"), QStringLiteral("Storage 1"),
                                                       QStringLiteral("A"), &info));
    // With GLP off and security on, the mode line must give the text for security.
    info->m_bGLPMode = 0;
    info->m_bSecurityMode = 1;
    info->m_nDataState = 1;
    info->m_strAnalyst = QStringLiteral("Ada");
    // The second line of the comment must appear on a line of its own behind two tabs, under the
    // value column.
    info->m_strComment = QStringLiteral("first\r\nsecond");
    // One attachment without a serial number and one with it, to cover both forms of the entry.
    info->m_arrAttachments = {CAttachmentInfo(QStringLiteral("Sipper"), QString()),
                              CAttachmentInfo(QStringLiteral("Cell"), QStringLiteral("S7"))};
    open();
    select({dataSet(0, 0, 0)});
    dialog->SelectTab(CFilePropDlg::TabSummary);
    const QString text = dialog->summaryText();
    // The form of an ordinary summary line: tab, label with a colon, tab, value, line end.
    auto line = [](UINT id, const QString& value) {
        return QStringLiteral("\t%1:\t%2\r\n").arg(spectrumString(id), value);
    };
    EXPECT_TRUE(text.startsWith(QStringLiteral("\t%1\t\r\n").arg(spectrumString(IDS_FILEPROP_SOFTWARE))));
    EXPECT_TRUE(text.contains(line(IDS_FILEPROP_MODE, spectrumString(IDS_MODE_SECURITY))));
    EXPECT_TRUE(text.contains(line(IDS_FILEPROP_DATA_IS, spectrumString(IDS_DATA_MODIFIED))));
    EXPECT_TRUE(text.contains(line(IDS_FILEPROP_ANALYST, QStringLiteral("Ada"))));
    EXPECT_TRUE(text.contains(line(IDS_FILEPROP_COMMENT, QStringLiteral("first")) +
                              QStringLiteral("\t\tsecond\r\n")));
    // Without a serial number the name keeps a trailing space and gets no brackets; with one it
    // reads Cell (S7). An empty hanging line closes the list.
    EXPECT_TRUE(text.endsWith(line(IDS_FILEPROP_MODEL_SERIAL, QStringLiteral("Sipper ")) +
                              QStringLiteral("\t\tCell (S7)\r\n\t\t\r\n")))
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 18);
    // Two tab stops and wrapped lines under the value column, in every paragraph.
    const QTextDocument* document = dialog->summaryEdit()->document();
    const double dpi = dialog->summaryEdit()->logicalDpiX();
    // The text ends with a line break, so its 18 line ends make 19 blocks, the last of them empty.
    EXPECT_EQ(document->blockCount(), 19);
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        ASSERT_EQ(format.tabPositions().size(), 2);
        // 90 of 1440 parts of an inch are a sixteenth: 6 pixels at 96 dpi, with the second stop at
        // 192.
        EXPECT_DOUBLE_EQ(format.tabPositions()[0].position, 90 * dpi / 1440);
        EXPECT_DOUBLE_EQ(format.tabPositions()[1].position, 2 * dpi);
        EXPECT_DOUBLE_EQ(format.leftMargin(), dpi);
        // The negative indent cancels the left margin for the first line only, so wrapped lines
        // start one inch further in.
        EXPECT_DOUBLE_EQ(format.textIndent(), -dpi);
    }
    // The text wraps at a fixed four inches, 384 pixels at 96 dpi, whatever the width of the
    // dialog.
    EXPECT_EQ(dialog->summaryEdit()->lineWrapColumnOrWidth(), int(4 * dpi));
    screenshot(*dialog, QStringLiteral("FilePropDlg-Summary"));
}

TEST_F(FilePropDlgTest, PagesShowMethodHistoryOrNoInformationByLevel)
{
    const QString packed = addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    ASSERT_TRUE(doc->AddHistoryEvent(packed, QStringLiteral("measured"), 0));
    open();
    dialog->show();
    dialog->resize(560, 460);
    dialog->tree()->expandAll();
    select({dataSet(0, 0, 0)});
    // The method page is the one in front when no tab has been chosen.
    ASSERT_TRUE(dialog->methodControl());
    EXPECT_TRUE(dialog->methodControl()->isVisible());
    EXPECT_FALSE(dialog->summaryEdit()->isVisible());
    screenshot(*dialog, QStringLiteral("FilePropDlg-Method"));
    dialog->SelectTab(CFilePropDlg::TabHistory);
    ASSERT_TRUE(dialog->historyControl());
    EXPECT_TRUE(dialog->historyControl()->isVisible());
    EXPECT_FALSE(dialog->methodControl()->isVisible());
    // The wrapper only hosts the control, so the cast on its inner window shows that the real
    // history control was made.
    auto* history = qobject_cast<History::CHistoryCtrl*>(dialog->historyControl()->GetControlWindow());
    ASSERT_TRUE(history);
    ASSERT_EQ(history->GetHistoryEvents().size(), 1);
    EXPECT_EQ(history->GetHistoryEvents()[0].m_strDescription, QStringLiteral("measured"));
    screenshot(*dialog, QStringLiteral("FilePropDlg-History"));
    // A file has no history of its own, so the text page takes the place of the control though the
    // History tab is still chosen.
    select({file(0)});
    EXPECT_FALSE(dialog->historyControl()->isVisible());
    EXPECT_TRUE(dialog->summaryEdit()->isVisible());
    EXPECT_EQ(dialog->summaryText(), spectrumString(IDS_FILEPROP_NO_INFORMATION));
    dialog->SelectTab(CFilePropDlg::TabSummary);
    select({dataSet(0, 0, 0)});
    screenshot(*dialog, QStringLiteral("FilePropDlg-Summary-Shown"));
}

// Answers the naming dialog that opens next: its name edit gets the text, then OK.
void answerNamingDialog(const QString& name, const QString& comment = {})
{
    // OnRename blocks inside the modal dialog, so the answer is armed beforehand and runs from
    // that dialog's event loop. The texts are captured by value because this function has returned
    // by then.
    QTimer::singleShot(0, [name, comment] {
        QWidget* modal = QApplication::activeModalWidget();
        // The type of the open dialog tells what is being renamed; only data sets take a comment.
        // Without a modal window all casts give null and nothing happens.
        if (auto* d = qobject_cast<CRenameDataSetDlg*>(modal)) {
            d->nameEdit()->setText(name);
            d->commentEdit()->setPlainText(comment);
        } else if (auto* s = qobject_cast<CRenameStgDlg*>(modal)) {
            s->nameEdit()->setText(name);
        } else if (auto* f = qobject_cast<CRenameFileDlg*>(modal)) {
            f->nameEdit()->setText(name);
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
}

TEST_F(FilePropDlgTest, RenameGivesDataSetsAndStoragesTheirNewNamesThroughTheNamingDialogs)
{
    const QString name = QStringLiteral("/a.spc");
    addData(doc, name, QStringLiteral("A"));
    // Saved first, so that the modified image after the rename can only come from the rename.
    saveClean(doc, name);
    open();
    EXPECT_EQ(dialog->itemImage(file(0)), CFilePropDlg::ImageFile);
    select({dataSet(0, 0, 0)});
    answerNamingDialog(QStringLiteral("Renamed"), QStringLiteral("new comment"));
    dialog->OnRename();
    EXPECT_EQ(dataSet(0, 0, 0)->text(0), QStringLiteral("Renamed"));
    CMemoryManager& memory = doc->GetMemoryManager();
    CSpcDataSetInfo* info = nullptr;
    // Found under its new name, which shows that the memory was renamed and not just the tree
    // item.
    ASSERT_TRUE(memory.GetDataSetInfo(name, QStringLiteral("Storage 1"), QStringLiteral("Renamed"), &info));
    EXPECT_EQ(info->m_strComment, QStringLiteral("new comment"));
    EXPECT_EQ(dialog->itemImage(file(0)), CFilePropDlg::ImageFileModified);

    select({file(0)->child(0)});
    answerNamingDialog(QStringLiteral("Second storage"));
    dialog->OnRename();
    EXPECT_EQ(file(0)->child(0)->text(0), QStringLiteral("Second storage"));
    // The data set renamed before must still be there under the storage's new name.
    EXPECT_TRUE(memory.DataSetExists(name, QStringLiteral("Second storage"), QStringLiteral("Renamed")));
}

TEST_F(FilePropDlgTest, TheSingleFileSettingFollowsARenameOfItsFileOnly)
{
    const QDir dir(env().root());
    addData(doc, dir.filePath(QStringLiteral("a.spc")), QStringLiteral("A"));
    addData(doc, dir.filePath(QStringLiteral("b.spc")), QStringLiteral("B"));
    open();
    // Looks up by the full path, which is the item's text, and gives null unless exactly one item
    // matches.
    auto fileNamed = [&](const QString& name) {
        const QList<QTreeWidgetItem*> found = dialog->tree()->findItems(dir.filePath(name), Qt::MatchExactly);
        return found.size() == 1 ? found.front() : nullptr;
    };
    select({fileNamed(QStringLiteral("a.spc"))});
    dialog->button(CFilePropDlg::IDC_SINGLE_FILE)->click();
    ASSERT_TRUE(dialog->m_bSingleFile);

    struct Case {
        const char* what;
        QString from, to, singleFile;
    };
    // The order matters: renaming b.spc must leave the setting on a.spc, which the second case
    // then renames.
    const Case cases[] = {
        {"another file: the setting stays", QStringLiteral("b.spc"), QStringLiteral("c.spc"),
         QStringLiteral("a.spc")},
        {"the setting's file: it follows", QStringLiteral("a.spc"), QStringLiteral("d.spc"),
         QStringLiteral("d.spc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTreeWidgetItem* item = fileNamed(c.from);
        ASSERT_NE(item, nullptr);
        select({item});
        answerNamingDialog(dir.filePath(c.to));
        dialog->OnRename();
        // The rename changes the item in place, so the pointer taken before it is still good.
        EXPECT_EQ(item->text(0), dir.filePath(c.to));
        EXPECT_EQ(dialog->itemImage(item), CFilePropDlg::ImageFileModifiedSelected);
        EXPECT_EQ(dialog->m_strSingleFile, dir.filePath(c.singleFile));
        EXPECT_EQ(dialog->singleFileEdit()->text(), dir.filePath(c.singleFile));
    }
}

class FilePropDlgNoHistoryTest : public FilePropDlgTest {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which reads the flag to decide on the registration.
        withHistory = false;
        FilePropDlgTest::SetUp();
    }
};

TEST_F(FilePropDlgNoHistoryTest, AHistoryControlThatCannotBeMadeLeavesNoHistoryPage)
{
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    open();
    // The failure is reported once, while the dialog is being initialised, and the dialog still
    // opens.
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_FILEPROP_HISTORY_FAILED});
    EXPECT_EQ(dialog->historyControl(), nullptr);
    EXPECT_EQ(dialog->indexCtrl()->GetItemCount(), 2);
    QString text, tip;
    // The History tab is missing, but the Summary tab is still found under its own number: the
    // numbers don't close up.
    EXPECT_FALSE(dialog->indexCtrl()->GetItem(CFilePropDlg::TabHistory, text, tip));
    EXPECT_TRUE(dialog->indexCtrl()->GetItem(CFilePropDlg::TabSummary, text, tip));
}

TEST(MakeLegendImage, EveryMarkerDrawsItsOwnShapeInTheCentre)
{
    const QColor back(Qt::white), colour(Qt::red);
    // Pixels of the marker colour in a 7 x 11 box around the centre, with no line drawn.
    auto markerPixels = [&](long marker) {
        const QImage image = MakeLegendImage(back, colour, 4, 1, marker, colour);
        int count = 0;
        // Rows 2 to 12 and columns 6 to 12, which makes 11 by 7 pixels. Each match adds 1, as the
        // comparison converts to int.
        for (int y = 2; y < 13; ++y)
            for (int x = 6; x < 13; ++x)
                count += image.pixelColor(x, y) == colour;
        return count;
    };
    EXPECT_EQ(markerPixels(0), 0);
    // Both 0 and 10 lie outside the markers 1 to 9 and draw nothing.
    EXPECT_EQ(markerPixels(10), 0);
    QList<int> counts;
    for (long marker = 1; marker <= 9; ++marker) {
        SCOPED_TRACE(marker);
        EXPECT_GT(markerPixels(marker), 0);
        counts << markerPixels(marker);
    }
    // The list starts at 0 and the markers at 1, so counts[4] belongs to marker 5 and counts[3] to
    // marker 4.
    EXPECT_GT(counts[4], counts[3]) << "the long stroke is longer";
    EXPECT_GT(counts[2], counts[0]) << "the square covers more than the triangle";
    const QImage line = MakeLegendImage(back, Qt::blue, 0, 1, 0, Qt::blue);
    // From the corner inwards: one pixel in the palette's base colour, then the black frame, then
    // the background with the line in row 8.
    EXPECT_EQ(line.pixelColor(0, 0), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(line.pixelColor(1, 1), QColor(Qt::black)) << "framed";
    EXPECT_EQ(line.pixelColor(5, 8), QColor(Qt::blue)) << "the line at the middle";
    EXPECT_EQ(line.pixelColor(5, 4), back);
}

TEST_F(FilePropDlgTest, EveryControlByKeyboard)
{
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    addData(doc, QStringLiteral("/a.spc"), QStringLiteral("B"));
    // Delete is pressed further down with no answer queued, so the question has to be switched
    // off.
    ASSERT_TRUE(doc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyDelete"), 0));
    open();
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    // Keyboard focus and mnemonics need an active window, so the test waits for it before sending
    // keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // The tab chain reaches each enabled control.
    QSet<QWidget*> reached;
    // Twenty steps are more than the dialog has controls to visit, so the chain gets round from
    // whichever control it starts at.
    for (int i = 0; i < 20; ++i) {
        reached << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget* w : {static_cast<QWidget*>(dialog->tree()), static_cast<QWidget*>(dialog->indexCtrl()),
                       static_cast<QWidget*>(dialog->button(CFilePropDlg::IDC_SINGLE_FILE)),
                       static_cast<QWidget*>(dialog->singleFileEdit()),
                       static_cast<QWidget*>(dialog->button(CFilePropDlg::IDC_DELETE)),
                       static_cast<QWidget*>(dialog->button(CFilePropDlg::IDC_RENAME)),
                       static_cast<QWidget*>(dialog->button(CFilePropDlg::IDC_CLOSE))})
        EXPECT_TRUE(reached.contains(w))
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    // Ctrl+Tab steps the pages; arrows and Delete work in the tree.
    dialog->tree()->setFocus();
    QTest::keyClick(dialog->tree(), Qt::Key_Tab, Qt::ControlModifier);
    // The dialog opened on the method page, so one step leads to the history.
    EXPECT_EQ(dialog->currentTab(), CFilePropDlg::TabHistory);
    QTest::keyClick(dialog->tree(), Qt::Key_Right); // expand the file
    QTest::keyClick(dialog->tree(), Qt::Key_Down);
    QTest::keyClick(dialog->tree(), Qt::Key_Right);
    QTest::keyClick(dialog->tree(), Qt::Key_Down);
    // Asserted, because the Delete key below acts on whatever item the arrow keys have reached.
    ASSERT_EQ(dialog->tree()->currentItem(), dataSet(0, 0, 0));
    EXPECT_TRUE(enabled(CFilePropDlg::IDC_SHOW_HIDE));
    QTest::keyClick(dialog->tree(), Qt::Key_Delete);
    EXPECT_EQ(file(0)->child(0)->childCount(), 1);
    // Alt+S shows and hides, Alt+C closes.
    select({dataSet(0, 0, 0)});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    // A mnemonic clicks its button once the press is shown.
    EXPECT_TRUE(
        Testing::waitFor([&] { return dialog->itemImage(dataSet(0, 0, 0)) == CFilePropDlg::ImageHidden; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    // Closing by the mnemonic counts as the Close button, with IDOK, and not as the caption.
    EXPECT_TRUE(Testing::waitFor([&] { return dialog->result() == IDOK; }));
}

} // namespace
