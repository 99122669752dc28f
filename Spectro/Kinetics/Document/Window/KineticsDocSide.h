// The kinetics document's instrument side (the measurement, the lock, the saved settings, the
// blanks and the method), shared by the files of the window library that run its commands.
#pragma once

#include "Common/TevUI/Dialog.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Document/Measure/BaseMeasurement.h"
#include "Spectro/Kinetics/Document/Measure/BlankCell.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace Kinetics {

class CBaseTimeCrsScan;

struct CKineticsDoc::InstrumentSide {
    ~InstrumentSide()
    {
        // The worker ends before anything it uses.
        measurement.reset();
        delete method.data();
    }
    std::unique_ptr<CBaseMeasurement> measurement;
    QString instrumentName;
    DWORD cookie = 0;
    ComPtr<ILockBytes> savedSettings;
    BOOL lockedElsewhere = FALSE;
    BOOL useSipper = FALSE;
    CBlankCellArray blanks;
    QPointer<CMethodPropSheet> method;
    // The sheet as the file commands reach it; the document lets go of it when the sheet goes.
    std::unique_ptr<CMethodSheetFiles> methodFiles;
    bool timeUnitSet = false;
    ComPtr<IDispatch> activity;
    ComPtr<IDispatch> dataList;
    std::function<int(QDialog&)> dialogRunner;
    // What keeps a finished time course (the run's data still in the overlay graph).
    std::function<void(CBaseTimeCrsScan&, int outcome)> timeCourseStore;

    int run(QDialog& dialog)
    {
        if (dialogRunner)
            return dialogRunner(dialog);
        if (auto* d = qobject_cast<CDialog*>(&dialog))
            return d->DoModal();
        return dialog.exec();
    }
};

} // namespace Kinetics
