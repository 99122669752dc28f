/*
 * Lets the user queue blanks for measurement and shows the values of blanks already taken. In the
 * first dialog the location sets the position limits, location and position together decide
 * whether Add is enabled, and adding or removing changes the pending array at once and rebuilds
 * the list. Each list row carries a number that ties it to its array entry, so the list must be
 * refilled whenever the array changes. The second dialog only displays: its blank array has to be
 * filled before OnInitDialog, which makes a column per wavelength and a row per cell.
 */
#include "Spectro/Photometric/Measurement/BlankDialogs.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/SpinButton.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/Validation.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogButtons.h"
#include "Spectro/ModuleFramework/DialogTextId.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Photometric {

namespace {

using Spectrum::dialogTextId;

enum : UINT {
    IDS_UNEXPECTED_ERROR = 22510, // "An unexpected error has occurred."
    IDS_COLUMN_SAMPLE_ID = 22511,
    IDS_COLUMN_TYPE = 22512,
    IDS_COLUMN_POSITION = 22513,
    IDS_COMPLETED = 22514,
    IDS_LOCATION_TABLE = 22515,
    IDS_LOCATION_CELL = 22516,
    IDS_MODE_NAMES = 23999, // plus the mode: 24000 "Transmittance" ... 24003 "Reflectance"
    IDS_SAMPLE_CELL = 24004,
    IDS_WAVELENGTH = 24005,
    IDS_MEASUREMENT_MODE_LABEL = dialogTextId(CBlankDataListDlg::IDD, 5094),
};
constexpr int IDC_MODE_LABEL = 5094;

// Fallback texts for blankString. The mode names follow the 1-based modes, so mode 2 looks up
// 23999 + 2 = 24001, "Absorbance".
const OrvexaStringEntry kBlankStrings[] = {
    {IDS_UNEXPECTED_ERROR, "An unexpected error has occurred."},
    {IDS_COLUMN_SAMPLE_ID, "Sample ID"},
    {IDS_COLUMN_TYPE, "Type"},
    {IDS_COLUMN_POSITION, "Position"},
    {IDS_COMPLETED, "Completed"},
    {IDS_LOCATION_TABLE, "Table"},
    {IDS_LOCATION_CELL, "Cell Positioner"},
    {IDS_MODE_NAMES + 1, "Transmittance"},
    {IDS_MODE_NAMES + 2, "Absorbance"},
    {IDS_MODE_NAMES + 3, "Energy"},
    {IDS_MODE_NAMES + 4, "Reflectance"},
    {IDS_SAMPLE_CELL, "Sample Cell"},
    {IDS_WAVELENGTH, "Wavelength"},
    {dialogTextId(CAddBlankDialog::IDD, 0), "Add Blanks"},
    {dialogTextId(CAddBlankDialog::IDD, CAddBlankDialog::IDC_LOCATION_LABEL), "&Location:"},
    {dialogTextId(CAddBlankDialog::IDD, CAddBlankDialog::IDC_POSITION_LABEL), "&Position:"},
    {dialogTextId(CAddBlankDialog::IDD, CAddBlankDialog::IDC_REPEAT), "R&epeat"},
    {dialogTextId(CAddBlankDialog::IDD, CAddBlankDialog::IDC_BLANKS_LABEL), "Current &Blanks:"},
    {dialogTextId(CAddBlankDialog::IDD, CAddBlankDialog::IDC_ADD), "&Add"},
    {dialogTextId(CAddBlankDialog::IDD, CAddBlankDialog::IDC_REMOVE), "&Remove"},
    {dialogTextId(CAddBlankDialog::IDD, CAddBlankDialog::IDC_CLOSE), "&Close"},
    {dialogTextId(CBlankDataListDlg::IDD, 0), "Cell Blank Data List"},
    {IDS_MEASUREMENT_MODE_LABEL, "Measurement mode:"},
};

// The module's own string comes first and the built-in table is asked only when that one is empty.
// The table's module object is built on the first call and kept for later ones.
QString blankString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricBlanks"),
                                                             kBlankStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text;
}

