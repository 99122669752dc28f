// The calibration of the curve control in a storage: settings, standards, reference sets and graph
// settings. A load reads everything into new data sets first and takes them only when all of it
// read: a failure leaves the control as it was, reports the element that failed (thread error
// information) and fires no Update. A part of CCalCrvBaseCtrl (CalCrvBaseCtrl.h), which it reaches
// through the control's public members; Save, Load and PreLoad stay the control's and call it, and
// the control takes what a load read (its own data).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/CurveView/ReferenceSets.h"
#include "Spectro/PhotometricsComponents/CurveView/Standard.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CGraph;

namespace CurveView {

class CCalCrvBaseCtrl;

class CCalibrationStore {
public:
    explicit CCalibrationStore(CCalCrvBaseCtrl& control) : m_control(control) {}
    CCalibrationStore(const CCalibrationStore&) = delete;
    CCalibrationStore& operator=(const CCalibrationStore&) = delete;

    HRESULT SaveCalibration(IStorage* storage);

    // A reference set with its lines, given the settings of the standards `from`.
    static std::unique_ptr<CReference> NewReference(const CStandard& from, const QString& name,
                                                    COLORREF colour, LONG lineType, LONG annotation,
                                                    CGraph* graph, BOOL standards);
    static std::unique_ptr<CStandard> NewStandard();
    // What a load reads before the control takes it.
    struct LoadedCalibration {
        std::unique_ptr<CStandard> standard;
        ReferenceSets references;
        QByteArray graphSettings;
    };
    HRESULT ReadCalibration(IStorage* storage, LoadedCalibration& loaded, QString& failed) const;
    HRESULT ReadCalibrationOrReport(IStorage* storage, LoadedCalibration& loaded) const;

private:
    CCalCrvBaseCtrl& m_control;
};

} // namespace CurveView
