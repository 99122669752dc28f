/*
 * Holds one activity row and moves its values between the archive, the grid cells and the enzyme
 * calculations. Cells are written by column kind: name and weight directly, the other kinds
 * through GetValue, which leaves the arithmetic to EnzymeMath. An edit comes back through
 * OnChangedField, which checks the typed value, stores it and reports by flags which cells must be
 * written again.
 */
#include "Spectro/KineticsComponents/EnzymeFit/MmData.h"

#include "Common/TevGrid/CellControls.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"

#include <QScopeGuard>

#include <cstdlib>

namespace EnzymeFit {

using EnzymeData::EnzymeMath;
using TevGrid::CGXRange;
using TevGrid::CGXStyle;

// Goes through the class object and then back from the interface to the C++ row. The result is
// null if creation fails or the object is not a CMmData.
CMmData* CMmData::Create(const ActivityValues& values)
{
    ComPtr<TevGrid::IBackPointer> back;
    if (FAILED(CoCreateInstance(CLSID_MmData, nullptr, CLSCTX_INPROC_SERVER, TevGrid::IBackPointer::iid,
                                reinterpret_cast<void**>(back.put()))))
        return nullptr;
    auto* row = dynamic_cast<CMmData*>(back->BackPointer());
    if (!row)
        return nullptr;
    row->AddRef(); // the caller's reference; the ComPtr lets go of its own
    row->Fill(values);
    return row;
}

void CMmData::Fill(const ActivityValues& values)
{
    m_values = values;
}

EnzymeData::ValueResult CMmData::GetValue(unsigned kind, std::optional<double> vmax) const
{
    // The pointer refers to the local parameter, so it is good only for the duration of this call.
    return EnzymeMath::RowValue(kind, m_values.substrate, m_values.inhibitor, m_values.velocity,
                                vmax ? &*vmax : nullptr);
}

void CMmData::UpdateCellStyle(unsigned kind, TevGrid::CGXGridCore& grid, DWORD row, DWORD col,
                              std::optional<double> vmax) const
{
    // Writable while the cell changes, then as before (a read-only guard would end the user's
    // editing).
    const BOOL wasReadOnly = grid.IsReadOnly();
    grid.SetReadOnly(FALSE);
    const auto restore = qScopeGuard([&] { grid.SetReadOnly(wasReadOnly); });
    const CGXRange cell(row, col);
    switch (kind) {
    case EnzymeData::KindFile:
        grid.SetValueRange(cell, m_values.name);
        return;
    case EnzymeData::KindWeight:
        grid.SetValueRange(cell, QString::number(m_values.weight));
        return;
    case EnzymeData::KindHillRatio:
        // Without vmax there is no Hill ratio to show, and the cell stays as it is.
        if (!vmax)
            return;
        break;
    case EnzymeData::KindSubstrate:
    case EnzymeData::KindInhibitor:
    case EnzymeData::KindVelocity:
    case EnzymeData::KindInverseS:
    case EnzymeData::KindInverseV:
    case EnzymeData::KindSOverV:
    case EnzymeData::KindVOverS:
    case EnzymeData::KindLogS:
        break;
    // KindX and KindY also end here; the grid must turn them into a concrete kind such as
    // KindInverseS first.
    default:
        return;
    }
    const EnzymeData::ValueResult value = GetValue(kind, vmax);
    CGXStyle style;
    // Thirteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3. The no-value
    // text is cleared with a valid number, so that one set earlier does not stay in the cell.
    if (value.valid)
        style.SetValue(QString::asprintf("%.13g", value.value))
            .SetUserAttribute(kNoValueAttribute, QString());
    else
        style.SetValue(QString()).SetUserAttribute(kNoValueAttribute, enzymeFitString(IDS_MM_NO_VALUE));
    grid.SetStyleRange(cell, style);
}

void CMmData::UpdateGrid(UINT field, TevGrid::CGXGridCore& grid, DWORD row, DWORD col, DWORD)
{
    UpdateCellStyle(field, grid, row, col, std::nullopt);
}

int CMmData::OnChangedField(UINT field, const CGXStyle& style, UINT& flags)
{
    const TevGrid::CUpdateFromStyle read(style);
    switch (field) {
    case EnzymeData::KindSubstrate:
    case EnzymeData::KindInhibitor: {
        const bool substrate = field == EnzymeData::KindSubstrate;
        double& target = substrate ? m_values.substrate : m_values.inhibitor;
        const double before = target;
        if (!read.get_double(target))
            return FALSE;
        // Zero is accepted. The refresh flag has the cell written again, so the typed negative
        // number does not stay visible.
        if (target < 0) {
            // A negative concentration is put back silently.
            target = before;
            flags |= substrate ? kRefreshSubstrate : kRefreshInhibitor;
        }
        // 1/[S] and log [S] depend on the substrate alone, so an inhibitor edit leaves them out.
        if (substrate)
            flags |= EnzymeData::KindInverseS | EnzymeData::KindLogS;
        break;
    }
    case EnzymeData::KindWeight: {
        // Read wide, so that a number past the 32-bit range cannot wrap into a valid weight.
        const long long typed = std::atoll(style.GetValue().toUtf8().constData());
        // For example, 4294967297 would become 1 in 32 bits, but read wide it exceeds kMaxWeight
        // and is refused. Text without a leading number reads as 0 and is refused too.
        if (typed < 1 || typed > kMaxWeight)
            return FALSE;
        // An unchanged weight is no edit, so the row does not become dirty.
        if (typed == m_values.weight)
            return FALSE;
        m_values.weight = LONG(typed);
        break;
    }
    default:
        return FALSE;
    }
    m_bDirty = TRUE;
    flags |= kRefreshAxes;
    return TRUE;
}

void CMmData::Serialize(CArchive& ar)
{
    CGridData::Serialize(ar);
    if (ar.IsStoring()) {
        // The order is the stored format; the reading below must follow it field by field.
        ar << m_values.name << m_values.substrate << m_values.inhibitor << m_values.velocity
           << m_values.weight;
        return;
    }
    // Read into a local first, so that an exception partway through leaves the old values in
    // place.
    ActivityValues read;
    ar >> read.name >> read.substrate >> read.inhibitor >> read.velocity >> read.weight;
    m_values = read;
}

} // namespace EnzymeFit
