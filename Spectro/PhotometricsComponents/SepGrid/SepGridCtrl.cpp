/*
 * Describes the SEP table to the framework and assembles the control from its parts. The constant
 * tables of type words, row kinds and property pages feed one kind description, which the base
 * class and the automation part both receive. The constructor then installs the table's own parts
 * in place of the framework's; ownership passes to the base class, while plain pointers are kept
 * to the three parts that the control also uses by their own type. The order of installation
 * matters, since some parts are built from others.
 */
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleTypeTexts.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStorage.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepRowSequence.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/PropertyPage.h"

#include <new>

namespace SepGrid {

using namespace PhotoTbl;

namespace {

// The words of the one-letter type codes.
constexpr SampleTypeCode kTypeCodeWords[] = {
    {u'A', IDS_SEP_TYPE_AVERAGE},
    {u'R', IDS_SEP_TYPE_REPEAT},
    {u'S', IDS_SEP_TYPE_STANDARD},
};

// The row kinds by their type texts (compared ignoring case).
constexpr SampleTypeText kTypeTexts[] = {
    {IDS_SEP_TYPE_STANDARD, sampleValidation},
    {IDS_SEP_TYPE_STD_REPEAT, sampleRepeat},
    {IDS_SEP_TYPE_AVERAGE, sampleAverage},
};

// General, columns, rows and the stock font page.
const GUID* const kPages[] = {&CLSID_SepGridPropPage, &CLSID_SepViewColsPropPage, &CLSID_SepViewRowsPropPage,
                              &CLSID_StockFontPage, nullptr};

// One module object serves all tables of this class; kKind holds its address.
TevOcx::CTevControlModule g_module;

// Shared by all SEP tables and never changed. New rows get the standard type text and repeats the
// standard-repeat text; both must also stand in kTypeTexts, which turns a text back into its row
// kind. The designated initialisers have to keep the member order of TitledTableKind, or the code
// does not compile.
const TitledTableKind kKind{.text = sepString,
                            .messageText = sepString,
                            .types = kTypeTexts,
                            .repeatType = IDS_SEP_TYPE_STD_REPEAT,
                            .newRowType = IDS_SEP_TYPE_STANDARD,
                            .printsBelowHeaderRow = true,
                            .securedByTypeName = true,
                            .typeName = IDS_SEP_TYPE_NAME,
                            .activeMark = IDS_SEP_ACTIVE,
                            .failureOwner = "SepGridCtl",
                            .settingsPage = DISPID_SEP_UPDATEPAGE,
                            .pagesChanged = DISPID_SEP_UPDATEPAGE,
                            .pages = kPages,
                            .module = &g_module,
                            .averageOfPreceding = IDS_SEP_AVG_OF_PRECEDING,
                            .samplesText = sepString,
                            .samples = IDS_SEP_SAMPLES,
                            .aboutCaption = "About SepGrid Control",
                            .aboutText = "SepGrid Control, Version 1.0",
                            .sampleIdMessages = {IDS_SEP_ID_SEPARATOR, IDS_SEP_INVALID_NAME,
                                                 IDS_SEP_INVALID_AUTOFILL, IDS_SEP_INVALID_NUMBER,
                                                 IDS_SEP_ID_TOO_LONG},
                            .noMethod = IDS_SEP_NO_METHOD,
                            .methodMark = TitledTableKind::MethodMark::CalibrationData,
                            .history = {.actions = kSepHistoryVerbs,
                                        .line = IDS_SEP_HISTORY,
                                        .namedLine = IDS_SEP_HISTORY_NAMED,
                                        .row = IDS_SEP_ROW,
                                        .column = IDS_SEP_COLUMN,
                                        .cellColumn = IDS_SEP_CELL_COLUMN,
                                        .idChange = IDS_SEP_ID_CHANGE,
                                        .dataChange = IDS_SEP_DATA_CHANGE},
                            .ownMembers = ownDispatchOf<CSepGridCtrl>(false)};

} // namespace

CSepGridCtrl::CSepGridCtrl(QWidget* parent)
    : CTitledTableCtrl(tableSep, kKind, std::make_unique<PhotoTbl::CTitleStrip>(), sepString(IDS_SEP_CAPTION),
                       parent)
{
    // The user entry has to be in place before the row operations are made, because they are given
    // Readings(), which casts the installed entry. Readings() and Sep() use unchecked casts, so
    // these two slots must hold a CSepReadings and a CSepCalculation for as long as the control
    // lives.
    Parts().userEntry = std::make_unique<CSepReadings>(*this);
    Parts().equations = std::make_unique<CSepCalculation>(*this);
    // The caption is read from the automation part the base class made, before SetTitledAutomation
    // puts the new one in its place.
    auto automation = std::make_unique<CSepGridAutomation>(*this, kKind, TitledAutomation().GetCaption());
    // The plain pointer is taken before the move, which leaves the unique_ptr empty; the rows and
    // columns below follow the same pattern.
    m_automation = automation.get();
    SetTitledAutomation(std::move(automation));
    setWindowTitle(QString::fromUtf8(kSepTableName));
    auto rows = std::make_unique<CSepSampleRows>(*this);
    m_sampleRows = rows.get();
    Parts().sampleRows = std::move(rows);
    Parts().rowOperations = std::make_unique<CSepRowOperations>(*this, Readings());
    Parts().storage = std::make_unique<CSepGridStorage>(*this);
    Parts().rowSequence = std::make_unique<CSepRowSequence>(*this);
    auto columns = std::make_unique<CSepColumns>(*this);
    m_columns = columns.get();
    Parts().placement = std::move(columns);
}

CSepGridCtrl::~CSepGridCtrl()
{
    // The table's own parts answer for it until its members are gone: an open cell editor that the
    // closing window's focus change would store goes now, while they are all there.
    if (CTblGrid* grid = Grid())
        grid->DiscardOpenEditor();
}

// ---- row kinds ----

QString CSepGridCtrl::ExpandSampleTypeCode(const QString& code)
{
    // S gives the standard text, which kTypeTexts maps to sampleValidation. R gives
    // IDS_SEP_TYPE_REPEAT, a different ID from the IDS_SEP_TYPE_STD_REPEAT that repeat rows carry.
    return expandSampleTypeCode(kTypeCodeWords, sepString, code);
}

} // namespace SepGrid
