// The photometric document's commands on its tables and method: which are enabled when, clearing a
// table, the tables' repeat statistics, blank subtraction, making standards from samples and the
// calibration curve's statistics switches.
#include "Spectro/Photometric/Document/tests/PhotoDocTableCommandsFixture.h"

TEST_F(PhotoDocTableCommandsTest,
       OneTableOfRightsAcquisitionStateActiveTableAndCalibrationTypeEnablesTheCommands)
{
    container->securityEnable = TRUE;
    CPhotoDoc* doc = makeDocument();
    QString denied;
    doc->ContainerLinks().SetRightsSource([&](const QString& right) { return right != denied; });
    struct Case {
        const char* name;
        UINT command;
        const char* denied;
        int state, table, type;
        BOOL expected;
    } const cases[] = {
        {"manipulation on the sample table", C::ID_MANIPULATION, "", 0, 1, 3, TRUE},
        {"manipulation without its right", C::ID_MANIPULATION, "Perform Manipulation", 0, 1, 3, FALSE},
        {"manipulation while reading", C::ID_MANIPULATION, "", 2, 1, 3, FALSE},
        {"manipulation on the standard table", C::ID_MANIPULATION, "", 0, 0, 3, FALSE},
        {"blanks on the standard table", C::ID_BLANK_SUBTRACTION, "", 0, 0, 3, TRUE},
        {"blanks on the SEP table", C::ID_BLANK_SUBTRACTION, "", 0, 2, 3, FALSE},
        {"blanks while reading", C::ID_BLANK_SUBTRACTION, "", 2, 0, 3, FALSE},
        {"blanks without a right of their own", C::ID_BLANK_SUBTRACTION, "Perform Manipulation", 0, 1, 3,
         TRUE},
        {"settings while reading", C::ID_SETTINGS, "", 2, 2, 3, TRUE},
        {"settings without their right", C::ID_SETTINGS, "Edit Settings", 0, 0, 3, FALSE},
        {"method without an instrument, reading, SEP table", C::ID_METHOD, "", 2, 2, 0, TRUE},
        {"method without its right", C::ID_METHOD, "Edit Method", 0, 0, 0, FALSE},
        {"statistics without readings", C::ID_STATISTICAL_ANALYSIS, "", 0, 1, 0, FALSE},
        {"make standard for raw data", C::ID_MAKE_STANDARD, "", 0, 1, 3, FALSE},
        {"clear an empty table", C::ID_CLEAR_SAMPLE, "", 0, 1, 3, FALSE},
        {"file properties with calibration", C::ID_FILE_PROPERTIES, "", 2, 2, 3, TRUE},
        {"customize the sample graph", C::ID_CUSTOMIZE_SAMPLE_GRAPH, "", 2, 2, 3, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        denied = QString::fromLatin1(c.denied);
        doc->SetAcquisitionState(c.state);
        doc->SetActiveTable(c.table, FALSE);
        doc->GetMethodSheet()->SetCalibrationType(c.type);
        EXPECT_EQ(doc->GetDocumentCommands().IsEnabled(c.command), c.expected);
        EXPECT_EQ(enabled(doc, c.command), c.expected);
    }
    doc->SetAcquisitionState(0);
    // Other ids are not these commands'.
    CCmdUI ui(ID_CONTEXT_PRINT);
    EXPECT_FALSE(doc->GetDocumentCommands().OnUpdateCommand(ID_CONTEXT_PRINT, &ui));
    EXPECT_FALSE(doc->GetDocumentCommands().OnCommand(ID_CONTEXT_PRINT));
}

TEST_F(PhotoDocTableCommandsTest, TableStatisticsNeedRepeatsAndNoReadingsAndAreOffWithTheSepTable)
{
    CPhotoDoc* doc = makeDocument({500.0}, 2);
    doc->SetActiveTable(CPhotoDoc::StandardTable, FALSE);
    int check = -1;
    EXPECT_TRUE(enabled(doc, C::ID_STATISTICS_SD, &check));
    EXPECT_EQ(check, 0);
    EXPECT_TRUE(enabled(doc, C::ID_STATISTICS_NONE, &check));
    EXPECT_EQ(check, 1);
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_STATISTICS_SEM));
    EXPECT_EQ(link(doc, CPhotoDoc::StandardTable).GetStandardDistribution(), 2);
    EXPECT_TRUE(enabled(doc, C::ID_STATISTICS_SEM, &check));
    EXPECT_EQ(check, 1);

    // The SEP table: unchecked and disabled, and the command changes nothing.
    doc->SetActiveTable(CPhotoDoc::SepTable, FALSE);
    EXPECT_FALSE(enabled(doc, C::ID_STATISTICS_SEM, &check));
    EXPECT_EQ(check, 0);

    // Without repeats, and with readings, the items are disabled.
    CPhotoDoc* single = makeDocument({500.0}, 1);
    single->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    EXPECT_FALSE(enabled(single, C::ID_STATISTICS_SD));
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    EXPECT_TRUE(enabled(doc, C::ID_STATISTICS_SD));
    connect(doc);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
    readAndWait(doc);
    ASSERT_TRUE(link(doc, CPhotoDoc::SampleTable).HaveMeasuredData());
    EXPECT_FALSE(enabled(doc, C::ID_STATISTICS_SD));
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_STATISTICS_SD));
    EXPECT_EQ(link(doc, CPhotoDoc::SampleTable).GetStandardDistribution(), 0);
}

