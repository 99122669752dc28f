/*
 * Holds one page as two parallel lists, so that a label and its value share an index. Lines come
 * from addLine directly, from a two-column table or from an archive, and go out as tab-separated
 * text or back to an archive. Whoever changes one list must change the other at the same index, as
 * lineCount looks at the labels alone.
 */
#include "Report/MethodView/PPGObj.h"

#include "Platform/Archive/Archive.h"

namespace MethodView {

void CPPGObj::addLine(const QString& label, const QString& value)
{
    labels << label;
    values << value;
}

// The index must lie within 0 to lineCount() - 1, unlike in line(), which gives empty cells for an
// index out of range.
void CPPGObj::removeLine(int index)
{
    labels.removeAt(index);
    values.removeAt(index);
}

QString CPPGObj::line(int index) const
{
    return labels.value(index) + QLatin1Char('\t') + values.value(index) + QStringLiteral("\r\n");
}

QString CPPGObj::pageText() const
{
    QString text = title + QStringLiteral("\r\n");
    for (int i = 0; i < lineCount(); ++i)
        text += line(i);
    return text + QStringLiteral("\r\n");
}

int CPPGObj::findLabel(const QString& label) const
{
    for (const QString& wanted : {label, label + QLatin1Char(':')})
        for (int i = 0; i < lineCount(); ++i)
            if (labels[i].compare(wanted, Qt::CaseInsensitive) == 0)
                return i;
    return -1;
}

bool CPPGObj::fillFromTable(const VARIANT& table)
{
    if (table.vt != (VT_ARRAY | VT_BSTR) || !table.parray || SafeArrayGetDim(table.parray) != 2)
        return false;
    // These bounds describe an empty table, so a failed query of the row bounds leaves no rows to
    // read.
    LONG low = 0, high = -1, lowColumn = 0, highColumn = -1;
    SafeArrayGetLBound(table.parray, 1, &low);
    SafeArrayGetUBound(table.parray, 1, &high);
    SafeArrayGetLBound(table.parray, 2, &lowColumn);
    SafeArrayGetUBound(table.parray, 2, &highColumn);
    // Two columns are required; further ones are ignored.
    if (highColumn < lowColumn + 1)
        return false;
    QString previous;
    for (LONG row = low; row <= high; ++row) {
        QString cells[2];
        for (LONG column = 0; column < 2; ++column) {
            const LONG at[2] = {row, lowColumn + column};
            BSTR s = nullptr;
            if (SUCCEEDED(SafeArrayGetElement(table.parray, at, &s)))
                cells[column] = QStringFromBSTR(s);
            // SafeArrayGetElement hands out a copy of the string that the caller must free;
            // freeing null is allowed.
            SysFreeString(s);
        }
        QString label = cells[0];
        const QString value = QString(cells[1]).replace(QStringLiteral("\r\n"), QStringLiteral("\r\n\t"));
        const QString given = label;
        if (label == previous)
            label.clear();
        // Keeps the label as given, not the cleared one, so a third repeat is recognised too. Rows
        // (Mode, a), (Mode, b), (Mode, empty) give "Mode:" with a, an empty label with b, and no
        // third line.
        previous = given;
        if (!label.isEmpty())
            addLine(label + QLatin1Char(':'), value);
        else if (!value.isEmpty())
            addLine(QString(), value);
    }
    return true;
}

void CPPGObj::serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << qint32(visible) << qint32(order) << title << qint32(lineCount());
        for (int i = 0; i < lineCount(); ++i)
            ar << labels[i] << values[i];
        return;
    }
    qint32 v = 0, o = 0, n = 0;
    ar >> v >> o >> title >> n;
    // Must come before the cast below, which would turn -1 into a huge unsigned count.
    if (n < 0)
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a negative line count"));
    ar.CheckCount(quint64(n), 2, "the page's lines"); // two string prefixes at least per line
    visible = v;
    order = o;
    labels.clear();
    values.clear();
    for (qint32 i = 0; i < n; ++i) {
        QString label, value;
        ar >> label >> value;
        // Continuation lines (empty labels) are kept as written.
        addLine(label, value);
    }
}

} // namespace MethodView