QString addBlankText(int control)
{
    return blankString(dialogTextId(CAddBlankDialog::IDD, control));
}

// The pictures of the two locations: a table's rows, a cell in its holder.
QPixmap locationPicture(int location)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::darkGray, 1));
    if (location == CAddBlankDialog::LocationTable) {
        painter.setBrush(Qt::white);
        painter.drawRect(2, 4, 27, 23);
        // y takes 10, 16 and 22; these three lines divide the frame from 4 to 27 into four rows.
        for (int y = 10; y < 27; y += 6)
            painter.drawLine(2, y, 29, y);
        painter.drawLine(11, 4, 11, 27);
    } else {
        painter.setBrush(QColor(0x30, 0x50, 0x80));
        painter.drawRect(4, 8, 23, 19);
        // The cell is drawn after the holder so that it covers it, and starts 6 pixels above the
        // holder's top edge.
        painter.setBrush(QColor(0xA0, 0xD0, 0xF0));
        painter.drawRect(12, 2, 7, 22);
    }
    return picture;
}

// One control's opening rectangle within the dialog and its help number; 0 means that OnInitDialog
// registers no help for it.
struct Place {
    int id;
    int x, y, w, h;
    DWORD help;
};
// The opening layout in pixels, and each control's context help.
const Place kPlaces[] = {
    {CAddBlankDialog::IDC_PICTURE, 12, 12, 32, 32, 0},
    {CAddBlankDialog::IDC_LOCATION_LABEL, 56, 12, 80, 22, 13019},
    {CAddBlankDialog::IDC_LOCATION, 140, 12, 150, 24, 13019},
    {CAddBlankDialog::IDC_POSITION_LABEL, 56, 44, 80, 22, 13020},
    {CAddBlankDialog::IDC_POSITION, 140, 44, 130, 24, 13020},
    {CAddBlankDialog::IDC_POSITION_SPIN, 272, 44, 18, 24, 13020},
    {CAddBlankDialog::IDC_REPEAT, 140, 76, 150, 22, 13021},
    {CAddBlankDialog::IDC_BLANKS_LABEL, 12, 108, 200, 20, 13024},
    {CAddBlankDialog::IDC_BLANKS, 12, 130, 310, 150, 13024},
    {CAddBlankDialog::IDC_ADD, 330, 12, 90, 28, 13022},
    {CAddBlankDialog::IDC_REMOVE, 330, 46, 90, 28, 13189},
    {CAddBlankDialog::IDC_CLOSE, 330, 80, 90, 28, 13023},
};
// Leaves a margin of 12 pixels: the buttons end at 330 + 90 = 420 and the list at 130 + 150 = 280.
constexpr QSize kOpeningSize(432, 292);

} // namespace

// ---- Add Blanks -------------------------------------------------------------------------------

