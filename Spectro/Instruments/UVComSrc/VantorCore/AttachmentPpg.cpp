/*
 * Lets the user pick an accessory and edit its settings, and turns the stored settings into method
 * text. OpenPage copies the driver's record into members, showPanel builds a panel from those
 * copies, takePanelValues reads the panel back into them, and OnOK hands them to the driver in one
 * call. The stage panel gets the driver itself, while the other panels work through the command
 * object. OnCancel stores no settings but may delete a stage sequence from the device.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/AttachmentPpg.h"

#include "Common/TevUtil/WaitCursor.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/MaintenancePages.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageDlg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStrings.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace UVCom {

using namespace VantorIds;

namespace {

// The panels' commands on the driver and its link.
class VantorAccessories : public AccessoryCommands {
public:
    explicit VantorAccessories(CVantorControl* driver) : m_driver(driver) {}
    bool answers() override { return SUCCEEDED(toHResult(m_driver->device().CheckCommunication())); }
    HRESULT initializeChanger(int changerType) override
    {
        return toHResult(m_driver->device().InitializeMultiCell(changerType));
    }
    HRESULT pumpSipper(int speed, int seconds) override { return m_driver->PumpSipper(speed, seconds); }
    HRESULT isSyringeInitialized(BOOL* initialized) override
    {
        return toHResult(m_driver->device().IsSyringeSipperInitialized(), initialized);
    }
    HRESULT setSipperLed(bool on) override
    {
        return toHResult(m_driver->device().SetSipperLED(on ? TRUE : FALSE));
    }
    HRESULT driveSyringe(int speed, int operation, int amount) override
    {
        return m_driver->DriveSyringe(speed, operation, amount);
    }
    void waitMilliseconds(DWORD ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    int confirm(Confirmation what, QWidget* parent) override
    {
        static const UINT ids[] = {IDS_PLACE_EMPTY_MICRO_CUVETTE, IDS_REMOVE_ALL_CUVETTES, IDS_CONFIRM_SIPPER}; // micro cuvette, empty holder, sipper installed
        // The enum value is the array index, so the ids must stay in the order of Confirmation and
        // a new confirmation needs its own entry.
        const UINT id = ids[int(what)];
        return xyStageMessage(id, vantorString(id), MB_OKCANCEL | MB_ICONEXCLAMATION, parent);
    }
    void reportError(HRESULT hr, QWidget* parent) override { ShowErrorMessage(hr, parent); }
    // This generation's numeric box: significant digits, never an exponent.
    CIntlEdit* makeVolumeEdit(QWidget* parent) override { return new CVantorNumberEdit(parent); }
    // The unchecked cast holds only for an edit that makeVolumeEdit created.
    void showVolume(CIntlEdit* edit, double ml) override { static_cast<CVantorNumberEdit*>(edit)->SetFloat(ml); }

private:
    CVantorControl* m_driver;
};

} // namespace

CAttachmentPpg::CAttachmentPpg(CVantorControl* driver)
    : m_driver(driver), m_commands(std::make_unique<VantorAccessories>(driver))
{
}

CAttachmentPpg::~CAttachmentPpg() = default;

void CAttachmentPpg::OpenPage()
{
    // The panel is built from these copies, so they have to be refreshed before showPanel runs;
    // otherwise a later sheet would show what was left from the one before.
    m_code = m_driver->attachmentType();
    m_cells = m_driver->usedCells();
    m_sipper = m_driver->sipperCycle().sipper();
    m_syringe = m_driver->sipperCycle().syringe();
    m_sequenceFile = m_driver->m_sequenceFileName;
    setPanel(nullptr);
    {
        // Filling the list is not a choice by the user. With the signals blocked, clear and
        // setCurrentItem build no panels on the way, and showPanel runs once afterwards.
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (int code : m_driver->attachmentTypes()) {
            auto* item = new QListWidgetItem(attachmentName(code), m_list);
            item->setData(Qt::UserRole, code);
            if (code == m_code)
                m_list->setCurrentItem(item);
        }
        // A stored code that the family does not offer matches no entry, and the list is then left
        // without a current row. The panel still follows m_code.
        if (!m_list->currentItem())
            m_list->setCurrentRow(-1);
    }
    showPanel(m_code);
    finishOpening();
}

void CAttachmentPpg::showPanel(int code)
{
    setPanel(nullptr); // values typed and not taken are lost
    m_code = code;
    const bool canEdit = editable();
    AccessoryCommands& commands = *m_commands;
    // A count other than zero marks the code as a cell holder. The stored number of cells may come
    // from a larger holder, so it is capped: 8 stored cells in a holder for 6 are shown as 6.
    if (const int maxCells = vantorCellCount(code)) {
        setPanel(std::make_unique<CMultiCellDlg>(commands, maxCells, std::min(m_cells, maxCells),
                                                 vantorMultiCellCode(code), canEdit));
    } else if (code == AttachSipper) {
        const auto& p = m_sipper;
        setPanel(std::make_unique<CSipperDlg>(
            commands, CSipperDlg::Values{p.speed, p.sipTime, p.purgeTime, p.dwellTime, p.rinseCount, p.sampleRecovery},
            canEdit));
    } else if (code == AttachSyringeSipper) {
        const auto& y = m_syringe;
        // The record keeps volumes as whole hundredths of a millilitre and the panel edits
        // millilitres, so a stored 150 is shown as 1.5. takePanelValues converts back.
        setPanel(std::make_unique<CSyringeSipperDlg>(commands,
                                                     CSyringeSipperDlg::Values{y.speed, y.sipVolume / 100.0,
                                                                               y.purgeVolume / 100.0, y.dwellTime,
                                                                               y.rinseCount, y.sampleRecovery},
                                                     canEdit));
    } else if (code == AttachXYStage) {
        setPanel(std::make_unique<CXYStageDlg>(m_driver, QString::fromLocal8Bit(m_sequenceFile), canEdit));
    }
}

void CAttachmentPpg::takePanelValues()
{
    // The stage panel is handled first because it gives its file name directly, without the
    // UpdateData step that the other panels need.
    if (auto* stage = qobject_cast<CXYStageDlg*>(m_panel.get())) {
        m_sequenceFile = stage->sequenceFile().toLocal8Bit();
        return;
    }
    CAccessoryPanel* shown = accessoryPanel();
    if (!shown || !shown->UpdateData(true))
        return; // a value the page refused when it was left: the copies stay as they were
    if (auto* cells = qobject_cast<CMultiCellDlg*>(shown)) {
        m_cells = cells->m_nCells;
    } else if (auto* sipper = qobject_cast<CSipperDlg*>(shown)) {
        const CSipperDlg::Values& v = sipper->m_values;
        // The values are assigned by position, so this order must match the fields of
        // SipperParameters. Exchanged times would still compile.
        m_sipper = {v.speed, v.sipTime, v.purgeTime, v.dwellTime, v.rinses, v.recovery};
    } else if (auto* syringe = qobject_cast<CSyringeSipperDlg*>(shown)) {
        const CSyringeSipperDlg::Values& v = syringe->m_values;
        // Millilitres to the nearest hundredth: 0.29 is kept as 29, not 28.
        m_syringe = {v.speed, int(std::lround(v.sipVolume * 100.0)), int(std::lround(v.purgeVolume * 100.0)),
                     v.dwellTime, v.rinses, v.recovery};
    }
}

void CAttachmentPpg::selectionChanged()
{
    // Without a chosen row, item gives null and the panel already shown stays in place.
    if (const QListWidgetItem* item = m_list->item(chosenRow()))
        showPanel(item->data(Qt::UserRole).toInt());
}

void CAttachmentPpg::OnOK()
{
    CAttachmentPageBase::OnOK();
    // A page that was not opened in this sheet has only default copies or those of an earlier
    // sheet. Writing them back would overwrite the driver's current record.
    if (!openedHere())
        return;
    takePanelValues();
    const QListWidgetItem* item = m_list->item(chosenRow());
    // With no item chosen, the accessory is stored as AttachNone.
    const int code = item ? item->data(Qt::UserRole).toInt() : AttachNone;
    // The copies for accessories not shown go along too. After an edit of the sipper, for example,
    // the syringe values go back as the page last held them.
    m_driver->takeAttachmentSettings(code, m_cells, m_sipper, m_syringe, m_sequenceFile);
}

void CAttachmentPpg::OnCancel()
{
    CAttachmentPageBase::OnCancel();
    CVantorDevice& device = m_driver->device();
    const auto& offered = m_driver->attachmentTypes();
    // There is something to undo only if a sequence was transferred to the device and the family
    // offers the X-Y stage. Otherwise cancelling sends nothing over the link.
    if (!device.sequenceTransferred() || std::find(offered.begin(), offered.end(), int(AttachXYStage)) == offered.end())
        return;
    const TevUtil::CWaitCursor wait;
    // The device must answer before the delete is sent, and the cleanup mark is cleared only after
    // the delete succeeded. If either step fails, the mark stays as it was.
    if (SUCCEEDED(toHResult(device.CheckCommunication())) &&
        SUCCEEDED(toHResult(device.DeleteXYStageSequence())))
        device.setStageSequenceCleanup(false);
}

QString CAttachmentPpg::title() const
{
    return vantorString(IDS_PAGE_ATTACHMENT);
}

MethodText::Rows CAttachmentPpg::textRows() const
{
    // From the driver's stored record, not from the page's copies.
    const int code = m_driver->attachmentType();
    const auto seconds = [](int s) { return QString::asprintf("%i sec.", s); };
    const auto yesNo = [](int v) { return vantorString(v ? IDS_YES : IDS_NO); };
    MethodText::Rows rows{{vantorString(IDS_ATTACHMENT), attachmentName(code)}};
    // The rows follow the stored accessory, so settings kept for another one do not appear in the
    // method text. A code that matches no branch gives the attachment row alone.
    if (vantorCellCount(code)) {
        rows.append({vantorString(IDS_NUMBER_OF_CELLS), QString::asprintf("%i", m_driver->usedCells())});
    } else if (code == AttachSipper) {
        const auto& s = m_driver->sipperCycle().sipper();
        // The speed is an offset into consecutive string ids, so those ids must stay together and
        // in order. Speed 0 gives IDS_PUMP_SPEED_FAST and 2 the second id after it, while -1 or 3
        // gives an empty text instead of an unrelated string.
        rows.append({vantorString(IDS_SIP_SPEED), s.speed >= 0 && s.speed < 3 ? vantorString(UINT(IDS_PUMP_SPEED_FAST + s.speed)) : QString()});
        rows.append({vantorString(IDS_SIP_TIME), seconds(s.sipTime)});
        rows.append({vantorString(IDS_PURGE_TIME), seconds(s.purgeTime)});
        rows.append({vantorString(IDS_DWELL_TIME), seconds(s.dwellTime)});
        rows.append({vantorString(IDS_RINSES), QString::asprintf("%i", s.rinseCount)});
        rows.append({vantorString(IDS_SAMPLE_RECOVERY), yesNo(s.sampleRecovery)});
    } else if (code == AttachSyringeSipper) {
        const auto& s = m_driver->sipperCycle().syringe();
        // Same offset scheme with five speeds, 0 to 4. The unit is added only to a speed in range,
        // so a bad value leaves the whole cell empty.
        rows.append({vantorString(IDS_SIP_SPEED), s.speed >= 0 && s.speed < 5 ? vantorString(UINT(IDS_SYRINGE_SPEED_1_2 + s.speed)) + " ml/sec." : QString()});
        // Stored hundredths become millilitres with two decimals: 29 is written as 0.29 ml.
        rows.append({vantorString(IDS_SIP_VOLUME), QString::asprintf("%2.2f ml", s.sipVolume / 100.0)});
        rows.append({vantorString(IDS_PURGE_VOLUME), QString::asprintf("%2.2f ml", s.purgeVolume / 100.0)});
        rows.append({vantorString(IDS_DWELL_TIME), seconds(s.dwellTime)});
        rows.append({vantorString(IDS_RINSES), QString::asprintf("%i", s.rinseCount)});
        rows.append({vantorString(IDS_SAMPLE_RECOVERY), yesNo(s.sampleRecovery)});
    } else if (code == AttachXYStage) {
        const QString file = QString::fromLocal8Bit(m_driver->m_sequenceFileName);
        // Only the part after the last backslash is shown. Without a backslash lastIndexOf gives
        // -1, so mid starts at 0 and the whole name is kept.
        rows.append({xyStageString(5275), file.mid(file.lastIndexOf(QLatin1Char('\\')) + 1)});
    }
    return rows;
}

} // namespace UVCom
