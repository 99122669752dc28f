// The spectrum document's life: the new-document step and its report registration, the close
// check, what closing and destruction leave in the registry, and the registry and name helpers.
#include "DocumentFixture.h"

#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"

#include <QDir>

using namespace Spectrum;
using namespace DocTesting;

namespace {

// Drives documents through creation, close check, closing and destruction, and compares what the
// fixture's fakes and the registry recorded. Container settings, services and locks are put in
// place before newDocument(), because the new-document step picks them up; a test that needs other
// flags sets them on the document afterwards. Answers to message boxes are queued before the call
// that asks. The remaining tests call the registry, naming, save-count, unsaved-data and
// method-file helpers directly, some of them on a bare TestDoc that never ran the new-document
// step.
const CLSID kLegendClass = makeGuid("{F9473F36-0B74-11D2-860D-080009EC5D50}");
// The link control expected for every printable item, whichever pane the item prints.
const CLSID kLinkListClass = makeGuid("{2524DB23-5D9F-11D0-BE5E-0800096BBA6E}");

TEST_F(DocumentTest, NewDocumentRegistersTheModuleWithTheReportGeneratorInOrder)
{
    TestDoc* doc = newDocument();
    EXPECT_EQ(module->document, doc);
    EXPECT_EQ(doc->GetModule(), module.get());

    // The whole call list is compared, so the client must come first, the five items next and the
    // text group last, with no further calls.
    EXPECT_EQ(reports->callOrder,
              (QStringList{"AddClient", "AddPrintableItem", "AddPrintableItem", "AddPrintableItem",
                           "AddPrintableItem", "AddPrintableItem", "AddTextGroup"}));
    ASSERT_EQ(reports->clients.size(), 1u);
    EXPECT_EQ(reports->clients[0].clsid, CLSID_SpectrumModule);
    EXPECT_EQ(reports->clients[0].group, QStringLiteral("Spectrum"));
    EXPECT_EQ(reports->clients[0].menuText, QStringLiteral("光谱(&S)"));

    // One row for each printable item, in registration order. The 28 links of a graph add up to
    // three leading names and links up to "Link 25"; the 26 of a single item are "Active Spectrum"
    // and the same 25.
    struct Expected {
        CLSID control;
        UINT name, menu;
        VARTYPE flagType;
        LONG flag, kind;
        int links; // 28 graph links, 26 single links
    };
    const Expected expected[] = {
        {SpectrumGraph::CLSID_SpectrumGraph, IDS_GRAPH_ITEM, IDS_GRAPH_MENU, VT_BOOL, 1, 28, 28},
        {kLegendClass, IDS_LEGEND_ITEM, IDS_LEGEND_MENU, VT_BOOL, 0, 28, 28},
        {makeGuid("{1379A7C5-7E96-437A-9E7F-0D5AA597AFE7}"), IDS_SUMMARY_ITEM, IDS_SUMMARY_MENU, VT_BOOL, 0,
         1, 26},
        {makeGuid("{7FAC4E0B-5987-11D0-954C-0800096B7523}"), IDS_METHOD_ITEM, IDS_METHOD_MENU, VT_BOOL, 0, 1,
         26},
        {makeGuid("{9A1CFE03-D129-11D0-954C-0800096B7523}"), IDS_HISTORY_ITEM, IDS_HISTORY_MENU, VT_BOOL, 0,
         1, 26},
    };
    // Stops the test on a wrong count, since the loop indexes printableItems by the rows of the
    // table.
    ASSERT_EQ(reports->printableItems.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& item = reports->printableItems[i];
        EXPECT_EQ(item.group, CLSID_SpectrumModule);
        EXPECT_EQ(item.control, expected[i].control);
        EXPECT_EQ(item.name, documentString(expected[i].name));
        EXPECT_EQ(item.menuText, documentString(expected[i].menu));
        EXPECT_EQ(item.flagType, expected[i].flagType);
        EXPECT_EQ(item.kind, expected[i].kind);
        EXPECT_EQ(item.linkControl, kLinkListClass);
        // The two name lists run in parallel and must have the same length.
        EXPECT_EQ(item.firstNames.size(), expected[i].links);
        EXPECT_EQ(item.secondNames.size(), expected[i].links);
        EXPECT_EQ(item.firstNames.value(0), QStringLiteral("Active Spectrum"));
        EXPECT_EQ(item.firstNames.last(), QStringLiteral("Link 25"));
    }
    // The graph is printed with its flag set, the legend without. Set is the value 1: the report
    // client copies the pane's ranges into the report's graph only for exactly that value.
    EXPECT_EQ(reports->printableItems[0].flagValue, 1);
    EXPECT_EQ(reports->printableItems[1].flagValue, 0);
    // Only the first item's names are checked this far: after the active spectrum a graph can also
    // be linked to the overlay and the stacked one.
    EXPECT_EQ(reports->printableItems[0].firstNames.mid(0, 3),
              (QStringList{"Active Spectrum", "Overlay Spectrum", "Stacked Spectrum"}));

    ASSERT_EQ(reports->textGroups.size(), 1u);
    EXPECT_EQ(reports->textGroups[0].clsid, CLSID_SpectrumModule);
    EXPECT_EQ(reports->textGroups[0].title, documentString(IDS_SPECTRUM_TEXT_GROUP));
    EXPECT_EQ(reports->textGroups[0].fields, QStringList{documentString(IDS_SPECTRUM_TEXT_GROUP)});
}

TEST_F(DocumentTest, NewDocumentTakesTheContainersSettingsAndHandsItselfToTheUndoManager)
{
    // One setting on and the other off, so a document that mixed the two up would fail.
    container->glpCompliant = 1;
    container->securityEnable = 0;
    TestDoc* doc = newDocument();
    EXPECT_TRUE(doc->IsGLPCompliant());
    EXPECT_FALSE(doc->IsSecurityEnabled());
    EXPECT_TRUE(doc->GetModuleKey().isOpen());
    EXPECT_EQ(doc->GetModuleKey().path(), moduleKey.path());
    ITEVSecurityStore* store = nullptr;
    EXPECT_TRUE(doc->GetSecurityStore(&store));
    EXPECT_EQ(store, security.get());
}

TEST_F(DocumentTest, WithoutAReportGeneratorNothingIsRegisteredAndTheStepSucceeds)
{
    // The old services must be gone before the new ones are built. With the assignment alone, the
    // old object's destructor would run after the new object's constructor.
    services.reset();
    auto bare = Testing::FakeContainer::create();
    // This container knows the module and its key but has no report generator to offer.
    bare->addModule(CLSID_SpectrumModule, ComPtr<IUnknown>(static_cast<IUnknown*>(module.get())), moduleKey);
    services = std::make_unique<Testing::ScopedContainerServices>(bare);
    TestDoc* doc = newDocument();
    EXPECT_EQ(doc->GetReportMaker(), nullptr);
    EXPECT_TRUE(reports->callOrder.isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(DocumentTest, ATemplateWithoutADocumentNameFailsTheNewDocument)
{
    // The template string is split at its newlines: "Spectrum" is the first part, and the second,
    // the document name, is empty.
    TevUI::CDocTemplate nameless(QStringLiteral("Spectrum\n\n"), {}, {}, {});
    TestDoc doc;
    nameless.AddDocument(&doc);
    EXPECT_FALSE(doc.OnNewDocument());
    // The step fails before it reaches the report generator, so there is no client to take back.
    EXPECT_TRUE(reports->clients.empty());
    EXPECT_EQ(doc.GetReportMaker(), nullptr);
}

// ---- Close check ----------------------------------------------------------------------------

struct CloseCase {
    // Also becomes the test's name through the lambda below, so it must be unique and made of
    // letters and digits.
    const char* name;
    // The first three describe the instrument, the last two the data: "locked" is a lock in the
    // instrument bar that the document does not hold itself.
    bool connected, busy, locked, modified, glp;
    int answer; // queued answer to the question, 0: none asked
    bool expected;
    UINT message; // 0: none
};

// Each row runs as a test of its own with a freshly set up fixture, so no lock, queued answer or
// file flag carries over.
class CanCloseTest : public DocumentTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CanCloseTest, AnswersAndAsksAsTheStateSays)
{
    const CloseCase& c = GetParam();
    auto bar = Testing::FakeInstrumentBar::create();
    bar->addInstrument(QStringLiteral("RX-230"), nullptr);
    container->instrumentBar = bar;
    // The lock is taken on the bar directly and its cookie is dropped, so the document sees an
    // instrument held by somebody else.
    if (c.locked) {
        DWORD cookie = 0;
        bar->LockInstrument("RX-230", &cookie);
    }
    TestDoc* doc = newDocument();
    // Set after the new-document step, which would otherwise replace the row's GLP value with the
    // container's setting.
    doc->m_bGLPCompliant = c.glp;
    doc->m_bInstrumentConnected = c.connected;
    doc->m_bInstrumentBusy = c.busy;
    const QString file = QDir(env().homeDir()).filePath(QStringLiteral("close.spc"));
    buildWindows(doc);
    addData(doc, file, QStringLiteral("A"));
    // The file is first made clean, then deleted from disk, and only then flagged as the row says.
    // A file found on disk at the end was therefore written by CanClose.
    saveClean(doc, file);
    QFile::remove(file);
    doc->m_memoryManager.SetFileModified(file, c.modified);
    // With 0 nothing is queued. In the row AskedNoIsTheDefault the question still appears, and the
    // unanswered box counts as No.
    if (c.answer)
        messages.queueAnswer(c.answer);

    EXPECT_EQ(doc->GetSaving().CanClose() != FALSE, c.expected);
    if (c.message) {
        ASSERT_EQ(messages.ids().size(), 1);
        EXPECT_EQ(messages.ids()[0], c.message);
    } else {
        EXPECT_TRUE(messages.ids().isEmpty()) << messages.ids().size();
    }
    // Under GLP, closing with unsaved data must have written the file, not just skipped the
    // question.
    if (c.glp && c.modified && c.expected) {
        EXPECT_TRUE(QFileInfo::exists(file));
    }
}

// Busy alone does not stop a close: NothingUnsaved is busy but not connected and closes without a
// message. Connected and busy together, or a lock held elsewhere, refuse it before unsaved data
// matters: ConnectedAndBusy has modified data, yet only the acquisition message appears. Past
// that, modified data is saved silently under GLP and asked about otherwise, where only Yes lets
// the window close.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanCloseTest,
    ::testing::Values(
        CloseCase{"ConnectedAndBusy", true, true, false, true, false, 0, false, IDS_STOP_ACQUISITION_FIRST},
        CloseCase{"LockedByAnother", false, true, true, false, false, 0, false, IDS_STOP_ACQUISITION_FIRST},
        CloseCase{"ConnectedIdleClean", true, false, false, false, false, 0, true, 0},
        CloseCase{"NothingUnsaved", false, true, false, false, false, 0, true, 0},
        CloseCase{"GlpSavesWithoutAsking", false, true, false, true, true, 0, true, 0},
        CloseCase{"AskedAndYes", false, true, false, true, false, IDYES, true, IDS_UNSAVED_DATA_QUESTION},
        CloseCase{"AskedAndNo", false, true, false, true, false, IDNO, false, IDS_UNSAVED_DATA_QUESTION},
        CloseCase{"AskedNoIsTheDefault", false, true, false, true, false, 0, false,
                  IDS_UNSAVED_DATA_QUESTION}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, UnderGlpTheFirstFileThatCannotBeSavedKeepsTheWindow)
{
    TestDoc* doc = newDocument();
    doc->m_bGLPCompliant = TRUE;
    buildWindows(doc);
    const QString good = QDir(env().homeDir()).filePath(QStringLiteral("good.spc"));
    const QString lost = QDir(env().homeDir()).filePath(QStringLiteral("gone/lost.spc"));
    // The file that cannot be saved is added first and so is tried first. Were the round to go on
    // after the failure, good.spc would appear on disk.
    addData(doc, lost, QStringLiteral("A"));
    addData(doc, good, QStringLiteral("B"));
    EXPECT_FALSE(doc->GetSaving().CanClose());
    EXPECT_TRUE(doc->m_memoryManager.IsFileModified(lost));
    EXPECT_FALSE(QFileInfo::exists(good)); // the first failure ends the round
}

// ---- Closing and destruction ----------------------------------------------------------------

TEST_F(DocumentTest, ClosingWritesTheSixSettingsKeysAndDestructionLeavesNoDataSetLoaded)
{
    Platform::Registry::Key ambient;
    ASSERT_EQ(Platform::Registry::Key::localMachine().create(
                  QStringLiteral("Software\\Tessarin\\Orvexa\\AmbientProps"), ambient),
              ERROR_SUCCESS);
    // A value other than 0 to start from, so the 0 at the end must have been written by the
    // document.
    ambient.setDWord(QStringLiteral("DataSetsLoaded"), 7);
    TestDoc* doc = newDocument();
    buildWindows(doc);
    addData(doc, QStringLiteral("/tmp/a.spc"), QStringLiteral("A"));
    // A QPointer turns null when its object is destroyed, which shows the deletion without
    // touching the freed document.
    QPointer<TestDoc> watch(doc);
    doc->OnCloseDocument();
    // The fixture gives up its ownership here; otherwise the document would be deleted a second
    // time when docs is cleared.
    docs.back().release(); // the framework deletes a closed document
    flushDeletes();
    EXPECT_TRUE(watch.isNull());

    // Opening the key is not enough: each one must also hold at least one value.
    for (const char* sub :
         {"SingleGraph", "OverlayGraph", "Data List", "Peak Finder", "Peak Area", "Point Finder"}) {
        Platform::Registry::Key key;
        EXPECT_EQ(moduleKey.open(QString::fromLatin1(sub), key), ERROR_SUCCESS) << sub;
        EXPECT_FALSE(key.valueNames().isEmpty()) << sub;
    }
    // The fake panes log their own registry saves: four of them, although six keys are written in
    // all.
    EXPECT_EQ(panes->log->registry.filter(QStringLiteral("save ")).size(), 4);
    EXPECT_EQ(Platform::Registry::Key::localMachine().create(
                  QStringLiteral("Software\\Tessarin\\Orvexa\\AmbientProps"), ambient),
              ERROR_SUCCESS);
    // The default 99 tells a missing value from a stored 0.
    EXPECT_EQ(ambient.dwordValue(QStringLiteral("DataSetsLoaded"), 99), 0u);
}

// ---- Registry and name helpers --------------------------------------------------------------

TEST_F(DocumentTest, RegistryIntWithoutAKeyAnswersFalseAndLeavesTheValue)
{
    TestDoc doc; // no new-document step: no module key
    // 42 differs from the default 2 passed below, so an unchanged value shows that not even the
    // default was filled in.
    DWORD value = 42;
    EXPECT_FALSE(doc.GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), &value, 2));
    EXPECT_EQ(value, 42u);
    EXPECT_FALSE(doc.SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), 5));
}

