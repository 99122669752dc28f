#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleTypeTexts.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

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

const TitledTableKind kKind{.text = sepString,
                            .messageText = sepString,
                            .types = kTypeTexts,
                            .repeatType = IDS_SEP_TYPE_STD_REPEAT,
                            .newRowType = IDS_SEP_TYPE_STANDARD,
                            .printsBelowHeaderRow = true,
                            .securedByTypeName = true};

} // namespace

CSepGridCtrl::CSepGridCtrl(QWidget* parent)
    : CTitledTableCtrl(tableSep, kKind, std::make_unique<PhotoTbl::CTitleStrip>(), sepString(IDS_SEP_CAPTION),
                       parent)
{
    setWindowTitle(QString::fromUtf8(kSepTableName));
}

CSepGridCtrl::~CSepGridCtrl() = default;

QString CSepGridCtrl::ActiveMark() const
{
    return sepString(IDS_SEP_ACTIVE);
}

// ---- printing and about box ----

void CSepGridCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = QStringLiteral("About SepGrid Control");
    about.text = QStringLiteral("SepGrid Control, Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

// ---- row kinds ----

QString CSepGridCtrl::ExpandSampleTypeCode(const QString& code)
{
    return expandSampleTypeCode(kTypeCodeWords, sepString, code);
}

QString CSepGridCtrl::GetAverageComment(int repetitionCount) const
{
    return AverageComment(sepString(IDS_SEP_AVG_OF_PRECEDING), repetitionCount, sepString(IDS_SEP_SAMPLES));
}

// ---- framework operations ----

TevOcx::CTevControlModule* CSepGridCtrl::GetControlModule() const
{
    // One record for the whole library, as every control of it shares one help file.
    static TevOcx::CTevControlModule module;
    return &module;
}

QString CSepGridCtrl::TypeName() const
{
    return sepString(IDS_SEP_TYPE_NAME);
}

const GUID* const* CSepGridCtrl::GetRawPropPageIDs() const
{
    static const GUID* const kPages[] = {&CLSID_SepGridPropPage, &CLSID_SepViewColsPropPage,
                                         &CLSID_SepViewRowsPropPage, &CLSID_StockFontPage, nullptr};
    return kPages;
}

void CSepGridCtrl::NotifyPagesChanged()
{
    emit BoundPropertyChanged(DISPID_SEP_UPDATEPAGE);
}

void CSepGridCtrl::UpdateColumnsToDigitFormat(int places)
{
    try {
        EntryState().m_nDigitFormat = places;
        for (const auto& column : Columns()) {
            if (column->IsPurged())
                continue;
            column->m_nDecimals = places;
            if (!column->m_bDeleted)
                column->SetDigitFormat(*this, places, EntryState().IsBlankSubtractionApplied());
        }
        MarkModified();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("SepGridCtl: UpdateColumnsToDigitFormat()."));
    }
}

void CSepGridCtrl::Recalculate()
{
    RecalculateTable(TRUE);
}

} // namespace SepGrid
