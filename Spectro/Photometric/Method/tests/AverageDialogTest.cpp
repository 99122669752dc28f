// "Statistical Analysis" on the real sample table (reached through a recording of its calls): the
// names it proposes, what Add refuses and what it hands the table, an entry shown, and Close with
// changes not added; the whole of it once by keys.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Common/TevUI/CheckListBoxEx.h"
#include "Spectro/Photometric/Method/AverageDlg.h"

#include <QCheckBox>
#include <QPushButton>

namespace SheetTests {
namespace {

// This equation column is the source of the statistics the tests add. Lower-cased it also serves
// as the taken name that Add must refuse, so it needs letters that have a case.
const QString kSource = QStringLiteral("EQ1");

// The dialog works on recordedSample, whose calls pass through the recording, which notes them and
// can answer in the table's place. The tests fill and read sample directly, so their own calls are
// not among those counted.
class AverageDialog : public RecordedSheetTest {
protected:
    // S1 to S3 read at WL500, EQ1 twice the reading; extra rows (IDs only) after them.
    void fillTable(const QStringList& extraRows = {})
    {
        addWavelength(kWavelength);
        // The ASSERT macros return from the function they stand in, which is why this helper gives
        // nothing back. The expression names the wavelength column, so that column is added before
        // it.
        ASSERT_EQ(sample->AddEquationColumn(kSource, TRUE, QString(), QString(), QString()), S_OK);
        ASSERT_EQ(sample->AddEquationsColParams(kSource, 0, QStringLiteral("(WL500*2)"),
                                                QStringLiteral("(WL500*2)"), kWavelength, QString(),
                                                QString(), QString()),
                  S_OK);
        // The readings 0.5, 0.25 and 1.75 become 1.0, 0.5 and 3.5 in EQ1. The values differ, so an
        // average over the wrong samples, or over the readings instead of EQ1, shows: S1 and S3
        // give 2.25 in EQ1 but 1.125 as read.
        for (const auto& [id, value] : {std::pair{"S1", 0.5}, std::pair{"S2", 0.25}, std::pair{"S3", 1.75}}) {
            ASSERT_EQ(sample->AddRow(QLatin1String(id)), S_OK);
            sample->AddInstrumentData(kWavelength, QLatin1String(id), QStringLiteral("U"),
                                      Platform::Com::Variant::fromDouble(500.0),
                                      Platform::Com::Variant::fromDouble(value), QStringLiteral("10:00:00"),
                                      QStringLiteral("12/15/2026"));
        }
        // These rows get no readings. They are there to appear in the sample list and to make
        // their IDs taken.
        for (const QString& id : extraRows)
            ASSERT_EQ(sample->AddRow(id), S_OK);
    }
    // Each call makes a new dialog with a link of its own, so what it lists at the start comes
    // from the table and not from an earlier dialog. The callback captures the fixture, so the
    // dialog must not outlive the test.
    std::unique_ptr<CAverageDlg> open()
    {
        auto dialog = std::make_unique<CAverageDlg>(CTableLink(recordedSample),
                                                    [this](const QString& source) { references << source; });
        showAndWait(dialog.get());
        return dialog;
    }
    static QStringList listed(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // A list without a current item gives "(none)", so a failed comparison prints a readable text
    // and no null item is used.
    static QString current(const QListWidget* list)
    {
        return list->currentItem() ? list->currentItem()->text() : QStringLiteral("(none)");
    }
    // The texts come in list order, whatever order the boxes were checked in, and expected lists
    // have to follow it.
    static QStringList checked(const CCheckListBoxEx* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            if (list->GetCheck(i) == 1)
                texts << list->item(i)->text();
        return texts;
    }
    // Sets each box both ways, so the checks of an earlier case do not stay. An ID the list does
    // not hold is passed over without a word, and the comparison is by exact case.
    static void check(CCheckListBoxEx* list, const QStringList& ids)
    {
        for (int i = 0; i < list->count(); ++i)
            list->SetCheck(i, ids.contains(list->item(i)->text()) ? 1 : 0);
    }
    // The order is column, average row, SD row; the expected lists of both tests that use it
    // depend on it.
    static QStringList proposed(const CAverageDlg& dialog)
    {
        return {dialog.columnNameEdit()->text(), dialog.averageRowNameEdit()->text(),
                dialog.sdRowNameEdit()->text()};
    }

    QStringList references; // the sources counted among the method's references
};

// One number serves all three names, so a single taken name moves the three on together. In the
// third case "stats_1" rules out 1 although its case differs, then the sample SD_GRP_2 rules out
// 2, and 3 is proposed.
TEST_F(AverageDialog, TheProposedNamesTakeTheFirstNumberFreeAsColumnAndAsBothRowIds)
{
    struct Case {
        const char* name;
        QStringList columns; // equation columns made first
        QStringList rows;    // sample IDs
        const char* n;
    } const cases[] = {
        {"nothing taken", {}, {QStringLiteral("S1")}, "1"},
        {"STATS_1 a column, AVG_GRP_1 a sample",
         {QStringLiteral("STATS_1")},
         {QStringLiteral("AVG_GRP_1")},
         "2"},
        {"case ignored, SD_GRP_2 a sample", {QStringLiteral("stats_1")}, {QStringLiteral("SD_GRP_2")}, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an empty table, because columns and rows left by an earlier case would
        // count as taken and push the number on. The recording and the grid the dialog uses must
        // be made again too, as the old ones lead to the old control.
        sample = make<CUnknownGrid>(IDC_SAMPLE_TABLE);
        recording = ComPtr<RecordingTable>(new RecordingTable(sample->GetControlUnknown()));
        recordedSample = new CUnknownGrid(host.get());
        ASSERT_TRUE(recordedSample->AttachControl(static_cast<IDispatch*>(recording.get())));
        for (const QString& column : c.columns)
            ASSERT_EQ(sample->AddEquationColumn(column, TRUE, QString(), QString(), QString()), S_OK);
        for (const QString& row : c.rows)
            ASSERT_EQ(sample->AddRow(row), S_OK);
        // Opened after the columns and rows are in, since the names are proposed on opening.
        const auto dialog = open();
        const QString n = QLatin1String(c.n);
        EXPECT_EQ(proposed(*dialog),
                  (QStringList{QStringLiteral("STATS_") + n, QStringLiteral("AVG_GRP_") + n,
                               QStringLiteral("SD_GRP_") + n}));
        // Neither statistic checked: both row names read-only, nothing changed.
        EXPECT_TRUE(dialog->sdRowNameEdit()->isReadOnly());
        EXPECT_TRUE(dialog->averageRowNameEdit()->isReadOnly());
        EXPECT_FALSE(dialog->removeButton()->isVisible());
        EXPECT_FALSE(dialog->IsChanged());
    }
    // The messages are not cleared between the cases, so this one check covers all of them.
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The cases share one dialog and one table. The refused ones come first and use the column name C1
// again and again, which works because a refusal must leave no column, no entry and no reference
// behind.
TEST_F(AverageDialog, AddRefusesWhatCannotBeAColumnAndHandsTheRestToTheTableAsKindSeven)
{
    // The extra row gives the case "average named as a sample" an ID that is already taken.
    fillTable({QStringLiteral("AVG_X")});
    const auto dialog = open();
    // The source list: the concentration column, then the equation columns.
    EXPECT_EQ(listed(dialog->sourceList()), (QStringList{sample->GetConcColName(), kSource}));
    EXPECT_EQ(listed(dialog->samplesList()), (QStringList{QStringLiteral("S1"), QStringLiteral("S2"),
                                                          QStringLiteral("S3"), QStringLiteral("AVG_X")}));
    // AVG_X is left out, as it has no readings to compute with.
    const QStringList all = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")};
    // Both row names are typed in each case, even for a statistic that is not checked. That shows
    // whether Add leaves out a name that is not wanted.
    struct Case {
        const char* name;
        QString column;
        bool source;
        bool sd, average;
        QString sdName, averageName;
        QStringList samples;
        LONG validation; // the table's answer to ValidateColumnName (0: its own)
        LONG creation;   // to AddStatisticsColumn (0: its own)
        UINT message;    // 0: added
        // The expected mode adds up from the boxes: 1 for SD, 2 for the average, 3 for both. Cases
        // that add nothing leave before it is read.
        int mode;
    };
    const QString sd = QStringLiteral("SD_A"), avg = QStringLiteral("AVG_A");
    // Each refused case breaks one rule and keeps the other fields valid, so its message can come
    // from that rule alone. Names are compared without case: "s2" meets the sample S2, and "grp"
    // meets "GRP". Where the table refuses to create the column, Add stops without a message.
    const Case cases[] = {
        {"no column name", QString(), true, true, true, sd, avg, all, 0, 0, 22957, 0},
        {"a column already", kSource.toLower(), true, true, true, sd, avg, all, 0, 0, 22683, 0},
        {"reserved", QStringLiteral("C1"), true, true, true, sd, avg, all, LONG(0x80040201), 0, 22950, 0},
        {"keyword", QStringLiteral("C1"), true, true, true, sd, avg, all, LONG(0x80040202), 0, 22952, 0},
        {"otherwise invalid", QStringLiteral("C1"), true, true, true, sd, avg, all, LONG(0x80004005), 0,
         22802, 0},
        {"no samples", QStringLiteral("C1"), true, true, true, sd, avg, {}, 0, 0, 22897, 0},
        {"no source", QStringLiteral("C1"), false, true, true, sd, avg, all, 0, 0, 22896, 0},
        {"neither statistic", QStringLiteral("C1"), true, false, false, sd, avg, all, 0, 0, 22898, 0},
        {"SD without a name", QStringLiteral("C1"), true, true, false, QString(), avg, all, 0, 0, 22960, 0},
        {"SD named as a sample", QStringLiteral("C1"), true, true, false, QStringLiteral("s2"), avg, all, 0,
         0, 22961, 0},
        {"average without a name", QStringLiteral("C1"), true, false, true, sd, QString(), all, 0, 0, 22962,
         0},
        {"average named as a sample", QStringLiteral("C1"), true, false, true, sd, QStringLiteral("AVG_X"),
         all, 0, 0, 22964, 0},
        {"row names differing in case only", QStringLiteral("C1"), true, true, true, QStringLiteral("grp"),
         QStringLiteral("GRP"), all, 0, 0, 22965, 0},
        {"the table refuses the column", QStringLiteral("C1"), true, true, true, sd, avg, all, 0, 1, 0, 0},
        {"average only, an SD name typed",
         QStringLiteral("C2"),
         true,
         false,
         true,
         sd,
         avg,
         {QStringLiteral("S1"), QStringLiteral("S3")},
         0,
         0,
         0,
         2},
        {"SD only", QStringLiteral("C3"), true, true, false, QStringLiteral("SD_B"), QStringLiteral("AVG_B"),
         all, 0, 0, 0, 1},
        {"both", QStringLiteral("C4"), true, true, true, QStringLiteral("SD_C"), QStringLiteral("AVG_C"), all,
         0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        recording->calls.clear();
        // An answer left from an earlier case would go on replacing the real table's: the failed
        // validation of "otherwise invalid" would refuse each later column as well.
        recording->answers.clear();
        references.clear();
        if (c.validation)
            recording->answers[ids().validateColumnName] = c.validation;
        if (c.creation)
            recording->answers[ids().addStatisticsColumn] = c.creation;
        // Taken anew for each case: it is 0 up to C2, then 1 for C3 and 2 for C4.
        const qsizetype entriesBefore = qsizetype(dialog->Entries().size());
        dialog->columnNameEdit()->setText(c.column);
        // Row 1 is EQ1, after the concentration column in row 0. Row -1 leaves no current item,
        // which is the "no source" case.
        dialog->sourceList()->setCurrentRow(c.source ? 1 : -1);
        dialog->sdCheck()->setChecked(c.sd);
        dialog->averageCheck()->setChecked(c.average);
        // The names are set after the boxes, and setText works on a read-only edit too, so the
        // name of an unchecked statistic still gets in.
        dialog->sdRowNameEdit()->setText(c.sdName);
        dialog->averageRowNameEdit()->setText(c.averageName);
        check(dialog->samplesList(), c.samples);
        // Called directly, so a case does not depend on the Add button being enabled; the test by
        // keys goes through the button.
        dialog->OnAdd();
        // The whole list is compared, so Add has to stop at the first thing it refuses and may not
        // report a second one.
        EXPECT_EQ(messages.ids(), c.message ? QList<UINT>{c.message} : QList<UINT>{});
        const QList<QStringList> params = recording->callsOf(ids().addStatisticsColParams);
        // The parameters must not be sent for a column that was not made, whether the dialog
        // refused it or the table did.
        if (c.message || c.creation) {
            EXPECT_TRUE(params.isEmpty());
            EXPECT_EQ(qsizetype(dialog->Entries().size()), entriesBefore);
            EXPECT_TRUE(references.isEmpty());
            continue;
        }
        // Kind 7, the mode, the source and only the row names of the checked statistics.
        const QString sdStored = c.sd ? c.sdName : QString();
        const QString averageStored = c.average ? c.averageName : QString();
        ASSERT_EQ(params.size(), 1);
        // The first six arguments are compared as text. The samples are checked further down, by
        // what the table gives back.
        EXPECT_EQ(params[0].mid(0, 6), (QStringList{c.column, QStringLiteral("7"), QString::number(c.mode),
                                                    kSource, sdStored, averageStored}));
        // Read from the real table and not from the recording, to show that the call arrived and
        // that the table kept the values.
        SHORT kind = 0, mode = 0;
        QString source, sdRow, averageRow;
        Platform::Com::Variant used;
        ASSERT_EQ(sample->GetStatisticsColParams(c.column, &kind, &mode, &source, &sdRow, &averageRow, &used),
                  S_OK);
        EXPECT_EQ(names(used), c.samples);
        EXPECT_EQ(
            QStringList({QString::number(kind), QString::number(mode), source, sdRow, averageRow}),
            QStringList({QStringLiteral("7"), QString::number(c.mode), kSource, sdStored, averageStored}));
        ASSERT_EQ(qsizetype(dialog->Entries().size()), entriesBefore + 1);
        const CStatisIndividualData& entry = *dialog->Entries().back();
        EXPECT_EQ(QStringList({entry.Name, entry.SourceColumn, entry.SdRowName, entry.AverageRowName}),
                  QStringList({c.column, kSource, sdStored, averageStored}));
        EXPECT_EQ(entry.SelectionMode, c.mode);
        EXPECT_EQ(entry.Samples, c.samples);
        // The callback must have run once: a second call for the same add would count the source
        // twice among the references.
        EXPECT_EQ(references, QStringList{kSource});
        // The table made the rows asked for.
        QStringList rows;
        // Each adding case has row names of its own, so a row from an earlier case cannot answer
        // for this one. C2 must have made AVG_A but not SD_A, although SD_A was typed.
        CTableLink(sample).GetSampleIDs(rows);
        EXPECT_EQ(rows.contains(c.sdName), c.sd);
        EXPECT_EQ(rows.contains(c.averageName), c.average);
        // Then the next free names, nothing checked, nothing changed.
        EXPECT_EQ(dialog->columnNameEdit()->text(), QStringLiteral("STATS_1"));
        EXPECT_TRUE(checked(dialog->samplesList()).isEmpty());
        EXPECT_FALSE(dialog->IsChanged());
    }
    QStringList entries;
    // The list shows the columns in the order they were added, and the refused C1 must not be
    // among them.
    for (int i = 0; i < dialog->entriesList()->topLevelItemCount(); ++i)
        entries << dialog->entriesList()->topLevelItem(i)->text(0);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4")}));
}

// By keys: a column of the average of two samples; the table's columns listed when the dialog
// opens again, one shown with its controls locked; Close with a change not added asks first.
TEST_F(AverageDialog, ByKeysAColumnIsAddedShownAgainAndCloseAsksAboutChangesNotAdded)
{
    fillTable();
    {
        // The inner block destroys this dialog before the second one opens, so the entry shown
        // there can come only from the table.
        const auto dialog = open();
        QWidget* name = dialog->columnNameEdit();
        ASSERT_EQ(QApplication::focusWidget(), name);
        // Sends Alt with the key from the widget that has the focus now, as a user would, and
        // succeeds once the target has the focus.
        const auto focus = [&](Qt::Key key, QWidget* target) {
            return pressAlt(QApplication::focusWidget(), key,
                            [&] { return QApplication::focusWidget() == target; });
        };
        ASSERT_TRUE(focus(Qt::Key_O, dialog->sourceList()));
        // End goes to the last source, EQ1, which stands after the concentration column.
        QTest::keyClick(dialog->sourceList(), Qt::Key_End);
        EXPECT_EQ(current(dialog->sourceList()), kSource);
        // The shortcut of a check box also toggles it, so the condition waits for the check and
        // not just for the focus.
        ASSERT_TRUE(pressAlt(QApplication::focusWidget(), Qt::Key_G,
                             [&] { return dialog->averageCheck()->isChecked(); }));
        EXPECT_FALSE(dialog->averageRowNameEdit()->isReadOnly());
        EXPECT_TRUE(dialog->sdRowNameEdit()->isReadOnly());
        ASSERT_TRUE(focus(Qt::Key_S, dialog->samplesList()));
        // Space toggles the current sample. The two Down keys pass over S2 without checking it,
        // which leaves S1 and S3.
        QTest::keyClick(dialog->samplesList(), Qt::Key_Home);
        QTest::keyClick(dialog->samplesList(), Qt::Key_Space);
        QTest::keyClick(dialog->samplesList(), Qt::Key_Down);
        QTest::keyClick(dialog->samplesList(), Qt::Key_Down);
        QTest::keyClick(dialog->samplesList(), Qt::Key_Space);
        EXPECT_EQ(checked(dialog->samplesList()), (QStringList{QStringLiteral("S1"), QStringLiteral("S3")}));
        EXPECT_TRUE(dialog->IsChanged());
        EXPECT_TRUE(Testing::cutTexts(dialog.get()).isEmpty())
            << Testing::cutTexts(dialog.get()).join(u'|').toStdString();
        saveShot(dialog.get(), "statistical-analysis");
        ASSERT_TRUE(
            pressAlt(QApplication::focusWidget(), Qt::Key_A, [&] { return dialog->Entries().size() == 1; }));
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.ids().size();
        // After an add the focus is back in the column name, ready for the next column.
        EXPECT_EQ(QApplication::focusWidget(), name);
        // Nothing left to add: Close closes without a question.
        ASSERT_TRUE(pressAlt(QApplication::focusWidget(), Qt::Key_C, [&] { return !dialog->isVisible(); }));
        EXPECT_EQ(dialog->result(), IDOK);
    }
    // The average of EQ1 over S1 and S3: (1.0 + 3.5) / 2.
    double average = 0;
    ASSERT_TRUE(
        CTableLink(sample).GetNumericCell(QStringLiteral("AVG_GRP_1"), QStringLiteral("STATS_1"), average));
    EXPECT_DOUBLE_EQ(average, 2.25);
    EXPECT_TRUE(messages.messages().isEmpty());

    const auto dialog = open();
    ASSERT_EQ(dialog->entriesList()->topLevelItemCount(), 1);
    // SD was not checked, so SD_GRP_1 is still free. STATS_1 and AVG_GRP_1 are taken, and that is
    // enough to move all three names to 2.
    EXPECT_EQ(proposed(*dialog), (QStringList{QStringLiteral("STATS_2"), QStringLiteral("AVG_GRP_2"),
                                              QStringLiteral("SD_GRP_2")}));
    ASSERT_TRUE(
        pressAlt(QApplication::focusWidget(), Qt::Key_T, [&] { return dialog->entriesList()->hasFocus(); }));
    QTest::keyClick(dialog->entriesList(), Qt::Key_Home);
    // Home need not select an entry that is already the current one. Space is sent only where the
    // selection is still missing, as it could otherwise take the selection away.
    if (!dialog->entriesList()->topLevelItem(0)->isSelected())
        QTest::keyClick(dialog->entriesList(), Qt::Key_Space);
    ASSERT_TRUE(dialog->entriesList()->topLevelItem(0)->isSelected());
    EXPECT_EQ(dialog->columnNameEdit()->text(), QStringLiteral("STATS_1"));
    EXPECT_EQ(current(dialog->sourceList()), kSource);
    EXPECT_TRUE(dialog->averageCheck()->isChecked());
    EXPECT_FALSE(dialog->sdCheck()->isChecked());
    EXPECT_EQ(dialog->averageRowNameEdit()->text(), QStringLiteral("AVG_GRP_1"));
    EXPECT_TRUE(dialog->sdRowNameEdit()->text().isEmpty());
    EXPECT_EQ(checked(dialog->samplesList()), (QStringList{QStringLiteral("S1"), QStringLiteral("S3")}));
    // Locked: the table has computed the row.
    for (QWidget* control :
         std::initializer_list<QWidget*>{dialog->sourceList(), dialog->sdCheck(), dialog->averageCheck(),
                                         dialog->samplesList(), dialog->addButton()})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_TRUE(dialog->averageRowNameEdit()->isReadOnly());
    // Showing an entry fills the fields but is not a change, or Close would ask about a column the
    // table already has.
    EXPECT_FALSE(dialog->IsChanged());

    // Back in the column name: the selection goes and the next free names come back.
    ASSERT_TRUE(pressAlt(QApplication::focusWidget(), Qt::Key_N,
                         [&] { return dialog->columnNameEdit()->hasFocus(); }));
    EXPECT_TRUE(dialog->entriesList()->selectedItems().isEmpty());
    EXPECT_EQ(dialog->columnNameEdit()->text(), QStringLiteral("STATS_2"));
    EXPECT_TRUE(dialog->addButton()->isEnabled());
    QTest::keyClicks(dialog->columnNameEdit(), QStringLiteral("X"));
    EXPECT_TRUE(dialog->IsChanged());
    // No keeps the dialog; Yes closes it.
    for (const int answer : {IDNO, IDYES}) {
        // No has to come first: the dialog it leaves open, with its change still there, is the one
        // that Yes then closes.
        SCOPED_TRACE(answer);
        messages.clear();
        messages.queueAnswer(answer);
        // The wait is for the question and not for the dialog to go, since after No the dialog
        // stays.
        ASSERT_TRUE(
            pressAlt(QApplication::focusWidget(), Qt::Key_C, [&] { return !messages.messages().isEmpty(); }));
        EXPECT_EQ(messages.ids(), QList<UINT>{22005});
        EXPECT_EQ(dialog->isVisible(), answer == IDNO);
    }
}

} // namespace
} // namespace SheetTests
