// The driver's string table (the English texts; both families carry the same ids), the error box
// and the event pump of long operations.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Resources/Resources.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>

namespace UVCom {

namespace {

const OrvexaStringEntry DriverStrings[] = {
    {5105, "X-Y Stage"},
    {5106, "Reference Detector Unit"},
    {5107, "Detector Unit"},
    {5108, "Disable"},
    {5109, "Enable"},
    {5110, "Stair Correction"},
    {5111, "Double"},
    {5112, "Single"},
    {5113, "Beam Mode"},
    {5114, "Grating Change Wavelength"},
    {5115, "%.2f nm"},
    {5116, "Time Constant"},
    {5118, "Communication Time Out!"},
    {5120, "Communication Error!"},
    {5121, "Not Enough Memory!"},
    {5122, "Could not find instrument!"},
    {5123, "Unknown Communication Error!"},
    {5124, "Communication Hardware Error!"},
    {5128, "Spectrum Scan"},
    {5129, "Time Scan"},
    {5130, "Absorbance"},
    {5131, "Transmittance"},
    {5132, "Energy"},
    {5133, "Reflectance"},
    {5134, "WI"},
    {5135, "D2"},
    {5136, "OFF"},
    {5137, "Communications Port(COM%i)"},
    {5139, "Configure"},
    {5141, "Fast"},
    {5142, "Medium"},
    {5143, "Slow"},
    {5144, "Very Slow"},
    {5146, "None"},
    {5147, "6-Cell"},
    {5148, "LM-12"},
    {5149, "8-Microcell"},
    {5150, "16-Microcell"},
    {5151, "Syringe Sipper"},
    {5152, "Sipper / HVU"},
    {5153, "12-Cell"},
    {5154, "Instrument Properties"},
    {5155, "Attachment Properties"},
    {5157, "Fast"},
    {5158, "Medium"},
    {5159, "Slow"},
    {5160, "Initialize"},
    {5161, "Sip"},
    {5162, "Purge"},
    {5163, "Recover"},
    {5165, "1.2"},
    {5166, "0.6"},
    {5167, "0.3"},
    {5168, "0.2"},
    {5169, "0.1"},
    {5170, "Measuring Mode"},
    {5171, "Slit Width"},
    {5172, "Source Lamp"},
    {5173, "PM Gain"},
    {5174, "PbS Gain"},
    {5175, "InGaAs Gain"},
    {5177, "S/R Exchange"},
    {5178, "Light Source Change Wavelength"},
    {5179, "Detector Change Wavelength"},
    {5180, "Abs."},
    {5181, "T%"},
    {5182, "E"},
    {5183, "R%"},
    {5195, "Normal"},
    {5196, "Inverse"},
    {5197, "Number of cells"},
    {5198, "Direct"},
    {5199, "Integral Sphere"},
    {5201, "Attachment"},
    {5202, "Sip Speed"},
    {5203, "Sip Time"},
    {5204, "Purge Time"},
    {5205, "Dwell Time"},
    {5206, "Rinses"},
    {5207, "Sip Volume"},
    {5208, "Purge Volume"},
    {5209, "Sample Recovery"},
    {5210, "Yes"},
    {5211, "No"},
    {5212, "Instrument Initialized"},
    {5213, "Passed"},
    {5214, "Failed"},
    {5215, "You are about to Set Zero Order Light!\nPlease Protect the Detectors!"},
    {5216, "You are about to Lock Down the Optical Bench!\n        Are You Sure?"},
    {5217, "Photometer Locked\nPlease Turn Photometer Off!"},
    {5218, "Detector Lock"},
    {5219, "Slit Program"},
    {5220, "Fixed"},
    {5221, "Auto"},
    {5222, "PM"},
    {5223, "PbS"},
    {5225, "Please place an empty micro cuvette in the cell positioner\n and close the sample compartment. Select \"OK\" to continue."},
    {5226, "Please remove all cuvettes from the cell positioner and\n close the sample compartment. Select \"OK\" to continue."},
    {5227, "Please disconnect and connect to make new port setting active."},
    {5228, "Instrument Type"},
    {5229, "Detail Settings"},
    {5230, "InGaAs"},
    {5231, "NA"},
    {5232, "LM-14"},
    {5233, "Item"},
    {5234, "Result"},
    {5235, "Initializing..."},
    {5239, "OK"},
    {5240, "Cancel"},
    {5241, "Abort system initialization.\nAre you sure?"},
    {5242, "FPGA Check"},
    {5243, "DSP Check"},
    {5244, "ROM Check"},
    {5245, "Baseline Check"},
    {5246, "Slit Motor #1 Initialization"},
    {5247, "Slit Motor #2 Initialization"},
    {5248, "Filter Motor Initialization"},
    {5249, "Light Motor Initialization"},
    {5250, "Detector Motor #1 Initialization"},
    {5251, "Detector Motor #2 Initialization"},
    {5252, "Shutter Motor Initialization"},
    {5253, "Sector Motor Initialization"},
    {5254, "Monochromator #1 Initialization"},
    {5255, "Monochromator #2 Initialization"},
    {5256, "WI Lamp Maximum Position Search"},
    {5257, "WI Lamp Energy Check"},
    {5258, "D2 Lamp Maximum Position Search"},
    {5259, "D2 Lamp Energy Check"},
    {5260, "Wavelength Origin Search G1"},
    {5261, "Wavelength Origin Search G2"},
    {5262, "Wavelength Origin Search G3"},
    {5263, "Wavelength Origin Search G4"},
    {5265, "Minimum"},
    {5276, "Not Initialized"},
    {5277, "%.1f sec."},
    {5278, "Data acquisition command returned no data 10 times in a row."},
    {5282, "During Controlling!!"},
    {5283, "Control -- Done"},
    {5284, "!! Out of Control !!"},
    {5285, "Invalid Parameters!!"},
    {5286, "!! WI  - OVERHEAT !!"},
    {5287, "!! D2 - OVERHEAT !!"},
    {5288, "!! WI && D2 - OVERHEAT !!"},
    {5289, "-- Normal Condition --"},
    {5299, "Please Stop the baseline correction now! Because the temperature of the PbS detector is too high to "
           "obtain normal data. Please reset control of the PbS detector in Instrument > Configure > Maintenance "
           "Tab."},
    {5304, "Please confirm installation of the sipper.\nSelect \"OK\" to continue."},
    {5306, "Reset the lighting time of WI Lamp. If you reset the time, it never returns to the previous value.\nAre you sure?"},
    {5307, "Reset the lighting time of D2 Lamp. If you reset the time, it never returns to the previous value.\nAre you sure?"},
    {5308, "Lighting time of WI Lamp - %i hour(s)"},
    {5309, "Lighting time of D2 Lamp - %i hour(s)"},
    {5310, "WI Lamp time - Reset"},
    {5311, "D2 Lamp time - Reset"},
    {5312, " "},
    {5313, "The current firmware does not support this function."},
    {5314, "External(3Detectors)"},
    {5315, "Because the detector unit on the sample side was changed, the setting of the reference side was "
           "cleared.\nPlease push \"Detail...\" button, and set it again in \"Reference\" tab if it is necessary. "},
    {5316, "Direct/etc."},
    {5330, "The PbS temperature control did not settle in time."},
};

// The link's worker shows 5278 through the resource chain; the table joins it once.
const Platform::Resources::ResourceModule& builtInModule()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("vantor"), DriverStrings);
    static const bool joined = [] {
        Platform::Resources::addToResourceChain({&module, nullptr});
        return true;
    }();
    (void)joined;
    return module;
}

