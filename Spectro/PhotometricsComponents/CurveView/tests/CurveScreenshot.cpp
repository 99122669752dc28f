// Draws a calibration-curve control with standards, curve, both bands and its statistics text
// offscreen into the PNG file named by the first argument (for looking at).
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewLibrary.h"

#include "Common/TevUtil/VariantArchive.h"

#include <QApplication>
#include <QWidget>

// Puts a control into a plain host widget, gives it fixed axis limits and six standards, lets one
// round of events run and saves a grab of the host. The exit code is 0 when the picture was saved,
// 1 when saving failed and 2 without a file name.
int main(int argc, char** argv)
{
    // Must precede QApplication, whose constructor picks the platform; a value already set is
    // respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    CurveView::StartCurveViewLibrary();
    QWidget host;
    host.resize(520, 520);
    auto* control = new CurveView::CCurveViewCtrl;
    // Holds a COM reference while the control is in use.
    const ComPtr<IDispatch> ref(static_cast<IDispatch*>(control));
    control->setParent(&host);
    control->setGeometry(10, 10, 500, 500);
    control->SetStats(0x8005 | 0x40000 | 0x80000 | 0x10000);
    control->graphMembers().SetXAxisLimits(0, 6);
    control->graphMembers().SetYAxisLimits(0, 3, 0);
    const double x[] = {0.5, 1, 2, 3, 4, 5};
    const double y[] = {0.26, 0.47, 1.02, 1.46, 2.03, 2.47};
    Platform::Com::Variant vx, vy;
    const Platform::Com::Variant none;
    TevUtil::CVariant::CreateSafeArrayVariant(vx, x, 6);
    TevUtil::CVariant::CreateSafeArrayVariant(vy, y, 6);
    control->AddStandards(vx, vy, none, none);
    host.show();
    QApplication::processEvents();
    return host.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
