/*
 * Shows a module's printable items as icons and edits the report file of each in memory. AddItems
 * reads the stored choices into m_items, OnInitDialog fills the list from them, and browsing or
 * resetting changes m_items alone; the registry is written only in OnOK. List rows and m_items
 * share their index, which showReport, OnBrowse and OnReset rely on. The module must be set before
 * the items are added, because its class id selects the key they are read from.
 */
#include "Report/PrintPresets/PrintPresetsPPG.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/GlueServices.h"
#include "Report/PrintPresets/PrintPresets.h"

#include <QBitmap>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace PrintPresets {

namespace {

constexpr int kIconSize = 32;
constexpr int kGridWidth = 104;
// The pictures' background, shown transparent (the colour 0x808000 of the platform: blue and
// green at half, no red).
const QColor kMaskColour(0x00, 0x80, 0x80);

// The page's interface; it reaches the page only while the page lives.
class PresetsFace final : public Platform::Com::ComObject<IPrintPresetsPPG> {
public:
    explicit PresetsFace(CPrintPresetsPPG* page) : m_page(page) {}
    HRESULT AddItems(const QPixmap* images, const QStringList& names, const QStringList& keys) override
    {
        // The caller may hold this interface longer than the page lives; the QPointer is then null
        // and the call succeeds without effect.
        return m_page ? m_page->AddItems(images, names, keys) : S_OK;
    }
    HRESULT SetModule(const CLSID* module) override { return m_page ? m_page->SetModule(module) : S_OK; }

private:
    QPointer<CPrintPresetsPPG> m_page;
};

// The strip cut into square cells of its height, each made 32 x 32 with its background clear.
std::vector<QPixmap> cutStrip(const QPixmap& strip)
{
    std::vector<QPixmap> out;
    const int cell = strip.height();
    if (cell <= 0)
        return out;
    // Only whole cells are taken: a strip 50 wide and 16 high gives cells at x = 0, 16 and 32, and
    // the last 2 columns are dropped.
    for (int x = 0; x + cell <= strip.width(); x += cell) {
        QPixmap icon = strip.copy(x, 0, cell, cell).scaled(kIconSize, kIconSize);
        // The mask matches one exact colour. The scaling before it uses Qt's default fast
        // transformation, which blends no pixels; a smooth one would leave a fringe of mixed
        // colours around the picture.
        icon.setMask(icon.createMaskFromColor(kMaskColour, Qt::MaskInColor));
        out.push_back(icon);
    }
    return out;
}

} // namespace

CPrintPresetsPPG::CPrintPresetsPPG() : CCSHelpPPG(IDD_PRINT_PRESETS)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(presetsString(IDD_PRINT_PRESETS));
    m_face = ComPtr<IPrintPresetsPPG>(new PresetsFace(this));
    m_reportMaker = Glue::reportMaker();

    auto* itemsLabel = new QLabel(presetsString(IDC_ITEMS_LABEL), this);
    m_list = new QListWidget(this);
    m_list->setViewMode(QListView::IconMode);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(kIconSize, kIconSize));
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setGridSize(QSize(kGridWidth, 88)); // three lines of a name until the names are known
    itemsLabel->setBuddy(m_list);
    auto* reportLabel = new QLabel(presetsString(IDC_REPORT_LABEL), this);
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    reportLabel->setBuddy(m_edit);
    m_browse = new QPushButton(presetsString(IDC_BROWSE), this);
    m_reset = new QPushButton(presetsString(IDC_RESET), this);
    // Without the report generator there is no report dialog to browse with.
    m_browse->setEnabled(m_reportMaker != nullptr);

    const std::pair<QWidget*, int> ids[] = {{m_list, IDC_ITEMS},           {m_edit, IDC_REPORT},
                                            {m_browse, IDC_BROWSE},        {m_reset, IDC_RESET},
                                            {itemsLabel, IDC_ITEMS_LABEL}, {reportLabel, IDC_REPORT_LABEL}};
    for (const auto& [control, id] : ids) {
        TevUtil::SetControlId(control, id);
        control->setObjectName(QString::number(id));
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(itemsLabel, 0, 0, 1, 3);
    grid->addWidget(m_list, 1, 0, 1, 3);
    grid->addWidget(reportLabel, 2, 0, 1, 3);
    grid->addWidget(m_edit, 3, 0, 1, 3);
    grid->addWidget(m_browse, 4, 1);
    grid->addWidget(m_reset, 4, 2);
    grid->setColumnStretch(0, 1);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { showReport(row); });
    connect(m_browse, &QPushButton::clicked, this, &CPrintPresetsPPG::OnBrowse);
    connect(m_reset, &QPushButton::clicked, this, &CPrintPresetsPPG::OnReset);
}

