/*
 * Lets the user choose the serial driver's accessory and edit its parameters. OpenPage copies the
 * driver's values into the page, builds the list from the model and the firmware's command level,
 * and opens the panel of the stored accessory. Changing the row swaps panels, and the values of a
 * sipper panel being left move into the page's copies. Stored settings reach the driver only in
 * OnOK, while panel commands go to it directly. The method text is made from the driver's values,
 * so edits appear there only after OK. The driver's stored values are read and written under its
 * gate.
 */
#include "Spectro/Instruments/UVComSrc/SerialCore/AttachmentPPage.h"

#include "Common/TevUI/Help.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <cmath>
#include <mutex>

namespace UVCom {

namespace {

constexpr UINT AttachmentTitleId = IDS_PAGE_ATTACHMENT;   // "Attachment Properties"
// Indexed by the stored syringe speed: 0 is the fastest and 4 the slowest.
const double SyringeSpeeds[] = {1.2, 0.6, 0.3, 0.2, 0.1}; // ml/s

// The changer type a multi-cell panel initialises, by accessory (0: not a multi-cell unit).
int changerTypeOf(int accessory)
{
    // Other methods also use the answer as a test: any value but 0 means the accessory has a cell
    // count and the multi-cell panel.
    switch (accessory) {
    case SixCell:
        return 1;
    case CellPositioner:
        return 2;
    case EightMicrocell:
        return 3;
    case SixteenMicrocell:
        return 4;
    case TwelveCell:
        return 5;
    default:
        return 0;
    }
}

bool sameModel(const QString& model, int id)
{
    // The whole name must match apart from case; a longer name that merely starts with the model's
    // text does not count.
    return model.compare(driverString(id), Qt::CaseInsensitive) == 0;
}

// The panels' commands on the serial driver.
class SerialAccessories : public AccessoryCommands {
public:
    explicit SerialAccessories(CUVControl* driver) : m_driver(driver) {}
    // A missing driver counts as no answer, just like a failed communication check.
    bool answers() override { return m_driver && SUCCEEDED(m_driver->CheckCommunication()); }
    HRESULT initializeChanger(int changerType) override { return m_driver->InitializeChanger(changerType); }
    HRESULT pumpSipper(int speed, int seconds) override { return m_driver->PumpSipper(speed, seconds); }
    HRESULT isSyringeInitialized(BOOL* initialized) override { return m_driver->IsSyringeInitialized(initialized); }
    HRESULT setSipperLed(bool on) override { return m_driver->SetSipperLed(on); }
    HRESULT driveSyringe(int speed, int operation, int amount) override
    {
        return m_driver->DriveSyringe(speed, operation, amount);
    }
    void waitMilliseconds(DWORD ms) override { WaitMilliseconds(ms); }
    int confirm(Confirmation what, QWidget* parent) override
    {
        // Indexed by the Confirmation value, so the ids must stay in the order of that
        // enumeration.
        static const int ids[] = {5238, 5239, 5244}; // micro cuvette, empty holder, sipper installed
        return showDriverMessage(ids[int(what)], MB_OKCANCEL | MB_ICONEXCLAMATION, parent);
    }
    void reportError(HRESULT hr, QWidget* parent) override { ReportInstrumentError(hr, parent); }
    bool reportsFailedSyringeReset() const override { return false; }

private:
    // Not owned: the driver has to outlive the page and these commands.
    CUVControl* m_driver;
};

} // namespace

QString accessoryName(int type)
{
    // Position is the accessory type, 0 to 7, so the order must not change. Types outside that
    // range get an empty name.
    static const int ids[] = {IDS_ATTACH_NONE, IDS_ATTACH_SIX_CELL, IDS_ATTACH_LM, IDS_ATTACH_SIPPER, IDS_ATTACH_EIGHT_MICROCELL, IDS_ATTACH_SIXTEEN_MICROCELL, IDS_ATTACH_TWELVE_CELL, IDS_ATTACH_SYRINGE_SIPPER};
    return type >= 0 && type <= 7 ? driverString(ids[type]) : QString();
}

// Chooses the types to list. The flags set beside the list must describe the same gaps, because
// typeOf and indexOf work from the flags and not from the entries.
AccessoryList accessoriesFor(const QString& model, bool initialised, int level)
{
    AccessoryList list;
    const bool withoutSixCell = sameModel(model, IDS_NAME_RX610) || sameModel(model, IDS_NAME_RX410); // RX-610PC, RX-410PC
    // An initialised instrument below command level 2 is offered only types 0 to 3, less the
    // six-cell holder on models that lack it. The level has no say while the instrument is not
    // initialised.
    if (initialised && level < 2) {
        list.sixCellHidden = withoutSixCell;
        list.types = withoutSixCell ? QList<int>{0, 2, 3} : QList<int>{0, 1, 2, 3};
    } else if (withoutSixCell) {
        list.sixCellHidden = true;
        list.types = {0, 2, 3};
    } else if (sameModel(model, IDS_NAME_RX220) || sameModel(model, IDS_NAME_RX230)) { // RX-220, RX-230
        // These two models lack type 6, the twelve-cell holder, so the syringe sipper, type 7,
        // moves up to row 6.
        list.twelveCellListed = false;
        list.types = {0, 1, 2, 3, 4, 5, 7};
    } else {
        list.types = {0, 1, 2, 3, 4, 5, 6, 7};
    }
    return list;
}

int AccessoryList::typeOf(int index) const
{
    if (index < 0 || index >= types.size())
        return -1;
    int type = index;
    // Each gap in the list shifts the later rows by one. Without the six-cell holder, row 1 is
    // type 2 and row 2 is type 3; row 0, None, never moves.
    if (type > 0 && sixCellHidden)
        ++type;
    // Without the twelve-cell holder, row 6 is type 7.
    if (!twelveCellListed && type >= 6)
        ++type;
    return type;
}

int AccessoryList::indexOf(int type) const
{
    // The inverse of typeOf: a type behind a gap lies one row higher up. The result is then
    // checked by converting it back, which catches the missing type itself. With the six-cell
    // holder hidden, type 1 gives row 0, but row 0 is type 0, so the answer is -1.
    const int index = (type > 0 && sixCellHidden) || (!twelveCellListed && type >= 6) ? type - 1 : type;
    return index >= 0 && index < types.size() && typeOf(index) == type ? index : -1;
}

CAttachmentPPage::CAttachmentPPage(CUVControl* driver)
    : m_driver(driver), m_commands(std::make_unique<SerialAccessories>(driver))
{
}

CAttachmentPPage::~CAttachmentPPage() = default;

void CAttachmentPPage::OpenPage()
{
    {
        // The gate is held only while the values are copied and is released before the status
        // query below talks to the instrument.
        const DriverGate::Hold hold(m_driver->m_gate);
        const CUVControl& d = *m_driver;
        m_cells = d.cellChanger().usedCells();
        m_sipper = d.sipperUnit().sipper();
        m_syringe = d.sipperUnit().syringe();
    }
    // Which accessories the firmware drives; without an answer, all that the model offers. The
    // query drops an accessory the command level cannot drive (IDS_UNSUPPORTED_ATTACHMENT).
    BOOL initialised = FALSE;
    int level = 2;
    if (FAILED(m_driver->readInitStatus(&initialised, &level))) {
        initialised = FALSE;
        level = 2;
    }
    char name[128] = {};
    m_driver->GetName(name, int(sizeof name));
    m_entries = accessoriesFor(QString::fromLocal8Bit(name), initialised != FALSE, level);
    int type = 0;
    {
        // Read after the status query, which may have replaced the accessory; an earlier copy
        // could select one that is no longer set.
        const DriverGate::Hold hold(m_driver->m_gate);
        type = m_driver->m_accessory;
    }
    // Removes a panel left from an earlier opening. Otherwise showPanel would read its old values
    // over the copies just loaded.
    setPanel(nullptr);
    {
        // Filling the list changes its current row. Blocked signals keep that from starting a
        // panel change while the rows are incomplete.
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (int t : m_entries.types)
            m_list->addItem(accessoryName(t));
        // A stored accessory that is not in the list gives -1, which leaves no row current; its
        // panel is still shown below.
        m_list->setCurrentRow(m_entries.indexOf(type));
    }
    showPanel(type);
    finishOpening();
}

void CAttachmentPPage::keepPanelValues()
{
    // Does nothing for a multi-cell panel or when no panel is open, since both casts then give
    // null.
    if (auto* sipper = dynamic_cast<CSipperDlg*>(m_panel.get())) {
        const CSipperDlg::Values& v = sipper->m_values;
        m_sipper = {v.speed, v.sipTime, v.purgeTime, v.dwellTime, v.rinses, v.recovery};
    } else if (auto* syringe = dynamic_cast<CSyringeSipperDlg*>(m_panel.get())) {
        const CSyringeSipperDlg::Values& v = syringe->m_values;
        // The panel works in millilitres, the driver in hundredths. Rounding is needed: 0.29 * 100
        // comes out just below 29 in floating point, and cutting it off would store 28.
        m_syringe = {v.speed,
                     int(std::lround(v.sipVolume * 100)),
                     int(std::lround(v.purgeVolume * 100)),
                     v.dwellTime,
                     v.rinses,
                     v.recovery};
    }
}

// Replaces the open panel by the one for type. Returns false when the open panel's input is not
// accepted; that panel and m_type then stay as they were, and the caller has to put the list
// selection back.
bool CAttachmentPPage::showPanel(int type)
{
    if (CAccessoryPanel* shown = accessoryPanel()) {
        if (!shown->UpdateData(true))
            return false;
        keepPanelValues(); // a multi-cell count is taken only by OK
        setPanel(nullptr);
    }
    m_type = type;
    const bool locked = !editable();
    AccessoryCommands& commands = *m_commands;
    // Types without parameters, such as None, match no branch: they end with no panel and still
    // count as success.
    if (const int changer = changerTypeOf(type)) {
        const int maxCells = cellCountOf(type);
        // A count above the holder's maximum is cut for the panel only. m_cells keeps the larger
        // number, so switching back to a bigger holder shows it again.
        setPanel(std::make_unique<CMultiCellDlg>(commands, maxCells, std::min(m_cells, maxCells), changer, !locked));
    } else if (type == Sipper) {
        const CSipperDlg::Values v{m_sipper.speed, m_sipper.sipTime,    m_sipper.rinseTime,
                                   m_sipper.dwell, m_sipper.rinseCount, m_sipper.sampleReturn};
        setPanel(std::make_unique<CSipperDlg>(commands, v, !locked));
    } else if (type == SyringeSipper) {
        // Hundredths of a millilitre become millilitres for the panel, 150 giving 1.5;
        // keepPanelValues converts them back.
        const CSyringeSipperDlg::Values v{
            m_syringe.speed, m_syringe.sipVolume / 100.0, m_syringe.rinseVolume / 100.0,
            m_syringe.dwell, m_syringe.rinseCount,        m_syringe.sampleReturn};
        setPanel(std::make_unique<CSyringeSipperDlg>(commands, v, !locked));
    }
    return true;
}

void CAttachmentPPage::selectionChanged()
{
    // With no row chosen typeOf gives -1, and the open panel stays.
    const int type = m_entries.typeOf(chosenRow());
    if (type < 0 || type == m_type)
        return;
    // The open panel refused its values, so the list goes back to that panel's accessory. Signals
    // are blocked so that this does not call the method again.
    if (!showPanel(type)) {
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(m_entries.indexOf(m_type));
    }
}

void CAttachmentPPage::OnOK()
{
    CAttachmentPageBase::OnOK();
    // The copies written below are loaded by OpenPage, so a page that was not opened must leave
    // the driver's values alone.
    if (!openedHere())
        return;
    const DriverGate::Hold hold(m_driver->m_gate);
    CUVControl& d = *m_driver;
    // With no row chosen the driver keeps its accessory.
    if (const int type = m_entries.typeOf(chosenRow()); type >= 0)
        d.m_accessory = type;
    // When the panel's input is refused, its values are skipped and the copies held so far are
    // written.
    if (CAccessoryPanel* shown = accessoryPanel(); shown && shown->UpdateData(true)) {
        // Values are taken only if the panel fits the accessory now stored. A sipper panel, for
        // instance, is ignored when the accessory is a multi-cell holder.
        if (auto* cells = dynamic_cast<CMultiCellDlg*>(m_panel.get()); cells && changerTypeOf(d.m_accessory))
            m_cells = cells->m_nCells;
        else if ((d.m_accessory == Sipper && dynamic_cast<CSipperDlg*>(m_panel.get())) ||
                 (d.m_accessory == SyringeSipper && dynamic_cast<CSyringeSipperDlg*>(m_panel.get())))
            keepPanelValues();
    }
    // All three groups are written, not just that of the chosen accessory, so sipper values edited
    // before switching to another accessory are stored as well.
    d.cellChanger().usedCells() = m_cells;
    d.sipperUnit().sipper() = m_sipper;
    d.sipperUnit().syringe() = m_syringe;
    d.sipperUnit().restart();
    d.markSettingsChanged();
}

QString CAttachmentPPage::title() const
{
    return driverString(AttachmentTitleId);
}

MethodText::Rows CAttachmentPPage::textRows() const
{
    // Held until the rows are complete, so that they all describe one state of the driver.
    const DriverGate::Hold hold(m_driver->m_gate);
    const CUVControl& d = *m_driver;
    const auto seconds = [](int s) { return QString::asprintf("%i sec.", s); };
    const auto yesNo = [](int v) { return driverString(v ? IDS_ATTACH_YES : IDS_ATTACH_NO); };
    MethodText::Rows rows{{driverString(IDS_ATTACH_ATTACHMENT), accessoryName(d.m_accessory)}};
    // Accessories without parameters get only the first row, their name.
    if (changerTypeOf(d.m_accessory)) {
        rows.append(
            {driverString(IDS_ATTACH_CELL_COUNT), QString::asprintf("%i", d.cellChanger().usedCells())});
    } else if (d.m_accessory == Sipper) {
        static const int speeds[] = {IDS_PUMP_SPEED_FAST, IDS_PUMP_SPEED_MEDIUM, IDS_PUMP_SPEED_SLOW};
        const SerialSipperParameters& p = d.sipperUnit().sipper();
        // Speed 0 is fast, 1 medium and 2 slow; a stored value outside this range gives an empty
        // text instead of reading past the table.
        rows.append({driverString(IDS_ATTACH_SIP_SPEED),
                     p.speed >= 0 && p.speed < 3 ? driverString(speeds[p.speed]) : QString()});
        rows.append({driverString(IDS_ATTACH_SIP_TIME), seconds(p.sipTime)});
        rows.append({driverString(IDS_ATTACH_PURGE_TIME), seconds(p.rinseTime)});
        rows.append({driverString(IDS_ATTACH_DWELL_TIME), seconds(p.dwell)});
        rows.append({driverString(IDS_ATTACH_RINSES), QString::asprintf("%i", p.rinseCount)});
        rows.append({driverString(IDS_ATTACH_SAMPLE_RECOVERY), yesNo(p.sampleReturn)});
    } else if (d.m_accessory == SyringeSipper) {
        const SerialSyringeParameters& p = d.sipperUnit().syringe();
        const int s = p.speed;
        // The stored speed is an index, so 4 shows "0.1 ml/sec."; an index outside 0 to 4 shows an
        // empty text without the unit.
        rows.append({driverString(IDS_ATTACH_SIP_SPEED), s >= 0 && s < 5 ? QString::asprintf("%g", SyringeSpeeds[s]) + " ml/sec." : QString()});
        // Stored in hundredths of a millilitre: 29 is shown as "0.29 ml".
        rows.append(
            {driverString(IDS_ATTACH_SIP_VOLUME), QString::asprintf("%2.2f ml", p.sipVolume / 100.0)});
        rows.append(
            {driverString(IDS_ATTACH_PURGE_VOLUME), QString::asprintf("%2.2f ml", p.rinseVolume / 100.0)});
        rows.append({driverString(IDS_ATTACH_DWELL_TIME), seconds(p.dwell)});
        rows.append({driverString(IDS_ATTACH_RINSES), QString::asprintf("%i", p.rinseCount)});
        rows.append({driverString(IDS_ATTACH_SAMPLE_RECOVERY), yesNo(p.sampleReturn)});
    }
    return rows;
}

} // namespace UVCom
