// The photometric document's method editor, Edit Method with its wizard and sheet, the save extension
// that follows the calibration type, and the Statistical Analysis command.
#include "Spectro/Photometric/Document/tests/PhotoDocTableCommandsFixture.h"

#include "Platform/Storage/Storage.h"
#include "Spectro/Photometric/Method/CommentsPropPage.h"

namespace {

// Answers the successive showings of a modal sheet of type D, one action each.
template <class D> class ShowingsAnswer {
public:
    explicit ShowingsAnswer(std::vector<std::function<void(D&)>> acts) : m_acts(std::move(acts))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                m_acting = false;
                m_ticks = 0;
                return;
            }
            // A showing its action did not end (or one too many) is cancelled, so no test hangs.
            if (m_acting || shown >= int(m_acts.size())) {
                if (++m_ticks == 400) {
                    ++stuck;
                    QTest::keyClick(dialog, Qt::Key_Escape);
                }
                return;
            }
            m_acting = true;
            const QPointer<D> acted(dialog);
            m_acts[size_t(shown++)](*dialog);
            // Closed by its action: the next showing may follow before this watch sees it hidden.
            m_acting = acted && acted->isVisible();
        });
        m_timer.start();
    }
    int shown = 0;
    int stuck = 0;

private:
    std::vector<std::function<void(D&)>> m_acts;
    bool m_acting = false;
    int m_ticks = 0;
    QTimer m_timer;
};

TEST_F(PhotoDocTableCommandsTest, TheMethodEditorNeedsAnInstrumentAndRecordsEachChangedAcquisitionMode)
{
    CPhotoDoc* doc = makeDocument({500.0});
    ASSERT_TRUE(enabled(doc, C::ID_METHOD));
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_METHOD));
    EXPECT_EQ(messageTexts(), texts({IDS_NO_INSTRUMENT_INSTALLED}));

    const struct {
        const char* name;
        int before[2], after[2];
        QStringList lines;
    } cases[] = {
        {"standards to the instrument",
         {0, 1},
         {1, 1},
         {QStringLiteral("Standard - Data Acquired by [User Entry]->[Instrument]")}},
        {"nothing changed", {1, 0}, {1, 0}, {}},
        {"samples to user entry",
         {1, 1},
         {1, 0},
         {QStringLiteral("Sample - Data Acquired by [Instrument]->[User Entry]")}},
        {"both",
         {0, 0},
         {1, 1},
         {QStringLiteral("Standard - Data Acquired by [User Entry]->[Instrument]"),
          QStringLiteral("Sample - Data Acquired by [User Entry]->[Instrument]")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFilePropHistory& history = doc->GetFileProperties()->History;
        const size_t before = history.size();
        doc->GetDocumentCommands().MethodEditor().AddAcquisitionModeHistory(c.before[0], c.before[1],
                                                                            c.after[0], c.after[1]);
        QStringList lines;
        for (size_t i = before; i < history.size(); ++i)
            lines << history[i].GetDescription();
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(PhotoDocTableCommandsTest, TheSaveExtensionFollowsTheCalibrationTypeAndSetsTheSaveCounterAside)
{
    CPhotoDoc* doc = makeDocument({500.0});
    const QString folder = QDir(env().homeDir()).filePath(QStringLiteral("data/"));
    doc->SetAlternateSavePath(folder + QStringLiteral("x.pho"));
    doc->SetKindToSave(0);
    doc->SaveCounter().Set(5);
    const struct {
        int type;
        QString path;
        int kind;
        long counter;
    } steps[] = {
        {0, folder + QStringLiteral("x.pho"), 0, 5}, // the kind stays: nothing changes
        {2, folder + QStringLiteral("x.unk"), 2, 1}, // K factor: the counter is set aside
        {3, folder + QStringLiteral("x.unk"), 2, 1},
        {1, folder + QStringLiteral("x.pho"), 0, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.type);
        doc->GetMethodSheet()->SetCalibrationType(s.type);
        doc->GetDocumentCommands().MethodEditor().UpdateSaveExtension();
        EXPECT_EQ(doc->GetAlternateSavePath(), s.path);
        EXPECT_EQ(doc->GetKindToSave(), s.kind);
        EXPECT_EQ(doc->SaveCounter().Get(), s.counter);
    }
    // The counter set aside comes back.
    EXPECT_EQ(doc->SaveCounter().Restore(), 5);
}

TEST_F(PhotoDocTableCommandsTest, CancelLeavesANewDocumentEmptyAndGivesAnUnsavableOneAFreshMethod)
{
    // The wizard cancelled: the document stays the empty one.
    CPhotoDoc* doc = makeDocument({});
    connect(doc);
    doc->SetActiveTable(CPhotoDoc::StandardTable, FALSE);
    bool wizard = false;
    ShowingsAnswer<CPhotoMethodSht> cancel({[&](CPhotoMethodSht& sheet) {
        wizard = sheet.IsWizardMode();
        QTest::keyClick(&sheet, Qt::Key_Escape);
    }});
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_METHOD));
    EXPECT_EQ(cancel.shown, 1);
    EXPECT_EQ(cancel.stuck, 0);
    EXPECT_TRUE(wizard);
    EXPECT_FALSE(doc->GetMethodSheet()->HasWavelengths());
    EXPECT_TRUE(doc->GetAlternateSavePath().isEmpty());

    // The ordinary sheet cancelled on a document that cannot be saved: a fresh method.
    // Its tables never took a method: nothing of them calibrates.
    auto owned = std::make_unique<CPhotoDoc>();
    CPhotoDoc* unsaved = owned.get();
    ASSERT_TRUE(unsaved->Controls().CreateStandardTableControls(views[0]));
    ASSERT_TRUE(unsaved->Controls().CreateSampleTable(views[2]));
    ASSERT_TRUE(unsaved->Controls().CreateSepGrid(views[2]));
    ASSERT_TRUE(unsaved->OnNewDocument());
    docs.push_back(std::move(owned));
    auto entry = std::make_unique<CWLIndividualData>();
    entry->Name = QStringLiteral("WL500");
    entry->Wavelength = 500.0;
    unsaved->GetMethodSheet()->Method().Wavelengths().Entries.push_back(std::move(entry));
    unsaved->GetMethodSheet()->SetCalibrationType(0);
    unsaved->SetInstrument(
        std::make_unique<Spectrum::CInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr));
    unsaved->SetActiveTable(CPhotoDoc::StandardTable, FALSE);
    ASSERT_FALSE(unsaved->CanSave());
    const CPhotoMethodSht* before = unsaved->GetMethodSheet();
    ShowingsAnswer<CPhotoMethodSht> again(
        {[](CPhotoMethodSht& sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); }});
    EXPECT_TRUE(unsaved->GetDocumentCommands().OnCommand(C::ID_METHOD));
    EXPECT_EQ(again.shown, 1);
    EXPECT_EQ(again.stuck, 0);
    EXPECT_NE(unsaved->GetMethodSheet(), before);
    EXPECT_FALSE(unsaved->GetMethodSheet()->HasWavelengths());
}

} // namespace