CPrintPresetsPPG::~CPrintPresetsPPG() = default;

IPrintPresetsPPG* CPrintPresetsPPG::presetsInterface()
{
    // The reference added here belongs to the caller, who must release it; m_face keeps the page's
    // own.
    m_face->AddRef();
    return m_face.get();
}

HRESULT CPrintPresetsPPG::SetModule(const CLSID* module)
{
    // A null module becomes GUID_NULL. AddItems, OnReset and OnOK all use this id, so changing it
    // after AddItems would write the items under another module's key than they were read from.
    m_module = module ? *module : GUID_NULL;
    return S_OK;
}

HRESULT CPrintPresetsPPG::AddItems(const QPixmap* images, const QStringList& names, const QStringList& keys)
{
    // The old items go first, so that a call without usable pictures leaves an empty page and not
    // the items of an earlier call.
    m_images.clear();
    m_items.clear();
    m_itemsLoaded = false;
    // A module that gives fewer keys than names gets as many items as it gave keys.
    m_itemCount = int(std::min(names.size(), keys.size()));
    if (!images)
        return S_OK;
    m_images = cutStrip(*images);
    if (m_images.empty())
        return S_OK;
    for (int i = 0; i < m_itemCount; ++i) {
        // The choice is read now and kept; later changes in the registry are not seen by the page,
        // except that OnReset reads the defaults afresh.
        const ReportChoice choice = ReadReportChoice(m_module, keys[i]);
        m_items.push_back({keys[i], choice.path, choice.state, names[i]});
    }
    m_itemsLoaded = true;
    return S_OK;
}

BOOL CPrintPresetsPPG::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    const std::pair<QWidget*, DWORD> help[] = {
        {m_list, HID_ITEMS},    {TevUtil::FindControl(this, IDC_ITEMS_LABEL), HID_ITEMS},
        {m_edit, HID_REPORT},   {TevUtil::FindControl(this, IDC_REPORT_LABEL), HID_REPORT},
        {m_browse, HID_BROWSE}, {m_reset, HID_RESET}};
    for (const auto& [control, id] : help)
        if (control)
            TevUI::SetWindowContextHelpId(control, id);
    if (!m_itemsLoaded)
        return TRUE;
    m_list->clear();
    for (size_t i = 0; i < m_items.size(); ++i) {
        // A strip may hold fewer cells than there are items; those beyond it get an empty icon but
        // keep their row, so rows and m_items stay in step.
        const QIcon icon(i < m_images.size() ? m_images[i] : QPixmap());
        m_list->addItem(new QListWidgetItem(icon, m_items[i].name));
    }
    fitGrid();
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        m_list->scrollToItem(m_list->item(0));
        m_list->setFocus();
        showReport(0);
    }
    return TRUE;
}

