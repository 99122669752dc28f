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

using namespace VantorIds;

namespace {

// Some texts are printf-style formats, so a changed text must keep its placeholders and their
// types in step with the code that fills them in. IDS_CONFIG_PORT takes an integer (3 gives
// "Communications Port(COM3)"), while IDS_WAVELENGTH_FORMAT takes a floating-point value (500
// gives "500.00 nm"). Id 1 gets no use from an entry here, because vantorString answers it before
// any lookup.
const OrvexaStringEntry DriverStrings[] = {
    {IDS_XY_STAGE, "X-Y Stage"},
    {IDS_REFERENCE_DETECTOR_UNIT, "Reference Detector Unit"},
    {IDS_DETECTOR_UNIT, "Detector Unit"},
    {IDS_DISABLE, "Disable"},
    {IDS_ENABLE, "Enable"},
    {IDS_STAIR_CORRECTION, "Stair Correction"},
    {IDS_DOUBLE, "Double"},
    {IDS_SINGLE, "Single"},
    {IDS_BEAM_MODE, "Beam Mode"},
    {IDS_GRATING_CHANGE_WAVELENGTH, "Grating Change Wavelength"},
    {IDS_WAVELENGTH_FORMAT, "%.2f nm"},
    {IDS_TIME_CONSTANT, "Time Constant"},
    {IDS_ERROR_TIME_OUT, "Communication Time Out!"},
    {IDS_ERROR_COMMUNICATION, "Communication Error!"},
    {IDS_ERROR_MEMORY, "Not Enough Memory!"},
    {IDS_ERROR_NO_INSTRUMENT, "Could not find instrument!"},
    {IDS_ERROR_UNKNOWN, "Unknown Communication Error!"},
    {IDS_ERROR_HARDWARE, "Communication Hardware Error!"},
    {IDS_MODE_SPECTRUM_SCAN, "Spectrum Scan"},
    {IDS_MODE_TIME_SCAN, "Time Scan"},
    {IDS_ABSORBANCE, "Absorbance"},
    {IDS_TRANSMITTANCE, "Transmittance"},
    {IDS_ENERGY, "Energy"},
    {IDS_REFLECTANCE, "Reflectance"},
    {IDS_LAMP_WI, "WI"},
    {IDS_LAMP_D2, "D2"},
    {IDS_OFF, "OFF"},
    {IDS_CONFIG_PORT, "Communications Port(COM%i)"},
    {IDS_CONFIG_CAPTION, "Configure"},
    {IDS_SCAN_SPEED_FAST, "Fast"},
    {IDS_SCAN_SPEED_MEDIUM, "Medium"},
    {IDS_SCAN_SPEED_SLOW, "Slow"},
    {IDS_SCAN_SPEED_VERY_SLOW, "Very Slow"},
    {IDS_ATTACH_NONE, "None"},
    {IDS_ATTACH_SIX_CELL, "6-Cell"},
    {IDS_ATTACH_LM12, "LM-12"},
    {IDS_ATTACH_EIGHT_MICROCELL, "8-Microcell"},
    {IDS_ATTACH_SIXTEEN_MICROCELL, "16-Microcell"},
    {IDS_ATTACH_SYRINGE_SIPPER, "Syringe Sipper"},
    {IDS_ATTACH_SIPPER, "Sipper / HVU"},
    {IDS_ATTACH_TWELVE_CELL, "12-Cell"},
    {IDS_PAGE_INSTRUMENT, "Instrument Properties"},
    {IDS_PAGE_ATTACHMENT, "Attachment Properties"},
    {IDS_PUMP_SPEED_FAST, "Fast"},
    {IDS_PUMP_SPEED_MEDIUM, "Medium"},
    {IDS_PUMP_SPEED_SLOW, "Slow"},
    {IDS_SIPPER_INITIALIZE, "Initialize"},
    {IDS_SIPPER_SIP, "Sip"},
    {IDS_SIPPER_PURGE, "Purge"},
    {IDS_SIPPER_RECOVER, "Recover"},
    {IDS_SYRINGE_SPEED_1_2, "1.2"},
    {IDS_SYRINGE_SPEED_0_6, "0.6"},
    {IDS_SYRINGE_SPEED_0_3, "0.3"},
    {IDS_SYRINGE_SPEED_0_2, "0.2"},
    {IDS_SYRINGE_SPEED_0_1, "0.1"},
    {IDS_MEASURING_MODE, "Measuring Mode"},
    {IDS_SLIT_WIDTH, "Slit Width"},
    {IDS_SOURCE_LAMP, "Source Lamp"},
    {IDS_PM_GAIN, "PM Gain"},
    {IDS_PBS_GAIN, "PbS Gain"},
    {IDS_INGAAS_GAIN, "InGaAs Gain"},
    {IDS_SR_EXCHANGE, "S/R Exchange"},
    {IDS_LIGHT_SOURCE_CHANGE_WAVELENGTH, "Light Source Change Wavelength"},
    {IDS_DETECTOR_CHANGE_WAVELENGTH, "Detector Change Wavelength"},
    {IDS_UNIT_ABSORBANCE, "Abs."},
    {IDS_UNIT_TRANSMITTANCE, "T%"},
    {IDS_UNIT_ENERGY, "E"},
    {IDS_UNIT_REFLECTANCE, "R%"},
    {IDS_NORMAL, "Normal"},
    {IDS_INVERSE, "Inverse"},
    {IDS_NUMBER_OF_CELLS, "Number of cells"},
    {IDS_DIRECT, "Direct"},
    {IDS_INTEGRAL_SPHERE, "Integral Sphere"},
    {IDS_ATTACHMENT, "Attachment"},
    {IDS_SIP_SPEED, "Sip Speed"},
    {IDS_SIP_TIME, "Sip Time"},
    {IDS_PURGE_TIME, "Purge Time"},
    {IDS_DWELL_TIME, "Dwell Time"},
    {IDS_RINSES, "Rinses"},
    {IDS_SIP_VOLUME, "Sip Volume"},
    {IDS_PURGE_VOLUME, "Purge Volume"},
    {IDS_SAMPLE_RECOVERY, "Sample Recovery"},
    {IDS_YES, "Yes"},
    {IDS_NO, "No"},
    {IDS_HISTORY_INITIALIZED, "Instrument Initialized"},
    {IDS_HISTORY_PASSED, "Passed"},
    {IDS_HISTORY_FAILED, "Failed"},
    {IDS_ZERO_ORDER_ASK, "You are about to Set Zero Order Light!\nPlease Protect the Detectors!"},
    {IDS_LOCK_BENCH_ASK, "You are about to Lock Down the Optical Bench!\n        Are You Sure?"},
    {IDS_BENCH_LOCKED, "Photometer Locked\nPlease Turn Photometer Off!"},
    {IDS_DETECTOR_LOCK, "Detector Lock"},
    {IDS_SLIT_PROGRAM, "Slit Program"},
    {IDS_FIXED, "Fixed"},
    {IDS_AUTO, "Auto"},
    {IDS_PM, "PM"},
    {IDS_PBS, "PbS"},
    {IDS_PLACE_EMPTY_MICRO_CUVETTE, "Please place an empty micro cuvette in the cell positioner\n and close the sample compartment. Select \"OK\" to continue."},
    {IDS_REMOVE_ALL_CUVETTES, "Please remove all cuvettes from the cell positioner and\n close the sample compartment. Select \"OK\" to continue."},
    {IDS_RECONNECT_FOR_PORT, "Please disconnect and connect to make new port setting active."},
    {IDS_INSTRUMENT_TYPE, "Instrument Type"},
    {IDS_DETAIL_SETTINGS, "Detail Settings"},
    {IDS_INGAAS, "InGaAs"},
    {IDS_NOT_APPLICABLE, "NA"},
    {IDS_ATTACH_LM14, "LM-14"},
    {IDS_ITEM, "Item"},
    {IDS_RESULT, "Result"},
    {IDS_INITIALIZING, "Initializing..."},
    {IDS_BUTTON_OK, "OK"},
    {IDS_BUTTON_CANCEL, "Cancel"},
    {IDS_ABORT_INITIALIZATION_ASK, "Abort system initialization.\nAre you sure?"},
    {IDS_INIT_FPGA_CHECK, "FPGA Check"},
    {IDS_INIT_DSP_CHECK, "DSP Check"},
    {IDS_INIT_ROM_CHECK, "ROM Check"},
    {IDS_INIT_BASELINE_CHECK, "Baseline Check"},
    {IDS_INIT_SLIT_MOTOR_1, "Slit Motor #1 Initialization"},
    {IDS_INIT_SLIT_MOTOR_2, "Slit Motor #2 Initialization"},
    {IDS_INIT_FILTER_MOTOR, "Filter Motor Initialization"},
    {IDS_INIT_LIGHT_MOTOR, "Light Motor Initialization"},
    {IDS_INIT_DETECTOR_MOTOR_1, "Detector Motor #1 Initialization"},
    {IDS_INIT_DETECTOR_MOTOR_2, "Detector Motor #2 Initialization"},
    {IDS_INIT_SHUTTER_MOTOR, "Shutter Motor Initialization"},
    {IDS_INIT_SECTOR_MOTOR, "Sector Motor Initialization"},
    {IDS_INIT_MONOCHROMATOR_1, "Monochromator #1 Initialization"},
    {IDS_INIT_MONOCHROMATOR_2, "Monochromator #2 Initialization"},
    {IDS_INIT_WI_MAXIMUM_SEARCH, "WI Lamp Maximum Position Search"},
    {IDS_INIT_WI_ENERGY_CHECK, "WI Lamp Energy Check"},
    {IDS_INIT_D2_MAXIMUM_SEARCH, "D2 Lamp Maximum Position Search"},
    {IDS_INIT_D2_ENERGY_CHECK, "D2 Lamp Energy Check"},
    {IDS_INIT_ORIGIN_G1, "Wavelength Origin Search G1"},
    {IDS_INIT_ORIGIN_G2, "Wavelength Origin Search G2"},
    {IDS_INIT_ORIGIN_G3, "Wavelength Origin Search G3"},
    {IDS_INIT_ORIGIN_G4, "Wavelength Origin Search G4"},
    {IDS_MINIMUM, "Minimum"},
    {IDS_NOT_INITIALIZED, "Not Initialized"},
    {IDS_SECONDS_FORMAT, "%.1f sec."},
    {IDS_NO_SCAN_DATA, "Data acquisition command returned no data 10 times in a row."},
    {IDS_PBS_CONTROLLING, "During Controlling!!"},
    {IDS_PBS_CONTROL_DONE, "Control -- Done"},
    {IDS_PBS_OUT_OF_CONTROL, "!! Out of Control !!"},
    {IDS_PBS_INVALID_PARAMETERS, "Invalid Parameters!!"},
    {IDS_WI_OVERHEAT, "!! WI  - OVERHEAT !!"},
    {IDS_D2_OVERHEAT, "!! D2 - OVERHEAT !!"},
    {IDS_WI_D2_OVERHEAT, "!! WI && D2 - OVERHEAT !!"},
    {IDS_LAMPS_NORMAL, "-- Normal Condition --"},
    {IDS_PBS_TOO_HOT, "Please Stop the baseline correction now! Because the temperature of the PbS detector is too high to "
           "obtain normal data. Please reset control of the PbS detector in Instrument > Configure > Maintenance "
           "Tab."},
    {IDS_CONFIRM_SIPPER, "Please confirm installation of the sipper.\nSelect \"OK\" to continue."},
    {IDS_RESET_WI_LAMP_ASK, "Reset the lighting time of WI Lamp. If you reset the time, it never returns to the previous value.\nAre you sure?"},
    {IDS_RESET_D2_LAMP_ASK, "Reset the lighting time of D2 Lamp. If you reset the time, it never returns to the previous value.\nAre you sure?"},
    {IDS_HISTORY_WI_LAMP_TIME, "Lighting time of WI Lamp - %i hour(s)"},
    {IDS_HISTORY_D2_LAMP_TIME, "Lighting time of D2 Lamp - %i hour(s)"},
    {IDS_WI_LAMP_RESET, "WI Lamp time - Reset"},
    {IDS_D2_LAMP_RESET, "D2 Lamp time - Reset"},
    {IDS_BLANK, " "},
    {IDS_FIRMWARE_LACKS_FUNCTION, "The current firmware does not support this function."},
    {IDS_EXTERNAL_THREE_DETECTORS, "External(3Detectors)"},
    {IDS_SAMPLE_UNIT_CHANGED, "Because the detector unit on the sample side was changed, the setting of the reference side was "
           "cleared.\nPlease push \"Detail...\" button, and set it again in \"Reference\" tab if it is necessary. "},
    {IDS_DIRECT_ETC, "Direct/etc."},
    {IDS_PBS_NOT_SETTLED, "The PbS temperature control did not settle in time."},
};

// The link's worker shows IDS_NO_SCAN_DATA through the resource chain; the table joins it once.
const Platform::Resources::ResourceModule& builtInModule()
{
    // Static because the resource chain is handed its address below: a local object would leave
    // the chain pointing at a dead one.
    static const Platform::Resources::ResourceModule module(QStringLiteral("vantor"), DriverStrings);
    // The initializer of a function static runs once, even when several threads arrive together,
    // so repeated lookups do not add the table to the chain again. The bool exists only to carry
    // that side effect.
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
    // Sees the application's events before they are delivered and only takes note of a quit. The
    // flag is set here and by the aboutToQuit connection, and nothing sets it back to false, which
    // makes a quit final for every later pump.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The receiver is checked as well as the type, so a Quit event addressed to some other
        // object does not end the waits.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            quitting = true;
        // False lets the event travel on to the application; true would swallow it, and the
        // program would not react to the quit.
        return false;
    }
    // Atomic, so the flag can be read on a thread other than the one that sets it.
    std::atomic<bool> quitting{false};
};

