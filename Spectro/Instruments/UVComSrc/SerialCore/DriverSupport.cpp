// What the serial driver and its windows share: the string table and its messages, cmdlink32 codes
// by name, the list sizes by system type and millisecond waits.
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControlSlots.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/InitializationDlg.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/AttachmentPPage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/ConfigSheet.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/LampTimePage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/MaintenancePage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/InstrumentPPage.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Resources/Resources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <thread>

namespace UVCom {

namespace {

// Millisecond waits: the longest sleep between two looks at the clock, and the gap between two
// looks that counts as a suspended machine.
constexpr DWORD WaitSliceMs = 10;
constexpr DWORD WaitClockJumpMs = 5000;

// Strings of the driver's table that the list slots return.
const std::map<int, const char*>& stringTable()
{
    // Built once, on the first call, and not changed afterwards, so the reference handed out stays
    // valid. Some texts carry %i, as IDS_CONFIG_PORT does; driverString returns them unfilled and
    // the caller formats them, as the port page does with FormatTextOf.
    static const std::map<int, const char*> table = {
        {IDS_MODE_SPECTRUM_SCAN, "Spectrum Scan"}, {IDS_MODE_TIME_SCAN, "Time Scan"},  {IDS_ABSORBANCE, "Absorbance"},
        {IDS_TRANSMITTANCE, "Transmittance"}, {IDS_ENERGY, "Energy"},     {IDS_REFLECTANCE, "Reflectance"},
        {IDS_LAMP_WI, "WI"},            {IDS_LAMP_D2, "D2"},         {IDS_SCAN_SPEED_FAST, "Fast"},
        {IDS_SCAN_SPEED_MEDIUM, "Medium"},        {IDS_SCAN_SPEED_SLOW, "Slow"},       {IDS_SCAN_SPEED_VERY_SLOW, "Very Slow"},
        {IDS_PAGE_INSTRUMENT, "Instrument Properties"},               {IDS_PAGE_ATTACHMENT, "Attachment Properties"},
        {IDS_UNIT_ABSORBANCE, "Abs."},          {IDS_UNIT_TRANSMITTANCE, "T%"},         {IDS_UNIT_ENERGY, "E"},
        {IDS_UNIT_REFLECTANCE, "R%"},            {IDS_NAME_RX230, "RX-230 Series"},
        {IDS_NAME_RX210, "RX-210 Series"}, {IDS_NAME_RX220, "RX-220 Series"},
        {IDS_NAME_RX410, "RX-410PC Series"},                     {IDS_NAME_RX420, "RX-420PC Series"},
        {IDS_NAME_RX430, "RX-430PC Series"},                     {IDS_NAME_RX610, "RX-610PC Series"},
        {IDS_PUMP_SPEED_FAST, "Fast"},          {IDS_PUMP_SPEED_MEDIUM, "Medium"},     {IDS_PUMP_SPEED_SLOW, "Slow"},
        {IDS_SIPPER_INITIALIZE, "Initialize"},    {IDS_SIPPER_SIP, "Sip"},        {IDS_SIPPER_PURGE, "Purge"},
        {IDS_SIPPER_RECOVER, "Recover"},       {IDS_SIPPER_RESET, "Reset"},
        {IDS_SYRINGE_SPEED_1_2, "1.2"},           {IDS_SYRINGE_SPEED_0_6, "0.6"},        {IDS_SYRINGE_SPEED_0_3, "0.3"},
        {IDS_SYRINGE_SPEED_0_2, "0.2"},           {IDS_SYRINGE_SPEED_0_1, "0.1"},
        {IDS_ERROR_MEMORY, "Not Enough Memory!"},                  {IDS_ERROR_NO_INSTRUMENT, "Could not find instrument!"},
        {IDS_ERROR_UNKNOWN, "Unknown Communication Error!"},        {IDS_ERROR_HARDWARE, "Communication Hardware Error!"},
        {IDS_ERROR_TIME_OUT, "Communication Time Out!"},             {IDS_ERROR_TIMER, "Failed to create the timer!"},
        {IDS_ERROR_COMMUNICATION, "Communication Error!"},                {IDS_HISTORY_INITIALIZED, "Instrument Initialized"},
        {IDS_HISTORY_PASSED, "Passed"},        {IDS_HISTORY_FAILED, "Failed"},
        {IDS_HISTORY_WI_LAMP_TIME, "Lighting time of WI Lamp - %i hour(s)"},
        {IDS_HISTORY_D2_LAMP_TIME, "Lighting time of D2 Lamp - %i hour(s)"},
        {IDS_UNSUPPORTED_ATTACHMENT, "The current instrument firmware does not support the selected attachment. "
               "The attachment selection has been reset to None. "},
        // The instrument page's method text.
        {IDS_METHOD_OFF, "OFF"},           {IDS_METHOD_MEASURING_MODE, "Measuring Mode"}, {IDS_METHOD_SLIT_WIDTH, "Slit Width"},
        {IDS_METHOD_SOURCE_LAMP, "Source Lamp"},   {IDS_METHOD_PM_GAIN, "PM Gain"},        {IDS_METHOD_PBS_GAIN, "Pbs Gain"},
        {IDS_METHOD_SIPD_GAIN, "SiPD Gain"},     {IDS_METHOD_DETECTOR, "Detector"},       {IDS_METHOD_SR_EXCHANGE, "S/R Exchange"},
        {IDS_METHOD_LAMP_CHANGE_WAVELENGTH, "Light Source Change Wavelength"},          {IDS_METHOD_DETECTOR_CHANGE_WAVELENGTH, "Detector Change Wavelength"},
        {IDS_METHOD_NORMAL, "Normal"},        {IDS_METHOD_INVERSE, "Inverse"},        {IDS_METHOD_DETECTOR_LOCK, "Detector Lock"},
        {IDS_METHOD_SLIT_PROGRAM, "Slit Program"},  {IDS_METHOD_FIXED, "Fixed"},          {IDS_METHOD_AUTO, "Auto"},
        {IDS_METHOD_PM, "PM"},            {IDS_METHOD_PBS, "PbS"},            {IDS_METHOD_INSTRUMENT_TYPE, "Instrument Type"},
        // The accessory page.
        {IDS_ATTACH_NONE, "None"},          {IDS_ATTACH_SIX_CELL, "6-Cell"},         {IDS_ATTACH_LM, "LM"},
        {IDS_ATTACH_EIGHT_MICROCELL, "8-Microcell"},   {IDS_ATTACH_SIXTEEN_MICROCELL, "16-Microcell"},   {IDS_ATTACH_SYRINGE_SIPPER, "Syringe Sipper"},
        {IDS_ATTACH_SIPPER, "Sipper / HVU"},  {IDS_ATTACH_TWELVE_CELL, "12-Cell"},        {IDS_ATTACH_CELL_COUNT, "Number of cells"},
        {IDS_ATTACH_ATTACHMENT, "Attachment"},    {IDS_ATTACH_SIP_SPEED, "Sip Speed"},      {IDS_ATTACH_SIP_TIME, "Sip Time"},
        {IDS_ATTACH_PURGE_TIME, "Purge Time"},    {IDS_ATTACH_DWELL_TIME, "Dwell Time"},     {IDS_ATTACH_RINSES, "Rinses"},
        {IDS_ATTACH_SIP_VOLUME, "Sip Volume"},    {IDS_ATTACH_PURGE_VOLUME, "Purge Volume"},   {IDS_ATTACH_SAMPLE_RECOVERY, "Sample Recovery"},
        {IDS_ATTACH_YES, "Yes"},           {IDS_ATTACH_NO, "No"},
        // The configuration sheet.
        {IDS_CONFIG_PORT, "Communications Port(COM%i)"},          {IDS_CONFIG_CAPTION, "Configure"},
        {IDS_CONFIG_RECONNECT, "Please disconnect and connect to make new port setting active."},
        {IDS_CONFIG_RESET_WI_LAMP_ASK, "Reset the lighting time of WI Lamp. If you reset the time, it never returns to the "
               "previous value.\nAre you sure?"},
        {IDS_CONFIG_RESET_D2_LAMP_ASK, "Reset the lighting time of D2 Lamp. If you reset the time, it never returns to the "
               "previous value.\nAre you sure?"},
        {IDS_CONFIG_ZERO_ORDER_ASK, "You are about to Set Zero Order Light!\nPlease Protect the Detectors!"},
        {IDS_CONFIG_LOCK_BENCH_ASK, "You are about to Lock Down the Optical Bench!\n        Are You Sure?"},
        {IDS_CONFIG_BENCH_LOCKED, "Photometer Locked\nPlease Turn Photometer Off!"},
        {IDS_CONFIG_FINE_BASELINE_2NM, "Fine Baseline - range: 1100nm - 190nm; slit width: 2.0nm"},
        {IDS_CONFIG_FINE_BASELINE_1NM, "Fine Baseline - range: 1100nm - 190nm; slit width: 1.0nm"},
        {IDS_CONFIG_RESET_WI_LAMP, "WI Lamp time - Reset"},                {IDS_CONFIG_RESET_D2_LAMP, "D2 Lamp time - Reset"},
        {IDS_CONFIG_BLANK, " "},             {IDS_CONFIG_FIRMWARE_LACKS, "The current instrument firmware does not support:"},
    };
    return table;
}

} // namespace

// Looks the code up in a fixed table and gives the HRESULT that ReportInstrumentError can turn
// into a message. Codes may share a result: UVERR_COMMUNICATION_CHECK and UVERR_SHORT_RUN both
// become INSTR_E_HARDWARE, which the user sees as the hardware error.
HRESULT translateLinkError(int code)
{
    // Codes the driver maps although cmdlink32 never leaves them.
    constexpr int LinkBusy = 4;
    constexpr int LinkWrongType = 100;
    struct Row {
        int code;
        HRESULT hr;
    };
    static constexpr Row map[] = {
        {UVERR_NONE, S_OK},
        {UVERR_TIMEOUT, INSTR_E_TIMEOUT},
        {UVERR_RETRY, INSTR_E_RETRY},
        {UVERR_COMMUNICATION_CHECK, INSTR_E_HARDWARE},
        {LinkBusy, INSTR_E_BUSY},
        {UVERR_REFUSED, INSTR_E_NOT_AVAILABLE},
        {UVERR_INVALID_PARAMETER, E_INVALIDARG},
        {UVERR_INVALID_HANDLE, E_HANDLE},
        {UVERR_CANNOT_COMMUNICATE, INSTR_E_NO_COMMUNICATION},
        {UVERR_OUT_OF_MEMORY, E_OUTOFMEMORY},
        {UVERR_PORT_OPEN, INSTR_E_PORT_OPEN},
        {UVERR_PORT_SETUP, INSTR_E_PORT_SETUP},
        {LinkWrongType, INSTR_E_TYPE},
        {UVERR_TIMER, INSTR_E_TIMER},
        // A line that fails under a run or an exchange (the instrument switched off or unplugged) is a
        // lost communication, and a run the instrument ends early is its own failure: neither is an
        // unknown error to the user who has to act on it.
        {UVERR_SYSTEM, INSTR_E_NO_COMMUNICATION},
        {UVERR_BROKEN_BLOCK, INSTR_E_NO_COMMUNICATION},
        {UVERR_SHORT_RUN, INSTR_E_HARDWARE},
    };
    for (const Row& row : map)
        if (row.code == code)
            return row.hr;
    // A code without a row must not pass for success: E_UNEXPECTED is a failure, and
    // ReportInstrumentError shows it as the unknown error.
    return E_UNEXPECTED;
}

// Counts the slit texts in the family's own row, so a slit added there is counted without a change
// here. Type 0 gives 12 (nine plain widths and three bracketed ones), type 2 gives 1.
int slitCountOf(int systemType)
{
    if (const FamilyModel* model = findFamilyModel(systemType))
        return int(model->slitWidths.size());
    // Types without a row still get a count: 10 for type 1 and 6 for the rest.
    return systemType == 1 ? 10 : 6; // the RX-410PC instrument, which no build serves
}

// Works like slitCountOf, on the sampling intervals: type 2 has five (10, 20, 50, 100 and 200),
// type 9 has six because it adds 5. A type without a row gets six as well.
int samplingCountOf(int systemType)
{
    if (const FamilyModel* model = findFamilyModel(systemType))
        return int(model->samplingIntervals.size());
    return 6;
}

// Text from the built-in table. An id without an entry gives a null string and no error, so a
// missing text shows up as an empty label or message.
QString driverString(int id)
{
    const auto& table = stringTable();
    const auto it = table.find(id);
    return it == table.end() ? QString() : QString::fromUtf8(it->second);
}

// The same text in the language of the calling thread, where a library for it exists. The class
// id, written out as text, and the thread's locale pick the library; the built-in table steps in
// when no library is found or when it lacks the string.
QString driverString(int id, const CLSID& family)
{
    QString text;
    // The library is tested first, so loadString is not called without one. text is returned only
    // after a successful load; whatever a failed load left in it is not used.
    if (const auto language = Platform::Resources::findLanguageLibrary(StringFromCLSID(family),
                                                                         Platform::Locale::threadLocale());
        language && Platform::Resources::loadString(language, UINT(id), text))
        return text;
    return driverString(id);
}

// Builds a message from two table strings and returns the message service's answer, so a question
// can be put this way too. The string id doubles as the message's own id. Both texts come from the
// one-argument driverString, that is from the built-in table and not from a language library.
int showDriverMessage(int id, UINT style, QWidget* parent, int captionId)
{
    TevUtil::Message message;
    message.text = driverString(id);
    message.caption = driverString(captionId); // the driver's application name
    message.style = style;
    message.id = UINT(id);
    message.parent = parent;
    return TevUtil::messageService().show(message);
}

// Reduces a failed call's HRESULT to one of six texts and shows it with an error icon. Success is
// not tested for: S_OK has no case and would show the unknown error, so it must be called only
// after a failure.
void ReportInstrumentError(HRESULT hr, QWidget* owner, int captionId)
{
    int id = IDS_ERROR_UNKNOWN; // unknown: a type mismatch and a timer failure among them
    switch (hr) {
    case INSTR_E_NOT_AVAILABLE:
    case INSTR_E_PORT_SETUP:
    case INSTR_E_PORT_OPEN:
    case INSTR_E_BUSY:
    case INSTR_E_RETRY:
    case E_HANDLE:
    case E_INVALIDARG:
        id = IDS_ERROR_COMMUNICATION;
        break;
    case INSTR_E_HARDWARE:
        id = IDS_ERROR_HARDWARE;
        break;
    case INSTR_E_NO_COMMUNICATION:
        // A line lost during a run ends here too: translateLinkError turns UVERR_SYSTEM and
        // UVERR_BROKEN_BLOCK into INSTR_E_NO_COMMUNICATION.
        id = IDS_ERROR_NO_INSTRUMENT;
        break;
    case INSTR_E_TIMEOUT:
        id = IDS_ERROR_TIME_OUT;
        break;
    case E_OUTOFMEMORY:
        id = IDS_ERROR_MEMORY;
        break;
    default:
        break;
    }
    showDriverMessage(id, MB_OK | MB_ICONERROR, owner, captionId);
}

// Blocks the calling thread until more than ms milliseconds have passed on the tick clock, looking
// at the clock between short sleeps. It handles no window events meanwhile, so a long wait on the
// user interface thread freezes the windows.
void WaitMilliseconds(DWORD ms)
{
    DWORD start = Platform::Timer::GetTickCount();
    DWORD last = start;
    for (;;) {
        const DWORD now = Platform::Timer::GetTickCount();
        // A gap of over 5000 ms between two looks restarts the wait from now. Otherwise the time a
        // machine spent suspended would count as waited, and the pause the caller needs would be
        // cut short.
        if (DWORD(now - last) > WaitClockJumpMs)
            start = now;
        last = now;
        // Subtraction in DWORD stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
        // gives 32.
        const DWORD passed = DWORD(now - start);
        // Strictly greater, because the tick may be partly over when start is read: a wait of 100
        // begun at tick 1000 returns at 1101 or later, not at 1100.
        if (passed > ms)
            return;
        // passed is at most ms here, so the difference cannot wrap below zero. With 500 asked and
        // 495 gone the sleep is 5 ms; at exactly 500 the lower bound gives 1 ms instead of a loop
        // without a pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<DWORD>(ms - passed, 1, WaitSliceMs)));
    }
}

} // namespace UVCom
