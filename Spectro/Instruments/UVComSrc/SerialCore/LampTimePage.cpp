/*
 * Shows how long each of the two lamps has been lit and lets the user reset a lamp's counter after
 * a confirmation. The constructor builds one group of controls per lamp from a table indexed by
 * lamp number. The same number goes to the driver, so the table, the label array and the driver
 * calls must keep one order. Opening the page reads the counters, and a failed read disables the
 * reset buttons. A reset asks, resets through the driver, adds a history line and reads the
 * counter again, stopping at a refusal or a failed reset.
 */
#include "Spectro/Instruments/UVComSrc/SerialCore/LampTimePage.h"

#include "Common/TevUtil/WaitCursor.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/LampNumbers.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace UVCom {

namespace {

struct LampTexts {
    const char* group;
    const char* button;
    int hoursId, buttonId, groupId, unitId;
    int confirmId, historyId;
};
// Row 0 is D2 and row 1 is WI, matching LampNumbers.h; swapped rows would put one lamp's captions
// on the other lamp's counter.
const LampTexts LampTextsOf[2] = {
    {"D2 Lamp", "Reset &D2 Time", 5301, 5299, 5304, 5306, IDS_CONFIG_RESET_D2_LAMP_ASK,
     IDS_CONFIG_RESET_D2_LAMP},
    {"WI Lamp", "Reset &WI Time", 5300, 5298, 5303, 5305, IDS_CONFIG_RESET_WI_LAMP_ASK,
     IDS_CONFIG_RESET_WI_LAMP},
};

} // namespace

CLampUsedTimePpg::CLampUsedTimePpg(CUVControl* driver) : CCSHelpPPG(IDD), m_driver(driver)
{
    setWindowTitle(QStringLiteral("Lighting Time of Lamp"));
    auto* layout = new QVBoxLayout(this);
    // The list order sets the order on the page, WI above D2; the array slots still follow the
    // lamp numbers.
    for (int lamp : {WI, D2}) {
        const LampTexts& t = LampTextsOf[lamp];
        auto* group = new QGroupBox(QString::fromLatin1(t.group), this);
        auto* row = new QGridLayout(group);
        m_hours[lamp] = new QLabel(group);
        m_hours[lamp]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_hours[lamp]->setMinimumWidth(m_hours[lamp]->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
        auto* unit = new QLabel(QStringLiteral("hours"), group);
        auto* button = new QPushButton(QString::fromLatin1(t.button), group);
        row->addWidget(m_hours[lamp], 0, 0);
        row->addWidget(unit, 0, 1);
        row->setColumnStretch(2, 1);
        row->addWidget(button, 0, 3);
        TevUtil::SetControlId(group, t.groupId);
        TevUtil::SetControlId(m_hours[lamp], t.hoursId);
        TevUtil::SetControlId(unit, t.unitId);
        TevUtil::SetControlId(button, t.buttonId);
        // The lamp is captured by value because the loop variable is gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, lamp] { reset(lamp); });
        layout->addWidget(group);
    }
    m_status = new QLabel(this);
    TevUtil::SetControlId(m_status, IDC_STATUS);
    layout->addWidget(m_status);
    auto* note = new QLabel(QStringLiteral("The lamps last about 2000 hours. Replace a lamp with the replacement lamp "
                                           "of your model series, then reset its time."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
}

QLabel* CLampUsedTimePpg::hoursText(int lamp) const
{
    return m_hours[lamp];
}

BOOL CLampUsedTimePpg::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    m_hours[WI]->clear();
    m_hours[D2]->clear();
    m_status->setText(driverString(IDS_CONFIG_BLANK));
    // The test stops at the first failure: when WI cannot be read, D2 is not asked and the user
    // sees one report, not two. Either failure disables both lamps' buttons.
    if (!showHours(WI) || !showHours(D2)) {
        for (int id : {int(IDC_RESET_WI), int(IDC_RESET_D2), int(IDC_WI_GROUP), int(IDC_D2_GROUP), int(IDC_WI_UNIT),
                       int(IDC_D2_UNIT)})
            TevUtil::FindControl(this, id)->setEnabled(false);
    }
    for (int id : {int(IDC_WI_HOURS), int(IDC_D2_HOURS)})
        SetDlgItemHelpID(this, UINT(id), 17060);
    for (int id : {int(IDC_RESET_WI), int(IDC_RESET_D2)})
        SetDlgItemHelpID(this, UINT(id), 17061);
    return TRUE;
}

bool CLampUsedTimePpg::showHours(int lamp)
{
    double minutes = 0;
    // The lambda limits the wait cursor to the exchange, so it is gone before an error box can
    // open.
    const HRESULT hr = [&] {
        const TevUtil::CWaitCursor wait;
        return m_driver->GetLampUsedTime(lamp, &minutes);
    }();
    if (SUCCEEDED(hr)) {
        // The driver counts minutes and the page shows started hours: 60 minutes give 1, 61 give
        // 2, and 0 stays 0.
        m_hours[lamp]->setText(QString::asprintf("%4d", int(std::ceil(minutes / 60.0))));
        return true;
    }
    if (hr == E_UNEXPECTED)
        m_status->setText(driverString(IDS_CONFIG_FIRMWARE_LACKS)); // the firmware has no lamp-time command
    else
        ReportInstrumentError(hr, this, m_driver->model().nameId);
    return false;
}

void CLampUsedTimePpg::reset(int lamp)
{
    const LampTexts& t = LampTextsOf[lamp];
    TevUtil::Message confirm;
    confirm.text = driverString(t.confirmId);
    confirm.caption = driverString(m_driver->model().nameId);
    confirm.style = MB_OKCANCEL;
    confirm.id = UINT(t.confirmId);
    confirm.parent = this;
    if (TevUtil::messageService().show(confirm) != IDOK)
        return;
    // Blanked before the command, so a failed reset leaves no outdated figure on the page.
    m_hours[lamp]->clear();
    if (const HRESULT hr = m_driver->ResetLampUsedTime(lamp); FAILED(hr)) {
        ReportInstrumentError(hr, this, m_driver->model().nameId);
        return;
    }
    m_driver->addHistoryLines({driverString(t.historyId)});
    // The new figure is read back from the driver, not assumed to be zero.
    showHours(lamp);
}

} // namespace UVCom
