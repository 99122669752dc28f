/*
 * Serves the commands of the photometric document from one table, whose rows join a command id to
 * the conditions that enable it, the method that runs it and the one that gives its check mark.
 * Enabling, updating and running share one lookup and one test, so a command refused in the
 * display is also refused when it arrives. The handlers work on the standard, sample and SEP grids
 * through CTableLink. Where they change the standards, the curve must receive the new set before
 * the tables are recalculated from it.
 */
#include "Spectro/Photometric/Document/PhotoDocCommands.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/CommandStrings.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoDocEvents.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Measurement/BlankDialogs.h"
#include "Spectro/Photometric/Method/AverageDlg.h"
#include "Spectro/Photometric/Method/DataCalcData.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/ManipData.h"
#include "Spectro/Photometric/Method/PhotoDialogs.h"
#include "Spectro/Photometric/Method/PhotoManipSheet.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/SettingsSheet.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QApplication>

#include <set>

namespace Photometric {

using Spectrum::CTEVManageState;

namespace {

// The active tables a rule allows (none given: any).
enum : unsigned { OnStandard = 1u << 0, OnSample = 1u << 1, OnSep = 1u << 2 };
// The calibration types a rule allows (none given: any, the document without a method included).
enum : unsigned { MultiPoint = 1u << 0, SinglePoint = 1u << 1, KFactor = 1u << 2, RawData = 1u << 3 };

// The calibration curve's display switch of each statistics item.
DISPID curveSwitch(UINT id)
{
    switch (id) {
    case CPhotoDocCommands::ID_SHOW_EQUATION:
        return CCurveView::DISPID_SHOWEQUATION;
    case CPhotoDocCommands::ID_SHOW_CORRELATION:
        return CCurveView::DISPID_SHOWCORRCOEF;
    case CPhotoDocCommands::ID_SHOW_CHI_SQUARE:
        return CCurveView::DISPID_SHOWCHISQUARE;
    case CPhotoDocCommands::ID_SHOW_ESTIMATE_ERROR:
        return CCurveView::DISPID_SHOWESTSD;
    case CPhotoDocCommands::ID_SHOW_RESIDUAL_SD:
        return CCurveView::DISPID_SHOWBASICSD;
    case CPhotoDocCommands::ID_SHOW_MULTIPLE_CORRELATION:
        return CCurveView::DISPID_SHOWMVCORR;
    case CPhotoDocCommands::ID_SHOW_SEP:
        return CCurveView::DISPID_SHOWSEP;
    case CPhotoDocCommands::ID_SHOW_CONFIDENCE:
        return CCurveView::DISPID_SHOW95LVL;
    // The eight ids listed above are the ones whose table rows use onCurveSwitch and
    // curveSwitchCheck, so a new statistics item needs a case here as well as a row in findRule.
    default:
        return 0;
    }
}

// Maps the three statistics items to the value the table stores. Any id other than SD and SEM
// gives 0, which in the command table is ID_STATISTICS_NONE.
SHORT tableStatisticsValue(UINT id)
{
    return id == CPhotoDocCommands::ID_STATISTICS_SD ? 1 : id == CPhotoDocCommands::ID_STATISTICS_SEM ? 2 : 0;
}

} // namespace

// One row of the command table. The conditions add up: a command runs only when each one given
// holds. The two masks are tested with 1 shifted by the table or type number, so table 1 tests bit
// value 2, which is OnSample.
struct CPhotoDocCommands::Rule {
    UINT id;
    const char* right; // the module's right the command needs while rights are enforced
    bool idle;         // only while no acquisition runs
    unsigned tables;   // the active tables allowed (0 any)
    unsigned types;    // the calibration types allowed (0 any)
    bool calibration;  // only while the document has calibration
    // A further condition for what the other columns cannot express; null means none. It is called
    // last, after the other conditions have passed.
    BOOL (CPhotoDocCommands::*check)();
    // Must not be null, because OnCommand calls it without a test. The id is passed on so that one
    // method can serve several rows.
    void (CPhotoDocCommands::*run)(UINT id);
    int (CPhotoDocCommands::*mark)(UINT id); // the item's check mark; null: none
};

// Searches the rows in order and returns the first with this id. The table is static, so the
// returned pointer stays valid after the call. A new command takes effect through a row here.
const CPhotoDocCommands::Rule* CPhotoDocCommands::findRule(UINT id)
{
    using C = CPhotoDocCommands;
    // clang-format off
    static const Rule rules[] = {
        // id                          right                           idle   tables             types                    calib  check                     run                       mark
        {ID_METHOD,                    "Edit Method",                  false, 0,                 0,                       false, &C::methodAllowed,        &C::onMethod,             nullptr},
        {ID_CLEAR_STANDARD,            nullptr,                        true,  0,                 0,                       false, &C::standardHasRows,      &C::onClearTable,         nullptr},
        {ID_CLEAR_SAMPLE,              nullptr,                        true,  0,                 0,                       false, &C::sampleHasRows,        &C::onClearTable,         nullptr},
        {ID_CLEAR_SEP,                 nullptr,                        true,  0,                 0,                       false, &C::sepHasRows,           &C::onClearTable,         nullptr},
        {ID_STATISTICS_NONE,           nullptr,                        false, OnStandard|OnSample, 0,                     false, &C::tableStatisticsAllowed, &C::onTableStatistics, &C::tableStatisticsCheck},
        {ID_STATISTICS_SD,             nullptr,                        false, OnStandard|OnSample, 0,                     false, &C::tableStatisticsAllowed, &C::onTableStatistics, &C::tableStatisticsCheck},
        {ID_STATISTICS_SEM,            nullptr,                        false, OnStandard|OnSample, 0,                     false, &C::tableStatisticsAllowed, &C::onTableStatistics, &C::tableStatisticsCheck},
        {ID_SETTINGS,                  "Edit Settings",                false, 0,                 0,                       false, nullptr,                  &C::onSettings,           nullptr},
        {ID_FILE_PROPERTIES,           nullptr,                        false, 0,                 0,                       true,  &C::fileRecord,           &C::onFileProperties,     nullptr},
        {ID_MANIPULATION,              "Perform Manipulation",         true,  OnSample,          0,                       true,  nullptr,                  &C::onManipulation,       nullptr},
        {ID_STATISTICAL_ANALYSIS,      "Perform Statistical Analysis", true,  OnSample,          0,                       false, &C::statisticsAllowed,    &C::onStatisticalAnalysis, nullptr},
        {ID_BLANK_SUBTRACTION,         nullptr,                        true,  OnStandard|OnSample, 0,                     true,  nullptr,                  &C::onBlankSubtraction,   nullptr},
        {ID_MAKE_STANDARD,             "Make Standard",                false, OnSample,          MultiPoint|SinglePoint,  false, &C::makeStandardAllowed,  &C::onMakeStandard,       nullptr},
        {ID_SHOW_EQUATION,             nullptr,                        false, 0,                 0,                       false, &C::curveForEquation,     &C::onCurveSwitch,        &C::curveSwitchCheck},
        {ID_SHOW_CORRELATION,          nullptr,                        false, 0,                 0,                       false, &C::curveForStatistics,   &C::onCurveSwitch,        &C::curveSwitchCheck},
        {ID_SHOW_CHI_SQUARE,           nullptr,                        false, 0,                 0,                       false, &C::curveForStatistics,   &C::onCurveSwitch,        &C::curveSwitchCheck},
        {ID_SHOW_ESTIMATE_ERROR,       nullptr,                        false, 0,                 0,                       false, &C::curveForStatistics,   &C::onCurveSwitch,        &C::curveSwitchCheck},
        {ID_SHOW_RESIDUAL_SD,          nullptr,                        false, 0,                 0,                       false, &C::curveForStatistics,   &C::onCurveSwitch,        &C::curveSwitchCheck},
        {ID_SHOW_MULTIPLE_CORRELATION, nullptr,                        false, 0,                 0,                       false, &C::curveForStatistics,   &C::onCurveSwitch,        &C::curveSwitchCheck},
        {ID_SHOW_SEP,                  nullptr,                        false, 0,                 0,                       false, &C::curveForStatistics,   &C::onCurveSwitch,        &C::curveSwitchCheck},
        {ID_SHOW_CONFIDENCE,           nullptr,                        false, 0,                 0,                       false, &C::curveForStatistics,   &C::onCurveSwitch,        &C::curveSwitchCheck},
        {ID_CUSTOMIZE_CURVE,           nullptr,                        false, 0,                 0,                       false, nullptr,                  &C::onCustomize,          nullptr},
        {ID_CUSTOMIZE_SAMPLE_GRAPH,    nullptr,                        false, 0,                 0,                       false, nullptr,                  &C::onCustomize,          nullptr},
    };
    // clang-format on
    for (const Rule& rule : rules)
        if (rule.id == id)
            return &rule;
    // An id without a row is not one of these commands; IsEnabled, OnCommand and OnUpdateCommand
    // all answer FALSE for it.
    return nullptr;
}

CPhotoDocCommands::CPhotoDocCommands(CPhotoDoc& document) : m_doc(document) {}

// The flag belongs to the reading object and is the same one onBlankSubtraction asks. Setting it
// there closes the blank of the standards to changes.
void CPhotoDocCommands::SetStandardsReadAtLoad(BOOL read)
{
    m_doc.Reading().SetStandardsCompleted(read);
}

BOOL CPhotoDocCommands::AreStandardsReadAtLoad() const
{
    return m_doc.Reading().AreStandardsCompleted();
}

// Tests the conditions of a row from left to right and stops at the first that fails. It is
// evaluated anew on each call, so the answer follows the current table, acquisition state and
// calibration type.
BOOL CPhotoDocCommands::ruleHolds(const Rule& rule)
{
    if (rule.right && !m_doc.ContainerLinks().HasRight(QString::fromLatin1(rule.right)))
        return FALSE;
    if (rule.idle && m_doc.GetAcquisitionState() != CPhotoDoc::StateIdle)
        return FALSE;
    // The range is tested before the shift, since shifting by a negative or too large number is
    // undefined. An active table outside the three fails a rule that names tables but does not
    // affect one that names none.
    const int table = m_doc.GetActiveTable();
    if (rule.tables && (table < CPhotoDoc::StandardTable || table > CPhotoDoc::SepTable ||
                        !(rule.tables & (1u << unsigned(table)))))
        return FALSE;
    // The same guard for the calibration type. ID_MAKE_STANDARD allows MultiPoint|SinglePoint,
    // which is 3: type 1 tests bit 2 and passes, type 2 tests bit 4 and fails, and a negative type
    // fails before the shift.
    const int type = m_doc.GetCalibrationType();
    if (rule.types && (type < 0 || type > 3 || !(rule.types & (1u << unsigned(type)))))
        return FALSE;
    if (rule.calibration && !hasCalibration())
        return FALSE;
    return !rule.check || (this->*rule.check)() ? TRUE : FALSE;
}

BOOL CPhotoDocCommands::IsEnabled(UINT id)
{
    const Rule* rule = findRule(id);
    return rule && ruleHolds(*rule) ? TRUE : FALSE;
}

// The result tells whether the id belongs to the table, not whether the command ran: a known
// command whose rule does not hold returns TRUE and does nothing.
BOOL CPhotoDocCommands::OnCommand(UINT id)
{
    const Rule* rule = findRule(id);
    if (!rule)
        return FALSE;
    // Created before the rule is tested and kept until the return, so it covers the messages and
    // dialogs the handler opens.
    CTEVManageState state(moduleResources());
    if (ruleHolds(*rule))
        (this->*rule->run)(id);
    return TRUE;
}

// Uses the same ruleHolds as OnCommand, so the display and the execution cannot disagree for the
// same state. The mark method is asked only for an enabled item.
BOOL CPhotoDocCommands::OnUpdateCommand(UINT id, CCmdUI* ui)
{
    const Rule* rule = findRule(id);
    if (!rule || !ui)
        return FALSE;
    const BOOL enabled = ruleHolds(*rule);
    ui->Enable(enabled);
    // A disabled item shows no check (its switch is not read).
    if (rule->mark)
        ui->SetCheck(enabled ? (this->*rule->mark)(id) : 0);
    return TRUE;
}

// Translates event numbers of the two table controls into commands. Number 7 works from both
// tables, while 1, 2 and 25 count only from the sample table. Passing through OnCommand keeps the
// conditions of the command in force for these events too.
BOOL CPhotoDocCommands::OnControlEvent(UINT control, int number)
{
    const bool sample = control == IDC_SAMPLE_TABLE;
    if (control != IDC_STANDARD_TABLE && !sample)
        return FALSE;
    switch (number) {
    case 7:
        return OnCommand(ID_METHOD);
    case 1:
        return sample ? OnCommand(ID_BLANK_SUBTRACTION) : FALSE;
    case 2:
        return sample ? OnCommand(ID_STATISTICAL_ANALYSIS) : FALSE;
    case 25:
        return sample ? OnCommand(ID_MANIPULATION) : FALSE;
    default:
        return FALSE;
    }
}

// ---- Conditions ---------------------------------------------------------------------------------

BOOL CPhotoDocCommands::hasCalibration()
{
    CStandardGrid* standard = m_doc.GetStandardGrid();
    CUnknownGrid* sample = m_doc.GetSampleGrid();
    CSepGrid* sep = m_doc.GetSepGrid();
    // All three grids must exist before one is asked; then calibration data in a single one is
    // enough.
    if (standard && sample && sep &&
        (standard->HaveCalibrationData() || sample->HaveCalibrationData() || sep->HaveCalibrationData()))
        return TRUE;
    // Type 3, the RawData bit of the rules, counts as calibrated without any calibration data in
    // the grids.
    return m_doc.GetCalibrationType() == 3 ? TRUE : FALSE;
}

// Without an instrument the method may be edited at any time. With one, the acquisition must be
// idle and the standard or sample table active. These limits stand here and not in the table row,
// because there they would also bind a document without an instrument.
BOOL CPhotoDocCommands::methodAllowed()
{
    if (!m_doc.GetInstrument())
        return TRUE;
    const int table = m_doc.GetActiveTable();
    return m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle &&
                   (table == CPhotoDoc::StandardTable || table == CPhotoDoc::SampleTable)
               ? TRUE
               : FALSE;
}

// This and the two checks below disable clearing for a table without rows. ClearTable repeats the
// test, since it is also called directly for the SEP table.
BOOL CPhotoDocCommands::standardHasRows()
{
    return CTableLink(m_doc.GetStandardGrid()).IsTableWithRowData();
}

BOOL CPhotoDocCommands::sampleHasRows()
{
    return CTableLink(m_doc.GetSampleGrid()).IsTableWithRowData();
}

BOOL CPhotoDocCommands::sepHasRows()
{
    return CTableLink(m_doc.GetSepGrid()).IsTableWithRowData();
}

// The link is built on each call from the table active at that moment. It can be invalid, so
// callers test IsValid before using it.
CTableLink CPhotoDocCommands::activeLink() const
{
    return CTableLink::ForKind(m_doc.GetActiveTable(), m_doc.GetStandardGrid(), m_doc.GetSampleGrid(),
                               m_doc.GetSepGrid());
}

// Needs at least two repeats and a table without measured data, so the choice has to be made
// before the first reading.
BOOL CPhotoDocCommands::tableStatisticsAllowed()
{
    CTableLink table = activeLink();
    return table.IsValid() && !table.HaveMeasuredData() && table.GetRepeatCount() >= 2 ? TRUE : FALSE;
}

// The three items share one stored value, so at most one of them is checked: a stored 1 marks SD
// and leaves the other two clear.
int CPhotoDocCommands::tableStatisticsCheck(UINT id)
{
    CTableLink table = activeLink();
    return table.IsValid() && table.GetStandardDistribution() == tableStatisticsValue(id) ? 1 : 0;
}

BOOL CPhotoDocCommands::fileRecord()
{
    return m_doc.GetFileProperties() ? TRUE : FALSE;
}

// Measured sample data is enough for types other than 3. For type 3 the sample table must also
// have at least one equation column.
BOOL CPhotoDocCommands::statisticsAllowed()
{
    CUnknownGrid* sample = m_doc.GetSampleGrid();
    if (!sample || !sample->HaveMeasuredData())
        return FALSE;
    if (m_doc.GetCalibrationType() != 3)
        return TRUE;
    QStringList equations;
    return VariantToStringArray(sample->GetEquationColNames(), equations) && !equations.isEmpty() ? TRUE
                                                                                                  : FALSE;
}

// Asks for at least one complete sample and for type 0 in the calibration record of the samples.
// This comes on top of the document's own type, which the table row limits to 0 or 1.
BOOL CPhotoDocCommands::makeStandardAllowed()
{
    CTableLink sample(m_doc.GetSampleGrid());
    QString last;
    return sample.IsValid() && sample.GetLastCompleteSample(last) > 0 &&
                   m_doc.Calibration().GetSampleRecord().m_nCalibrationType == 0
               ? TRUE
               : FALSE;
}

// The equation can be switched in layouts 0 and 1, the other curve statistics in layout 0 alone.
BOOL CPhotoDocCommands::curveForEquation()
{
    const int layout = m_doc.Graphs().GetLayoutType();
    return m_doc.GetCurve() && (layout == 0 || layout == 1) ? TRUE : FALSE;
}

BOOL CPhotoDocCommands::curveForStatistics()
{
    return m_doc.GetCurve() && m_doc.Graphs().GetLayoutType() == 0 ? TRUE : FALSE;
}

// Reads the state from the curve control itself, so the check mark needs no copy that could fall
// out of step.
int CPhotoDocCommands::curveSwitchCheck(UINT id)
{
    CCurveView* curve = m_doc.GetCurve();
    return curve && curve->GetShowSwitch(curveSwitch(id)) ? 1 : 0;
}

// ---- Commands -----------------------------------------------------------------------------------

void CPhotoDocCommands::onMethod(UINT)
{
    m_methodEditor.EditMethod();
}

void CPhotoDocCommands::releaseUndoContext()
{
    if (ITEVUndoManager* undo = m_doc.ContainerLinks().GetUndoManager())
        undo->ReleaseContext(0);
}

// A save function that has been set replaces the normal file save. ClearTable uses the result:
// FALSE stops the clearing, so the rows stay when the save did not succeed.
BOOL CPhotoDocCommands::saveBeforeClear()
{
    if (m_save)
        return m_save();
    return Files(m_doc).DoFileSave();
}

// Returns TRUE only when the table was cleared; a table without rows, a cancelled question or an
// unsuccessful save gives FALSE. Answering No clears without saving. keepBlank has an effect for
// the standard and sample tables alone.
BOOL CPhotoDocCommands::ClearTable(CTableLink& link, BOOL ask, BOOL keepBlank)
{
    if (!link.IsTableWithRowData())
        return FALSE;
    if (ask && m_doc.IsModified()) {
        const int answer =
            TevUtil::AfxMessageBox(commandString(IDS_SAVE_TABLES_FIRST), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return FALSE;
        if (answer == IDYES) {
            if (!saveBeforeClear())
                return FALSE;
            m_doc.SetModifiedFlag(false);
            m_doc.SetChangeMarker(FALSE);
        }
    }
    TevUtil::CWaitCursor wait;
    switch (link.GetKind()) {
    case CPhotoDoc::StandardTable:
        m_doc.GetStandardGrid()->ClearAllData(keepBlank);
        break;
    case CPhotoDoc::SampleTable:
        m_doc.GetSampleGrid()->ClearAllData(keepBlank);
        break;
    default:
        link.ClearAllData();
        break;
    }
    // The blank list of this table goes with its rows, whatever keepBlank says; that argument
    // reaches only the grid.
    m_doc.Blanks().GetBlankList(link.GetKind()).clear();
    return TRUE;
}

void CPhotoDocCommands::onClearTable(UINT id)
{
    TevUtil::CWaitCursor wait;
    releaseUndoContext();
    CPhotoCalibration& calibration = m_doc.Calibration();
    if (id == ID_CLEAR_STANDARD) {
        CTableLink standard(m_doc.GetStandardGrid());
        if (!ClearTable(standard, TRUE, FALSE))
            return;
        // The SEP table is cleared together with the standards. The user was already asked for the
        // standard table, so no second question follows, and the result is ignored because an
        // empty SEP table is no obstacle.
        CTableLink sep(m_doc.GetSepGrid());
        ClearTable(sep, FALSE, FALSE);
        // Whatever the SEP table held, no curve outlives its standards.
        calibration.TransferStandardsToCurve();
        // Must follow the transfer, so that the tables are calculated from the curve as it stands
        // without the old standards.
        calibration.RecalculateAll();
        m_doc.Graphs().PlotSampleGraph();
        m_doc.Blanks().SetBlankCheckDue(TRUE);
    } else if (id == ID_CLEAR_SAMPLE) {
        BOOL keepBlank = FALSE;
        CTableLink sample(m_doc.GetSampleGrid());
        const int layout = m_doc.Graphs().GetLayoutType();
        // Type 4 in the first row marks a blank, and row positions start at 1. The question
        // appears only when such a row exists in layout 0 or 1; No keeps the blank, Yes lets it go
        // with the samples.
        if ((layout == 0 || layout == 1) && sample.GetSampleType(sample.GetSampleIDByRowPos(1)) == 4 &&
            TevUtil::AfxMessageBox(commandString(IDS_REMOVE_BLANK_TOO), MB_YESNO | MB_ICONQUESTION) == IDNO)
            keepBlank = TRUE;
        if (!ClearTable(sample, TRUE, keepBlank))
            return;
        // The calculation entries of the manipulation sheet are dropped with the samples. Either
        // pointer may be null, and then there is nothing to drop.
        if (CPhotoManipSheet* manipulation = m_doc.GetManipSheet())
            if (CDataCalcData* calculations = manipulation->Data().DataCalculation())
                calculations->Entries.clear();
        calibration.TransferStandardsToCurve();
        m_doc.Graphs().PlotSampleGraph();
    } else {
        CTableLink sep(m_doc.GetSepGrid());
        if (!ClearTable(sep, TRUE, FALSE))
            return;
        calibration.TransferStandardsToCurve();
        m_doc.Graphs().PlotSampleGraph();
    }
}

void CPhotoDocCommands::onTableStatistics(UINT id)
{
    // The link is checked again although the rule has already limited the tables. The setting is
    // written only when it differs, so choosing the current item again leaves the table untouched.
    CTableLink table = activeLink();
    if (!table.IsValid() || table.GetKind() == CPhotoDoc::SepTable)
        return;
    const SHORT value = tableStatisticsValue(id);
    if (table.GetStandardDistribution() != value)
        table.SetStandardDistribution(value);
}

void CPhotoDocCommands::onSettings(UINT)
{
    RunPhotoSettings(&m_doc);
}

void CPhotoDocCommands::onFileProperties(UINT)
{
    // The dialog is reached through a function set from outside; until one is set the command does
    // nothing.
    if (m_fileProperties)
        m_fileProperties(0);
}

// Prepares the document's own sheet afresh on each call, because the grid, name, wavelengths,
// instrument and data state may have changed since the last one. All of this has to be in place
// before DoModal.
void CPhotoDocCommands::onManipulation(UINT)
{
    CPhotoManipSheet* sheet = m_doc.GetManipSheet();
    CUnknownGrid* sample = m_doc.GetSampleGrid();
    if (!sheet || !sample)
        return;
    sheet->SetTableControl(sample);
    sheet->SetDataSetName(m_doc.HasName() ? m_doc.GetPathName() : documentString(IDS_UNTITLED));
    // The sheet receives the address of the method's wavelength list, and this must come before
    // UpdateSourceColumns, which offers those wavelengths.
    if (CPhotoMethodSht* method = m_doc.GetMethodSheet())
        sheet->SetWavelengthData(&method->GetWavelengthList());
    // The method's wavelengths as they are now are what the pages offer as source columns.
    sheet->UpdateSourceColumns();
    sheet->SetInstrument(m_doc.GetInstrument());
    // Removes the Apply button of the property sheet.
    sheet->m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet->Data().GlpMode = m_doc.ContainerLinks().IsGLPCompliant() ? 1 : 0;
    sheet->m_bHasData = sample->HaveMeasuredData() ? 1 : 0;
    sheet->DoModal();
}

void CPhotoDocCommands::onStatisticalAnalysis(UINT)
{
    CTableLink sample(m_doc.GetSampleGrid());
    if (!sample.IsTableWithRowData())
        return;
    // A new column's source counts among the formula references of the method.
    CPhotoMethodSht* method = m_doc.GetMethodSheet();
    CPhotoManipSheet* manipulation = m_doc.GetManipSheet();
    // The callback holds plain pointers to both sheets. That is enough here, because the dialog it
    // is handed to is local and ends with this method. Each reported source adds one to the
    // reference count.
    CAverageDlg dialog(sample, [method, manipulation](const QString& source) {
        if (method && manipulation)
            CPhotoDocEvents::referenceTracking(*method, *manipulation, source, +1);
    });
    dialog.DoModal();
    // Runs however the dialog was closed, as its result is not looked at.
    m_doc.RebuildStatisticsMap();
}

// Decides in a fixed order what can still be done about a blank. Readings entered by the user rule
// it out; completed standards leave only copying their blank to the samples; types 2 and 3 keep
// their blanks in the sample table; the remaining types keep a single blank as the first standard,
// which can be set or removed until the standards are measured.
void CPhotoDocCommands::onBlankSubtraction(UINT)
{
    CPhotoMethodSht* sheet = m_doc.GetMethodSheet();
    if (!sheet)
        return;
    const int table = m_doc.GetActiveTable();
    const CMethodsData& method = sheet->Method();
    const int acquiredBy =
        table == CPhotoDoc::SampleTable ? method.SamplesAcquiredBy : method.StandardsAcquiredBy;
    if (acquiredBy == 0) {
        TevUtil::AfxMessageBox(commandString(IDS_BLANKS_USER_ENTRY), MB_OK);
        return;
    }
    CTableLink standard(m_doc.GetStandardGrid());
    // Only the sample table can still gain a blank here, and only when the first standard row is
    // one, type 4. In the other cases the user is told that the blank is fixed.
    if (m_doc.Reading().AreStandardsCompleted()) {
        if (table == CPhotoDoc::SampleTable && standard.GetSampleType(standard.GetSampleIDByRowPos(1)) == 4) {
            if (TevUtil::AfxMessageBox(commandString(IDS_BLANK_FROM_STANDARDS), MB_YESNO | MB_ICONQUESTION) ==
                IDYES)
                m_doc.Blanks().CopyStandardBlankToSampleTable();
        } else {
            TevUtil::AfxMessageBox(commandString(IDS_STANDARD_BLANK_FIXED), MB_OK);
        }
        return;
    }
    const int type = sheet->GetCalibrationType();
    if (type == 2 || type == 3) {
        // The rule also lets the command through for the standard table, which has no blanks of
        // its own for these types, so nothing happens there.
        if (table != CPhotoDoc::SampleTable)
            return;
        CTableLink sample(m_doc.GetSampleGrid());
        QList<SHORT> rows;
        CBlankArray read;
        // Collects the blank rows the table already holds, with used set to 0, as a list apart
        // from the document's blank list. If the table reports none, the dialog starts with an
        // empty one.
        if (sample.GetBlankListShorts(rows)) {
            for (SHORT row : rows) {
                Blank blank;
                blank.used = 0;
                blank.kind = Blank::KindRow;
                blank.index = row;
                blank.name = sample.GetSampleIDByRowPos(row);
                read.append(blank);
            }
        }
        // New blanks start behind the samples already complete: with the last complete one at
        // position 4, the lowest position offered is 5.
        const int lowest = sample.GetLastCompleteSamplePosition() + 1;
        CAddBlankDialog dialog(sample, FALSE, read, m_doc.Blanks().GetBlankList(CPhotoDoc::SampleTable),
                               lowest, m_doc.Link().GetCellCount());
        dialog.DoModal();
        // The document is marked as modified by what the dialog changed and not by the button that
        // closed it.
        if (dialog.IsChanged()) {
            m_doc.SetModifiedFlag(true);
            m_doc.SetChangeMarker(TRUE);
        }
        return;
    }
    if (table == CPhotoDoc::SampleTable) {
        TevUtil::AfxMessageBox(commandString(IDS_BLANK_IN_STANDARDS), MB_OK);
        return;
    }
    // Once standards are measured the blank can no longer be changed. The type of the first row
    // only selects which explanation is shown.
    if (standard.HaveMeasuredData()) {
        const bool blankFirst = standard.GetSampleType(standard.GetSampleIDByRowPos(1)) == 4;
        TevUtil::AfxMessageBox(commandString(blankFirst ? IDS_STANDARD_HAS_BLANK : IDS_BLANK_AFTER_READINGS),
                               MB_OK);
        return;
    }
    // A reference to the document's own list, so clearing and appending below change the document
    // directly. The command works as a switch: a pending blank is offered for removal, otherwise
    // one is offered for the first row.
    CBlankArray& pending = m_doc.Blanks().GetBlankList(CPhotoDoc::StandardTable);
    if (!pending.isEmpty()) {
        if (TevUtil::AfxMessageBox(commandString(IDS_REMOVE_PENDING_BLANK), MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return;
        pending.clear();
        standard.DoBlanks(FALSE);
    } else {
        if (TevUtil::AfxMessageBox(commandString(IDS_FIRST_SAMPLE_BLANK), MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return;
        Blank blank;
        blank.used = 1;
        blank.kind = Blank::KindRow;
        // Index 1 is the first row, as positions count from 1 in GetSampleIDByRowPos.
        blank.index = 1;
        pending.append(blank);
        standard.DoBlanks(TRUE);
    }
    // Reached only after the list has changed, since each refusal above returns first.
    m_doc.SetModifiedFlag(true);
    m_doc.SetChangeMarker(TRUE);
}

// Offers complete samples with a concentration for conversion into standards and moves the ones
// chosen. A sample is left out if a statistics column refers to it or its ID is already a
// standard's. Cancelling the dialog changes nothing.
void CPhotoDocCommands::onMakeStandard(UINT)
{
    CTableLink standard(m_doc.GetStandardGrid());
    CTableLink sample(m_doc.GetSampleGrid());
    QStringList complete;
    if (sample.IsTableEmpty() || !sample.GetSamplesWithReadings(complete) || complete.isEmpty())
        return;
    QStringList standardIds;
    // An empty standard table leaves standardIds empty, so no sample can count as a duplicate.
    if (!standard.IsTableEmpty()) {
        const int type = m_doc.GetCalibrationType();
        if (type != 0 && type != 1)
            return;
        standard.GetSampleIDs(standardIds);
    }
    // The samples a statistics column refers to stay where they are.
    std::set<QString> referenced;
    QStringList statistics;
    if (VariantToStringArray(sample.GetStatisticsColNames(), statistics)) {
        for (const QString& column : statistics) {
            SHORT mode = 0, kind = 0;
            QString a, b, c;
            QStringList names;
            if (sample.GetStatisticsColParams(column, &mode, &kind, &a, &b, &c, &names) == S_OK)
                referenced.insert(names.begin(), names.end());
        }
    }
    const bool repeats = sample.GetRepeatCount() >= 2;
    const QString concentration = sample.GetConcColName();
    QStringList candidates;
    bool duplicate = false;
    for (const QString& id : complete) {
        double value = kMissingValue;
        // With repeats the rows of type 3 are taken and the single readings passed over; without
        // them the rows of type 0. A row without a concentration is of no use as a standard.
        if (sample.GetSampleType(id) != (repeats ? 3 : 0) ||
            !sample.GetNumericCell(id, concentration, value) || value == kMissingValue ||
            referenced.count(id))
            continue;
        // IDs are compared without regard to case, so a sample "std1" is held back when a standard
        // "Std1" exists.
        if (standardIds.contains(id, Qt::CaseInsensitive)) {
            duplicate = true;
            continue;
        }
        candidates << id;
    }
    // With nothing left to offer, the message names duplicates if at least one was found. When
    // candidates remain, the duplicate message below is only a notice and the dialog still opens.
    if (candidates.isEmpty()) {
        TevUtil::AfxMessageBox(commandString(duplicate ? IDS_DUPLICATE_IDS : IDS_NO_UNKNOWNS), MB_OK);
        return;
    }
    if (duplicate)
        TevUtil::AfxMessageBox(commandString(IDS_DUPLICATE_IDS), MB_OK);
    std::vector<SampleData> list;
    const QString idColumn = sample.GetSampleIDColName();
    // Samples already selected in the table come up preselected in the dialog.
    for (const QString& id : candidates)
        list.push_back({id, BYTE(sample.IsSampleSelected(id, idColumn) ? 1 : 0)});
    CSelectSamplesDlg dialog;
    dialog.SetSamples(list);
    if (dialog.DoModal() != IDOK)
        return;
    QStringList chosen;
    dialog.GetSelectedNames(chosen);
    MoveSamplesToStandards(chosen);
    m_doc.Graphs().SetSamplesOnCurve(FALSE);
    m_doc.Calibration().TransferStandardsToCurve();
    m_doc.Calibration().RecalculateAll();
}

// Copies the samples into new standard rows and deletes them from the sample table only after
// every copy has succeeded. The curve and the concentrations are then brought up to date, even if
// no row was moved.
void CPhotoDocCommands::MoveSamplesToStandards(const QStringList& ids)
{
    TevUtil::CWaitCursor wait;
    // Stays set while rows are added and deleted, and is lowered before the curve is updated from
    // the finished tables.
    m_bTransferring = TRUE;
    CTableLink standard(m_doc.GetStandardGrid());
    CTableLink sample(m_doc.GetSampleGrid());
    // Both views stay frozen until the recalculation at the end, so the half-finished transfer is
    // not shown.
    standard.FreezeView(TRUE, FALSE);
    sample.FreezeView(TRUE, FALSE);
    QStringList wavelengths;
    if (VariantToStringArray(standard.GetWLColNames(), wavelengths) && !wavelengths.isEmpty()) {
        // The new row is typed "S" when the standard table has fewer than two repeats, otherwise
        // "A".
        const QString type = standard.GetRepeatCount() < 2 ? QStringLiteral("S") : QStringLiteral("A");
        const Platform::Com::Variant typeText = Platform::Com::Variant::fromString(type);
        QStringList copied = {sample.GetDateColName(), sample.GetTimeColName(), sample.GetConcColName()};
        copied << wavelengths;
        for (const QString& column : wavelengths) {
            if (standard.GetColDataType(column).vt != VT_EMPTY) {
                copied << column;
                break;
            }
        }
        // With a formula the curve reads from a column of its own, which is added to the
        // wavelength columns so that the new standard brings its calibration value along.
        if (m_doc.GetMethodSheet() && m_doc.GetMethodSheet()->GetCalibrationData().FormulaKind != 0)
            copied << m_doc.Calibration().GetCurveColumnName();
        QStringList moved;
        bool failed = false;
        for (const QString& id : ids) {
            // A refused row (its ID is a standard's already) would write into another row.
            bool ok = standard.AddRow(id) == S_OK &&
                      SUCCEEDED(standard.AddData(sample.GetTypeColName(), id, typeText));
            // The loop ends at the first column that cannot be written, as ok is part of its
            // condition.
            for (qsizetype i = 0; ok && i < copied.size(); ++i)
                ok = SUCCEEDED(standard.AddData(copied[i], id, sample.GetData(id, copied[i])));
            if (!ok) {
                TevUtil::AfxMessageBox(commandString(IDS_MOVE_FAILED), MB_OK);
                failed = true;
                break;
            }
            moved << id;
            // Each copied sample gets its own history entry, provided the document has file
            // properties.
            if (CFilePropData* properties = m_doc.GetFileProperties())
                properties->AddHistoryEntryNow(commandString(IDS_SAMPLE_MOVED, id));
        }
        // A stopped transfer leaves the samples where they were; the rows already added stay.
        if (!failed)
            for (const QString& id : moved)
                sample.DeleteRow(id);
    }
    m_bTransferring = FALSE;
    // Runs after a stopped transfer too, because rows added before the stop remain in the standard
    // table and must reach the curve.
    m_doc.Calibration().TransferStandardsToCurve();
    m_doc.Calibration().RecalculateAll();
    // The views are released last, with the standards, the curve and the concentrations all up to
    // date.
    standard.FreezeView(FALSE, TRUE);
    sample.FreezeView(FALSE, TRUE);
}

// Toggles from the state the curve reports, so a switch changed elsewhere is still inverted
// correctly.
void CPhotoDocCommands::onCurveSwitch(UINT id)
{
    if (CCurveView* curve = m_doc.GetCurve()) {
        const DISPID member = curveSwitch(id);
        curve->SetShowSwitch(member, curve->GetShowSwitch(member) ? FALSE : TRUE);
    }
}

void CPhotoDocCommands::onCustomize(UINT id)
{
    // The two ids that lead here differ only in the graph they open; without that graph the
    // command does nothing.
    CCurveView* graph = id == ID_CUSTOMIZE_CURVE ? m_doc.GetCurve() : m_doc.GetSampleGraph();
    if (graph)
        graph->GraphProperties(QString());
}

} // namespace Photometric