TEST_F(PhotoDocTableCommandsTest, ClearTableAsksToSaveAModifiedDocumentAndKeepsWhatASaveFailureLeaves)
{
    CPhotoDoc* doc = makeDocument({500.0});
    BOOL saved = FALSE;
    int saves = 0;
    doc->GetDocumentCommands().SetSaveHandler([&] {
        ++saves;
        return saved;
    });
    struct Case {
        const char* name;
        bool modified;
        int answer;
        BOOL saveResult;
        int saves;
        bool cleared;
    } const cases[] = {
        {"unmodified: no question", false, 0, TRUE, 0, true},
        {"cancel changes nothing", true, IDCANCEL, TRUE, 0, false},
        {"no clears without saving", true, IDNO, TRUE, 0, true},
        {"a failed save leaves the table", true, IDYES, FALSE, 1, false},
        {"a save, then the clear", true, IDYES, TRUE, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        saves = 0;
        saved = c.saveResult;
        if (ids(doc, CPhotoDoc::SampleTable).isEmpty())
            fill(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1"), QStringLiteral("U2")});
        doc->SetModifiedFlag(c.modified);
        if (c.answer)
            messages.queueAnswer(c.answer);
        EXPECT_TRUE(enabled(doc, C::ID_CLEAR_SAMPLE));
        EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_CLEAR_SAMPLE));
        EXPECT_EQ(messageTexts(), c.modified ? texts({IDS_SAVE_TABLES_FIRST}) : QStringList());
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(ids(doc, CPhotoDoc::SampleTable).isEmpty(), c.cleared);
        if (c.saves && c.saveResult) {
            EXPECT_FALSE(doc->IsModified());
        }
    }
    EXPECT_FALSE(enabled(doc, C::ID_CLEAR_SAMPLE));
}

