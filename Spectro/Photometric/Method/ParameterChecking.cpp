/*
 * Keeps a list of names in the order they were added, with a case-folded set beside it for quick
 * lookup, and moves the list to and from a storage stream. Saving and loading share Serialize, and
 * each clears the last problem first. A separate function maps table error codes to messages.
 */
#include "Spectro/Photometric/Method/ParameterChecking.h"

#include "Spectro/Photometric/Method/MethodStrings.h"

namespace Photometric {

bool CParameterChecking::Contains(const QString& name) const
{
    return m_folded.contains(name.toCaseFolded());
}

void CParameterChecking::Add(const QString& name)
{
    if (Contains(name))
        return;
    // The list keeps the spelling as given and the set its folded form. Both must change together,
    // or Contains would disagree with Names.
    m_names.append(name);
    m_folded.insert(name.toCaseFolded());
}

void CParameterChecking::Remove(const QString& name)
{
    const QString folded = name.toCaseFolded();
    // Add admits a name once whatever its case, so the first match is the only one and the search
    // can stop.
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).toCaseFolded() == folded) {
            m_names.removeAt(i);
            m_folded.remove(folded);
            return;
        }
}

void CParameterChecking::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreTexts(ar, m_names);
        return;
    }
    // Nothing is cleared first: loaded names join those already held, and a stored "Abs" is
    // dropped if "ABS" is present.
    for (const QString& name : LoadTexts(ar))
        Add(name);
}

int CParameterChecking::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    if (!storage) {
        m_problem.set(STG_E_INVALIDPOINTER, {});
        return 1;
    }
    return FAILED(WriteMethodStream(
               storage, kDataStream, [this](CArchive& ar) { Serialize(ar); }, m_problem))
               ? 1
               : 0;
}

int CParameterChecking::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    if (!storage) {
        m_problem.set(STG_E_INVALIDPOINTER, {});
        return 1;
    }
    return FAILED(ReadMethodStream(
               storage, kDataStream, [this](CArchive& ar) { Serialize(ar); }, m_problem))
               ? 1
               : 0;
}

bool GetColumnNameErrorMessage(HRESULT code, int& messageId)
{
    static constexpr struct {
        HRESULT code;
        int id;
    } kMessages[] = {
        {HRESULT(0x80040200), IDS_COLUMN_NAME_USED},
        {HRESULT(0x80040201), IDS_COLUMN_NAME_RESERVED},
        {HRESULT(0x80040202), IDS_COLUMN_NAME_KEYWORD},
    };
    for (const auto& m : kMessages)
        if (m.code == code) {
            messageId = m.id;
            return true;
        }
    return false;
}

} // namespace Photometric