CAddBlankDialog::CAddBlankDialog(const CTableLink& link, BOOL hideList, const CBlankArray& readBlanks,
                                 CBlankArray& pending, int lowestPosition, int cells, QWidget* parent)
    : CResizableDialog(IDD, parent), m_link(link), m_bHideList(hideList), m_readBlanks(readBlanks),
      m_pending(pending), m_nLowestPosition(lowestPosition), m_nCells(cells)
{
    Spectrum::CTEVManageState state(moduleResources());
    setWindowTitle(addBlankText(0));
    m_picture = new QLabel(this);
    auto* locationLabel = new QLabel(addBlankText(IDC_LOCATION_LABEL), this);
    m_location = new QComboBox(this);
    auto* positionLabel = new QLabel(addBlankText(IDC_POSITION_LABEL), this);
    m_position = new QLineEdit(this);
    // The spin button takes its id here, which is why the controls table below leaves it out while
    // kPlaces still lists it.
    m_spin = new CSpinButtonCtrl(m_position, IDC_POSITION_SPIN, this);
    // Table positions go up to 1000.
    m_position->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), m_position));
    m_repeat = new QCheckBox(addBlankText(IDC_REPEAT), this);
    m_listLabel = new QLabel(addBlankText(IDC_BLANKS_LABEL), this);
    m_list = new QTreeWidget(this);
    m_add = new QPushButton(addBlankText(IDC_ADD), this);
    m_remove = new QPushButton(addBlankText(IDC_REMOVE), this);
    m_close = new QPushButton(addBlankText(IDC_CLOSE), this);
    locationLabel->setBuddy(m_location);
    positionLabel->setBuddy(m_position);
    m_listLabel->setBuddy(m_list);
    m_list->setRootIsDecorated(false);
    m_list->header()->setStretchLastSection(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    const std::pair<int, QWidget*> controls[] = {
        {IDC_PICTURE, m_picture},
        {IDC_LOCATION_LABEL, locationLabel},
        {IDC_LOCATION, m_location},
        {IDC_POSITION_LABEL, positionLabel},
        {IDC_POSITION, m_position},
        {IDC_REPEAT, m_repeat},
        {IDC_BLANKS_LABEL, m_listLabel},
        {IDC_BLANKS, m_list},
        {IDC_ADD, m_add},
        {IDC_REMOVE, m_remove},
        {IDC_CLOSE, m_close},
    };
    // The ids must be set before the placing loop, which finds each control by its id. The
    // anchors, the help numbers and the data exchange rely on the same ids later.
    for (const auto& [id, control] : controls)
        TevUtil::SetControlId(control, id);
    for (const Place& p : kPlaces)
        if (QWidget* control = TevUtil::FindControl(this, p.id))
            control->setGeometry(p.x, p.y, p.w, p.h);
    resize(kOpeningSize);
    QWidget* order[] = {m_location, m_position, m_repeat, m_list, m_add, m_remove, m_close};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_add->setDefault(true);
    // Remove is left out on purpose: if its taking the focus cleared the selection, onRemove would
    // find no row to delete. The list is left out for the same reason, as its selection must
    // survive a click into it.
    for (QWidget* w : {static_cast<QWidget*>(m_location), static_cast<QWidget*>(m_position),
                       static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_close)})
        w->installEventFilter(this);
    connect(m_location, &QComboBox::currentIndexChanged, this, [this] { onLocationChanged(); });
    connect(m_position, &QLineEdit::textChanged, this, [this] {
        // Text set while the dialog is still being built is ignored; OnInitDialog calls refreshAdd
        // itself at its end.
        if (!m_bInitialized)
            return;
        // Clearing raises itemSelectionChanged only if a row was selected, so refreshAdd is called
        // as well to cover typing with no selection.
        m_list->clearSelection();
        refreshAdd();
    });
    connect(m_add, &QPushButton::clicked, this, [this] { onAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { onRemove(); });
    // Add and Remove have already changed m_pending by now, so ending with IDCANCEL takes nothing
    // back; m_bChanged tells whether there was a change.
    connect(m_close, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { onSelectionChanged(); });
}

BOOL CAddBlankDialog::OnInitDialog()
{
    Spectrum::CTEVManageState state(moduleResources());
    CResizableDialog::OnInitDialog();
    AddAnchor(IDC_LOCATION, {0, 1}, {0, 0});
    AddAnchor(IDC_POSITION, {0, 1}, {0, 0});
    AddAnchor(IDC_BLANKS, {0, 1}, {0, 1});
    for (int id : {int(IDC_POSITION_SPIN), int(IDC_ADD), int(IDC_REMOVE), int(IDC_CLOSE)})
        AddAnchor(id, {1, 1}, {0, 0});
    {
        // Signals are held back while the box is filled, so onLocationChanged does not run on a
        // half-built dialog. It is called once below, when the list and buttons are ready.
        const QSignalBlocker block(m_location);
        m_location->clear();
        m_location->addItem(blankString(IDS_LOCATION_TABLE), int(LocationTable));
        // With fewer than two cells there is no choice of cell, so the table is the only location
        // offered.
        if (m_nCells >= 2)
            m_location->addItem(blankString(IDS_LOCATION_CELL), int(LocationCell));
        m_location->setCurrentIndex(0);
    }
    // Repeat counts only for the cell location, so it disappears together with that entry.
    m_repeat->setVisible(m_nCells >= 2);
    // A hidden list still exists and is still refilled by onAdd, so the other methods need no test
    // for this case.
    if (m_bHideList) {
        m_listLabel->hide();
        m_list->hide();
    } else {
        m_list->setHeaderLabels({blankString(IDS_COLUMN_TYPE), blankString(IDS_COLUMN_POSITION),
                                 blankString(IDS_COLUMN_SAMPLE_ID)});
        for (int c = 0; c < 3; ++c)
            m_list->setColumnWidth(c, 100);
        fillList();
    }
    m_remove->setEnabled(false);
    onLocationChanged();
    for (const Place& p : kPlaces)
        if (p.help)
            ::SetDlgItemHelpID(this, UINT(p.id), UINT(p.help));
    // From here on the text and focus handlers act. The flag is set after the controls are filled,
    // because those handlers clear the list's selection and judge the Add button.
    m_bInitialized = true;
    refreshAdd();
    m_location->setFocus();
    return TRUE;
}