// Returns the one watch of the process, creating and hooking it up on the first call made while an
// application object exists. That first call belongs on the application's own thread, since Qt
// refuses a parent or an event filter that lives in another thread.
QuitWatch* quitWatch()
{
    // Tested before the static below is reached: a call made too early returns null without using
    // up the one-time initialization, so a later call can still create the watch. After the
    // application is gone, the same test keeps the old pointer from being returned.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    static QuitWatch* watch = [app] {
        auto* w = new QuitWatch;
        // The application owns the watch and deletes it with its other children, so nobody else
        // may delete it.
        w->setParent(app);
        app->installEventFilter(w);
        // A second way to notice the end: leaving the main loop through exit() need not send a
        // Quit event, but it does emit aboutToQuit. With w as the context object, the connection
        // goes away together with the watch.
        QObject::connect(app, &QCoreApplication::aboutToQuit, w, [w] { w->quitting = true; });
        return w;
    }();
    return watch;
}

// The single store shared by setFamilyName, which writes through the reference, and vantorString,
// which reads it for id 1. It is empty until a name has been set.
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

// Looks a text up in a fixed order: the family name for id 1, then the current resource handle,
// then the built-in English table. A resource that carries the same id therefore overrides the
// English text, and one that lacks it falls back entry by entry.
QString vantorString(UINT id)
{
    if (id == 1)
        return familyName();
    QString text;
    // There may be no current handle, so it is tested before use; a failed lookup simply goes on
    // to the built-in table.
    if (Platform::Resources::ResourceHandle current = Platform::Resources::currentResourceHandle();
        current && current->findString(id, text))
        return text;
    builtInModule().findString(id, text);
    return text;
}

