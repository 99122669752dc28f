/*
 * Pushes the calibration record into the standards, sample and SEP tables and keeps the calculated
 * column there in step with its name. ApplyCalibration does the main work: it compares the
 * record's ColumnName with AppliedColumnName, the name last put into the tables, then adds,
 * replaces or leaves the column and sends the settings. SetRawData, ApplyColumnName and
 * CommitColumnName first settle the record and then call it, while SetCalibration fills the
 * standards and sample tables itself. ApplyToStandardTable and ApplyToSampleTable refill tables
 * from the record without looking at AppliedColumnName. A table that is absent is skipped.
 */
#include "Spectro/Photometric/Method/CurvePropPage.h"

#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/CalibrationStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QLineEdit>

// How the calibration page applies its settings and its column name to the tables.

namespace Photometric {

namespace {

// With WL260.00 and WL280.00 a ratio gives (WL260.00/WL280.00) and a difference
// (WL260.00-WL280.00). A kind outside the three cases gives a null string.
QString sepCaption(int kind, const QStringList& names)
{
    // value() returns an empty string past the end of the list, so a formula of two wavelengths
    // simply leaves n2 empty.
    const QString n0 = names.value(0), n1 = names.value(1), n2 = names.value(2);
    switch (kind) {
    case CCurvePropPage::Ratio:
        return TevUtil::FormatTextOf(QStringLiteral("(%s/%s)"), n0, n1);
    case CCurvePropPage::Difference:
        return TevUtil::FormatTextOf(QStringLiteral("(%s-%s)"), n0, n1);
    case CCurvePropPage::ThreeWavelength:
        return TevUtil::FormatTextOf(QStringLiteral("3W of (%s,%s,%s)"), n0, n1, n2);
    default:
        return {};
    }
}

// Whether the table has a column of the name (case aside); a table whose names cannot be read
// counts as having it.
template <class Table> bool hasColumn(Table* table, const QString& name)
{
    // An empty name counts as absent, so no deletion is tried before a calculated column has been
    // applied.
    if (!table || name.isEmpty())
        return false;
    QStringList names;
    // This answer makes ApplyCalibration try its deletions and, while the name is unchanged, hold
    // back its additions.
    if (!TevUtil::CVariant::CreateCStringArray(table->GetAllColNames(FALSE), names))
        return true;
    return names.contains(name, Qt::CaseInsensitive);
}

// The settings into a standards or sample table, typed through the table's record; the table
// copies what it needs during the call.
template <class Table> void sendSettings(Table* table, const CCalibrationData& record)
{
    if (!table)
        return;
    PhotoTbl::CTableCalibrationData copy;
    ConvertToTableCalibrationData(record, copy);
    table->AddCalcCurveParams(copy);
}

} // namespace

void CCurvePropPage::SetCalibration(const CCalibrationData& settings, QWidget*)
{
    if (!m_pRecord)
        return;
    Platform::Resources::ResourceScope scope(moduleResources());
    // The record keeps the method's copy of the common setting.
    const int common = m_pRecord->CommonSetting;
    *m_pRecord = settings;
    m_pRecord->CommonSetting = common;
    for (const QString& name : m_pRecord->WavelengthNames)
        ChangeUseCount(name, +1);
    // AddHistoryLine picks the created wording while this flag is set.
    m_bNew = true;
    LoadFromRecord();
    // A refused name is reported and then suffixed instead of ending the load: Result becomes
    // Result_1. Page and record must both get the new name, because the column name is read from
    // the record just below.
    if (m_nFormulaKind != FixedWavelength && !ValidateColumnName()) {
        m_strColumnName += QStringLiteral("_1");
        m_pRecord->ColumnName = m_strColumnName;
    }
    const QString column = m_pRecord->ColumnName;
    auto apply = [&](auto* table) {
        if (!table)
            return;
        // Only settings that arrive without an applied name need a new column; otherwise the table
        // just gets the settings.
        if (m_pRecord->FormulaKind != FixedWavelength && m_pRecord->AppliedColumnName.isEmpty()) {
            if (m_pColumnNames)
                m_pColumnNames->Add(column);
            table->AddCurveColumn(column, TRUE, QString());
        }
        sendSettings(table, *m_pRecord);
    };
    apply(m_pStandardGrid);
    apply(m_pSampleGrid);
    AddHistoryLine();
    // Set after both tables are done: had it been set between the two calls, the sample table
    // would get no column.
    m_pRecord->AppliedColumnName = column;
    m_pRecord->Committed = 1;
    m_bNew = false;
}

void CCurvePropPage::SetRawData(QWidget* parent)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_nType = CCalibrationData::RawData;
    m_nFormulaIndex = 0;
    for (QString& name : m_strWL)
        name.clear();
    m_strExpression.clear();
    m_names.clear();
    m_nFormulaIndex = -1;
    m_nFormulaKind = NoFormula;
    // ApplyCalibration reads the record and not the page's members, so they have to be written
    // back first. With the raw data type it then sends the settings to the sample table alone.
    SaveToRecord();
    if (parent)
        AddHistoryLine();
    ApplyCalibration();
}

