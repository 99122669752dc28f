/*
 * Assembles the unknown-sample table. A constant description, kKind, supplies its texts, row
 * types, property pages and history wording, and the constructor passes it to the titled-table
 * base and then installs the table's own parts over it. Those parts hold a reference back to the
 * table and do the work on blanks, rows, equations, storage and columns, so they must not outlive
 * it. The short part constructors and the row-clearing forwarder stand at the end.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownColumnPlacement.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleTypeTexts.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/ParameterHistory.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridPages.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStorage.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownRepeatRows.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/PropertyPage.h"

#include <new>

namespace UnknownGrid {

using namespace PhotoTbl;

namespace {

// The row kinds by their type texts (compared ignoring case).
constexpr SampleTypeText kTypeTexts[] = {
    {IDS_UNK_TYPE_UNKNOWN, sampleUnknown}, {IDS_UNK_TYPE_UNK_REPEAT, sampleRepeat},
    {IDS_UNK_TYPE_AVERAGE, sampleAverage}, {IDS_UNK_TYPE_BLANK_AVERAGE, sampleAverage},
    {IDS_UNK_TYPE_BLANK, sampleBlank},     {IDS_UNK_TYPE_STD_DEV, sampleStdDev},
    {IDS_UNK_TYPE_STD_ERR, sampleStdErr},  {IDS_UNK_TYPE_BLANK_REPEAT, sampleBlankRepeat},
};

// General, columns, rows and the stock font page.
const GUID* const kPages[] = {&CLSID_UnknownGridPropPage, &CLSID_UnkViewColsPropPage,
                              &CLSID_UnkViewRowsPropPage, &CLSID_StockFontPage, nullptr};

// kKind hands out this object's address, so it has to exist for as long as a table can use it.
TevOcx::CTevControlModule g_module;

// One constant description serves each table of this kind, so nothing specific to one table
// belongs in it. The history actions and the sample-ID messages are filled by position: a text
// inserted or moved there would shift the others onto the wrong case. Designated members must also
// stay in the order in which the struct declares them.
const TitledTableKind kKind{
    .text = unkString,
    .messageText = unkMessageText,
    .types = kTypeTexts,
    .repeatType = IDS_UNK_TYPE_UNK_REPEAT,
    .newRowType = IDS_UNK_TYPE_UNKNOWN,
    .printsBelowHeaderRow = false,
    .securedByTypeName = false,
    .typeName = IDS_UNK_TYPE_NAME,
    .activeMark = IDS_UNK_ACTIVE,
    .failureOwner = "UnkCtl",
    .settingsPage = DISPID_UNK_UPDATEUNKPAGE,
    .pagesChanged = std::nullopt,
    .pages = kPages,
    .module = &g_module,
    .sampleIdMessages = {IDS_SAMPLE_ID_SEPARATOR, IDS_INVALID_SAMPLE_NAME, IDS_INVALID_AUTOFILL_NUMBER,
                         IDS_INVALID_SAMPLE_NUMBER, IDS_SAMPLE_ID_TOO_LONG},
    .noMethod = IDS_UNK_NO_METHOD,
    .methodMark = TitledTableKind::MethodMark::CalibrationName,
    .history = {.actions = {IDS_UNK_ADDED, IDS_UNK_DELETED, IDS_UNK_UNDELETED, IDS_UNK_MODIFIED,
                            IDS_UNK_SAVED, IDS_UNK_NOT_SAVED, IDS_UNK_CLEARED_ALL},
                .line = IDS_UNK_HISTORY,
                .namedLine = IDS_UNK_HISTORY_NAMED,
                .row = IDS_UNK_ROW,
                .column = IDS_UNK_COLUMN,
                .cellColumn = IDS_UNK_COL,
                .idChange = IDS_UNK_OLD_NEW,
                .dataChange = IDS_UNK_DATA_OLD_NEW,
                .rowWordFirst = true},
    .ownMembers = ownDispatchOf<CUnknownGridCtrl>(true)};

} // namespace

// The base is complete before the body runs, so its parts can be used and replaced here. The new
// parts receive the table while it is still under construction. The equation part is installed
// before the sample rows, which are handed evaluation().
CUnknownGridCtrl::CUnknownGridCtrl(QWidget* parent)
    : CTitledTableCtrl(tableUnknown, kKind, std::make_unique<CUnkTitleWnd>(), unkString(IDS_UNK_CAPTION),
                       parent)
{
    Parts().blanks = std::make_unique<CUnknownBlanks>(*this);
    Parts().userEntry = std::make_unique<CUnknownUserEntry>(*this);
    Parts().equations = std::make_unique<CEquationEvaluation>(*this);
    Parts().undo = std::make_unique<CUnknownUndo>(*this);
    Parts().rowOperations = std::make_unique<CUnknownRowOperations>(*this);
    Parts().sampleRows = std::make_unique<CUnknownSampleRows>(*this, evaluation());
    // The caption is read from the automation part still in place, so this must come before
    // SetTitledAutomation replaces it. m_automation is a plain pointer taken before the move; the
    // table owns the object through the base, and replacing that part again would leave the
    // pointer dangling.
    auto automation = std::make_unique<CUnknownGridAutomation>(*this, kKind, TitledAutomation().GetCaption());
    m_automation = automation.get();
    SetTitledAutomation(std::move(automation));
    Parts().storage = std::make_unique<CUnknownGridStorage>(*this);
    SetHistory(std::make_unique<CUnknownGridHistory>(*this, kKind.text, kKind.history));
    Parts().repeatRows = std::make_unique<CUnknownRepeatRows>(*this, kKind);
    Parts().rowSequence = std::make_unique<CNextRowWalk>(*this);
    Parts().placement = std::make_unique<CUnknownColumnPlacement>(*this);
}

// The body runs before members and base are destroyed, so the editor is dropped while the parts
// still exist. A table without a grid has no editor to drop.
CUnknownGridCtrl::~CUnknownGridCtrl()
{
    // The table's own parts answer for it until its members are gone: an open cell editor that the
    // closing window's focus change would store goes now, while they are all there.
    if (CTblGrid* grid = Grid())
        grid->DiscardOpenEditor();
}

CUnknownUndo::CUnknownUndo(CUnknownGridCtrl& table) : CTableUndo(table), m_table(table) {}

CUnknownRowOperations::CUnknownRowOperations(CUnknownGridCtrl& table)
    : CTableRowOperations(table), m_table(table)
{
}

// Clears everything, a leading blank included. The table's ClearAllRows comes back to this part
// for the base DeleteTblRows and for ClearTableSettings(TRUE), which tells the settings page; it
// does not call this method, so the two do not recurse.
void CUnknownRowOperations::ClearAllRows()
{
    m_table.ClearAllRows(FALSE);
}

CUnknownSampleRows::CUnknownSampleRows(CUnknownGridCtrl& table, const CEquationEvaluation& evaluation)
    : CTableSampleRows(table), m_table(table), m_evaluation(evaluation)
{
}

} // namespace UnknownGrid