void CPrintPresetsPPG::fitGrid()
{
    // Every name whole under its picture: the cells as tall as the longest name needs when it wraps
    // at the cell's width (less the item's text margins), with a line to spare for the spacing.
    const QFontMetrics metrics(m_list->font());
    // The margin counts on both sides of the text: with a focus frame margin of 2 it is 2 * (2 +
    // 1) = 6, which leaves 98 of the 104 pixels for wrapping.
    const int margin = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1);
    int text = 3 * metrics.lineSpacing();
    // The rectangle's height of 100 lines is only a bound that no ordinary name reaches; the
    // height of the wrapped text is what counts. Shorter names never shrink the cell below three
    // lines.
    for (const Item& item : m_items)
        text = std::max(text, metrics
                                  .boundingRect(QRect(0, 0, kGridWidth - margin, 100 * metrics.lineSpacing()),
                                                Qt::TextWordWrap, item.name)
                                  .height());
    // With a line spacing of 16 and a name of four lines this gives 32 + 64 + 32 = 128.
    m_list->setGridSize(QSize(kGridWidth, kIconSize + text + 2 * metrics.lineSpacing()));
}

void CPrintPresetsPPG::showReport(int item)
{
    // The list reports row -1 when it has no current entry, for instance while it is cleared.
    if (item < 0 || item >= int(m_items.size()))
        return;
    m_edit->setText(m_items[size_t(item)].reportFile);
    m_edit->selectAll();
}

void CPrintPresetsPPG::warn(const QString& path)
{
    TevUtil::Message message;
    message.id = IDS_INVALID_REPORT;
    message.style = MB_OK | MB_ICONWARNING;
    message.text = path.isEmpty() ? presetsString(IDS_INVALID_REPORT)
                                  : path + QLatin1Char('\n') + presetsString(IDS_INVALID_REPORT);
    message.parent = this;
    TevUtil::messageService().show(message);
}

void CPrintPresetsPPG::OnBrowse()
{
    if (!m_reportMaker)
        return;
    // The path goes in as the file now shown and comes back as the answer. When the call fails, an
    // empty path means a cancel and passes silently, while any other path brings the warning.
    QString path = m_edit->text();
    if (m_reportMaker->BrowseReport(window(), &path)) {
        // Every entry that is selected or has the focus takes the file.
        for (int row = 0; row < m_list->count() && row < int(m_items.size()); ++row)
            if (m_list->item(row)->isSelected() || row == m_list->currentRow()) {
                m_items[size_t(row)].reportFile = path;
                m_items[size_t(row)].state = QString::fromLatin1(kStateCustom);
            }
        m_edit->setText(path);
        m_edit->selectAll();
        SetModified();
    } else if (!path.isEmpty()) {
        warn(QString()); // a file was chosen that is no report
    }
}

void CPrintPresetsPPG::OnReset()
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        // Every item is reset, not just the selected one. "Custom" stays in the registry until
        // OnOK writes the new state, so cancelling the sheet keeps the old choice.
        item.reportFile = ReadDefaultReport(m_module, item.key);
        item.state = QString::fromLatin1(kStateDefault);
        // The missing default is reported but still taken; checkReports then holds the user on the
        // page until another file is chosen.
        if (!item.reportFile.isEmpty() && !QFileInfo(item.reportFile).isFile())
            warn(item.reportFile);
        if (QListWidgetItem* entry = m_list->item(int(i)); entry && entry->isSelected())
            showReport(int(i));
    }
    SetModified();
}

BOOL CPrintPresetsPPG::checkReports()
{
    // An item without a report prints nothing; one whose report is gone would fail.
    for (const Item& item : m_items)
        if (!item.reportFile.isEmpty() && !QFileInfo(item.reportFile).isFile()) {
            warn(item.reportFile);
            return FALSE;
        }
    return TRUE;
}

BOOL CPrintPresetsPPG::OnKillActive()
{
    // The base class is asked only when the files are in order, so a missing one is enough to
    // refuse leaving.
    return checkReports() && CCSHelpPPG::OnKillActive();
}

void CPrintPresetsPPG::OnOK()
{
    // Untouched items are written back as well, each by its state: a custom one touches only
    // "Custom", a default one writes its path and empties "Custom".
    for (const Item& item : m_items)
        WriteReportChoice(m_module, item.key, {item.reportFile, item.state});
    CCSHelpPPG::OnOK();
}

} // namespace PrintPresets