TEST_F(DocumentTest, RegistryIntReadsWrittenValuesAndDefaultsForMissingOnes)
{
    TestDoc* doc = newDocument();
    DWORD value = 42;
    // With an open module key a missing entry is no failure: the call answers TRUE and hands out
    // the default.
    EXPECT_TRUE(doc->GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), &value, 2));
    EXPECT_EQ(value, 2u); // subkey missing
    EXPECT_TRUE(doc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), 5));
    EXPECT_TRUE(doc->GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), &value, 2));
    EXPECT_EQ(value, 5u);
    // The subkey exists by now, and the default 3 differs from the stored 5 and the earlier 2, so
    // the answer can come from nowhere else.
    EXPECT_TRUE(doc->GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("YDecimals"), &value, 3));
    EXPECT_EQ(value, 3u); // value missing
    // An empty subkey name addresses the module key itself.
    EXPECT_TRUE(doc->SetRegistryInt(QString(), QStringLiteral("Top"), 9));
    EXPECT_EQ(moduleKey.dwordValue(QStringLiteral("Top")), 9u);
}

TEST_F(DocumentTest, NextDataSetNameIgnoresLetterCase)
{
    TestDoc doc;
    doc.m_strNextDataSetName = QStringLiteral("Sample-001");
    EXPECT_TRUE(doc.IsNextDataSetName(QStringLiteral("SAMPLE-001")));
    EXPECT_TRUE(doc.IsNextDataSetName(QStringLiteral("sample-001")));
    EXPECT_FALSE(doc.IsNextDataSetName(QStringLiteral("Sample-002")));
}