void CCurvePropPage::ApplyColumnName()
{
    if (!m_pRecord)
        return;
    Platform::Resources::ResourceScope scope(moduleResources());
    // This path shows no message of its own. A new name that the sample table refuses still has
    // its settings sent, but it is neither registered nor marked as committed.
    if (!m_strColumnName.isEmpty() && m_strColumnName != m_pRecord->AppliedColumnName && m_pSampleGrid &&
        m_pSampleGrid->ValidateColumnName(m_strColumnName) != S_OK) {
        ApplyCalibration();
        return;
    }
    // The flag is raised just around the ApplyCalibration call, so the record holds 1 while the
    // tables receive the settings and 0 afterwards.
    m_pRecord->ChangedFlag = 1;
    m_pRecord->Modified = 1;
    ApplyCalibration();
    if (m_pColumnNames && !m_strColumnName.isEmpty())
        m_pColumnNames->Add(m_strColumnName);
    m_pRecord->ChangedFlag = 0;
    m_pRecord->Committed = 1;
    m_bNew = false;
}

BOOL CCurvePropPage::CommitColumnName(BOOL notify)
{
    if (!m_pRecord)
        return FALSE;
    // Stricter than ApplyColumnName: the standards table and the name registry are asked too, and
    // a refusal returns before the record or a table is changed. An unchanged name skips the
    // check, since its column has already been applied.
    if (!m_strColumnName.isEmpty() && m_strColumnName != m_pRecord->AppliedColumnName &&
        !ValidateColumnName()) {
        m_editName->setFocus(Qt::OtherFocusReason);
        return FALSE;
    }
    m_pRecord->ChangedFlag = 1;
    m_pRecord->Modified = 1;
    ApplyCalibration();
    // A fixed wavelength adds no calculated column, so its name is not registered here.
    if (m_pColumnNames && !m_strColumnName.isEmpty() && m_nFormulaKind != FixedWavelength)
        m_pColumnNames->Add(m_strColumnName);
    // The history line has to come before m_bNew is cleared, or a new calibration would be logged
    // as modified.
    if (notify)
        AddHistoryLine();
    m_pRecord->ChangedFlag = 0;
    m_pRecord->Committed = 1;
    m_bNew = false;
    return TRUE;
}

