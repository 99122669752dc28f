// The table's blanks: the pending blanks stored so far (the most recent on top), the blanks the
// user excluded from subtraction, and the deleted blanks with the place they held, so that a
// restored blank goes back where it was.
#pragma once

#include "Platform/Archive/Archive.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace PhotoTbl {

class ORVEXA_EXPORT CBlankManager : public CObject {
    DECLARE_SERIAL(CBlankManager)
public:
    struct DeletedBlank {
        short position; // its index in the pending list when it was deleted
        QString sampleId;
    };

    CBlankManager();

    void Reset();
    BOOL HasPendingBlanks() const { return !m_pending.isEmpty(); }
    BOOL IsPendingBlank(const QString* sampleId) const;
    // The top entry; empty when there is none.
    QString GetCurrentBlank() const;
    void GetPendingBlanks(QStringList& list) const { list += m_pending; }
    // For an empty ID the spare flag; an excluded or deleted blank; while blanks are pending,
    // anything that is not one of them.
    BOOL IsBlankExcluded(const QString& sampleId) const;
    void ExcludeBlank(const QString& sampleId, BOOL exclude);
    // Pushes a blank unless it is the current one already.
    void StoreBlank(const QString& sampleId, short position);
    // FALSE (nothing changed) when no blank is pending.
    BOOL DeleteBlank(const QString& sampleId);
    void RestoreBlank(const QString* sampleId);
    void ReOrderBlanks(const QString* sampleId, short position);
    void ClearDeletedBlanks() { m_deleted.clear(); }
    // The pending blanks in list order, the position and the three flags; the excluded and
    // deleted lists are not stored.
    void Serialize(CArchive& ar) override;

    const QStringList& PendingBlanks() const { return m_pending; }
    const QStringList& ExcludedBlanks() const { return m_excluded; }
    const std::vector<DeletedBlank>& DeletedBlanks() const { return m_deleted; }

    short m_nBlankPosition = 0;
    bool m_bSpare = false;
    bool m_bBlankActive = false;
    bool m_bDoingBlanks = false;

private:
    QStringList m_pending; // the top is the last entry
    QStringList m_excluded;
    std::vector<DeletedBlank> m_deleted;
};

} // namespace PhotoTbl
