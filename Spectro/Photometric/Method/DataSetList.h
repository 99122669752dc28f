// CDataSet: a list of text lines. The column nodes of the file browsers (wavelength, equation and
// pass/fail entries, FileNodes.h) hold one as a second base: the column's value texts.
#pragma once

#include <QString>
#include <QStringList>

namespace Photometric {

class CDataSet {
public:
    virtual ~CDataSet() = default;

    void AddEntry(const QString& name) { m_entries.append(name); }
    const QStringList& Entries() const { return m_entries; }

private:
    QStringList m_entries;
};

} // namespace Photometric