bool CAddBlankDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Focus entering the location, the position, Add or Close leaves the list without a selection.
    if (event->type() == QEvent::FocusIn && m_bInitialized)
        m_list->clearSelection();
    return CResizableDialog::eventFilter(watched, event);
}

void CAddBlankDialog::onLocationChanged()
{
    const int location = m_location->currentData().toInt();
    m_picture->setPixmap(locationPicture(location));
    m_repeat->setEnabled(location == LocationCell);
    // The limits serve both the spin button and the range check in DoDataExchange. Cells run from
    // 1 to the cell count, table rows from the lowest position to 1000.
    if (location == LocationCell) {
        m_nLow = 1;
        m_nHigh = m_nCells;
    } else {
        m_nLow = m_nLowestPosition;
        m_nHigh = 1000;
    }
    m_spin->SetRange(m_nLow, m_nHigh);
    // The same number means a different blank at another location, so Add has to be judged anew.
    refreshAdd();
}

// Builds the blank from the controls as they stand, or nothing for an empty, non-numeric or zero
// position. The range is not checked here: with six cells, "9" still yields a blank and may enable
// Add, and the range check reached through onAdd then refuses it.
std::optional<Blank> CAddBlankDialog::blankToAdd() const
{
    bool ok = false;
    const int position = m_position->text().trimmed().toInt(&ok);
    if (!ok || position == 0 || m_location->currentIndex() < 0)
        return std::nullopt;
    Blank blank;
    // 1 marks a blank still to be read; fillList shows only such entries of the pending array.
    blank.used = 1;
    blank.index = position;
    // Only a cell blank takes over the Repeat box; for a table row, keep stays at its default even
    // if the box is still checked from before.
    if (m_location->currentData().toInt() == LocationCell) {
        blank.kind = Blank::KindCell;
        blank.keep = m_repeat->isChecked() ? 1 : 0;
    } else {
        blank.kind = Blank::KindRow;
    }
    return blank;
}

void CAddBlankDialog::refreshAdd()
{
    const std::optional<Blank> blank = blankToAdd();
    // A blank that is already pending cannot be queued a second time.
    const bool enable = blank && !m_pending.contains(*blank);
    // The focus moves on first, so it does not rest on a button about to be disabled. This is the
    // usual case right after Add, when the blank on show has just become pending.
    if (!enable && m_add->hasFocus())
        focusNextChild();
    m_add->setEnabled(enable);
}

void CAddBlankDialog::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CResizableDialog::DoDataExchange(pDX);
    TevUtil::DDX_Text(pDX, IDC_POSITION, m_nPosition);
    // Zero skips the range message because blankToAdd rejects it anyway. The edit box admits up to
    // four digits, so a table position such as 1500 is first caught here, by the limit of 1000.
    if (m_nPosition != 0)
        TevUtil::DDV_MinMaxInt(pDX, m_nPosition, m_nLow, m_nHigh);
}

