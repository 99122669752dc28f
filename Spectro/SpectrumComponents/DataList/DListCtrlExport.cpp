// What the data list hands outside: a data set's column as a text file, the table's text on the
// clipboard, and the range settings under a registry key its host opened.
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"

#include "Common/TevUtil/DatasetName.h"
#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"
#include "Spectro/SpectrumComponents/SpectroControl/RegistryBinary.h"
#include "Spectro/SpectrumComponents/SpectroControl/TextExport.h"

#include <QBuffer>
#include <QMimeData>

namespace DataList {

using SpectroControl::RegReadBinaryValue;
using SpectroControl::RegWriteBinaryValue;

QString UnitText(LONG photometricMode)
{
    // Mode -1 gives the unknown-unit text, and 1 to 5 select consecutive string ids: mode 3 yields
    // IDS_UNIT_TRANSMITTANCE + 2, so those five ids must stay adjacent and in mode order. Any
    // other mode, 0 included, gives an empty string.
    if (photometricMode == -1)
        return DataListText(IDS_UNIT_UNKNOWN);
    if (photometricMode >= 1 && photometricMode <= 5)
        return DataListText(IDS_UNIT_TRANSMITTANCE + UINT(photometricMode - 1));
    return {};
}

// ---- text file ----

BOOL CDListCtrl::SaveAsAscii(const char* name, const char* fileName, const char* delimiter,
                             const char* qualifier)
{
    // The name is looked up before the file is touched; the file is written beside and renamed.
    const CYDataObj* set = dataSet(QString::fromUtf8(name ? name : ""));
    if (!set || !fileName || !*fileName)
        return FALSE;
    // A null delimiter or qualifier counts as empty; with an empty delimiter the two fields of a
    // line simply run together.
    const QString d = QString::fromUtf8(delimiter ? delimiter : "");
    const QString q = QString::fromUtf8(qualifier ? qualifier : "");
    const QString eol = QStringLiteral("\r\n");
    const QString title =
        TevUtil::CDatasetName(set->name).GetString(TevUtil::CDatasetName::Format(m_nameFormat));
    QString out = SpectroControl::QualifiedText(title, q) + eol;
    out += SpectroControl::QualifiedText(m_mainColumnText, q) + d +
           SpectroControl::QualifiedText(UnitText(set->photometricMode), q) + eol;
    // Data rows start at 1 because row 0 is the header, whose texts were composed above. Column 1
    // holds the positions, and set->column is the table column of this data set.
    const auto col = TevGrid::ROWCOL(set->column);
    for (TevGrid::ROWCOL row = 1; row <= m_table->GetRowCount(); ++row)
        out += SpectroControl::FieldText(m_table->CellText(row, 1), d, q) + d +
               SpectroControl::FieldText(m_table->CellText(row, col), d, q) + eol;
    return SpectroControl::WriteTextBeside(QString::fromUtf8(fileName), out) ? TRUE : FALSE;
}

// ---- clipboard ----

BOOL CDListCtrl::CacheData(QMimeData* data, int option) const
{
    if (!CSpectroControl::CacheData(data, option))
        return FALSE;
    TevGrid::CGXRangeList ranges;
    // A nonzero option takes every data row and column without the header row; 0 takes what is
    // selected.
    if (option != 0)
        ranges.push_back(TevGrid::CGXRange(1, 1, m_table->GetRowCount(), m_table->GetColCount()));
    else
        ranges = m_table->GetSelection();
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    BOOL written = FALSE;
    if (!ranges.empty()) {
        written = m_table->CopyTextToFile(file, ranges);
    } else {
        // With nothing selected the current cell alone is copied. If there is no current cell
        // either, written stays FALSE and no text is set.
        TevGrid::ROWCOL row = 0, col = 0;
        if (m_table->GetCurrentCell(row, col))
            written = m_table->WriteRangeText(file, TevGrid::CGXRange(row, col));
    }
    if (!written)
        return FALSE;
    data->setText(QString::fromUtf8(file.data()));
    return TRUE;
}

// ---- registry ----

namespace {

// The settings in their stored order, each at its stored size.
struct RangeSettings {
    double start, end, interval, threshold;
    SHORT autoFit;
    LONG xColumnWidth;
};

// Where a value sits inside RangeSettings and how many bytes of it are stored.
struct RangeValue {
    const char* name;
    size_t offset, size;
};

// The order matters twice: an entry's position is the index that acceptable() switches on, and
// loading stops at the first entry that fails. Inserting or moving an entry means adapting the
// switch.
constexpr RangeValue kRangeValues[] = {
    {"Start", offsetof(RangeSettings, start), 8},
    {"End", offsetof(RangeSettings, end), 8},
    {"Interval", offsetof(RangeSettings, interval), 8},
    {"Threshold", offsetof(RangeSettings, threshold), 8},
    {"AutoFit", offsetof(RangeSettings, autoFit), 2},
    {"XColumnWidth", offsetof(RangeSettings, xColumnWidth), 4},
};
// The sizes in the table are plain numbers, so this ties them to the types they copy.
static_assert(sizeof(double) == 8 && sizeof(SHORT) == 2 && sizeof(LONG) == 4);

// A value read may enter only when it passes the range rule.
bool acceptable(const RangeSettings& s, int index)
{
    // Index 4, AutoFit, has no rule and falls to the default.
    switch (index) {
    case 0:
        return IsValidBound(s.start);
    case 1:
        return IsValidBound(s.end);
    case 2:
        return IsValidInterval(s.interval);
    case 3:
        return IsValidBound(s.threshold);
    case 5:
        return s.xColumnWidth >= 0;
    default:
        return true;
    }
}

} // namespace

BOOL CDListCtrl::SaveToRegistry(const Platform::Registry::Key& key)
{
    // A key that is not open counts as success with nothing written.
    if (!key.isOpen())
        return TRUE;
    RangeSettings s{m_start, m_end, m_interval, m_threshold, m_autoFit, m_xColumnWidth};
    for (const RangeValue& v : kRangeValues)
        if (!RegWriteBinaryValue(key, nullptr, v.name, reinterpret_cast<const char*>(&s) + v.offset,
                                 DWORD(v.size)))
            return FALSE;
    return TRUE;
}

BOOL CDListCtrl::LoadFromRegistry(const Platform::Registry::Key& key)
{
    if (!key.isOpen())
        return TRUE;
    // Starting from the current members lets every value that is not read keep its present
    // setting.
    RangeSettings s{m_start, m_end, m_interval, m_threshold, m_autoFit, m_xColumnWidth};
    int read = 0;
    for (const RangeValue& v : kRangeValues) {
        // The bytes go into a copy, so a failed read or a rejected value leaves s as it was.
        RangeSettings candidate = s;
        // If Interval is rejected, for example, Start and End are still taken, read stays 2, the
        // later values keep their current settings and the call returns FALSE.
        if (!RegReadBinaryValue(key, v.name, reinterpret_cast<char*>(&candidate) + v.offset, DWORD(v.size)) ||
            !acceptable(candidate, read))
            break;
        s = candidate;
        ++read;
    }
    // Straight into the properties: no task, no refill (the host refills).
    m_start = s.start;
    m_end = s.end;
    m_interval = s.interval;
    m_threshold = s.threshold;
    m_autoFit = s.autoFit;
    m_xColumnWidth = s.xColumnWidth;
    setRangeBounds();
    m_committedStart = m_start;
    m_committedEnd = m_end;
    m_committedInterval = m_interval;
    m_committedThreshold = m_threshold;
    m_table->SetColWidth(1, 1, int(m_xColumnWidth));
    // An active fit without a display limit works under the fit's row limit, the same rule as in
    // ApplyAutoFit.
    if (m_autoFit != 0 && m_limitDisplay == 0)
        m_rowLimit = kFitRowLimit;
    return read == int(std::size(kRangeValues)) ? TRUE : FALSE;
}

} // namespace DataList
