// The table's side of the equation columns: formulas built from a calibration's wavelength
// columns, the operands of a formula, evaluation of a row or a whole column, and the computed
// value written into its cell.
#include "Common/TevCalc/Parser.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

namespace PhotoTbl {

// The table's text for an unknown formula counts as no formula, in upper or lower case.
bool IsUsableFormula(const QString& formula)
{
    return !formula.isEmpty() && formula.compare(tableString(IDS_UNKNOWN_FORMULA), Qt::CaseInsensitive) != 0;
}

bool IsRepeatOrStatisticsRowType(short type)
{
    switch (type) {
    case sampleRepeat:
    case sampleStdDev:
    case sampleStdErr:
    case sampleStatMean:
    case sampleStatStdDev:
        return true;
    default:
        return false;
    }
}

// The whole-column evaluation passes true for blanksToo; the single-row one passes false, having
// already asked IsBlankRow. Average rows (sampleAverage) are not skipped, so formulas are
// evaluated for them.
bool FormulaSkipsRowType(short type, bool blanksToo)
{
    return IsRepeatOrStatisticsRowType(type) || type == sampleBlankRepeat || type == sampleNone ||
           (blanksToo && type == sampleBlank);
}

// Returns positions in v, not values, so that the caller can order the matching names too. For
// {400, 600, 500} it gives largest 1, middle 2 and smallest 0. Equal values still give three
// different positions.
void CTableEquations::SortThreeDescending(const double v[3], int& largest, int& middle, int& smallest)
{
    int order[3];
    if (v[0] > v[1]) {
        if (v[1] > v[2])
            order[0] = 0, order[1] = 1, order[2] = 2;
        else if (v[0] > v[2])
            order[0] = 0, order[1] = 2, order[2] = 1;
        else
            order[0] = 2, order[1] = 0, order[2] = 1;
    } else {
        if (v[2] > v[1])
            order[0] = 2, order[1] = 1, order[2] = 0;
        else if (v[2] > v[0])
            order[0] = 1, order[1] = 2, order[2] = 0;
        else
            order[0] = 1, order[1] = 0, order[2] = 2;
    }
    largest = order[0];
    middle = order[1];
    smallest = order[2];
}

// Appends to names without clearing it, and lists a name as often as the formula uses it. Reading
// stops at the first token that is an error, so the names before it are kept.
void CTableEquations::GetEquationOperands(const QString& equation, QStringList& names)
{
    TevCalc::CParser parser(equation);
    for (;;) {
        const TevCalc::TOKEN_VALUE token = parser.GetToken();
        if (token == TevCalc::TOKEN_END || token == TevCalc::TOKEN_EMPTY ||
            token == TevCalc::TOKEN_FORMAT_ERROR || token == TevCalc::TOKEN_INVALID)
            return;
        if (token == TevCalc::TOKEN_NAME) {
            QString name;
            parser.GetTokenValue(name);
            if (!name.isEmpty())
                names.append(name);
        }
    }
}

// Stores the calibration record in the column and derives operands and formulas from it. Types 1,
// 2 and 5 get formulas built here; another type keeps the ones it has and still returns TRUE.
// FALSE means the record names no wavelength columns, but the record and the equation kind are
// already stored by then.
BOOL CTableEquations::BuildCustomEquation(CEquationColNode& column, const CTableCalibrationData& record)
{
    column.m_calibration = record;
    column.m_nEquationKind = short(record.m_nCalibrationType);
    // The record's name list holds the method's wavelength columns in order.
    QStringList wavelengths;
    record.GetStandardNames(wavelengths);
    for (int i = 0; i < 3 && i < wavelengths.size(); ++i)
        column.m_operands[i] = wavelengths[i];
    if (wavelengths.isEmpty())
        return FALSE;
    const QString a = column.m_operands[0], b = column.m_operands[1];
    QString full;
    switch (record.m_nCalibrationType) {
    case 1:
        full = QStringLiteral("(%1/%2)").arg(a, b);
        break;
    case 2:
        full = QStringLiteral("(%1-%2)").arg(a, b);
        break;
    case 5: {
        column.m_strDescription = tableString(IDS_THREE_WAVELENGTH);
        std::vector<double> values;
        GetWavelengthValues(QStringList{column.m_operands[0], column.m_operands[1], column.m_operands[2]},
                            values);
        QString lmax, lmid, lmin, amax, amid, amin;
        if (values.size() == 3) {
            int hi = 0, mid = 1, lo = 2;
            // Sorts by wavelength, because the formula needs the outer two and the one between
            // them, whatever order the record names them in.
            SortThreeDescending(values.data(), hi, mid, lo);
            lmax = FormatNumber(values[size_t(hi)], m_table.EntryState().GetDigitFormat());
            lmid = FormatNumber(values[size_t(mid)], m_table.EntryState().GetDigitFormat());
            lmin = FormatNumber(values[size_t(lo)], m_table.EntryState().GetDigitFormat());
            amax = column.m_operands[hi];
            amid = column.m_operands[mid];
            amin = column.m_operands[lo];
        } else {
            // Fewer than three wavelength columns: every wavelength is 1, every name the first.
            lmax = lmid = lmin = FormatNumber(1.0, m_table.EntryState().GetDigitFormat());
            amax = amid = amin = a;
        }
        // Subtracts from the middle reading the straight line between the outer two. With
        // wavelengths 600, 450 and 400 and readings 0.2, 0.8 and 0.4, the line at 450 is (150*0.4
        // + 50*0.2)/200 = 0.35, which leaves 0.45. The wavelengths enter as text in the table's
        // digit format, so they are only as exact as that format. All the arguments go into one
        // arg() call, so a column name that contains a percent mark and a digit is not replaced in
        // turn.
        full = QStringLiteral("(%1-(((%2-%3)*%4)+((%5-%6)*%7))/(%8-%9))")
                   .arg(amid, lmax, lmid, amin, lmid, lmin, amax, lmax, lmin);
        break;
    }
    default:
        return TRUE;
    }
    // The second form drops the outer parentheses: "(A/B)" becomes "A/B". Every formula built
    // above must therefore begin and end with one.
    column.SetFormulas(full, full.mid(1, full.size() - 2));
    return TRUE;
}

// Puts a computed result into its cell and returns the value to report. Most callers pass the
// status of the computation as write, so a failed one only shows its text: the stored cell value
// stays as it was, and the return is kInvalidValue or 0.0, not the value itself.
double CTableEquations::PutCellValue(CEquationColNode& column, short row, short gridCol, const QString& text,
                                     double value, BOOL write)
{
    if (!write) {
        m_table.View().SetCellText(row, gridCol, text);
        return value == kInvalidValue ? kInvalidValue : 0.0;
    }
    // Works once: the flag is cleared here, so only this cell gets its text without being stored,
    // and the next goes the full way.
    if (m_table.EntryState().IsRawWrite()) {
        m_table.EntryState().SetRawWrite(FALSE);
        m_table.View().SetCellText(row, gridCol, text);
        return 0.0;
    }
    double parsed = 0.0;
    const bool number = ParseNumber(text, parsed);
    QString shown = text;
    double result = value;
    // The formula's number picks the word to show: "1" shows the first operand, "0" the second.
    // The returned result is that number, or 0.0 if the text is none.
    if (column.m_nColumnKind == CEquationColNode::kindPassFail) {
        // A sample without a value (its concentration "*****") neither passes nor fails.
        shown = !number ? InvalidText() : parsed != 0.0 ? column.m_operands[0] : column.m_operands[1];
        result = number ? parsed : 0.0;
    }
    if (m_table.Grid())
        m_table.Grid()->MakeCellEditable(&column, TevGrid::ROWCOL(row), gridCol, FALSE);
    m_table.View().SetCellText(row, gridCol, shown);
    // Stores the computed text and value, not the word shown, so a pass/fail cell keeps its number
    // behind the word in the grid.
    if (CCellData* cell = column.FindCellAtRow(row))
        column.SetCellValue(cell->m_nArrayPos, text, value);
    return result;
}

// Evaluates the formula down the column. Afterwards value and the return stand for the last row
// computed, not for the whole column; if no row had all its operands, the return is FALSE. A
// missing column or grid counts as success, an unusable formula as failure.
BOOL CTableEquations::DoCustomEquation(CEquationColNode* column, double& value, BOOL write)
{
    if (!column || !m_table.Grid())
        return TRUE;
    if (!IsUsableFormula(column->m_strFormula))
        return FALSE;
    QStringList operands;
    GetEquationOperands(column->m_strFormula, operands);
    int status = 0;
    for (short row = 1; TevGrid::ROWCOL(row) < m_table.Grid()->GetRowCount(); ++row) {
        if (FormulaSkipsRowType(m_table.SampleRows().GetSampleIDType(row), true))
            continue;
        bool present = true;
        // Operands are judged by the text in the grid. One that is empty, shows the invalid marker
        // or has no column makes the row be passed over, and its cell keeps what it had.
        for (const QString& name : operands) {
            const CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE);
            const QString t =
                c && c->m_nTablePos >= 1
                    ? m_table.Grid()->GetValueRowCol(TevGrid::ROWCOL(row), TevGrid::ROWCOL(c->m_nTablePos))
                    : QString();
            present = present && !t.isEmpty() && t != InvalidText();
        }
        if (!present)
            continue;
        status = ComputeIntoRow(*column, row, value, write);
    }
    return status == 1;
}

