// The members a host calls on any table: columns made, named, shown and listed, the table's
// settings and flags, and the sample lists. AddData and the rows a host adds are in
// TableDataEntry.cpp; the dispatch table that answers them by id is in TableDispatch.cpp.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <algorithm>
#include <new>

namespace PhotoTbl {

using Platform::Com::Variant;
using TevGrid::ROWCOL;

namespace {

// The equation kinds that GetEquationColNames leaves out (pass/fail and kind 16).
constexpr short kPassFailKind = 10;
constexpr short kHiddenEquationKind = 16;

Variant textArray(const QStringList& texts)
{
    Variant out;
    CPhotoTblCtrl::StringArrayToVariant(&out, texts);
    return out;
}

} // namespace

QString CPhotoTblCtrl::firstUndeletedName(short type) const
{
    const CColumnNode* c = FindColumnByType(type);
    return c ? c->m_strName : QString();
}

// ---- properties ----

void CPhotoTblCtrl::SetAutoFillSelected(BOOL on)
{
    try {
        auto* ids = dynamic_cast<CSampleIDColNode*>(FindColumnByType(colSampleId));
        if (!ids)
            throw std::bad_alloc();
        ids->m_bAutoFill = on;
        MarkModified();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: SetAutoFillSelected()."));
    }
}

void CPhotoTblCtrl::SetStepValue(SHORT step)
{
    try {
        auto* ids = dynamic_cast<CSampleIDColNode*>(FindColumnByType(colSampleId));
        if (!ids)
            throw std::bad_alloc();
        ids->m_nStepValue = step;
        MarkModified();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: SetStepValue()."));
    }
}

void CPhotoTblCtrl::SetUpdateList(BOOL)
{
    NotifyPagesChanged();
    MarkModified();
}

// ---- columns ----

namespace {

// What every column change leaves: modified (with the event), dirty, redrawn.
void columnChanged(CPhotoTblCtrl& table)
{
    table.SetTableModified(TRUE);
    table.SetDirtyFlag(TRUE);
    if (table.Grid())
        table.Grid()->Redraw();
}

} // namespace

LONG CPhotoTblCtrl::AddFactorColumn(const QString& name, BOOL show)
{
    CreateColumn(colFactor, show, name, QString());
    if (CColumnNode* c = FindColumnByName(name, FALSE))
        c->m_strDescription.clear();
    if (GetTableKind() != tableStandards)
        AddColumnHistory(name, 0);
    columnChanged(*this);
    return 0;
}

LONG CPhotoTblCtrl::AddWavelengthColumn(const QString& name, BOOL show, const QString& description)
{
    // The name is also a stream name, and the column's modified data needs room for its suffix.
    if (ValidateColumnName(name) == kNameNotStorable || !IsStorableWavelengthName(name))
        return 1;
    if (!CreateColumn(colWavelength, show, name, QString()))
        return 1;
    CColumnNode* c = FindColumnByName(name, FALSE);
    if (!c)
        return 1;
    c->m_strDescription = description;
    AddColumnHistory(name, 0);
    columnChanged(*this);
    return 0;
}

LONG CPhotoTblCtrl::AddEquationColumn(const QString& name, BOOL show, const QString& description,
                                      const QString& equation, const QString& historyText)
{
    if (!equation.isEmpty()) {
        AddColumnHistory(equation, 3);
    } else {
        if (CreateColumn(colEquation, show, name, QString()))
            if (CColumnNode* c = FindColumnByName(name, FALSE))
                c->m_strDescription = description;
        AddColumnHistory(historyText, 0);
    }
    columnChanged(*this);
    return 0;
}

LONG CPhotoTblCtrl::AddCurveColumn(const QString& name, BOOL show, const QString& description)
{
    CreateColumn(colEquation, show, name, QString());
    CColumnNode* c = FindColumnByName(name, FALSE);
    // The host's description gives way to the standard one of a result column.
    if (c && c->m_nColumnType == colEquation)
        c->m_strDescription = description.isNull() ? description : tableString(IDS_DESC_EQUATION);
    AddColumnHistory(name, 0);
    columnChanged(*this);
    return c && c->m_nColumnType == colEquation ? 0 : 1;
}

LONG CPhotoTblCtrl::DeleteColumn(const QString& name)
{
    CColumnNode* c = FindColumnByName(name, FALSE);
    if (!c)
        return 1;
    // The protection keeps the user from deleting a column the host made, not the host.
    const BOOL wasProtected = c->m_bDeleteProtected;
    c->m_bDeleteProtected = FALSE;
    const bool removed = m_pGrid && c->m_nTablePos >= 1 && m_pGrid->DeleteTblCol(ROWCOL(c->m_nTablePos));
    c->m_bDeleteProtected = wasProtected;
    c->SetDeleted(TRUE);
    c->m_nColumnType = -1;
    c->m_nColumnKind = -1;
    ResetUndoState();
    m_blankManager.ClearDeletedBlanks();
    AddColumnHistory(name, 1);
    if (m_strCurveColumnName.compare(name, Qt::CaseInsensitive) == 0)
        m_strCurveColumnName.clear();
    columnChanged(*this);
    return removed ? 0 : 1;
}

LONG CPhotoTblCtrl::DeleteRow(const QString& sampleId)
{
    return DeleteRowHelper(sampleId) == 1 ? 0 : 1;
}

LONG CPhotoTblCtrl::SetDigitFormat(SHORT places)
{
    // What is set here is written into files, whose readers accept 0 … 15 places.
    places = SHORT(std::clamp<int>(places, 0, kMaxDecimals));
    try {
        {
            ChangeLock lock(*this);
            m_nDigitFormat = places;
            UpdateColumnsToDigitFormat(places);
        }
        if (m_pGrid)
            m_pGrid->Redraw();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: SetDigitFormat()."));
        return 1;
    }
    return 0;
}

LONG CPhotoTblCtrl::ShowColumn(const QString& name, BOOL show)
{
    try {
        if (show)
            ShowColumnByName(name);
        else
            HideColumnByName(name);
        if (m_pGrid)
            m_pGrid->Redraw();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: ShowColumn()."));
        return 1;
    }
    return 0;
}

Variant CPhotoTblCtrl::GetAllColNames(BOOL fromGrid)
{
    if (m_model.Columns().empty())
        return {};
    QStringList names;
    for (size_t i = 0; i < m_model.Columns().size(); ++i)
        names.append(QString());
    int next = 0;
    for (const auto& c : m_model.Columns()) {
        if (c->m_bDeleted)
            continue;
        if (!fromGrid) {
            names[next++] = c->m_strName;
            continue;
        }
        // In table order; a column the grid hides leaves its place empty.
        const int index = c->m_nTablePos - 1;
        if (index < 0 || index >= names.size())
            continue;
        const bool hidden = m_pGrid && m_pGrid->IsColHidden(ROWCOL(c->m_nTablePos));
        names[index] = hidden ? QString() : c->m_strName;
    }
    Variant out;
    Platform::Com::PutBstrVector(&out, names);
    return out;
}

Variant CPhotoTblCtrl::GetFactorColNames()
{
    QStringList names;
    GetColNamesOfType(names, colFactor);
    return textArray(names);
}

Variant CPhotoTblCtrl::GetEquationColNames()
{
    QStringList names;
    for (const auto& c : m_model.Columns())
        if (!c->m_bDeleted && c->m_nColumnType == colEquation && c->m_nColumnKind != kPassFailKind &&
            c->m_nColumnKind != kHiddenEquationKind)
            names.append(c->m_strName);
    return textArray(names);
}

namespace {

// A wavelength column reads through the table's blanks while blank measurement is on.
void prepareBlankRead(CPhotoTblCtrl& table, CColumnNode& column)
{
    if (column.m_nColumnType == colWavelength && table.IsDoingBlanks()) {
        QStringList blanks;
        table.GetBlankSampleIds(blanks);
        column.SetBlankSampleIDs(blanks);
    }
}

} // namespace

Variant CPhotoTblCtrl::GetColumnData(const QString& name)
{
    Variant out;
    CColumnNode* c = FindColumnByName(name, FALSE);
    if (!c)
        return out;
    try {
        prepareBlankRead(*this, *c);
        c->GetColumnData(&out, IsBlankActive() ? 1 : 0);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: GetColumnData()."));
        VariantClear(&out);
    }
    return out;
}

Variant CPhotoTblCtrl::GetColDataType(const QString& name)
{
    Variant out;
    if (const CColumnNode* c = FindColumnByName(name, FALSE))
        out.vt = VARTYPE(c->m_nValueType);
    return out;
}

Variant CPhotoTblCtrl::GetData(const QString& sampleId, const QString& name)
{
    Variant out;
    CColumnNode* c = sampleId.isEmpty() ? nullptr : FindColumnByName(name, FALSE);
    if (!c)
        return out;
    prepareBlankRead(*this, *c);
    out.vt = VARTYPE(c->m_nValueType);
    if (!c->GetData(sampleId, &out, IsBlankActive() ? 1 : 0))
        VariantClear(&out);
    return out;
}

LONG CPhotoTblCtrl::AddWavelengthColParams(const QString& name, SHORT type, SHORT range, double start,
                                           double end)
{
    auto* c = dynamic_cast<CWavelengthColNode*>(FindColumnByName(name, FALSE));
    if (!c)
        return 1;
    c->m_nEvaluation = type;
    c->m_nRangeKind = range;
    c->m_dRangeStart = start;
    c->m_dRangeEnd = end;
    if (!m_bHaveMeasurement && m_nDataAcquireMode == 0)
        UpdateColumnCellsForEdit(colWavelength);
    SetTableModified(TRUE);
    m_bDirty = TRUE;
    emit AddedWavelengthCol(name);
    return 0;
}

LONG CPhotoTblCtrl::GetWavelengthColParams(const QString& name, LONG* type, LONG* range, double* start,
                                           double* end)
{
    auto* c = dynamic_cast<CWavelengthColNode*>(FindColumnByName(name, FALSE));
    if (!c)
        return 1;
    if (type)
        *type = c->m_nEvaluation;
    if (range)
        *range = c->m_nRangeKind;
    if (start)
        *start = c->m_dRangeStart;
    if (end)
        *end = c->m_dRangeEnd;
    return 0;
}

void CPhotoTblCtrl::UpdateColumnCellsForEdit(short type)
{
    if (!m_pGrid)
        return;
    for (const auto& c : m_model.Columns())
        if (!c->m_bDeleted && c->m_nColumnType == type && c->m_nTablePos >= 1)
            for (ROWCOL row = 1; row <= m_pGrid->GetRowCount(); ++row)
                m_pGrid->MakeCellEditable(c.get(), row, c->m_nTablePos, FALSE);
}

QString CPhotoTblCtrl::GetNextSampleIDToRead()
{
    if (m_nDataAcquireMode == 0)
        return {};
    try {
        auto* ids = dynamic_cast<CSampleIDColNode*>(FindColumnByType(colSampleId));
        const auto next = [&]() -> QString {
            if (!ids || ids->m_strNextSample.isEmpty() || !ids->FindCell(ids->m_strNextSample))
                return {};
            return ids->m_strNextSample;
        };
        QString id = next();
        if (id.isEmpty() && m_pGrid && !m_pGrid->EditHandled()) {
            NumberRowHeaders();
            id = next();
        }
        return id;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: GetNextSampleIDToRead()."));
        return {};
    }
}

std::optional<CTableCalibrationData> CPhotoTblCtrl::GetCalcCurveParams()
{
    if (m_strCurveColumnName.isEmpty())
        return std::nullopt;
    if (m_bHasCalibrationRecord)
        return Model().Calibration();
    const CColumnNode* curve = FindColumnByName(m_strCurveColumnName, FALSE);
    if (!curve)
        return std::nullopt;
    if (curve->m_nColumnType == colWavelength)
        if (auto* c = dynamic_cast<CWavelengthColNode*>(FindColumnByType(colWavelength)))
            return c->m_calibration;
    if (curve->m_nColumnType == colEquation)
        if (auto* c = dynamic_cast<CEquationColNode*>(FindColumnByType(colEquation)))
            return c->m_calibration;
    return std::nullopt;
}

// ---- flags and settings ----

LONG CPhotoTblCtrl::SetGLPMode(BOOL)
{
    // GLP comes from configuration; a host may only switch it off.
    m_bGLPConfigured = FALSE;
    return 0;
}

LONG CPhotoTblCtrl::SetSecurityMode(BOOL on)
{
    m_bHasSecurity = on;
    m_bSecurityMode = on;
    return 0;
}

LONG CPhotoTblCtrl::SetSampleRepetitionsCnt(SHORT repeats)
{
    try {
        auto* ids = dynamic_cast<CSampleIDColNode*>(FindColumnByType(colSampleId));
        if (ids)
            ids->m_nRepeatCount = repeats;
        m_nRepetitionCount = repeats;
        SetShowRepeats(TRUE);
        if (ids && m_nDataAcquireMode == 0)
            ids->m_bShowRepeats = TRUE;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: SetSampleRepetitionsCnt()."));
    }
    return 0;
}

LONG CPhotoTblCtrl::FreezeView(BOOL lockOut, BOOL repaint)
{
    if (m_pGrid) {
        m_pGrid->LockUpdate(lockOut);
        if (!lockOut && repaint)
            m_pGrid->Redraw();
    }
    m_bViewFrozen = lockOut;
    return 0;
}

void CPhotoTblCtrl::DontSerializeFont(BOOL on)
{
    m_bDontSerializeFont = on;
    if (m_pGrid)
        m_pGrid->SetKeepFontOutOfStorage(on);
}

// ---- samples ----

Variant CPhotoTblCtrl::GetSamplesReadCount()
{
    QStringList ids;
    if (m_pGrid && GetTableKind() == tableUnknown) {
        bool first = true;
        for (const auto& c : m_model.Columns()) {
            if (c->m_bDeleted || c->m_nColumnType != colWavelength)
                continue;
            for (ROWCOL row = 1; row <= m_pGrid->GetRowCount(); ++row) {
                if (m_pGrid->GetValueRowCol(row, ROWCOL(c->m_nTablePos)).isEmpty())
                    continue;
                if (first || int(row) - 1 >= ids.size())
                    ids.append(m_pGrid->GetValueRowCol(row, 1));
            }
            first = false;
        }
    } else if (m_pGrid && GetTableKind() == tableStandards) {
        const short pos = GetColumnTblPos(m_strCurveColumnName);
        for (ROWCOL row = 1; pos >= 1 && row <= m_pGrid->GetRowCount(); ++row)
            if (!m_pGrid->GetValueRowCol(row, ROWCOL(pos)).isEmpty())
                ids.append(m_pGrid->GetValueRowCol(row, 1));
    }
    return textArray(ids);
}

QString CPhotoTblCtrl::GetSampleIDByRowPos(SHORT row)
{
    if (row < 1 || !m_pGrid || ROWCOL(row) > m_pGrid->GetRowCount())
        return {};
    return m_pGrid->GetValueRowCol(ROWCOL(row), 1);
}

BOOL CPhotoTblCtrl::IsSampleSelected(const QString& sampleId, const QString& name)
{
    const short row = GetRowPosBySampleIdName(sampleId);
    const short col = GetColumnTblPos(name);
    if (!m_pGrid || row < 1 || col < 1)
        return FALSE;
    for (const TevGrid::CGXRange& r : m_pGrid->GetSelection()) {
        const TevGrid::CGXRange e = r.ExpandTo(m_pGrid->GetRowCount(), m_pGrid->GetColCount());
        if (ROWCOL(row) >= e.top && ROWCOL(row) <= e.bottom && ROWCOL(col) >= e.left &&
            ROWCOL(col) <= e.right)
            return TRUE;
    }
    return FALSE;
}

Variant CPhotoTblCtrl::GetBlankList()
{
    Variant out;
    if (!IsBlankActive() || m_blankManager.PendingBlanks().isEmpty())
        return out;
    const QStringList& pending = m_blankManager.PendingBlanks();
    SAFEARRAY* array = SafeArrayCreateVector(VT_I2, 0, ULONG(pending.size()));
    if (!array)
        return out;
    for (LONG i = 0; i < LONG(pending.size()); ++i) {
        const SHORT row = GetRowPosBySampleIdName(pending[i]);
        SafeArrayPutElement(array, &i, &row);
    }
    out.vt = VT_ARRAY | VT_I2;
    out.parray = array;
    return out;
}

SHORT CPhotoTblCtrl::GetSampleType(const QString& sampleId)
{
    CColumnNode* ids = FindColumnByType(colSampleId);
    return ids ? ids->GetCellType(sampleId, FALSE) : SHORT(-1);
}

Variant CPhotoTblCtrl::GetSampleIdsById()
{
    Variant out;
    if (FAILED(Platform::Com::PutBstrVector(&out, GetSampleIds())))
        VariantClear(&out);
    return out;
}

CPhotoTblCtrl::Scode CPhotoTblCtrl::ValidateEquationById(const QString& equation, QString* rebuilt)
{
    QString text;
    const HRESULT hr = ValidateEquation(equation, text);
    *rebuilt = text;
    return Scode(hr);
}

// ---- members that hand on to the table's own operations ----

LONG CPhotoTblCtrl::AddInstrumentData(const QString& column, const QString& sampleId,
                                      const QString& sampleType, const VARIANT& x, const VARIANT& y,
                                      const QString& time, const QString& date)
{
    return DoAddInstrumentData(column, sampleId, sampleType, x, y, time, date);
}

LONG CPhotoTblCtrl::AddEquationsColParams(const QString& column, SHORT type, const QString& formula,
                                          const QString& unmodifiedFormula, const QString& operand1,
                                          const QString& operand2, const QString& operand3,
                                          const QString& operators)
{
    return SetEquationParams(column, type, formula, unmodifiedFormula, operand1, operand2, operand3,
                             operators) == 1
               ? 0
               : 1;
}

LONG CPhotoTblCtrl::AddCalcCurveParams(const CTableCalibrationData& record)
{
    return SetCalibrationParameters(record) ? 0 : 1;
}

LONG CPhotoTblCtrl::SetDataAcquireMode(BOOL fromInstrument)
{
    return SetDataAcquireModeHelper(fromInstrument) ? 0 : 1;
}

LONG CPhotoTblCtrl::DoBlanks(LONG on)
{
    SetDoingBlanks(on);
    return 0;
}

LONG CPhotoTblCtrl::CheckForCompletedSamples(BOOL check)
{
    m_bCheckCompletedSamples = check & 1;
    return 0;
}

} // namespace PhotoTbl
