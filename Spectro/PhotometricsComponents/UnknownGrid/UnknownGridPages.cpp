/*
 * Describes the table's three property pages as constant data and hands it to the shared page
 * classes, which do the work. Each constructor passes its description to its base: an entry of
 * kViewPages for the columns and rows pages, kGeneralPage for the general one. The descriptions
 * carry unkPageString, which finds captions through kPageTexts, so a new caption needs both an id
 * and a row in kPageStrings. The general page also passes on statisticsOpen, which looks at the
 * table's state whenever it is called.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridPages.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PageValues.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/IUnknownGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace UnknownGrid {

using PhotoTbl::CPhotoTblCtrl;

namespace {

const OrvexaStringEntry kPageStrings[] = {
    {IDS_UNK_PAGE_GENERAL, "General"},
    {IDS_UNK_PAGE_COLUMNS, "Columns"},
    {IDS_UNK_PAGE_ROWS, "Rows"},
};
const PhotoTbl::TableTexts kPageTexts{"UnknownGridPages", kPageStrings};

const PhotoTbl::TableViewPageKinds kViewPages{
    {CLSID_UnkViewColsPropPage, IDS_UNK_PAGE_COLUMNS, 22402, "UnknownColumnsPage", unkPageString, false},
    {CLSID_UnkViewRowsPropPage, IDS_UNK_PAGE_ROWS, 22401, "UnknownRowsPage", unkPageString, false}};

} // namespace

QString unkPageString(Platform::Resources::ResourceHandle language, UINT id)
{
    return PhotoTbl::tablePageText<kPageTexts>(language, id);
}

CUnkViewColsPropPage::CUnkViewColsPropPage() : CTableViewColsPropPage(kViewPages.columns) {}

CUnkViewRowsPropPage::CUnkViewRowsPropPage() : CTableViewRowsPropPage(kViewPages.rows) {}

// ---- general page ----

namespace {

// The statistics row may be chosen until the first measurement (a leading blank row alone does not
// count), never while a recalibration is pending or the instrument reads.
bool statisticsOpen(CPhotoTblCtrl& table)
{
    // Tested first, so that the choice is closed even in a table that holds no measured data yet.
    if (table.IsRecalibrationPending() || table.IsInstrumentReading())
        return false;
    // Once there is measured data, entry row 1 with a blank in row 1 keeps the choice open; entry
    // row 2, or another type in row 1, closes it.
    return !table.Automation().HaveMeasuredData() ||
           (table.CurrentEntryRow() == 1 && table.SampleRows().GetSampleIDType(1) == PhotoTbl::sampleBlank);
}

// The values are matched to the members of Kind by position. Two control ids or two property ids
// swapped inside their list would still compile, but tie a control or property to the wrong role.
const PhotoTbl::CAcquisitionPropPage::Kind kGeneralPage = {
    "UnknownGeneralPage",
    CUnknownGridPropPage::kTemplate,
    IDS_UNK_PAGE_GENERAL,
    CUnknownGridPropPage::kHelpContext,
    unkPageString,
    {CUnknownGridPropPage::IDC_DATA_ACQUIRED_LABEL, CUnknownGridPropPage::IDC_DATA_ACQUIRED,
     CUnknownGridPropPage::IDC_SAMPLE_ID_LABEL, CUnknownGridPropPage::IDC_SAMPLE_ID,
     CUnknownGridPropPage::IDC_AUTO_FILL, CUnknownGridPropPage::IDC_STEP_LABEL,
     CUnknownGridPropPage::IDC_STEP, CUnknownGridPropPage::IDC_REPEAT_LABEL,
     CUnknownGridPropPage::IDC_REPEAT_COUNT, CUnknownGridPropPage::IDC_SHOW_REPEATS,
     CUnknownGridPropPage::IDC_STATISTICS_LABEL, CUnknownGridPropPage::IDC_STATISTICS,
     CUnknownGridPropPage::IDC_UPDATE},
    {DISPID_UNK_AUTOFILLSELECTED, DISPID_UNK_STEPVALUE, DISPID_UNK_DEFAULTSAMPLEIDNAME,
     DISPID_UNK_DATAACQUIREDSETTING, DISPID_UNK_SHOWREPEATS, DISPID_UNK_REPEATCOUNT,
     DISPID_UNK_STANDARDDISTRIBUTION, DISPID_UNK_UPDATEUNKPAGE},
    DISPID_UNK_DEFAULTSAMPLEIDNAME,
    "Data Acquired by:",
    " &Auto Fill",
    " &Show Repeats",
    false,
    false,
    statisticsOpen,
};

} // namespace

CUnknownGridPropPage::CUnknownGridPropPage() : CAcquisitionPropPage(kGeneralPage) {}

} // namespace UnknownGrid