// Without a handler, Clear Table saves through the document's Save: the alternate path when one is
// set, else the document's own file; an untitled document goes to Save As (cancelled here).
TEST_F(PhotoDocTableCommandsTest, ClearTableSavesThroughTheDocumentsSave)
{
    const QString own = QDir(env().homeDir()).filePath(QStringLiteral("own.pho"));
    const QString alternate = QDir(env().homeDir()).filePath(QStringLiteral("next.pho"));
    const struct {
        const char* name;
        bool named, withAlternate;
        const QString* written; // null: nothing saved, the table stays
    } cases[] = {
        {"the alternate path", true, true, &alternate},
        {"the own file", true, false, &own},
        {"untitled: Save As, cancelled", false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(own);
        QFile::remove(alternate);
        CPhotoDoc* doc = makeDocument({500.0});
        if (c.named) {
            doc->SetKindToSave(0);
            ASSERT_TRUE(doc->OnSaveDocument(own));
            ASSERT_TRUE(QFile::remove(own));
        }
        if (c.withAlternate)
            doc->SetAlternateSavePath(alternate);
        Files(*doc).SetSaveAsRunner([](CTemplateSaveAsDialog&) { return int(QDialog::Rejected); });
        fill(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
        doc->SetModifiedFlag(true);
        messages.clear();
        messages.queueAnswer(IDYES);
        EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_CLEAR_SAMPLE));
        EXPECT_EQ(QFileInfo::exists(own), c.written == &own);
        EXPECT_EQ(QFileInfo::exists(alternate), c.written == &alternate);
        EXPECT_EQ(ids(doc, CPhotoDoc::SampleTable).isEmpty(), c.written != nullptr);
        EXPECT_EQ(doc->IsModified(), c.written == nullptr);
    }
}

TEST_F(PhotoDocTableCommandsTest, ClearingTheStandardsClearsTheSepTableAndASampleBlankStaysOnNo)
{
    CPhotoDoc* doc = makeDocument({500.0});
    fill(doc, CPhotoDoc::StandardTable, {QStringLiteral("S1"), QStringLiteral("S2")});
    // The standards go, and the SEP table (even when empty) follows.
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_CLEAR_STANDARD));
    EXPECT_TRUE(ids(doc, CPhotoDoc::StandardTable).isEmpty());
    fill(doc, CPhotoDoc::StandardTable, {QStringLiteral("S1")});
    fill(doc, CPhotoDoc::SepTable, {QStringLiteral("P1")});
    doc->Blanks().GetBlankList(CPhotoDoc::StandardTable).append(Blank{});
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_CLEAR_STANDARD));
    EXPECT_TRUE(ids(doc, CPhotoDoc::StandardTable).isEmpty());
    EXPECT_TRUE(ids(doc, CPhotoDoc::SepTable).isEmpty());
    EXPECT_TRUE(doc->Blanks().GetBlankList(CPhotoDoc::StandardTable).isEmpty());

    // A multi point layout with a blank in the sample table's first row asks about it.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "no keeps the blank" : "yes removes it");
        doc = curveDocument(0);
        CTableLink sample = link(doc, CPhotoDoc::SampleTable);
        messages.clear();
        sample.DoBlanks(TRUE);
        QString blank;
        sample.AddBlankRow(QStringLiteral("B1"), &blank);
        const auto reading = Platform::Com::Variant::fromDouble(0.01);
        ASSERT_EQ(sample.AddInstrumentReading(QStringLiteral("WL500"), blank, QStringLiteral("B"), reading,
                                              reading, TevUtil::CIntlDateTime::GetCurrentTime()),
                  0);
        fill(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
        ASSERT_EQ(sample.GetSampleType(sample.GetSampleIDByRowPos(1)), 4);
        messages.queueAnswer(answer);
        doc->SetModifiedFlag(false);
        EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_CLEAR_SAMPLE));
        EXPECT_EQ(messageTexts(), texts({IDS_REMOVE_BLANK_TOO}));
        const QStringList left = ids(doc, CPhotoDoc::SampleTable);
        EXPECT_FALSE(left.contains(QStringLiteral("U1")));
        EXPECT_EQ(left.size(), answer == IDNO ? 1 : 0);
    }
}

} // namespace