void CAddBlankDialog::onAdd()
{
    // Runs DoDataExchange, so a position outside the limits of the current location ends the
    // method before anything is queued.
    if (!UpdateData(TRUE))
        return;
    const int location = m_location->currentData().toInt();
    if (location != LocationTable && location != LocationCell) {
        TevUtil::AfxMessageBox(blankString(IDS_UNEXPECTED_ERROR), MB_OK);
        return;
    }
    // The blank is built anew from the controls, since a position of 0 passes the data exchange
    // but gives no blank.
    const std::optional<Blank> blank = blankToAdd();
    if (!blank)
        return;
    // The blank is in the array before DoBlanks is called, and the list is rebuilt after it, so
    // the rows show the arrays as the call left them.
    m_pending.append(*blank);
    m_link.DoBlanks(TRUE);
    fillList();
    refreshAdd();
    m_bChanged = TRUE;
}

void CAddBlankDialog::onRemove()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // For a pending row this is its index in m_pending as of the last fillList. Completed rows
    // carry kCompletedItem or more and are refused below, as is an index that no longer fits the
    // array.
    const int data = selected.front()->data(0, Qt::UserRole).toInt();
    if (data >= kCompletedItem || data < 0 || data >= m_pending.size())
        return;
    m_pending.removeAt(data);
    // Removing an entry moves the later ones down: after index 1 goes, the former 2 is 1. The rows
    // must be renumbered before another can be removed.
    fillList();
    // If the removed blank is the one still typed in, Add becomes available again.
    refreshAdd();
    m_bChanged = TRUE;
    // fillList blocks the list's signals, so onSelectionChanged does not run when the selected row
    // vanishes and Remove has to be disabled here.
    m_remove->setEnabled(false);
}

// Add and Remove take turns: a selected row disables Add, and enables Remove only if the row is
// still pending. Without a selection Add depends on the typed position again.
void CAddBlankDialog::onSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        refreshAdd();
        m_remove->setEnabled(false);
        return;
    }
    m_add->setEnabled(false);
    m_remove->setEnabled(selected.front()->data(0, Qt::UserRole).toInt() < kCompletedItem);
}

void CAddBlankDialog::fillList()
{
    // Clearing the list would otherwise raise itemSelectionChanged while the rows are being
    // replaced. Callers therefore set the buttons themselves afterwards.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const Blank& blank : m_readBlanks) {
        if (blank.used != 0)
            continue;
        auto* item = new QTreeWidgetItem(m_list, {blankString(IDS_COMPLETED), QString(), blank.name});
        // The offset keeps completed rows apart from pending ones in the same data field. This
        // holds as long as the index is not negative and there are fewer than kCompletedItem
        // pending blanks.
        item->setData(0, Qt::UserRole, kCompletedItem + blank.index);
    }
    for (int i = 0; i < m_pending.size(); ++i) {
        const Blank& blank = m_pending[i];
        if (blank.used != 1)
            continue;
        const QString where =
            blankString(blank.kind == Blank::KindCell ? IDS_LOCATION_CELL : IDS_LOCATION_TABLE);
        auto* item = new QTreeWidgetItem(m_list, {where, QString::number(blank.index), blank.name});
        // The array index is stored, not the row number, because completed rows come first and
        // skipped entries leave gaps. With used values 1, 0, 1 the second pending row carries 2.
        item->setData(0, Qt::UserRole, i);
    }
}

// ---- Cell Blank Data List ---------------------------------------------------------------------

CBlankDataListDlg::CBlankDataListDlg(QWidget* parent) : CCSHelpDialog(IDD, parent)
{
    Spectrum::CTEVManageState state(moduleResources());
    setWindowTitle(blankString(dialogTextId(IDD, 0)));
    auto* layout = new QVBoxLayout(this);
    auto* modeRow = new QHBoxLayout;
    auto* label = new QLabel(blankString(IDS_MEASUREMENT_MODE_LABEL), this);
    m_mode = new QLabel(this);
    TevUtil::SetControlId(label, IDC_MODE_LABEL);
    TevUtil::SetControlId(m_mode, IDC_MODE);
    modeRow->addWidget(label);
    modeRow->addWidget(m_mode, 1);
    layout->addLayout(modeRow);
    m_list = new QTreeWidget(this);
    TevUtil::SetControlId(m_list, IDC_LIST);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setMinimumSize(360, 160);
    m_list->header()->setStretchLastSection(false);
    // The filter sits on the viewport because fitColumns measures its width, which also changes
    // when a scroll bar appears.
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);
    Spectrum::addOkButton(this, layout, [this] { OnOK(); });
}

