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
using PhotoTbl::PageString;
using PhotoTbl::SetTabStop;
using PhotoTbl::VariantNumber;
using PhotoTbl::VariantText;
using Platform::Com::Variant;

namespace {

const OrvexaStringEntry kPageStrings[] = {
    {IDS_UNK_PAGE_GENERAL, "General"},
    {IDS_UNK_PAGE_COLUMNS, "Columns"},
    {IDS_UNK_PAGE_ROWS, "Rows"},
};

constexpr DWORD kColumnsHelp = 22402;
constexpr DWORD kRowsHelp = 22401;

} // namespace

QString unkPageString(Platform::Resources::ResourceHandle language, UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("UnknownGridPages"),
                                                             kPageStrings);
    return PageString(language, &builtIn, id);
}

// ---- view pages ----

namespace {

const PhotoTbl::ViewPageKind kColumnsPage{CLSID_UnkViewColsPropPage, IDS_UNK_PAGE_COLUMNS, kColumnsHelp,
                                          "UnknownColumnsPage",      unkPageString,        false};
const PhotoTbl::ViewPageKind kRowsPage{CLSID_UnkViewRowsPropPage, IDS_UNK_PAGE_ROWS, kRowsHelp,
                                       "UnknownRowsPage",         unkPageString,     false};

} // namespace

CUnkViewColsPropPage::CUnkViewColsPropPage() : CTableViewColsPropPage(kColumnsPage) {}

CUnkViewRowsPropPage::CUnkViewRowsPropPage() : CTableViewRowsPropPage(kRowsPage) {}

// ---- general page ----

namespace {

// The statistics row may be chosen until the first measurement (a leading blank row alone does not
// count), never while a recalibration is pending or the instrument reads.
bool statisticsOpen(CPhotoTblCtrl& table)
{
    if (table.EntryState().IsRecalibrationPending() || table.EntryState().IsInstrumentReading())
        return false;
    return !table.HaveMeasuredData() || (table.RepeatState().GetCurrentEntryRow() == 1 &&
                                         table.GetSampleIDType(1) == PhotoTbl::sampleBlank);
}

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

// ---- the control's page list ----

const GUID* const* CUnknownGridCtrl::GetRawPropPageIDs() const
{
    static const GUID* const kPages[] = {&CLSID_UnknownGridPropPage, &CLSID_UnkViewColsPropPage,
                                         &CLSID_UnkViewRowsPropPage, &CLSID_StockFontPage, nullptr};
    return kPages;
}

} // namespace UnknownGrid
