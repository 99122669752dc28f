// CTitledUserEntry: the typed entry every titled table shares. A typed sample ID passes its first
// checks (an empty one passes, one of the wrong form or typed while the table has no method is
// refused with its message) before the table's own; an accepted edit goes on by its cell: a sample
// ID to StoreSampleIdEdit, any other cell to StoreCellEdit. The checks, the storing and a new
// sample's row are each table's own, so the part is abstract: every titled table installs its
// subclass in its constructor.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableUserEntry.h"

namespace PhotoTbl {

class CColumnNode;
class CTitledTableCtrl;

class ORVEXA_EXPORT CTitledUserEntry : public CTableUserEntry {
public:
    explicit CTitledUserEntry(CTitledTableCtrl& table);

    BOOL ValidateCellEntry(short row, short col, const QString& text) override;
    // A memory failure is reported with the member's name.
    void GetUserEdit(short row, short col, const QString& text, double value) override;
    // While an average of blank repeats is written, its means are not reported as readings.
    bool ReportsAverageReading(double mean) const override;
    // A new sample at a grid row, as the table starts its rows.
    virtual void AddSampleAtRow(const QString& name, short row) = 0;

protected:
    // The table's checks of a typed text, after the sample ID's first checks passed.
    virtual BOOL ValidateTypedEntry(CColumnNode& column, short row, short col, const QString& text) = 0;
    virtual void StoreSampleIdEdit(short row, const QString& text) = 0;
    virtual void StoreCellEdit(CColumnNode& column, short row, short col, const QString& text,
                               double value) = 0;
    // A typed number: false when the text reads as one (value), else the message is shown.
    bool NumberRefused(const QString& text, double& value, UINT message);

private:
    CTitledTableCtrl& m_titled;
};

} // namespace PhotoTbl