namespace {

TEST_F(PhotoDocTableCommandsTest, TheEquationSwitchServesBothCurveLayoutsTheOtherStatisticsMultiPointOnly)
{
    const struct {
        UINT id;
        DISPID member;
    } switches[] = {
        {C::ID_SHOW_EQUATION, CCurveView::DISPID_SHOWEQUATION},
        {C::ID_SHOW_CORRELATION, CCurveView::DISPID_SHOWCORRCOEF},
        {C::ID_SHOW_CHI_SQUARE, CCurveView::DISPID_SHOWCHISQUARE},
        {C::ID_SHOW_ESTIMATE_ERROR, CCurveView::DISPID_SHOWESTSD},
        {C::ID_SHOW_RESIDUAL_SD, CCurveView::DISPID_SHOWBASICSD},
        {C::ID_SHOW_MULTIPLE_CORRELATION, CCurveView::DISPID_SHOWMVCORR},
        {C::ID_SHOW_SEP, CCurveView::DISPID_SHOWSEP},
        {C::ID_SHOW_CONFIDENCE, CCurveView::DISPID_SHOW95LVL},
    };
    for (int type : {0, 1, 3}) {
        SCOPED_TRACE(type);
        CPhotoDoc* doc = curveDocument(type);
        for (const auto& s : switches)
            doc->GetCurve()->SetShowSwitch(s.member, TRUE);
        for (const auto& s : switches) {
            const bool expected = s.id == C::ID_SHOW_EQUATION ? type != 3 : type == 0;
            int check = -1;
            EXPECT_EQ(enabled(doc, s.id, &check), expected) << s.id;
            // Unchecked while disabled, whatever the switch.
            EXPECT_EQ(check, expected ? 1 : 0) << s.id;
        }
    }
    // A toggle flips the curve's switch, and the check follows it.
    CPhotoDoc* doc = curveDocument(0);
    CCurveView* curve = doc->GetCurve();
    for (const auto& s : switches) {
        SCOPED_TRACE(s.id);
        const BOOL before = curve->GetShowSwitch(s.member);
        EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(s.id));
        EXPECT_EQ(curve->GetShowSwitch(s.member), before ? FALSE : TRUE);
        int check = -1;
        EXPECT_TRUE(enabled(doc, s.id, &check));
        EXPECT_EQ(check, before ? 0 : 1);
    }
}

TEST_F(PhotoDocTableCommandsTest,
       BlankSubtractionFollowsCalibrationTypeActiveTableUserEntryAndStandardsReadAtLoad)
{
    struct Case {
        const char* name;
        int type, table;
        int acquiredBy;    // of the active side
        bool readAtLoad;   // the standards came read from their file
        bool standardRead; // the standard table holds a reading
        int answer;
        QStringList shown;
        int pending; // the standard table's pending blanks afterwards
    };
    const Case cases[] = {
        {"user entry", 0, 0, 0, false, false, 0, {commandString(IDS_BLANKS_USER_ENTRY)}, 0},
        {"standards read at load, standard table",
         0,
         0,
         1,
         true,
         false,
         0,
         {commandString(IDS_STANDARD_BLANK_FIXED)},
         0},
        {"standards read at load, sample table, no blank",
         0,
         1,
         1,
         true,
         false,
         0,
         {commandString(IDS_STANDARD_BLANK_FIXED)},
         0},
        {"standard curve, sample table",
         0,
         1,
         1,
         false,
         false,
         0,
         {commandString(IDS_BLANK_IN_STANDARDS)},
         0},
        {"standard curve, first sample declined",
         1,
         0,
         1,
         false,
         false,
         IDNO,
         {commandString(IDS_FIRST_SAMPLE_BLANK)},
         0},
        {"standard curve, first sample made a blank",
         0,
         0,
         1,
         false,
         false,
         IDYES,
         {commandString(IDS_FIRST_SAMPLE_BLANK)},
         1},
        {"standard curve, readings taken",
         0,
         0,
         1,
         false,
         true,
         0,
         {commandString(IDS_BLANK_AFTER_READINGS)},
         0},
        {"raw data, standard table", 3, 0, 1, false, false, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPhotoDoc* doc = curveDocument(c.type);
        CMethodsData& method = doc->GetMethodSheet()->Method();
        method.StandardsAcquiredBy = method.SamplesAcquiredBy = c.acquiredBy;
        doc->GetDocumentCommands().SetStandardsReadAtLoad(c.readAtLoad);
        if (c.standardRead) {
            connect(doc);
            addSamples(doc, CPhotoDoc::StandardTable, {QStringLiteral("S1")});
            doc->SetActiveTable(CPhotoDoc::StandardTable, FALSE);
            messages.queueAnswer(IDYES); // read without a blank
            readAndWait(doc);
            ASSERT_TRUE(link(doc, CPhotoDoc::StandardTable).HaveMeasuredData());
        } else {
            fill(doc, CPhotoDoc::StandardTable, {QStringLiteral("S1")});
        }
        doc->SetActiveTable(c.table, FALSE);
        doc->SetModifiedFlag(false);
        messages.clear();
        if (c.answer) {
            messages.queueAnswer(c.answer);
        }
        ASSERT_TRUE(enabled(doc, C::ID_BLANK_SUBTRACTION));
        EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_BLANK_SUBTRACTION));
        EXPECT_EQ(messageTexts(), c.shown);
        EXPECT_EQ(doc->Blanks().GetBlankList(CPhotoDoc::StandardTable).size(), qsizetype(c.pending));
        EXPECT_EQ(doc->IsModified(), c.pending > 0);
        if (c.pending) {
            // Again: the pending blank can be taken back.
            messages.clear();
            messages.queueAnswer(IDYES);
            EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_BLANK_SUBTRACTION));
            EXPECT_EQ(messageTexts(), texts({IDS_REMOVE_PENDING_BLANK}));
            EXPECT_TRUE(doc->Blanks().GetBlankList(CPhotoDoc::StandardTable).isEmpty());
        }
    }
}

