// One page of a method or summary text: a title, whether it shows, the position it was made at,
// and its lines of label and value (an empty label is a continuation line).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Automation.h"

#include <QString>
#include <QStringList>

class CArchive;

namespace MethodView {

class ORVEXA_EXPORT CPPGObj {
public:
    QString title;
    LONG visible = 1;
    LONG order = 0;
    QStringList labels; // stored with their ":"
    QStringList values;

    int lineCount() const { return int(labels.size()); }
    void addLine(const QString& label, const QString& value);
    void removeLine(int index);
    // "label\tvalue\r\n".
    QString line(int index) const;
    // The title, CR LF, the lines, one more CR LF.
    QString pageText() const;
    // The first line whose label matches without regard to case, trying label and then label
    // with ":"; -1 when none does.
    int findLabel(const QString& label) const;
    // Appends the rows of a rows x 2 table of texts (VT_ARRAY | VT_BSTR, two dimensions): a repeated
    // label is shown once, a value's line breaks continue at the tab stop, empty rows are dropped.
    // False, nothing added, for any other VARIANT.
    bool fillFromTable(const VARIANT& table);

    // The page stream: visible, order, title, line count, then label and value per line. Loading
    // checks every count against the bytes left and throws CArchiveException on damage.
    void serialize(CArchive& ar);
};

} // namespace MethodView