namespace {

// Alt and the key to the focused control of the window, once it is the active one; true once done()
// holds.
template <class Condition> bool pressAlt(QWidget& window, Qt::Key key, Condition&& done)
{
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, key, Qt::AltModifier);
    return Testing::waitFor(std::forward<Condition>(done));
}

TEST_F(PhotoDocTableCommandsTest, StatisticalAnalysisAddsAColumnByKeysAndTheDocumentMapsItToItsSource)
{
    CPhotoDoc* doc = curveDocument(0);
    connect(doc);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1"), QStringLiteral("U2")});
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    readAndWait(doc);
    ASSERT_TRUE(link(doc, CPhotoDoc::SampleTable).HaveMeasuredData());
    messages.clear();
    ASSERT_TRUE(enabled(doc, C::ID_STATISTICAL_ANALYSIS));
    const QString concentration = link(doc, CPhotoDoc::SampleTable).GetConcColName();
    QStringList sources;
    DialogAnswer<CAverageDlg> answer([&](CAverageDlg& dialog) {
        for (int i = 0; i < dialog.sourceList()->count(); ++i)
            sources << dialog.sourceList()->item(i)->text();
        // The concentration, Std Deviation, both samples, Add, Close.
        EXPECT_TRUE(pressAlt(dialog, Qt::Key_O, [&] { return dialog.sourceList()->hasFocus(); }));
        QTest::keyClick(dialog.sourceList(), Qt::Key_Home);
        EXPECT_TRUE(pressAlt(dialog, Qt::Key_E, [&] { return dialog.sdCheck()->isChecked(); }));
        EXPECT_TRUE(pressAlt(dialog, Qt::Key_S, [&] { return dialog.samplesList()->hasFocus(); }));
        for (int i = 0; i < dialog.samplesList()->count(); ++i) {
            dialog.samplesList()->setCurrentRow(i);
            QTest::keyClick(dialog.samplesList(), Qt::Key_Space);
        }
        EXPECT_TRUE(pressAlt(dialog, Qt::Key_A, [&] { return dialog.Entries().size() == 1; }));
        EXPECT_TRUE(pressAlt(dialog, Qt::Key_C, [&] { return !dialog.isVisible(); }));
    });
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_STATISTICAL_ANALYSIS));
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(sources, QStringList{concentration});
    EXPECT_TRUE(messages.messages().isEmpty()) << messageTexts().join(u'|').toStdString();
    // The document maps the new column to its source at once.
    EXPECT_EQ(doc->Events().GetStatisticsMap().value(QStringLiteral("STATS_1")), concentration);
}

