// CStandardGridAutomation: the standards table's automation part (typed OwnAutomation()), which
// its own dispatch rows call: its own members (IStandardGrid.h) and, in place of the framework's,
// ClearAllData. The members the framework's tests and benchmarks set on the control itself
// (SetRepeatCount, the measuring mode) stay there.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableAutomation.h"

#include <QString>

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardGridAutomation : public PhotoTbl::CTitledTableAutomation {
public:
    CStandardGridAutomation(CStandardGridCtrl& table, const PhotoTbl::TitledTableKind& kind,
                            const QString& caption);

    // Every sample row goes (keepBlank: but a blank in row 1); RecalibratedTable fires once.
    void ClearAllData(BOOL keepBlank) override;
    // The sample-ID column's repetition count; the pages hear of it.
    void SetRepeatCount(SHORT count);

    QString GetDefaultSampleIDName();
    // A new stem renames the automatic IDs of unmeasured standards; with a measured one the next
    // automatic IDs follow it instead.
    void SetDefaultSampleIDName(const QString& name);
    QString GetDataAcquiredSetting();
    void SetDataAcquiredSetting(const QString&) {}
    // 0.0 without a factor column.
    double GetInitialFactorValue();
    // Above 0 only: a factor of 0 or below would take its standards out of the fit.
    void SetInitialFactorValue(double value);
    // Set to anything: the page bound to the property reads the table again.
    BOOL GetUpdateStdPage() { return TRUE; }
    void SetUpdateStdPage(BOOL);
    BOOL GetUpdateFactorPpg() { return TRUE; }
    void SetUpdateFactorPpg(BOOL);
    BOOL HaveCalibrationData();
    // The framework's clearing, and no single-point re-calibration waits any longer.
    void ClearTable();
    void SetInstrumentReadingMember(BOOL on);

private:
    CStandardGridCtrl& m_table;
};

} // namespace StandardGrid
