// The event table of a run: notes the user wrote while a time course paused, each with the time
// the note was opened, the time it was confirmed and a description, in the order of recording.
//
// Stored form (a storage's "EventTableStream"): the 32-bit count, then per event the start's
// 32-bit status and 8-byte OLE date, the end's status and date, and the description as an
// archive string. Reading refuses a negative count or one that the bytes left cannot hold with a
// CFileException (invalid file) naming the stream.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Archive/Archive.h"

#include <QString>

#include <memory>
#include <vector>

namespace Kinetics {

class CEventItem : public CObject {
    DECLARE_SERIAL(CEventItem)
public:
    CEventItem() = default; // both times zero and valid, no description
    CEventItem(const TevUtil::CIntlDateTime& start, const TevUtil::CIntlDateTime& end,
               const QString& description)
        : m_start(start), m_end(end), m_strDescription(description)
    {
    }
    CEventItem(const CEventItem&) = default;
    CEventItem& operator=(const CEventItem&) = default;

    TevUtil::CIntlDateTime GetStartTime() const { return m_start; }
    void SetStartTime(const TevUtil::CIntlDateTime& time) { m_start = time; }
    TevUtil::CIntlDateTime GetEndTime() const { return m_end; }
    void SetEndTime(const TevUtil::CIntlDateTime& time) { m_end = time; }
    QString GetDescription() const { return m_strDescription; }
    void SetDescription(const QString& text) { m_strDescription = text; }

    void Serialize(CArchive& ar) override;

private:
    TevUtil::CIntlDateTime m_start;
    TevUtil::CIntlDateTime m_end;
    QString m_strDescription;
};

class CEventArray {
public:
    CEventArray() = default;
    CEventArray(const CEventArray& other) { *this = other; }
    CEventArray& operator=(const CEventArray& other);

    BOOL AddEvent(const TevUtil::CIntlDateTime& start, const TevUtil::CIntlDateTime& end,
                  const QString& description);
    // FALSE for an index outside 0 .. count - 1.
    BOOL GetEvent(int index, TevUtil::CIntlDateTime& start, TevUtil::CIntlDateTime& end,
                  QString& description) const;
    int GetCount() const { return int(m_events.size()); }
    void RemoveAll() { m_events.clear(); }

    // Reading replaces the events held, and only once the whole table was read.
    void Serialize(CArchive& ar);

private:
    std::vector<std::unique_ptr<CEventItem>> m_events;
};

} // namespace Kinetics
