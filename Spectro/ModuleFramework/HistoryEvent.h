// CHistoryEvent: one entry of a data set's history (what happened to it, when, recorded by which
// component and under which user), with its archive form.
//
// Archive form, one record after another without class tags: number (32-bit), the date's status
// (32-bit: 0 valid, 1 invalid, 2 null), the OLE date (64-bit double), the source (32-bit), then
// the user's full name and the description in the class library's string form.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Archive/Archive.h"

#include <QList>
#include <QString>

namespace Spectrum {

// Which component recorded an event.
enum HistorySource : int {
    HistorySourceDocument = 1,        // the spectrum document: measurement, loading, new names
    HistorySourceSplicer = 21004,     // the trim and join pane (its control's window id)
    HistorySourceManipulator = 21005, // the arithmetic pane (its control's window id)
};

class ORVEXA_EXPORT CHistoryEvent : public CObject {
    DECLARE_SERIAL(CHistoryEvent)

public:
    CHistoryEvent() = default;
    // The time's status is valid.
    CHistoryEvent(int number, DATE time, int source, const QString& user, const QString& description);
    CHistoryEvent(const CHistoryEvent&) = default;
    CHistoryEvent& operator=(const CHistoryEvent&) = default;

    void Serialize(CArchive& ar) override;

    bool operator==(const CHistoryEvent& o) const;

    qint32 m_nNumber = 0; // running number within the document that recorded it
    TevUtil::CIntlDateTime m_time;
    qint32 m_nSource = 0; // a HistorySource
    QString m_strUser;    // full name of the logged-in user; empty when nobody was
    QString m_strDescription;
};

// A data set's history in the order the events were recorded; this typed list is also what the
// history control receives.
using CHistoryEventArray = QList<CHistoryEvent>;

} // namespace Spectrum
