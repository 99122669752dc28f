// The rows and lists of the event table: one timed event (start, end, description) per row,
// numbered in creation order by one counter of the process; a named list of events; and the
// storage of all lists in the sub-storage "Data" of the control's storage.
#pragma once

#include "Common/TevGrid/GridData.h"
#include "Common/TevUtil/IntlDateTime.h"

#include <QString>

#include <vector>

namespace Event {

// Column codes of the table; the column spec and the column mask use them.
enum EventField : UINT {
    FieldNumber = 0x1,
    FieldDateTime = 0x2,
    FieldLength = 0x4,
    FieldDescription = 0x8,
};

inline constexpr CLSID CLSID_EventData = makeGuid("{83B4D0C0-1D41-11D1-9DCC-080009EC5D5D}");
inline constexpr CLSID CLSID_EventDataset = makeGuid("{CE8F45E0-1D45-11D1-9DCC-080009EC5D5D}");

// The span end − start as hours, minutes and seconds of the day ("%H:%M:%S"): whole days are
// not shown, as the table has always shown them. A span below zero gets a leading "-".
QString EventLengthText(DATE start, DATE end);

class ORVEXA_EXPORT CEventData : public TevGrid::CGridData {
public:
    // Every row object takes the next number of the process as its name ("1" first).
    CEventData();

    // A row made through its class id, filled; null when the class cannot be made. The caller
    // owns the reference.
    static CEventData* Create(DATE start, DATE end, const QString& description);

    const TevUtil::CIntlDateTime& Start() const { return m_start; }
    const TevUtil::CIntlDateTime& End() const { return m_end; }
    const QString& Description() const { return m_description; }
    // The cell texts of the columns (the user's locale for the date and time).
    QString DateTimeText() const;
    QString LengthText() const { return EventLengthText(m_start, m_end); }

    // ---- CGridData ----
    QString RowName() const override { return m_name; }
    void UpdateGrid(UINT field, TevGrid::CGXGridCore& grid, DWORD row, DWORD col, DWORD extra) override;
    void GetClassID(GUID& clsid) const override { clsid = CLSID_EventData; }
    void Serialize(CArchive& ar) override;
    using TevGrid::CGridData::GetClassID;

protected:
    ~CEventData() override = default;

private:
    TevUtil::CIntlDateTime m_start;
    TevUtil::CIntlDateTime m_end;
    QString m_description;
    QString m_name;
};

class ORVEXA_EXPORT CEventDataset : public TevGrid::CGridDataset {
public:
    // A list made through its class id, named and reset; null when the class cannot be made.
    // The caller owns the reference.
    static CEventDataset* Create(const QString& name);
    HRESULT GetDatasetClassID(CLSID* clsid) override;
};

// The lists in storage order and the sub-storage "Data" of a control's storage: a stream
// "Contents" with their count, then each list in "Dataset.00000", "Dataset.00001", ...
inline const QString kDataStorageName = QStringLiteral("Data");
inline const QString kContentsStreamName = QStringLiteral("Contents");
QString EventDatasetStorageName(int position);

// Writes every list; each is written even after a failure, and the first failure is the answer.
ORVEXA_EXPORT HRESULT SaveEventLists(IStorage* storage, const std::vector<CEventDataset*>& lists);
// Reads the lists in order into loaded (the caller owns their references). The count in
// "Contents" only bounds the loop, as do the sub-storages "Data" holds; a list that cannot be
// read is skipped and the ones after it are still read. The first failure is the answer.
ORVEXA_EXPORT HRESULT LoadEventLists(IStorage* storage, std::vector<CEventDataset*>& loaded);

} // namespace Event