TEST_F(PhotoDocTableCommandsTest, RawDataBlanksOfTheSampleTableAreEditedInTheAddBlanksDialog)
{
    CPhotoDoc* doc = curveDocument(3);
    CMethodsData& method = doc->GetMethodSheet()->Method();
    method.SamplesAcquiredBy = 1;
    fill(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1"), QStringLiteral("U2")});
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    doc->SetModifiedFlag(false);
    int lowest = -1;
    DialogAnswer<CAddBlankDialog> answer([&](CAddBlankDialog& dialog) {
        lowest = dialog.lowestAllowed();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_BLANK_SUBTRACTION));
    EXPECT_EQ(answer.shown, 1);
    EXPECT_GE(lowest, 1);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(doc->IsModified());
}

} // namespace

namespace {

TEST_F(PhotoDocTableCommandsTest, MakeStandardOffersFreeReadSamplesAndMovesTheChosenWithTheirCellsAndHistory)
{
    CPhotoDoc* doc = curveDocument(0);
    fill(doc, CPhotoDoc::StandardTable, {QStringLiteral("S1"), QStringLiteral("u4")}, 0.25);
    fill(doc, CPhotoDoc::SampleTable,
         {QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U3"), QStringLiteral("U4")}, 0.75);
    CTableLink sample = link(doc, CPhotoDoc::SampleTable);
    // Their concentrations, as typed once the readings are in.
    for (const QString& id : ids(doc, CPhotoDoc::SampleTable))
        ASSERT_EQ(sample.AddData(sample.GetConcColName(), id, Platform::Com::Variant::fromDouble(2.0)), S_OK);
    // U2 feeds a statistics column and is never offered.
    ASSERT_EQ(sample.AddStatisticsColumn(QStringLiteral("STATS_1"), TRUE, QString()), S_OK);
    Platform::Com::Variant group;
    const QStringList grouped = {QStringLiteral("U2")};
    TevUtil::CVariant::CreateSafeArrayVariant(group, grouped);
    ASSERT_EQ(sample.AddStatisticsColParams(QStringLiteral("STATS_1"), 7, 2, sample.GetConcColName(),
                                            QString(), QStringLiteral("AVG_GRP_1"), group),
              S_OK);
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    // As the sample table's calibration event leaves the document's record.
    doc->Calibration().SampleRecord().m_nCalibrationType = 0;
    ASSERT_TRUE(enabled(doc, C::ID_MAKE_STANDARD));

    QStringList offered;
    DialogAnswer<CSelectSamplesDlg> answer([&](CSelectSamplesDlg& dialog) {
        for (int i = 0; i < dialog.list()->count(); ++i)
            offered << dialog.list()->item(i)->text();
        // U1 is chosen.
        dialog.list()->item(0)->setCheckState(Qt::Checked);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_MAKE_STANDARD));
    ASSERT_EQ(answer.shown, 1);
    // "u4" is a standard already (case ignored): said first, then left out.
    EXPECT_EQ(messageTexts(), texts({IDS_DUPLICATE_IDS}));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("U1"), QStringLiteral("U3")}));
    CTableLink standard = link(doc, CPhotoDoc::StandardTable);
    EXPECT_EQ(ids(doc, CPhotoDoc::StandardTable),
              (QStringList{QStringLiteral("S1"), QStringLiteral("u4"), QStringLiteral("U1")}));
    // Typed "S" (no repeats), a standard like the table's own.
    QString type;
    EXPECT_TRUE(standard.GetStringCell(QStringLiteral("U1"), standard.GetTypeColName(), type));
    EXPECT_EQ(type, QStringLiteral("S"));
    EXPECT_EQ(standard.GetSampleType(QStringLiteral("U1")), standard.GetSampleType(QStringLiteral("S1")));
    EXPECT_FALSE(ids(doc, CPhotoDoc::SampleTable).contains(QStringLiteral("U1")));
    const CFilePropHistory& history = doc->GetFileProperties()->History;
    EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const CFilePropHistoryData& line) {
        return line.GetDescription() == commandString(IDS_SAMPLE_MOVED, QStringLiteral("U1"));
    }));

    // Only duplicates left: 22889 alone; nothing at all: 22865.
    const struct {
        const char* name;
        QStringList standards;
        QStringList shown;
    } ends[] = {
        {"every candidate a standard", {QStringLiteral("u3")}, texts({IDS_DUPLICATE_IDS})},
        {"no candidate", {}, texts({IDS_NO_UNKNOWNS})},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        if (!e.standards.isEmpty()) {
            fill(doc, CPhotoDoc::StandardTable, e.standards);
        } else {
            sample.DeleteRow(QStringLiteral("U3"));
            sample.DeleteRow(QStringLiteral("U4"));
        }
        // The concentrations again (the recalculation without a valid curve took them).
        for (const QString& id : ids(doc, CPhotoDoc::SampleTable))
            sample.AddData(sample.GetConcColName(), id, Platform::Com::Variant::fromDouble(2.0));
        messages.clear();
        DialogAnswer<CSelectSamplesDlg> none(
            [](CSelectSamplesDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_MAKE_STANDARD));
        EXPECT_EQ(none.shown, 0);
        EXPECT_EQ(messageTexts(), e.shown);
    }
}