TEST_F(PhotoDocTableCommandsTest, TheWizardsFinishNamesTheNextSaveAndTheOrdinarySheetFollowsAtOnce)
{
    CPhotoDoc* doc = makeDocument({});
    connect(doc);
    doc->SetActiveTable(CPhotoDoc::StandardTable, FALSE);
    // Cell blanks of another photometric mode no longer fit the method.
    doc->Blanks().SetCellBlanks(std::make_unique<CBlankCellArray>());
    ASSERT_TRUE(doc->Blanks().CellBlanksOutOfDate());
    QString proposed;
    bool ordinary = false;
    ShowingsAnswer<CPhotoMethodSht> answers({
        [&](CPhotoMethodSht& sheet) {
            // A wavelength (Alt+A adds the one shown), then Next to the data file page, and Enter.
            EXPECT_TRUE(sheet.IsWizardMode());
            ASSERT_TRUE(pressAlt(sheet, Qt::Key_A,
                                 [&] { return sheet.WavelengthPage().CountVisibleEntries() == 1; }));
            for (int step = 0;
                 step < 8 && sheet.GetActivePage() != sheet.MethodPage(CPhotoMethodSht::PageFile); ++step) {
                const CPropertyPage* before = sheet.GetActivePage();
                ASSERT_TRUE(pressAlt(sheet, Qt::Key_N, [&] { return sheet.GetActivePage() != before; }))
                    << step << messageTexts().join(u'|').toStdString();
            }
            ASSERT_EQ(sheet.GetActivePage(), sheet.MethodPage(CPhotoMethodSht::PageFile));
            // Enter is Finish once the page has made it the default button.
            ASSERT_TRUE(Testing::waitFor(
                [&] { return sheet.wizardButtons() == DWORD(PSWIZB_BACK | PSWIZB_FINISH); }));
            proposed = sheet.FilePage().fileNameEdit()->text();
            sheet.FilePage().titleEdit()->setFocus();
            QTest::keyClicks(sheet.FilePage().titleEdit(), QStringLiteral("Assay"));
            // The data folder is made on the way.
            messages.queueAnswer(IDYES);
            QTest::keyClick(sheet.FilePage().titleEdit(), Qt::Key_Return);
        },
        [&](CPhotoMethodSht& sheet) {
            ordinary = !sheet.IsWizardMode();
            if (const QByteArray folder = qgetenv("ORVEXA_SCREENSHOT_DIR"); !folder.isEmpty()) {
                sheet.SetActivePage(&sheet.SummaryPage());
                sheet.grab().save(QString::fromLocal8Bit(folder) +
                                  QStringLiteral("/method-summary-after-wizard.png"));
            }
            QTest::keyClick(sheet.GetActivePage(), Qt::Key_Return);
        },
    });
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_METHOD));
    EXPECT_EQ(answers.shown, 2);
    EXPECT_EQ(answers.stuck, 0) << messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(ordinary);
    ASSERT_FALSE(proposed.isEmpty());
    EXPECT_EQ(doc->GetAlternateSavePath(), proposed);
    // Raw data: a samples file.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".unk"))) << proposed.toStdString();
    EXPECT_TRUE(QFileInfo(proposed).dir().exists());
    EXPECT_EQ(doc->GetKindToSave(), 2);
    EXPECT_EQ(doc->GetCurrentKind(), 2);
    EXPECT_EQ(doc->GetFileProperties()->FilePath, proposed);
    EXPECT_EQ(doc->GetFileProperties()->Title, QStringLiteral("Assay"));
    // The method summary shows the same title.
    EXPECT_EQ(doc->GetMethodSheet()->Method().Summary().GetTitle(), QStringLiteral("Assay"));
    EXPECT_TRUE(doc->GetMethodSheet()->HasWavelengths());
    EXPECT_EQ(doc->Blanks().GetCellBlanks(), nullptr);
    EXPECT_EQ(messageTexts().count(commandString(IDS_CELL_BLANKS_DELETED)), 1);
    // Save writes that file, a samples file.
    messages.clear();
    int kind = -1;
    ASSERT_TRUE(Files(*doc).DoFileSave()) << messageTexts().join(u'|').toStdString();
    EXPECT_EQ(doc->GetPathName(), proposed);
    EXPECT_EQ(StgIsStorageFile(proposed), S_OK);
    EXPECT_EQ(CPhotoDocFiles::CheckFileToOpen(proposed, &kind), TRUE);
    EXPECT_EQ(kind, 2);
    // Closing, the window goes first and its tables with it; the document then goes quietly.
    delete doc->GetStandardGrid();
    delete doc->GetSampleGrid();
    delete doc->GetSepGrid();
    docs.clear();
}

} // namespace