BOOL CBlankDataListDlg::OnInitDialog()
{
    Spectrum::CTEVManageState state(moduleResources());
    CCSHelpDialog::OnInitDialog();
    const int cells = m_blanks.GetCellCount();
    const int wavelengths = m_blanks.GetWavelengthCount();
    const int mode = m_blanks.GetMode();
    // An array without cells may have mode 0, which has no name, so the label stays empty.
    if (cells > 0)
        m_mode->setText(blankString(IDS_MODE_NAMES + UINT(mode)));
    QStringList headers{blankString(IDS_SAMPLE_CELL)};
    TevUtil::CIntlNumber number;
    for (int w = 0; w < wavelengths; ++w) {
        double nm = 0.0;
        m_blanks.GetWavelength(w, &nm);
        headers << QStringLiteral("%1 %2").arg(blankString(IDS_WAVELENGTH), number.Format(nm, 1));
    }
    m_list->setColumnCount(int(headers.size()));
    m_list->setHeaderLabels(headers);
    m_list->headerItem()->setTextAlignment(0, Qt::AlignRight);
    // Has to follow setColumnCount, since fitColumns works out the number of wavelengths from the
    // columns.
    fitColumns();
    // Finalize keeps these two modes as fractions, so a stored 0.85 is multiplied by 100 and shown
    // as 85. The other modes are shown as stored.
    const bool percent =
        mode == CBlankCellArray::ModeTransmittance || mode == CBlankCellArray::ModeReflectance;
    for (int c = 0; c < cells; ++c) {
        // A current cell of 0 or more means the blanks belong to that one cell, shown 1-based:
        // current cell 2 is labelled 3. At -1 the rows are simply numbered from 1.
        const int label = m_blanks.GetCurrentCell() >= 0 ? m_blanks.GetCurrentCell() + 1 : c + 1;
        QStringList row{QString::number(label)};
        for (int w = 0; w < wavelengths; ++w) {
            // A pair that was never stored gives an empty field, so it cannot be taken for a
            // measured zero.
            double value = 0.0;
            row << (m_blanks.GetBlank(c, w, &value) ? number.Format(percent ? value * 100.0 : value, 4)
                                                    : QString());
        }
        auto* item = new QTreeWidgetItem(m_list, row);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    return TRUE;
}

void CBlankDataListDlg::fitColumns()
{
    // The columns share the list's client width: with one wavelength 4/10 and 6/10, with more 6/20
    // for the cell and 7/20 for each wavelength.
    const int width = m_list->viewport()->width();
    // The first column holds the cell number and is not counted. With no wavelength neither branch
    // applies and the width stays as it is.
    const int wavelengths = m_list->columnCount() - 1;
    if (wavelengths == 1) {
        // Multiplying before dividing matters, as 4 / 10 alone is 0 in integers. A width of 400
        // gives 160 and 240.
        m_list->setColumnWidth(0, width * 4 / 10);
        m_list->setColumnWidth(1, width * 6 / 10);
    } else if (wavelengths > 1) {
        // Two wavelengths fill the width exactly: 400 gives 120 + 140 + 140. A third brings the
        // sum to 540, and the list then scrolls sideways.
        m_list->setColumnWidth(0, width * 6 / 20);
        for (int w = 0; w < wavelengths; ++w)
            m_list->setColumnWidth(w + 1, width * 7 / 20);
    }
}

bool CBlankDataListDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The columns are refitted on each resize of the viewport, and the event is still passed on to
    // the base class.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return CCSHelpDialog::eventFilter(watched, event);
}

} // namespace Photometric