// Remembers a quit that the event pump met, so that every later wait ends as well.
class QuitWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            quitting = true;
        return false;
    }
    std::atomic<bool> quitting{false};
};

QuitWatch* quitWatch()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    static QuitWatch* watch = [app] {
        auto* w = new QuitWatch;
        w->setParent(app);
        app->installEventFilter(w);
        QObject::connect(app, &QCoreApplication::aboutToQuit, w, [w] { w->quitting = true; });
        return w;
    }();
    return watch;
}

QString& familyName()
{
    static QString name;
    return name;
}

} // namespace

void setFamilyName(const QString& name)
{
    familyName() = name;
}

QString vantorString(UINT id)
{
    if (id == 1)
        return familyName();
    QString text;
    if (Platform::Resources::ResourceHandle current = Platform::Resources::currentResourceHandle();
        current && current->findString(id, text))
        return text;
    builtInModule().findString(id, text);
    return text;
}

QString errorMessageText(HRESULT hr)
{
    switch (hr) {
    case INSTR_E_TIMEOUT:
        return vantorString(5118);
    case INSTR_E_NOT_AVAILABLE:
    case INSTR_E_PORT_SETUP:
    case INSTR_E_PORT_OPEN:
    case INSTR_E_BUSY:
    case INSTR_E_RETRY:
    case E_HANDLE:
    case E_INVALIDARG:
        return vantorString(5120);
    case E_OUTOFMEMORY:
        return vantorString(5121);
    case INSTR_E_NO_COMMUNICATION:
        return vantorString(5122);
    case INSTR_E_HARDWARE:
        return vantorString(5124);
    default:
        return vantorString(5123);
    }
}

void ShowErrorMessage(HRESULT hr, QWidget* owner)
{
    TevUtil::Message message;
    message.text = errorMessageText(hr);
    message.style = MB_OK | MB_ICONERROR;
    message.parent = owner;
    message.caption = vantorString(1);
    TevUtil::messageService().show(message);
}

BOOL PumpPendingMessages()
{
    QuitWatch* watch = quitWatch();
    if (!watch)
        return TRUE;
    if (!watch->quitting)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (watch->quitting || QCoreApplication::closingDown()) {
        // A quit that the pump took off the queue stays pending for the application's own loop.
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        return FALSE;
    }
    return TRUE;
}

} // namespace UVCom
