// The table control: font, number format and the small hooks other parts call (units in the
// concentration description, column layout, shown samples, calibration changes).
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <new>

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

// The configuration item of the GLP switch.
constexpr UINT kCfgGLP = 0x10000002;
// The history code of a modified calibration.
constexpr int kHistoryModified = 3;

} // namespace

void CPhotoTblCtrl::OnFontChanged()
{
    if (m_pGrid && !SaveState().m_bDontSerializeFont) {
        const QFont font = GetControlFont();
        m_pGrid->setFont(font);
        const int height = QFontMetrics(font).height();
        m_pGrid->SetDefaultRowHeight(height);
        m_pGrid->horizontalHeader()->setFixedHeight(height + height / 4);
        m_pGrid->Redraw();
    }
    CTevOleControl::OnFontChanged();
}

bool CPhotoTblCtrl::OnCfgInternational()
{
    try {
        ChangeLock lock(*this);
        UpdateColumnsToDigitFormat(EntryState().m_nDigitFormat);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: OnCfgInternational()."));
        return false;
    }
    if (m_pGrid)
        m_pGrid->Redraw();
    return true;
}

void CPhotoTblCtrl::ReadGLPSetting()
{
    Platform::Com::Variant value;
    if (!CfgGetItem(kCfgGLP, value))
        return;
    Platform::Com::Variant number;
    if (SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)))
        EntryState().m_bGLPConfigured = BYTE(number.lVal & 0xFF) != 0;
}

void CPhotoTblCtrl::UpdateConcColWithMeasurementUnits(const QString& unit)
{
    if (unit.isEmpty())
        return;
    CColumnNode* conc = FindColumnByType(colConcentration);
    if (!conc)
        return;
    QString description = conc->m_strDescription;
    const QString units = tableString(IDS_UNITS);
    const int at = description.indexOf(units);
    if (at >= 0)
        description = description.left(at) + QStringLiteral("%1: %2").arg(units, unit);
    else
        description += QStringLiteral("\n%1: %2").arg(units, unit);
    conc->m_strDescription = description;
}

void CTableView::StoreColumnLayout()
{
    for (const auto& column : m_viewModel.Columns())
        if (column->m_nTablePos >= 0 && column->m_nTablePos < kMaxColumns)
            m_columnLayout[size_t(column->m_nTablePos)] = column->m_nWidth;
    if (m_columnLayout[0] == -1 && m_pGrid)
        m_columnLayout[0] = m_pGrid->GetColWidth(0);
}

void CTableView::SetSampleShown(const QString& sampleId, BOOL shown)
{
    for (const auto& column : m_viewModel.Columns())
        if (!column->m_bDeleted)
            column->SetCellShowAttribute(sampleId, shown);
}

BOOL CPhotoTblCtrl::IsColumnTypeMissing(short col)
{
    // The grid asks with its column; the column there names the type.
    const CColumnNode* at = FindColumnByTblPos(col, FALSE);
    if (!at)
        return TRUE;
    const short type = at->m_nColumnType;
    for (const auto& column : m_model.Columns())
        if (!column->m_bDeleted && column->m_nColumnType == type && !column->m_strName.isEmpty())
            return FALSE;
    return TRUE;
}

void CPhotoTblCtrl::SetCellTextAsCurrent(short row, short col, const QString& text)
{
    if (m_pGrid && row >= 1 && ROWCOL(row) <= m_pGrid->GetRowCount())
        m_pGrid->SetCellText(ROWCOL(row), ROWCOL(col), text);
    RepeatState().m_strCurrentRepeatSample = text;
}

BOOL CTableView::GetSampleDeleteStatus(const QString& sampleId) const
{
    CColumnNode* ids = m_viewModel.FindColumnByType(colSampleId);
    if (!ids)
        throw std::bad_alloc();
    return ids->GetCellDeleteStatus(sampleId);
}

void CPhotoTblCtrl::ReportCalibrationChanges(const CTableCalibrationData& newData,
                                             const CTableCalibrationData& oldData)
{
    const CTableCalibrationData now(newData), before(oldData);
    CHistoryItemList settings, changes;
    before.ListAll(settings); // the earlier values, which the history lines show
    now.ListChanges(before, changes);
    AddParameterHistory(settings, changes, kHistoryModified);
}

void CTableView::CaptureViewRecord(TableConfigRecord& record) const
{
    record.charWidth = m_nCharWidth;
    record.secondMetric = m_nSecondMetric;
    record.defaultColWidth = m_nDefaultColWidth;
    record.defaultRowHeight = m_nDefaultRowHeight;
    record.rowHeight = m_nRowHeight;
    record.layout.assign(m_columnLayout.begin(), m_columnLayout.end());
}

void CTableView::ApplyViewRecord(const TableConfigRecord& record)
{
    m_nCharWidth = record.charWidth;
    m_nSecondMetric = record.secondMetric;
    m_nDefaultColWidth = record.defaultColWidth;
    m_nDefaultRowHeight = record.defaultRowHeight;
    m_nRowHeight = record.rowHeight;
    m_columnLayout.assign(record.layout.begin(), record.layout.end());
    m_columnLayout.resize(size_t(kMaxColumns), -1);
}

} // namespace PhotoTbl
