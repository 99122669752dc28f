// The column names a photometric method has placed in the tables, each once (compared without
// regard to case).
#pragma once

#include "Spectro/Photometric/Method/MethodParams.h"

#include <QSet>

namespace Photometric {

class CParameterChecking : public CObject {
public:
    bool Contains(const QString& name) const;
    // Appends the name unless the list holds it.
    void Add(const QString& name);
    // Removes the first match; nothing when absent.
    void Remove(const QString& name);
    const QStringList& Names() const { return m_names; }

    // 32-bit count and the names; loading passes every name through Add.
    void Serialize(CArchive& ar) override;
    // Stream "Data": 0 on success, 1 for a null storage or a stream that cannot be created, opened,
    // written or read whole (LastProblem tells which).
    int WriteToStorage(IStorage* storage);
    int ReadFromStorage(IStorage* storage);
    const MethodStorageProblem& LastProblem() const { return m_problem; }

private:
    QStringList m_names;
    QSet<QString> m_folded; // the names case-folded, for Contains
    MethodStorageProblem m_problem;
};

// The message id for a table's refusal of a column name: true with the id for the three codes
// the tables give, false with the id untouched for any other.
bool GetColumnNameErrorMessage(HRESULT code, int& messageId);

} // namespace Photometric