// With repeats a sample's readings are its repeat rows and its mean row: only the mean rows (type 3)
// are offered, and they move as averaged standards ("A").
TEST_F(PhotoDocTableCommandsTest, MakeStandardWithRepeatsOffersOnlyTheMeanRows)
{
    CPhotoDoc* doc = curveDocument(0, 2);
    CTableLink sample = link(doc, CPhotoDoc::SampleTable);
    ASSERT_EQ(sample.GetRepeatCount(), 2);
    const auto number = [](double v) { return Platform::Com::Variant::fromDouble(v); };
    for (const QString& id : {QStringLiteral("U1"), QStringLiteral("U2")}) {
        ASSERT_EQ(sample.AddRow(id), S_OK);
        for (double reading : {0.4, 0.6})
            ASSERT_EQ(sample.AddInstrumentReading(QStringLiteral("WL500"), id, QStringLiteral("U"),
                                                  number(reading), number(reading),
                                                  TevUtil::CIntlDateTime::GetCurrentTime()),
                      0);
    }
    // Every row with a concentration, as typed once the readings are in.
    QStringList rows, means;
    ASSERT_TRUE(sample.GetSampleIDs(rows));
    for (const QString& id : rows) {
        ASSERT_EQ(sample.AddData(sample.GetConcColName(), id, number(2.0)), S_OK);
        if (sample.GetSampleType(id) == 3)
            means << id;
    }
    ASSERT_EQ(means.size(), 2) << rows.join(u',').toStdString();
    ASSERT_GT(rows.size(), means.size());
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    doc->Calibration().SampleRecord().m_nCalibrationType = 0;
    ASSERT_TRUE(enabled(doc, C::ID_MAKE_STANDARD));

    QStringList offered;
    DialogAnswer<CSelectSamplesDlg> answer([&](CSelectSamplesDlg& dialog) {
        for (int i = 0; i < dialog.list()->count(); ++i) {
            offered << dialog.list()->item(i)->text();
            dialog.list()->item(i)->setCheckState(Qt::Checked);
        }
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_MAKE_STANDARD));
    ASSERT_EQ(answer.shown, 1);
    EXPECT_EQ(offered, means);
    EXPECT_TRUE(messages.messages().isEmpty()) << messageTexts().join(u'|').toStdString();
    CTableLink standard = link(doc, CPhotoDoc::StandardTable);
    for (const QString& id : means) {
        SCOPED_TRACE(id.toStdString());
        QString type;
        EXPECT_TRUE(standard.GetStringCell(id, standard.GetTypeColName(), type));
        EXPECT_EQ(type, QStringLiteral("A"));
    }
}

