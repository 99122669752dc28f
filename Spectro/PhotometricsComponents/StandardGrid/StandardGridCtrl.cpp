/*
 * Assembles the standards table from the framework's titled table and the parts that behave
 * differently for standards. A constant description supplies texts, row kinds, property pages and
 * history lines, and the constructor then swaps in the parts for blanks, cell edits, calibration,
 * rows, storage, history and column placement. Each part gets a reference to the table and reaches
 * the others through it, so the order of installation matters where one part is built from
 * another. The rest adapts the context menu, translates sample type codes and tells the settings
 * page when the table is fully cleared.
 */
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleTypeTexts.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardColumnPlacement.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardHistory.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardRowSequence.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardTableWrite.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/PropertyPage.h"

#include <QMenu>

#include <new>

namespace StandardGrid {

using namespace PhotoTbl;

namespace {

// The words of the one-letter type codes.
constexpr SampleTypeCode kTypeCodeWords[] = {
    {u'A', IDS_STD_TYPE_AVERAGE},
    {u'B', IDS_STD_TYPE_BLANK},
    {u'R', IDS_STD_TYPE_REPEAT},
    {u'S', IDS_STD_TYPE_STANDARD},
};

// The row kinds by their type texts (compared ignoring case); the first of a code names it.
constexpr SampleTypeText kTypeTexts[] = {
    {IDS_STD_TYPE_STANDARD, sampleStandard}, {IDS_STD_TYPE_STD_REPEAT, sampleRepeat},
    {IDS_STD_TYPE_AVERAGE, sampleAverage},   {IDS_STD_TYPE_BLANK_AVERAGE, sampleAverage},
    {IDS_STD_TYPE_BLANK, sampleBlank},       {IDS_STD_TYPE_STD_DEV, sampleStdDev},
    {IDS_STD_TYPE_STD_ERR, sampleStdErr},    {IDS_STD_TYPE_BLANK_REPEAT, sampleBlankRepeat},
};

// The menu position of the separator before the method command in the framework's menu.
constexpr int kMethodSeparatorPosition = 6;

// General, weight-factor, columns, rows and the stock font page.
const GUID* const kPages[] = {&CLSID_StandardGridPropPage, &CLSID_FactorPropPage, &CLSID_StdViewColsPropPage,
                              &CLSID_StdViewRowsPropPage,  &CLSID_StockFontPage,  nullptr};

// Defined ahead of kKind, which stores its address.
TevOcx::CTevControlModule g_module;

// Holds pointers to the tables above instead of copies, so those need static lifetime like this
// one. The designated initializers must follow the order in which the members are declared; a new
// entry cannot be put in just anywhere.
const TitledTableKind kKind{
    .text = stdString,
    .messageText = stdString,
    .types = kTypeTexts,
    .repeatType = IDS_STD_TYPE_STD_REPEAT,
    .newRowType = IDS_STD_TYPE_STANDARD,
    .printsBelowHeaderRow = true,
    .securedByTypeName = true,
    .typeName = IDS_STD_TYPE_NAME,
    .activeMark = IDS_STD_ACTIVE,
    .failureOwner = "StdCtl",
    .settingsPage = DISPID_STD_UPDATESTDPAGE,
    .pagesChanged = DISPID_UPDATELIST,
    .pages = kPages,
    .module = &g_module,
    .averageOfPreceding = IDS_STD_AVG_OF_PRECEDING,
    .samplesText = tableString,
    .samples = IDS_SAMPLES,
    .sampleIdMessages = {IDS_STD_ID_SEPARATOR, IDS_STD_INVALID_NAME, IDS_STD_INVALID_AUTOFILL,
                         IDS_STD_INVALID_NUMBER, IDS_STD_ID_TOO_LONG},
    .noMethod = IDS_STD_NO_METHOD,
    .methodMark = TitledTableKind::MethodMark::CurveColumn,
    .history = {.actions = {IDS_STD_ADDED, IDS_STD_DELETED, IDS_STD_UNDELETED, IDS_STD_MODIFIED,
                            IDS_STD_SAVED, IDS_STD_NOT_SAVED, IDS_STD_CLEARED_ALL},
                .line = IDS_STD_HISTORY,
                .namedLine = IDS_STD_HISTORY_NAMED,
                .row = IDS_STD_ROW,
                .column = IDS_STD_COLUMN,
                .cellColumn = IDS_STD_COL,
                .idChange = IDS_STD_OLD_NEW,
                .dataChange = IDS_STD_DATA_OLD_NEW,
                .frameworkTextAsDetail = true},
    .ownMembers = ownDispatchOf<CStandardGridCtrl>(true)};

} // namespace

CStandardGridCtrl::CStandardGridCtrl(QWidget* parent)
    : CTitledTableCtrl(tableStandards, kKind, std::make_unique<PhotoTbl::CTitleStrip>(),
                       stdString(IDS_STD_CAPTION), parent)
{
    // The base class is fully constructed by now, so its parts can be replaced; the new ones
    // receive a table whose own constructor is still running.
    Parts().blanks = std::make_unique<CStandardBlankCorrections>(*this);
    Parts().userEntry = std::make_unique<CStandardCellEdits>(*this);
    Parts().equations = std::make_unique<CStandardCalibration>(*this);
    // The caption is taken from the automation part still in place, which SetTitledAutomation
    // replaces below; reading it after the exchange would only return what the new part was given.
    auto automation =
        std::make_unique<CStandardGridAutomation>(*this, kKind, TitledAutomation().GetCaption());
    // The plain pointer is taken before the move, which leaves the local unique_ptr empty. It
    // gives access by the derived type, while ownership goes to the framework.
    m_ownAutomation = automation.get();
    SetTitledAutomation(std::move(automation));
    setWindowTitle(TitledAutomation().GetCaption());
    // CellEdits() is passed on here, so the userEntry part has to be installed before this line.
    auto rows = std::make_unique<CStandardEntryRows>(*this, CellEdits());
    // Same pattern as for the automation: a typed pointer that does not own, valid as long as the
    // sampleRows part is not replaced.
    m_entryRows = rows.get();
    Parts().sampleRows = std::move(rows);
    Parts().rowOperations = std::make_unique<CStandardRowOperations>(*this);
    Parts().storage = std::make_unique<CStandardGridStorage>(*this);
    SetHistory(std::make_unique<CStandardGridHistory>(*this, kKind.text, kKind.history));
    Parts().rowSequence = std::make_unique<CStandardRowSequence>(*this);
    Parts().placement = std::make_unique<CStandardColumnPlacement>(*this);
}

CStandardGridCtrl::~CStandardGridCtrl()
{
    // The table's own parts answer for it until its members are gone: an open cell editor that the
    // closing window's focus change would store goes now, while they are all there.
    if (CTblGrid* grid = Grid())
        grid->DiscardOpenEditor();
}

CStandardRowOperations::CStandardRowOperations(CStandardGridCtrl& table)
    : CTableRowOperations(table), m_table(table)
{
}

void CStandardRowOperations::ClearAllRows()
{
    // FALSE means that a blank in row 1 goes too, so no sample row is kept.
    m_table.OwnAutomation().ClearAllData(FALSE);
}

void CStandardGridAutomation::SetRepeatCount(SHORT count)
{
    m_table.withSampleIds("SetRepeatCount", [&](CSampleIDColNode&) {
        // The count is changed before the pages are notified, so that a page reading it back gets
        // the new one.
        SetSampleRepetitionsCnt(count);
        m_table.Presentation().NotifyPagesChanged();
        m_table.tableModified();
    });
}

// ---- context menu ----

bool CStandardGridCtrl::FilterContextMenu(QMenu* menu)
{
    if (!MaybeRemoveItem(menu, kStandardCommandMethod, cmdMethod))
        return false;
    // The list is taken after MaybeRemoveItem, so its positions are those of the menu as that call
    // left it. Position 6 is the seventh entry, hence the size test before at().
    const QList<QAction*> actions = menu->actions();
    if (actions.size() > kMethodSeparatorPosition) {
        QAction* separator = actions.at(kMethodSeparatorPosition);
        menu->removeAction(separator);
        // removeAction only detaches the action. Deleting it later, from the event loop, keeps it
        // valid for code further up the call that may still hold it.
        separator->deleteLater();
    }
    return true;
}

// ---- row kinds ----

QString CStandardGridCtrl::ExpandSampleTypeCode(const QString& code)
{
    // The code is looked up in kTypeCodeWords and stdString supplies the word: "B" leads to
    // IDS_STD_TYPE_BLANK.
    return expandSampleTypeCode(kTypeCodeWords, stdString, code);
}

// ---- framework operations ----

void CStandardRowOperations::ClearTableSettings(BOOL full)
{
    // The framework clears first, so the settings page reads the cleared values when the signal
    // arrives. A partial clearing, as after deleting the last standard, sends no signal here;
    // DeleteRowHelper notifies the pages itself.
    CTableRowOperations::ClearTableSettings(full);
    if (full)
        emit m_table.BoundPropertyChanged(DISPID_STD_UPDATESTDPAGE);
}

} // namespace StandardGrid
