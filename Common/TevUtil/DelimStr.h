// The list type of the suite: one string whose first character is the delimiter of its fields
// (",a,b" holds a and b). Resource strings carrying several texts use it.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QList>
#include <QString>

namespace TevUtil {

class ORVEXA_EXPORT CDelimStr {
public:
    CDelimStr() = default;
    CDelimStr(const QString& text) { Assign(text); }
    CDelimStr(const char* text) { Assign(QString::fromUtf8(text)); }
    CDelimStr(const CDelimStr& other) { Assign(other.m_text); }
    virtual ~CDelimStr();

    CDelimStr& operator=(const CDelimStr& other);
    CDelimStr& operator=(const QString& text);
    CDelimStr& operator=(UINT id); // LoadString(id)

    // Loads a string resource along the resource chain; FALSE (and no change) when it is missing.
    BOOL LoadString(UINT id);

    int GetCount() const { return int(m_fields.size()); }
    // -1: the whole text with its leading delimiter; outside the fields or an empty field: empty.
    QString operator[](int index) const;

private:
    struct Field {
        int start;  // -1: an empty field
        int length; // -1: to the end of the text
    };
    void Assign(const QString& text);

    QString m_text;
    QList<Field> m_fields;
};

} // namespace TevUtil
