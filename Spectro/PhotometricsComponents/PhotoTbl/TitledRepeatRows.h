// The repeat rows of a titled table: its average rows carry the comment in the table's own words
// where its kind has them, the framework's otherwise.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/SampleTypeTexts.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableRepeatRows.h"

namespace PhotoTbl {

struct TitledTableKind;

class ORVEXA_EXPORT CTitledRepeatRows : public CTableRepeatRows {
public:
    CTitledRepeatRows(CPhotoTblCtrl& table, const TitledTableKind& kind);

    QString GetAverageComment(int repetitionCount) const override;

private:
    TableTextFn m_text;
    UINT m_averageOfPreceding;
    TableTextFn m_samplesText;
    UINT m_samples;
};

} // namespace PhotoTbl
