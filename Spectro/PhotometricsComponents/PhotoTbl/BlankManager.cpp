/*
 * Keeps the lists that decide whether a blank counts: pending, excluded and deleted. The last
 * pending entry is the current blank. Storing a blank lifts its exclusion, and deleting one moves
 * it to the deleted list, from which it can be restored. The flags and position are public and are
 * read by the table's blank code, so they have to change together with the lists.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/BlankManager.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"

namespace PhotoTbl {

IMPLEMENT_SERIAL(CBlankManager, CObject, 1)

CBlankManager::CBlankManager()
{
    Reset();
}

void CBlankManager::Reset()
{
    m_pending.clear();
    m_excluded.clear();
    m_deleted.clear();
    m_nBlankPosition = 0;
    m_bSpare = m_bBlankActive = m_bDoingBlanks = false;
}

BOOL CBlankManager::IsPendingBlank(const QString* sampleId) const
{
    return sampleId && m_pending.contains(*sampleId, Qt::CaseInsensitive);
}

QString CBlankManager::GetCurrentBlank() const
{
    // The empty check is required, as last() must not be called on an empty list.
    return m_pending.isEmpty() ? QString() : m_pending.last();
}

BOOL CBlankManager::IsBlankExcluded(const QString& sampleId) const
{
    if (sampleId.isEmpty())
        return m_bSpare;
    if (m_excluded.contains(sampleId, Qt::CaseInsensitive))
        return TRUE;
    for (const DeletedBlank& d : m_deleted)
        if (d.sampleId.compare(sampleId, Qt::CaseInsensitive) == 0)
            return TRUE;
    // Reached when the ID is neither excluded nor deleted. With "A" pending, "B" counts as
    // excluded and "a" does not; with nothing pending, "B" is not excluded either.
    if (!m_pending.isEmpty())
        return !m_pending.contains(sampleId, Qt::CaseInsensitive);
    return FALSE;
}

void CBlankManager::ExcludeBlank(const QString& sampleId, BOOL exclude)
{
    if (sampleId.isEmpty()) {
        ReportTableFailure(QStringLiteral("BlankManager: ExcludeBlank()."));
        return;
    }
    if (exclude) {
        // Keeps one entry per ID whatever its case, so excluding "b1" after "B1" adds nothing.
        if (!m_excluded.contains(sampleId, Qt::CaseInsensitive))
            m_excluded << sampleId;
        return;
    }
    m_excluded.removeIf([&](const QString& s) { return s.compare(sampleId, Qt::CaseInsensitive) == 0; });
}

void CBlankManager::StoreBlank(const QString& sampleId, short position)
{
    // Compares with the top entry alone: storing A on [A, B] gives [A, B, A]. When the top
    // matches, the position and any exclusion also stay as they are.
    if (!m_pending.isEmpty() && m_pending.last() == sampleId)
        return;
    m_pending << sampleId;
    m_nBlankPosition = position;
    m_bBlankActive = true;
    ExcludeBlank(sampleId, FALSE);
}

BOOL CBlankManager::DeleteBlank(const QString& sampleId)
{
    if (m_pending.isEmpty())
        return FALSE;
    QStringList rebuilt;
    for (qsizetype i = m_pending.size() - 1; i >= 0; --i) {
        if (m_pending[i] == sampleId)
            m_deleted.push_back({short(i), m_pending[i]});
        else
            rebuilt << m_pending[i];
    }
    m_pending = rebuilt;
    // Removing the last pending blank clears the active flag, which CTableBlanks::DeleteBlank
    // reads to decide whether to end blank subtraction.
    if (m_pending.isEmpty()) {
        m_bBlankActive = false;
        m_nBlankPosition = 0;
    }
    return TRUE;
}

void CBlankManager::RestoreBlank(const QString* sampleId)
{
    if (!sampleId) {
        ReportTableFailure(QStringLiteral("BlankManager: RestoreBlank()."));
        return;
    }
    for (auto it = m_deleted.begin(); it != m_deleted.end(); ++it) {
        if (it->sampleId.compare(*sampleId, Qt::CaseInsensitive) != 0)
            continue;
        const DeletedBlank entry = *it;
        ReOrderBlanks(&entry.sampleId, entry.position);
        // The erase invalidates the iterator, so the loop has to end here. If an ID was deleted
        // twice, one call brings back its first entry and leaves the other.
        m_deleted.erase(it);
        m_bBlankActive = true;
        return;
    }
}

void CBlankManager::ReOrderBlanks(const QString* sampleId, short position)
{
    if (!sampleId) {
        ReportTableFailure(QStringLiteral("BlankManager: ReOrderBlanks()."));
        return;
    }
    QStringList rebuilt;
    if (m_pending.isEmpty()) {
        rebuilt << *sampleId;
    } else if (position == 0) {
        rebuilt << *sampleId;
        for (qsizetype i = m_pending.size() - 1; i >= 0; --i)
            rebuilt << m_pending[i];
    } else {
        bool placed = false;
        for (qsizetype i = m_pending.size() - 1; i >= 0; --i) {
            if (i == position) {
                rebuilt << *sampleId;
                placed = true;
            }
            rebuilt << m_pending[i];
        }
        // No index matched, for example position 5 with two entries, so the blank goes to the end
        // and is not lost.
        if (!placed)
            rebuilt << *sampleId;
    }
    m_pending = rebuilt;
}

void CBlankManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The reading branch below must take the fields in this same order and with the same
        // widths.
        ar << qint16(m_pending.size());
        for (const QString& s : m_pending)
            ar << s;
        ar << m_nBlankPosition << qint32(m_bSpare) << qint32(m_bBlankActive) << qint32(m_bDoingBlanks);
        return;
    }
    qint16 count;
    ar >> count;
    if (count < 0)
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a blank count of %1").arg(count));
    // The count comes from the archive, so it is checked before the loop relies on it.
    ar.CheckCount(quint64(count), 1, "the pending blanks");
    QStringList read;
    for (int i = 0; i < count; ++i) {
        QString s;
        ar >> s;
        read << s;
    }
    qint32 spare, active, doing;
    ar >> m_nBlankPosition >> spare >> active >> doing;
    // Names are collected separately and added after the last field is read, so an exception on
    // the way leaves the pending list untouched. They are appended to entries already present, not
    // put in their place.
    m_pending += read;
    m_bSpare = spare > 0;
    m_bBlankActive = active > 0;
    m_bDoingBlanks = doing > 0;
}

} // namespace PhotoTbl