TEST_F(PhotoDocTableCommandsTest, AFailedRowStopsTheTransferAndKeepsTheRowsAlreadyMoved)
{
    CPhotoDoc* doc = curveDocument(0);
    fill(doc, CPhotoDoc::StandardTable, {QStringLiteral("S1")});
    fill(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1"), QStringLiteral("S1"), QStringLiteral("U3")});
    // The standard table refuses a second "S1".
    doc->GetDocumentCommands().MoveSamplesToStandards(
        {QStringLiteral("U1"), QStringLiteral("S1"), QStringLiteral("U3")});
    EXPECT_EQ(messageTexts(), texts({IDS_MOVE_FAILED}));
    EXPECT_EQ(ids(doc, CPhotoDoc::StandardTable), (QStringList{QStringLiteral("S1"), QStringLiteral("U1")}));
    EXPECT_EQ(ids(doc, CPhotoDoc::SampleTable),
              (QStringList{QStringLiteral("U1"), QStringLiteral("S1"), QStringLiteral("U3")}));
    EXPECT_FALSE(doc->GetDocumentCommands().IsTransferringSamples());
}

} // namespace

namespace {

// The menu's items as texts: "-" a separator, a pop-up its title and its items in brackets.
QStringList menuTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else if (action->menu())
            texts << action->text() + QLatin1Char('[') + menuTexts(*action->menu()).join(u'|') +
                         QLatin1Char(']');
        else
            texts << action->text();
    }
    return texts;
}