BOOL CCurvePropPage::ValidateColumnName()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // The first formula entry passes unchecked. The index -1 that SetRawData leaves does not, and
    // goes through the checks below.
    if (m_nFormulaIndex == 0)
        return TRUE;
    if (m_strColumnName.isEmpty()) {
        ShowMessageAndFocus(IDS_COLUMN_NAME_INVALID, IDC_CAL_COLUMN_NAME);
        return FALSE;
    }
    // The first refusal wins: the standards table is asked before the sample table, and the names
    // in use come last, so the message gives the earliest reason.
    HRESULT refusal = S_OK;
    if (m_pStandardGrid)
        refusal = m_pStandardGrid->ValidateColumnName(m_strColumnName);
    if (refusal == S_OK && m_pSampleGrid)
        refusal = m_pSampleGrid->ValidateColumnName(m_strColumnName);
    if (refusal == S_OK && IsColumnNameUsed(m_strColumnName))
        refusal = HRESULT(0x80040200);
    if (refusal != S_OK) {
        // The general invalid-name text stands unless the lookup puts a more specific one in its
        // place.
        int id = IDS_COLUMN_NAME_INVALID;
        GetColumnNameErrorMessage(refusal, id);
        ShowMessageAndFocus(UINT(id), IDC_CAL_COLUMN_NAME);
        return FALSE;
    }
    return TRUE;
}

// ---- The tables ------------------------------------------------------------------------------

void CCurvePropPage::SendSepColumn()
{
    // Both callers see to the SEP column itself before they call this, which supplies its formula
    // kind, caption and wavelengths.
    if (!m_pSepGrid || !m_pRecord || m_pRecord->FormulaKind == FixedWavelength)
        return;
    const QStringList& names = m_pRecord->WavelengthNames;
    m_pSepGrid->AddCalibrationColParams(m_pRecord->ColumnName, SHORT(m_pRecord->FormulaKind),
                                        sepCaption(m_pRecord->FormulaKind, names), names.value(0),
                                        names.value(1), names.value(2), QString());
}

void CCurvePropPage::ApplyToStandardTable()
{
    if (!m_pRecord || m_pRecord->CalibrationType > CCalibrationData::SinglePoint)
        return;
    const QString column = m_pRecord->ColumnName;
    if (m_pRecord->FormulaKind == FixedWavelength) {
        // A fixed wavelength is read from its own column, so the expression becomes the column
        // name. Without wavelengths the earlier name stays.
        if (!m_pRecord->WavelengthNames.isEmpty())
            m_pRecord->ColumnName = m_pRecord->WavelengthExpression;
        sendSettings(m_pStandardGrid, *m_pRecord);
        if (m_pSepGrid)
            m_pSepGrid->AddCalibrationColumn(m_pRecord->ColumnName, TRUE, QString());
        return;
    }
    // The column is added without asking whether it is there, and before the settings that name it
    // are sent.
    if (m_pStandardGrid)
        m_pStandardGrid->AddCurveColumn(column, TRUE, QString());
    if (m_pSepGrid)
        m_pSepGrid->AddCalibrationColumn(column, TRUE, QString());
    sendSettings(m_pStandardGrid, *m_pRecord);
    SendSepColumn();
}

void CCurvePropPage::ApplyToSampleTable()
{
    if (!m_pRecord)
        return;
    const int type = m_pRecord->CalibrationType;
    // Types above KFactor need no column work and go straight to the sending. Up to KFactor, a
    // formula kind that is not handled here leaves the table untouched.
    if (type <= CCalibrationData::KFactor) {
        const int kind = m_pRecord->FormulaKind;
        if (kind == FixedWavelength) {
            if (!m_pRecord->WavelengthNames.isEmpty())
                m_pRecord->ColumnName = m_pRecord->WavelengthExpression;
        } else if (kind == Ratio || kind == Difference || kind == ThreeWavelength) {
            if (m_pSampleGrid)
                m_pSampleGrid->AddCurveColumn(m_pRecord->ColumnName, TRUE, QString());
        } else {
            return;
        }
    }
    sendSettings(m_pSampleGrid, *m_pRecord);
}

