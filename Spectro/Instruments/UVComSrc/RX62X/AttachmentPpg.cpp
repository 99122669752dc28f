/*
 * Lets the user choose a sampling attachment and shows a detail panel for the XY stage. OpenPage
 * copies the driver's settings into the page, and OnOK hands the copies back in one call, so edits
 * do not reach the driver's stored settings before then. Changing the list selection rebuilds the
 * panel through showPanel. OnCancel may also talk to the instrument, to delete a transferred stage
 * sequence. textRows reads the driver directly and so reports stored settings.
 */
#include "Spectro/Instruments/UVComSrc/RX62X/AttachmentPpg.h"

#include "Common/TevUI/Help.h"
#include "Spectro/Instruments/UVComSrc/RX62X/XYStageDlg.h"
#include "Spectro/Instruments/UVComSrc/RX62X/XYStageStrings.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace UVCom {

namespace {

constexpr UINT HelpId = 17010;

} // namespace

CAttachmentPpg::CAttachmentPpg(CVantorControl* driver) : CMethodPage(IDD), m_driver(driver)
{
    setWindowTitle(QStringLiteral("Attachments"));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("&Attachments :"), this);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_label->setBuddy(m_list);
    // An empty host for the detail panel, without margins so that the panel lines up with the
    // list.
    m_place = new QWidget(this);
    new QVBoxLayout(m_place);
    m_place->layout()->setContentsMargins(0, 0, 0, 0);
    TevUtil::SetControlId(m_label, IDC_LABEL);
    TevUtil::SetControlId(m_list, IDC_LIST);
    TevUtil::SetControlId(m_place, IDC_PANEL);
    layout->addWidget(m_label);
    layout->addWidget(m_list);
    layout->addWidget(m_place, 1);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { selectionChanged(); });
}

// Defined here, where CXYStageDlg is a complete type, as destroying the owned panel requires.
CAttachmentPpg::~CAttachmentPpg() = default;

// Null unless the XY stage is the attachment shown.
QWidget* CAttachmentPpg::panel() const
{
    return m_stage.get();
}

void CAttachmentPpg::OpenPage()
{
    m_code = m_driver->attachmentType();
    m_cells = m_driver->usedCells();
    m_sipper = m_driver->m_sipper;
    m_syringe = m_driver->m_syringe;
    m_sequenceFile = m_driver->m_sequenceFileName;
    {
        // Filling the list changes the current row, and each change would rebuild the panel; it is
        // built once below instead.
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (int code : m_driver->attachmentTypes()) {
            auto* item = new QListWidgetItem(attachmentName(code), m_list);
            item->setData(Qt::UserRole, code);
            if (code == m_code)
                m_list->setCurrentItem(item);
        }
        // A stored attachment that is not offered leaves the list without a selection.
        if (!m_list->currentItem())
            m_list->setCurrentRow(-1);
    }
    showPanel(m_code);
    m_label->setEnabled(editable());
    m_list->setEnabled(editable());
    for (int id : {int(IDC_LABEL), int(IDC_LIST), int(IDC_PANEL)})
        SetDlgItemHelpID(this, UINT(id), HelpId);
}

void CAttachmentPpg::showPanel(int code)
{
    m_stage.reset(); // values typed and not taken are lost
    m_code = code;
    if (code == AttachXYStage) {
        m_stage = std::make_unique<CXYStageDlg>(m_driver, QString::fromLocal8Bit(m_sequenceFile), editable(), m_place);
        m_place->layout()->addWidget(m_stage.get());
        m_stage->show();
    }
}

void CAttachmentPpg::selectionChanged()
{
    const QListWidgetItem* item = m_list->currentItem();
    // With no current item the panel stays as it is.
    if (item)
        showPanel(item->data(Qt::UserRole).toInt());
}

