// CBaseLineScan: a baseline correction over a range the user confirms, 10 nm beyond the method's
// wavelengths on either side (held inside the instrument's range). The instrument records the
// baseline by itself; the worker only watches it until it is idle, showing the wavelength it has
// reached, and the document reports the end (an energy over range included) to the history.
#pragma once

#include "Spectro/Kinetics/Measurement/BaseMeasurement.h"
#include "Spectro/ModuleFramework/BaselineRangeDialog.h"

#include <functional>

namespace Kinetics {

// "Baseline Parameters" on the kinetics module's template.
class CBaselineParamsDialog : public Spectrum::CModuleBaselineDialog<CBaselineParamsDialog> {
    Q_OBJECT
public:
    CBaselineParamsDialog(double minimum, double maximum, QWidget* parent = nullptr);
};

class CBaseLineScan final : public CBaseMeasurement {
public:
    // Asks for the range inside (minimum, maximum) from the presets; false: cancelled.
    using AskRange = std::function<bool(double minimum, double maximum, double& start, double& end)>;
    // How far beyond the method's wavelengths the baseline reaches, in nm.
    static constexpr double kMargin = 10.0;
    // The instrument status bit of an energy over range.
    static constexpr long kEnergyOver = 0x8000;

    // Without askRange the dialog asks.
    CBaseLineScan(QObject* notify, Spectrum::CInstrument* instrument, IPhotometerStatus* statusBar,
                  CMethodPropSheet* method, AskRange askRange = {});
    ~CBaseLineScan() override;

    // Writes the end (completed or stopped, with an energy over range) to the history; FALSE.
    BOOL AfterRun(BOOL outcome) override;

    double GetStartWavelength() const { return m_dStart; }
    double GetEndWavelength() const { return m_dEnd; }

protected:
    // The slit's text, the instrument's range and the user's confirmation of the range.
    BOOL Prepare() override;
    // The history's start line (with a status bar), then the instrument's baseline.
    BOOL StartInstrument() override;
    void Run() override;

private:
    AskRange m_askRange;
    QString m_strSlitWidth;
    double m_dEnd = 0.0;
    double m_dStart = 0.0;
};

} // namespace Kinetics