TEST_F(PhotoDocTableCommandsTest, TheContextMenuOffersWhatTheActiveViewStandsFor)
{
    CPhotoDoc* curve = curveDocument(0);
    CPhotoDoc* raw = makeDocument();
    const QString tail = QStringLiteral("&Print|-|P&roperties");
    struct Case {
        const char* name;
        CPhotoDoc* doc;
        int view; // -1 no window, 0 standard table, 1 sample table, 2 the curve
        QString items;
    } const cases[] = {
        {"no window", curve, -1, QString()},
        {"standard table", curve, 0, QStringLiteral("-|&Method...|") + tail},
        {"sample table, standard curve", curve, 1,
         QStringLiteral("-|&Method...|&Operations[M&anipulation...|&Statistical Analysis...]|") + tail},
        {"sample table, raw data", raw, 1,
         QStringLiteral("-|&Method...|&Operations[&Blank Subtraction...|M&anipulation...|&Statistical "
                        "Analysis...]|") +
             tail},
        {"the curve", curve, 2, tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* controls[] = {c.doc->GetStandardGrid(), c.doc->GetSampleGrid(), c.doc->GetCurve()};
        c.doc->GetDocumentCommands().ContextMenu().SetActiveControlSource([&](QWidget*& control) -> BOOL {
            if (c.view < 0)
                return FALSE;
            control = controls[c.view];
            return TRUE;
        });
        ComPtr<ITevContextMenu> provider;
        ASSERT_EQ(c.doc->GetControllingUnknown()->QueryInterface(ITevContextMenu::iid, provider.putVoid()),
                  S_OK);
        // Inserted from the position given, before what follows it.
        QMenu menu;
        menu.addAction(QStringLiteral("Copy"));
        menu.addAction(QStringLiteral("Paste"));
        const HRESULT after = provider->AddMenuItems(&menu, 1, nullptr);
        const QStringList texts = menuTexts(menu);
        EXPECT_EQ(texts.first(), QStringLiteral("Copy"));
        EXPECT_EQ(texts.last(), QStringLiteral("Paste"));
        EXPECT_EQ(texts.mid(1, texts.size() - 2).join(u'|'), c.items);
        EXPECT_EQ(after, HRESULT(texts.size() - 1));
    }
}

TEST_F(PhotoDocTableCommandsTest, ContextCommandsRunTheDocumentsCommandsAndTheirTextsComeBackTerminated)
{
    container->securityEnable = TRUE;
    CPhotoDoc* doc = curveDocument(0);
    QString denied;
    doc->ContainerLinks().SetRightsSource([&](const QString& right) { return right != denied; });
    ComPtr<ITevContextMenu> provider;
    ASSERT_EQ(doc->GetControllingUnknown()->QueryInterface(ITevContextMenu::iid, provider.putVoid()), S_OK);

    // 42003 is Blank Subtraction: on the sample table of a standard curve it says where blanks go.
    doc->GetMethodSheet()->Method().SamplesAcquiredBy = 1;
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    EXPECT_EQ(provider->InvokeCommand(ID_CONTEXT_BLANKS, nullptr), S_OK);
    EXPECT_EQ(messageTexts(), texts({IDS_BLANK_IN_STANDARDS}));
    EXPECT_EQ(provider->InvokeCommand(41999, nullptr), E_INVALIDARG);
    EXPECT_EQ(provider->InvokeCommand(42006, nullptr), E_INVALIDARG);

    // The status text: cut to the buffer, always terminated.
    const QByteArray full = QByteArrayLiteral("Prints the report for the current selection.");
    for (const UINT size : {1u, 8u, UINT(full.size()), UINT(full.size() + 1), 200u}) {
        SCOPED_TRACE(size);
        std::vector<char> buffer(size + 1, 'x');
        EXPECT_EQ(provider->GetCommandString(ID_CONTEXT_PRINT, buffer.data(), size, nullptr), S_OK);
        const size_t kept = std::min(size_t(size) - 1, size_t(full.size()));
        EXPECT_EQ(QByteArray(buffer.data()), full.left(qsizetype(kept)));
        EXPECT_EQ(buffer[size], 'x'); // nothing written past the buffer
    }
    char text[16] = "";
    EXPECT_EQ(provider->GetCommandString(42006, text, sizeof text, nullptr), E_INVALIDARG);

    // The states: print and properties by their rights, the others as their commands.
    const struct {
        UINT command;
        const char* denied;
        BOOL enabled;
    } states[] = {
        {ID_CONTEXT_PRINT, "", TRUE},
        {ID_CONTEXT_PRINT, "Print Report", FALSE},
        {ID_CONTEXT_PROPERTIES, "Properties", FALSE},
        {ID_CONTEXT_METHOD, "", TRUE},
        {ID_CONTEXT_METHOD, "Edit Method", FALSE},
        {ID_CONTEXT_MANIPULATION, "", TRUE},
        {ID_CONTEXT_STATISTICS, "", FALSE}, // no readings
        {42006, "", FALSE},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.command);
        denied = QString::fromLatin1(s.denied);
        CTevContextMenuUI state;
        state.bEnabled = 2;
        EXPECT_EQ(provider->GetCommandState(s.command, &state, nullptr), S_OK);
        EXPECT_EQ(state.bEnabled, s.enabled);
    }
}

} // namespace
