// The storage steps of the standards table (CStandardGridStorage), and one write of the table to its
// host's storage (CStandardTableWrite): a template keeps one row per standard
// (or the single standard of a single-point calibration), an ordinary save may leave out
// unmeasured standards, a template without rows writes none.
//
// The write takes samples out of the live table only for itself; it remembers the table as it was
// and puts it back when it ends, on every way out (a refused question, a failed write, an
// exception), so the open document is never left reduced.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/CellPositions.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableStorage.h"

#include <QStringList>

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardGridStorage : public PhotoTbl::CTableStorage {
public:
    explicit CStandardGridStorage(CStandardGridCtrl& table);

    // A template keeps one row per standard (the single standard under a single-point
    // calibration), an ordinary save may leave out unmeasured standards after asking; what is
    // left out is back in the table on every way out.
    HRESULT SaveToStorage(IStorage* storage, BOOL sameStorage) override;
    QString WriteFailureText(BOOL columnData) const override;
    // After the stored table is in place: its rows locked and its next standard as after a reading.
    void AfterLoad() override;

private:
    CStandardGridCtrl& m_standards;
};

class CStandardTableWrite {
public:
    explicit CStandardTableWrite(CStandardGridCtrl& table);
    ~CStandardTableWrite();
    CStandardTableWrite(const CStandardTableWrite&) = delete;
    CStandardTableWrite& operator=(const CStandardTableWrite&) = delete;

    // E_ABORT when the user keeps the unread standards from being left out.
    HRESULT Write(IStorage* storage);

private:
    void reduceTemplate();
    // Without repeats: asks whether the unread standards at the end may be left out of the save;
    // kept counts the standards before them. E_ABORT through result when the user says no.
    BOOL confirmUnreadTail(int& kept, HRESULT& result);
    // Left out of this write, with its "Not saved" history line.
    void notSaved(const QString& sampleId);

    CStandardGridCtrl& m_table;
    QStringList m_ids;
    const PhotoTbl::CCellPositions m_positions;
    const short m_entryRows;
    const short m_currentEntryRow;
    bool m_prepared = false;
};

} // namespace StandardGrid