void CCurvePropPage::ApplyCalibration()
{
    if (!m_pRecord)
        return;
    CCalibrationData& record = *m_pRecord;
    const int type = record.CalibrationType;
    const QString applied = record.AppliedColumnName;
    if (type == CCalibrationData::RawData) {
        sendSettings(m_pSampleGrid, record);
    } else if (record.FormulaKind == FixedWavelength) {
        if (!record.WavelengthNames.isEmpty())
            record.ColumnName = record.WavelengthExpression;
        // A K factor calibration passes over the standards and SEP tables and reaches the sample
        // table only.
        if (type != CCalibrationData::KFactor) {
            sendSettings(m_pStandardGrid, record);
            if (m_pSepGrid)
                m_pSepGrid->AddCalibrationColumn(record.ColumnName, TRUE, QString());
            // After a switch from a formula to a fixed wavelength the old calculated column is
            // still there. With Ratio1 applied and WL260.00 now chosen, Ratio1 is deleted, unless
            // the page is locked.
            if (!m_bLocked && hasColumn(m_pStandardGrid, applied)) {
                m_pStandardGrid->DeleteColumn(applied);
                if (m_pSepGrid)
                    m_pSepGrid->DeleteColumn(applied);
            }
        }
        if (!m_bLocked && hasColumn(m_pSampleGrid, applied))
            m_pSampleGrid->DeleteColumn(applied);
        sendSettings(m_pSampleGrid, record);
    } else {
        const QString column = record.ColumnName;
        // A renamed calculated column replaces the old one (nothing refers to it: the name can
        // only be edited while no other column uses it).
        const bool renamed =
            !m_bLocked && !applied.isEmpty() && applied.compare(column, Qt::CaseInsensitive) != 0;
        // Case is ignored: Ratio1 to Ratio2 is a rename, while Ratio1 to RATIO1 keeps the existing
        // column.
        if (renamed) {
            if (hasColumn(m_pStandardGrid, applied))
                m_pStandardGrid->DeleteColumn(applied);
            if (hasColumn(m_pSepGrid, applied))
                m_pSepGrid->DeleteColumn(applied);
            if (hasColumn(m_pSampleGrid, applied))
                m_pSampleGrid->DeleteColumn(applied);
            if (m_pColumnNames)
                m_pColumnNames->Remove(applied);
        }
        // After a rename the old column is gone, so an empty name here makes the tables below take
        // the new one. A first application has the same effect, because applied is empty then.
        const QString present = renamed ? QString() : applied;
        if (type != CCalibrationData::KFactor) {
            if (present.isEmpty() || !hasColumn(m_pStandardGrid, present)) {
                if (m_pStandardGrid)
                    m_pStandardGrid->AddCurveColumn(column, TRUE, QString());
                if (m_pSepGrid)
                    m_pSepGrid->AddCalibrationColumn(column, TRUE, QString());
            } else if (!hasColumn(m_pSepGrid, present) && m_pSepGrid) {
                // The standards table already has the column and only the SEP table lacks it.
                m_pSepGrid->AddCalibrationColumn(column, TRUE, QString());
            }
            sendSettings(m_pStandardGrid, record);
            SendSepColumn();
        }
        // The sample table is tested by itself, so a column missing only here is still added.
        if ((present.isEmpty() || !hasColumn(m_pSampleGrid, present)) && m_pSampleGrid)
            m_pSampleGrid->AddCurveColumn(column, TRUE, QString());
        sendSettings(m_pSampleGrid, record);
    }
    // The next call detects a rename by comparing against this name.
    if (record.FormulaKind != FixedWavelength && !record.ColumnName.isEmpty())
        record.AppliedColumnName = record.ColumnName;
}

void CCurvePropPage::AddHistoryLine()
{
    if (!m_pRecord)
        return;
    const QString text = sheetString(IDS_CAL_HISTORY) +
                         sheetString(m_bNew ? UINT(IDS_ENTRY_CREATED) : UINT(IDS_ENTRY_MODIFIED));
    // The text above has used the flag, so later lines say modified until it is set again.
    m_bNew = false;
    if (m_pSheet)
        m_pSheet->Method().AddHistoryEntry(text);
    m_pRecord->Changed = 0;
}

} // namespace Photometric