void CAttachmentPpg::OnOK()
{
    CMethodPage::OnOK();
    // A page that was never opened holds no copies of the driver's settings, so passing them on
    // would overwrite the stored ones.
    if (!openedHere())
        return;
    if (m_stage)
        m_sequenceFile = m_stage->sequenceFile().toLocal8Bit();
    const QListWidgetItem* item = m_list->currentItem();
    // The current item can be deselected and still be current, so both are checked; no selection
    // means no attachment.
    const int code = item && item->isSelected() ? item->data(Qt::UserRole).toInt() : AttachNone;
    // Limits the cells in use to what the chosen changer holds: 16 becomes 6 on a 6-cell unit.
    // Attachments without cells return 0 and leave the number alone.
    if (const int maxCells = vantorCellCount(code))
        m_cells = std::min(m_cells, maxCells);
    m_driver->takeAttachmentSettings(code, m_cells, m_sipper, m_syringe, m_sequenceFile);
}

void CAttachmentPpg::OnCancel()
{
    CMethodPage::OnCancel();
    CVantorDevice& device = m_driver->device();
    const auto& offered = m_driver->attachmentTypes();
    // Only a sequence that was transferred needs deleting, and only where the XY stage is offered.
    if (!device.sequenceTransferred() || std::find(offered.begin(), offered.end(), int(AttachXYStage)) == offered.end())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Deletion is tried only if the instrument answers, and the cleanup flag is dropped only once
    // deletion succeeds.
    if (SUCCEEDED(device.CheckCommunication()) && SUCCEEDED(device.DeleteXYStageSequence()))
        device.setStageSequenceCleanup(false);
    QGuiApplication::restoreOverrideCursor();
}

QString CAttachmentPpg::title() const
{
    return vantorString(5155);
}

MethodText::Rows CAttachmentPpg::textRows() const
{
    // From the driver's stored record, not from the page's copies.
    const int code = m_driver->attachmentType();
    const auto seconds = [](int s) { return QString::asprintf("%i sec.", s); };
    const auto yesNo = [](int v) { return vantorString(v ? 5210 : 5211); };
    MethodText::Rows rows{{vantorString(5201), attachmentName(code)}};
    if (vantorCellCount(code)) {
        rows.append({vantorString(5197), QString::asprintf("%i", m_driver->usedCells())});
    } else if (code == AttachSipper) {
        const auto& s = m_driver->m_sipper;
        // The speed is an offset into consecutive strings, so 1 picks 5158. A value outside 0 to 2
        // gives an empty cell instead of an unrelated string.
        rows.append({vantorString(5202), s.speed >= 0 && s.speed < 3 ? vantorString(UINT(5157 + s.speed)) : QString()});
        rows.append({vantorString(5203), seconds(s.sipTime)});
        rows.append({vantorString(5204), seconds(s.purgeTime)});
        rows.append({vantorString(5205), seconds(s.dwellTime)});
        rows.append({vantorString(5206), QString::asprintf("%i", s.rinseCount)});
        rows.append({vantorString(5209), yesNo(s.sampleRecovery)});
    } else if (code == AttachSyringeSipper) {
        const auto& s = m_driver->m_syringe;
        rows.append({vantorString(5202), s.speed >= 0 && s.speed < 5 ? vantorString(UINT(5165 + s.speed)) + " ml/sec." : QString()});
        // Volumes are held in hundredths of a millilitre: 250 prints as "2.50 ml".
        rows.append({vantorString(5207), QString::asprintf("%2.2f ml", s.sipVolume / 100.0)});
        rows.append({vantorString(5208), QString::asprintf("%2.2f ml", s.purgeVolume / 100.0)});
        rows.append({vantorString(5205), seconds(s.dwellTime)});
        rows.append({vantorString(5206), QString::asprintf("%i", s.rinseCount)});
        rows.append({vantorString(5209), yesNo(s.sampleRecovery)});
    } else if (code == AttachXYStage) {
        const QString file = QString::fromLocal8Bit(m_driver->m_sequenceFileName);
        // Shows the file name without its folder. Without a backslash lastIndexOf gives -1, so the
        // cut starts at 0 and keeps the whole name.
        rows.append({xyStageString(5275), file.mid(file.lastIndexOf(QLatin1Char('\\')) + 1)});
    }
    return rows;
}

} // namespace UVCom