// Maps a result code to a user text by groups, so different causes can read the same: INSTR_E_BUSY
// and E_INVALIDARG both give the IDS_ERROR_COMMUNICATION text. The wording comes through
// vantorString and so follows the current resources.
QString errorMessageText(HRESULT hr)
{
    switch (hr) {
    case INSTR_E_TIMEOUT:
        return vantorString(IDS_ERROR_TIME_OUT);
    case INSTR_E_NOT_AVAILABLE:
    case INSTR_E_PORT_SETUP:
    case INSTR_E_PORT_OPEN:
    case INSTR_E_BUSY:
    case INSTR_E_RETRY:
    case E_HANDLE:
    case E_INVALIDARG:
        return vantorString(IDS_ERROR_COMMUNICATION);
    case E_OUTOFMEMORY:
        return vantorString(IDS_ERROR_MEMORY);
    case INSTR_E_NO_COMMUNICATION:
        return vantorString(IDS_ERROR_NO_INSTRUMENT);
    case INSTR_E_HARDWARE:
        return vantorString(IDS_ERROR_HARDWARE);
    // Takes every code not listed above, success codes included, so callers should ask only after
    // a failure.
    default:
        return vantorString(IDS_ERROR_UNKNOWN);
    }
}

void ShowErrorMessage(HRESULT hr, QWidget* owner)
{
    TevUtil::Message message;
    message.text = errorMessageText(hr);
    message.style = MB_OK | MB_ICONERROR;
    message.parent = owner;
    // Id 1 is the family name, so the box is titled with whatever setFamilyName stored last.
    message.caption = vantorString(1);
    TevUtil::messageService().show(message);
}

// Lets a long operation keep the user interface alive between its steps. TRUE means carry on,
// FALSE means the application is quitting and the wait should end. Event handlers run inside this
// call, so the caller's state may have changed by the time it returns.
BOOL PumpPendingMessages()
{
    QuitWatch* watch = quitWatch();
    // Without an application object there are no events to pump and no quit to notice, so the
    // operation may continue.
    if (!watch)
        return TRUE;
    // Once a quit is known, pumping stops: another round would take the reposted Quit off the
    // queue again before the application's own loop could see it. AllEvents includes user input,
    // so button clicks get through during a wait; the call handles what is pending and does not
    // wait for more.
    if (!watch->quitting)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Tested after the pumping, so a quit met in this very round already answers FALSE. Later
    // calls skip the pumping and come straight here, which ends nested or following waits too.
    if (watch->quitting || QCoreApplication::closingDown()) {
        // A quit that the pump took off the queue stays pending for the application's own loop.
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        return FALSE;
    }
    return TRUE;
}

} // namespace UVCom