// Without write the result goes to the table's user entry and value is left unchanged.
int CTableEquations::ComputeIntoRow(CEquationColNode& column, short row, double& value, BOOL write)
{
    QString text;
    double v = kInvalidValue;
    const int status = column.ComputeValue(text, v, row, this);
    if (write)
        value = PutCellValue(column, row, column.m_nTablePos, text, v, status);
    else
        m_table.UserEntry().GetUserEdit(row, column.m_nTablePos, text, v);
    return status;
}

// Evaluates one row by the column's equation kind. It returns -1 for a post-analysis or blank row,
// 1 for success and 0 otherwise; ComputeForRow drops a -1 but still looks at the cell after a 0.
int CTableEquations::DoCustomEquation(CEquationColNode& column, short row, double& value, BOOL write)
{
    if (m_table.SampleRows().IsPostAnalysisRow(row) || IsBlankRow(row))
        return -1;
    // With two or more repetitions and no averaging, nothing is computed: the call reports success
    // and leaves value as the caller set it.
    if (m_table.RepeatState().GetRepetitionCount() >= 2 && !m_table.RepeatState().IsAveraging())
        return 1;
    QString text;
    double v = kInvalidValue;
    int status = 0;
    switch (column.m_nEquationKind) {
    case 3:
        status = column.ComputeAreaUnderCurve(text, v, this);
        break;
    case 4:
        return 1;
    case 5:
        status = column.ComputeThreeWavelength(text, v, this, row);
        break;
    // Only the rows named as mean row and SD row get a result here; other rows return 0. The
    // matching row also receives its statistics sample type, even without write, and
    // FormulaSkipsRowType turns these types away from plain formulas.
    case 7: {
        const QString id = m_table.View().SampleIdAtRow(row);
        if (column.m_bHasMeanRow && id.compare(column.m_strMeanRowName, Qt::CaseInsensitive) == 0) {
            status = column.ComputeMean(text, v);
            if (write)
                value = PutCellValue(column, row, column.m_nTablePos, text, v, status);
            m_table.Model().SetSampleType(id, sampleStatMean);
        }
        if (column.m_bHasSDRow && id.compare(column.m_strSDRowName, Qt::CaseInsensitive) == 0) {
            status = column.ComputeStdDev(text, v);
            if (write)
                value = PutCellValue(column, row, column.m_nTablePos, text, v, status);
            m_table.Model().SetSampleType(id, sampleStatStdDev);
        }
        return status == 1;
    }
    default: {
        if (!IsUsableFormula(column.m_strFormula) ||
            FormulaSkipsRowType(m_table.SampleRows().GetSampleIDType(row), false))
            return 0;
        QStringList operands;
        GetEquationOperands(column.m_strFormula, operands);
        // Only an empty or missing operand stops the row here. Unlike in the whole-column
        // evaluation, an operand showing the invalid marker goes on to ComputeValue.
        for (const QString& name : operands) {
            const CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE);
            if (!c || c->m_nTablePos < 1 || !m_table.Grid() ||
                m_table.Grid()
                    ->GetValueRowCol(TevGrid::ROWCOL(row), TevGrid::ROWCOL(c->m_nTablePos))
                    .isEmpty())
                return 0;
        }
        status = column.ComputeValue(text, v, row, this);
        if (write)
            value = PutCellValue(column, row, column.m_nTablePos, text, v, status);
        return status == 1;
    }
    }
    // Reached by kinds 3 and 5 only. TRUE is passed in place of the status, so their text and
    // value go to the cell whatever the status is.
    if (write)
        value = PutCellValue(column, row, column.m_nTablePos, text, v, TRUE);
    return status == 1;
}

