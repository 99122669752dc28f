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
    static const std::map<int, const char*> table = {
        {5132, "Spectrum Scan"}, {5133, "Time Scan"},  {5134, "Absorbance"},
        {5135, "Transmittance"}, {5136, "Energy"},     {5137, "Reflectance"},
        {5138, "WI"},            {5139, "D2"},         {5151, "Fast"},
        {5152, "Medium"},        {5153, "Slow"},       {5154, "Very Slow"},
        {5163, "Instrument Properties"},               {5164, "Attachment Properties"},
        {5192, "Abs."},          {5193, "T%"},         {5194, "E"},
        {5195, "R%"},            {5254, "RX-230 Series"},
        {5111, "RX-210 Series"}, {5242, "RX-220 Series"},
        {5112, "RX-410PC Series"},                     {5113, "RX-420PC Series"},
        {5114, "RX-430PC Series"},                     {5115, "RX-610PC Series"},
        {5166, "Fast"},          {5167, "Medium"},     {5168, "Slow"},
        {5171, "Initialize"},    {5172, "Sip"},        {5173, "Purge"},
        {5174, "Recover"},       {5175, "Reset"},
        {5176, "1.2"},           {5177, "0.6"},        {5178, "0.3"},
        {5179, "0.2"},           {5180, "0.1"},
        {5119, "Not Enough Memory!"},                  {5120, "Could not find instrument!"},
        {5121, "Unknown Communication Error!"},        {5122, "Communication Hardware Error!"},
        {5116, "Communication Time Out!"},             {5117, "Failed to create the timer!"},
        {5118, "Communication Error!"},                {5225, "Instrument Initialized"},
        {5226, "Passed"},        {5227, "Failed"},
        {5248, "Lighting time of WI Lamp - %i hour(s)"},
        {5249, "Lighting time of D2 Lamp - %i hour(s)"},
        {5165, "The current instrument firmware does not support the selected attachment. "
               "The attachment selection has been reset to None. "},
        // The instrument page's method text.
        {5140, "OFF"},           {5181, "Measuring Mode"}, {5182, "Slit Width"},
        {5183, "Source Lamp"},   {5184, "PM Gain"},        {5185, "Pbs Gain"},
        {5186, "SiPD Gain"},     {5187, "Detector"},       {5188, "S/R Exchange"},
        {5189, "Light Source Change Wavelength"},          {5190, "Detector Change Wavelength"},
        {5211, "Normal"},        {5212, "Inverse"},        {5231, "Detector Lock"},
        {5232, "Slit Program"},  {5233, "Fixed"},          {5234, "Auto"},
        {5235, "PM"},            {5236, "PbS"},            {5241, "Instrument Type"},
        // The accessory page.
        {5155, "None"},          {5156, "6-Cell"},         {5157, "LM"},
        {5158, "8-Microcell"},   {5159, "16-Microcell"},   {5160, "Syringe Sipper"},
        {5161, "Sipper / HVU"},  {5162, "12-Cell"},        {5213, "Number of cells"},
        {5214, "Attachment"},    {5215, "Sip Speed"},      {5216, "Sip Time"},
        {5217, "Purge Time"},    {5218, "Dwell Time"},     {5219, "Rinses"},
        {5220, "Sip Volume"},    {5221, "Purge Volume"},   {5222, "Sample Recovery"},
        {5223, "Yes"},           {5224, "No"},
        // The configuration sheet.
        {5147, "Communications Port(COM%i)"},          {5149, "Configure"},
        {5240, "Please disconnect and connect to make new port setting active."},
        {5246, "Reset the lighting time of WI Lamp. If you reset the time, it never returns to the "
               "previous value.\nAre you sure?"},
        {5247, "Reset the lighting time of D2 Lamp. If you reset the time, it never returns to the "
               "previous value.\nAre you sure?"},
        {5228, "You are about to Set Zero Order Light!\nPlease Protect the Detectors!"},
        {5229, "You are about to Lock Down the Optical Bench!\n        Are You Sure?"},
        {5230, "Photometer Locked\nPlease Turn Photometer Off!"},
        {5237, "Fine Baseline - range: 1100nm - 190nm; slit width: 2.0nm"},
        {5243, "Fine Baseline - range: 1100nm - 190nm; slit width: 1.0nm"},
        {5250, "WI Lamp time - Reset"},                {5251, "D2 Lamp time - Reset"},
        {5252, " "},             {5253, "The current instrument firmware does not support:"},
    };
    return table;
}

} // namespace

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
    };
    for (const Row& row : map)
        if (row.code == code)
            return row.hr;
    return E_UNEXPECTED;
}

int slitCountOf(int systemType)
{
    if (const FamilyModel* model = findFamilyModel(systemType))
        return int(model->slitWidths.size());
    return systemType == 1 ? 10 : 6; // the RX-410PC instrument, which no build serves
}

int samplingCountOf(int systemType)
{
    if (const FamilyModel* model = findFamilyModel(systemType))
        return int(model->samplingIntervals.size());
    return 6;
}

QString driverString(int id)
{
    const auto& table = stringTable();
    const auto it = table.find(id);
    return it == table.end() ? QString() : QString::fromUtf8(it->second);
}

QString driverString(int id, const CLSID& family)
{
    QString text;
    if (const auto language = Platform::Resources::findLanguageLibrary(StringFromCLSID(family),
                                                                         Platform::Locale::threadLocale());
        language && Platform::Resources::loadString(language, UINT(id), text))
        return text;
    return driverString(id);
}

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

ScopedWaitCursor::ScopedWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

ScopedWaitCursor::~ScopedWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void ReportInstrumentError(HRESULT hr, QWidget* owner, int captionId)
{
    int id = 5121; // unknown: a type mismatch and a timer failure among them
    switch (hr) {
    case INSTR_E_NOT_AVAILABLE:
    case INSTR_E_PORT_SETUP:
    case INSTR_E_PORT_OPEN:
    case INSTR_E_BUSY:
    case INSTR_E_RETRY:
    case E_HANDLE:
    case E_INVALIDARG:
        id = 5118;
        break;
    case INSTR_E_HARDWARE:
        id = 5122;
        break;
    case INSTR_E_NO_COMMUNICATION:
        id = 5120;
        break;
    case INSTR_E_TIMEOUT:
        id = 5116;
        break;
    case E_OUTOFMEMORY:
        id = 5119;
        break;
    default:
        break;
    }
    showDriverMessage(id, MB_OK | MB_ICONERROR, owner, captionId);
}

void WaitMilliseconds(DWORD ms)
{
    DWORD start = Platform::Timer::GetTickCount();
    DWORD last = start;
    for (;;) {
        const DWORD now = Platform::Timer::GetTickCount();
        if (DWORD(now - last) > WaitClockJumpMs)
            start = now;
        last = now;
        const DWORD passed = DWORD(now - start);
        if (passed > ms)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<DWORD>(ms - passed, 1, WaitSliceMs)));
    }
}

} // namespace UVCom