TEST_F(DocumentTest, SaveCountOfAFileNotInMemoryIsOne)
{
    TestDoc doc;
    // An unknown file answers 1, not 0 or an error.
    EXPECT_EQ(doc.GetSaveCount(QStringLiteral("/nowhere.spc")), 1);
    doc.m_memoryManager.AddFile(QStringLiteral("/a.spc"), FALSE);
    // Set to 4 and raised once gives 5; this works on a file that is in memory without any
    // storage.
    doc.SetSaveCount(QStringLiteral("/a.spc"), 4);
    doc.IncrementSaveCount(QStringLiteral("/a.spc"));
    EXPECT_EQ(doc.GetSaveCount(QStringLiteral("/a.spc")), 5);
}

TEST_F(DocumentTest, DataSetModeComesFromMemory)
{
    TestDoc* doc = newDocument();
    // addData returns the full name, file?storage|set, which is the form GetDataSetMode looks up;
    // the last argument is the mode.
    const QString name = addData(doc, QStringLiteral("/m.spc"), QStringLiteral("A"), 5, 4);
    EXPECT_EQ(doc->GetDataSetMode(name), 4);
    // A set that is not in memory and an empty name both answer -1, which no stored mode in this
    // test uses.
    EXPECT_EQ(doc->GetDataSetMode(QStringLiteral("/m.spc?Storage 1|B")), -1);
    EXPECT_EQ(doc->GetDataSetMode(QString()), -1);
}