// Fetches a named column's value in a row for use in a formula. TRUE says that the column can be
// an operand, not that it holds a value: a concentration, factor or equation cell without one can
// leave kInvalidValue. A row outside the grid, an unknown name or another column type gives FALSE
// and leaves value alone.
BOOL CTableEquations::GetOperandValue(short row, const QString& name, double& value)
{
    if (!m_table.Grid() || row < 1 || TevGrid::ROWCOL(row) > m_table.Grid()->GetRowCount())
        return FALSE;
    CColumnNode* column = m_table.Model().FindColumnByName(name, FALSE);
    if (!column)
        return FALSE;
    const QString id = m_table.View().SampleIdAtRow(row);
    switch (column->m_nColumnType) {
    case colConcentration:
    case colFactor:
    case colEquation:
        value = kInvalidValue;
        column->GetValue(row, value);
        return TRUE;
    case colWavelength: {
        auto& wave = static_cast<CWavelengthColNode&>(*column);
        const bool doing = m_table.Blanks().BlankManager().m_bDoingBlanks;
        // The value is read without a blank if the sample's exclude bit is on, blanks are not in
        // use or the row is itself a blank. The cell marker is touched only while blanks are in
        // use.
        if (m_table.Model().IsSampleIdExcludeBitOn(id) == 1 || !doing || IsBlankRow(row)) {
            if (doing)
                wave.SetCellMarker(0, &id);
            value = wave.GetCellValue(id, nullptr);
            return TRUE;
        }
        const QString blank = wave.GetCellBlankName(id);
        // Marker 1 goes with a value read against the sample's blank, marker 0 with one read
        // without. An excluded blank is treated like none, so excluding it changes the results of
        // formulas that use these cells.
        if (!blank.isEmpty() && !m_table.Blanks().IsBlankExcluded(blank)) {
            wave.SetCellMarker(1, &id);
            value = wave.GetCellValue(id, &blank);
        } else {
            wave.SetCellMarker(0, &id);
            value = wave.GetCellValue(id, nullptr);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace PhotoTbl