// ---- Unsaved-data check and method files ----------------------------------------------------

TEST_F(DocumentTest, ADirtyPeakFinderObjectMakesTheFileModifiedAndTheAnswerIsStored)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString file = QDir(env().homeDir()).filePath(QStringLiteral("p.spc"));
    const QString name = addData(doc, file, QStringLiteral("A"));
    // After this the memory manager holds the file as unmodified, so the dirty pane object alone
    // can change the answer.
    saveClean(doc, file);

    Testing::FakePaneControl* peaks = panes->log->find(Testing::CLSID_PeakFinderPane);
    ASSERT_NE(peaks, nullptr);
    ASSERT_TRUE(peaks->MarkDirty(name));
    // The order matters: this call asks the panes and stores the result, and the next line reads
    // the stored flag.
    EXPECT_TRUE(doc->GetSaving().IsFileModified(file));
    EXPECT_TRUE(doc->m_memoryManager.IsFileModified(file));
    QString found;
    EXPECT_TRUE(doc->GetSaving().FindModifiedFile(found));
    EXPECT_EQ(found, file);
}

TEST_F(DocumentTest, AFileWithoutStoragesCountsAsSaved)
{
    TestDoc* doc = newDocument();
    doc->m_memoryManager.AddFile(QStringLiteral("/empty.spc"), FALSE);
    EXPECT_FALSE(doc->GetSaving().IsFileModified(QStringLiteral("/empty.spc")));
    // Filled beforehand to show that FindModifiedFile empties the output when it finds no file.
    QString found = QStringLiteral("x");
    EXPECT_FALSE(doc->GetSaving().FindModifiedFile(found));
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(DocumentTest, MethodFilesReportAMissingFileAndAFailedSave)
{
    TestDoc* doc = newDocument();
    EXPECT_FALSE(
        doc->GetCommands().LoadMethodFile(QStringLiteral("/nowhere/x.smd"))); // no sheet yet: nothing shown
    EXPECT_TRUE(messages.ids().isEmpty());
    // From here on there is a sheet to load into, and a missing file is reported with its path.
    ASSERT_TRUE(doc->GetCommands().CreateMethodSheet());
    const QString missing = QDir(env().homeDir()).filePath(QStringLiteral("missing.smd"));
    EXPECT_FALSE(doc->GetCommands().LoadMethodFile(missing));
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_FILE_LOAD_FAILED});
    EXPECT_TRUE(messages.messages()[0].text.contains(missing));
    // The mask keeps only the icon bits, so the buttons chosen for the box do not matter.
    EXPECT_EQ(messages.messages()[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);

    messages.clear();
    // The folders do not exist, so the write fails; the message is what tells the caller.
    const QString unwritable = QDir(env().homeDir()).filePath(QStringLiteral("no/such/folder/m.smd"));
    doc->GetCommands().SaveMethodFile(unwritable);
    ASSERT_EQ(messages.ids().size(), 1);
    EXPECT_EQ(messages.ids()[0], UINT(IDS_SAVE_FILE_FAILED));
    EXPECT_TRUE(messages.messages()[0].text.contains(unwritable));

    messages.clear();
    const QString written = QDir(env().homeDir()).filePath(QStringLiteral("m.smd"));
    doc->GetCommands().SaveMethodFile(written);
    EXPECT_TRUE(messages.ids().isEmpty());
    // A method file written by the sheet can be loaded into it again, the counterpart to the two
    // failures above.
    EXPECT_TRUE(doc->GetCommands().LoadMethodFile(written));
}

} // namespace
