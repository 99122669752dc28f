/*
 * Lets the user edit the kinetics table's column order and visibility on one page and its time
 * unit on another. The Columns page works on a copy of the columns whose order stays fixed: list
 * rows carry an index into it, and the order of the rows alone gives the new column order. Loading
 * reads the first selected table, while saving writes to all selected tables. The Time Unit page
 * moves a single property between the combo box and the controls. Both build their widgets in
 * OnSetPageSite, which DoDataExchange calls itself when they do not exist yet.
 */
#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridPages.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridStrings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace KineMainGrid {

using Platform::Com::Variant;
using TevGrid::CGridCol;

namespace {

// A text of the page in the page's language.
QString pageText(Platform::Resources::ResourceHandle language, UINT id)
{
    QString out;
    // A missing language library, or one without this id, falls through to the library's own
    // lookup, so a partly translated library still yields a text.
    if (language && Platform::Resources::loadString(language, id, out))
        return out;
    return kineString(id);
}

QString pageField(Platform::Resources::ResourceHandle language, UINT id, int index)
{
    const QString text = pageText(language, id);
    // The first character is the delimiter and is cut off before the split; otherwise an empty
    // field 0 would shift the others by one. With "|A|B", index 1 gives "B"; an index past the end
    // gives an empty text.
    return text.isEmpty() ? QString() : text.mid(1).split(text.front()).value(index);
}

} // namespace

// ---- list ----------------------------------------------------------------------------------------

void CColumnsList::OnDropRow(int from, int to)
{
    // The base class handles the drop first, so listeners of rowMoved run after it. A drop on the
    // row itself or without a target (-1) is not reported.
    CListCtrlEx::OnDropRow(from, to);
    if (to != from && to != -1)
        emit rowMoved(from, to);
}

void CColumnsList::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    if (row >= 0 && (event->modifiers() & Qt::ControlModifier) &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        // Moving row 2 down needs target 4: "before 3" would leave it where it is. It then stands
        // at row 3, which is what `now` holds.
        const int to = event->key() == Qt::Key_Up ? row - 1 : row + 2; // MoveRow puts it before `to`
        if (to >= 0 && to <= GetItemCount() && MoveRow(row, to)) {
            const int now = event->key() == Qt::Key_Up ? row - 1 : row + 1;
            setCurrentIndex(model()->index(now, 0));
            // The signal carries the insert position, not the final row: row 2 moved down is
            // reported as (2, 4) although it ends at 3.
            emit rowMoved(row, to);
        }
        // The key is consumed even when the row is already at the top or bottom, so the base class
        // does not treat it as plain navigation.
        return;
    }
    if (row >= 0 &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit toggleRequested(row);
        return;
    }
    CListCtrlEx::keyPressEvent(event);
}

void CColumnsList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        emit toggleRequested(index.row());
    CListCtrlEx::mouseDoubleClickEvent(event);
}

// ---- Columns page --------------------------------------------------------------------------------

CColumnsPpg::CColumnsPpg() : CTevOlePpg(100, IDS_KINE_PAGE_COLUMNS)
{
    setObjectName(QStringLiteral("KineticsColumnsPage"));
    setWindowTitle(kineString(IDS_KINE_PAGE_COLUMNS));
}

QList<CKineticsTable*> CColumnsPpg::tables() const
{
    QList<CKineticsTable*> out;
    // Selected controls of another type are skipped, so the list may be empty and callers have to
    // allow for that.
    for (TevOcx::CTevOleControl* control : controls())
        if (auto* table = dynamic_cast<CKineticsTable*>(control))
            out << table;
    return out;
}

void CColumnsPpg::OnSetPageSite()
{
    const auto language = languageLibrary();
    setWindowTitle(pageText(language, IDS_KINE_PAGE_COLUMNS));
    auto* grid = new QGridLayout(this);
    m_list = new CColumnsList(this);
    TevUtil::SetControlId(m_list, IDC_COLUMNS);
    m_list->Initialize(pageText(language, IDS_KINE_LIST_COLUMNS));
    m_list->WideSelection(TRUE);
    m_list->SelAlways(TRUE);
    m_list->SetDragMode(CListCtrlEx::DragMove);
    m_list->DisableHeaderSort(TRUE);
    m_reset = new QPushButton(pageText(language, IDS_KINE_RESET), this);
    TevUtil::SetControlId(m_reset, IDC_RESET);
    grid->addWidget(m_list, 0, 0, 2, 1);
    grid->addWidget(m_reset, 0, 1);
    grid->setRowStretch(1, 1);
    TevUI::SetWindowContextHelpId(this, kHelpContext);
    connect(m_list, &CColumnsList::toggleRequested, this, &CColumnsPpg::ToggleRow);
    // The positions are not needed here, because the new order is read from the list itself when
    // the page is applied.
    connect(m_list, &CColumnsList::rowMoved, this, [this] { SetModified(); });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this] { SetModified(); });
    connect(m_reset, &QPushButton::clicked, this, &CColumnsPpg::Reset);
    setTabOrder(m_list, m_reset);
}

void CColumnsPpg::fillList()
{
    const auto language = languageLibrary();
    m_list->DeleteAllItems();
    // Starts at 1 because column 0, the file column, must stay first and shown; leaving it out of
    // the list keeps it from being moved or toggled.
    for (size_t i = 1; i < m_cols.size(); ++i) {
        const int row = m_list->InsertItem(m_list->GetItemCount(), m_cols[i].m_title);
        m_list->SetItemText(row, 1, pageField(language, IDS_KINE_SHOWN_STATES, m_cols[i].m_visible ? 1 : 0));
        // This index ties the row to its column after moves; ToggleRow and PageColumnString find
        // the column by it, not by the row number.
        m_list->SetItemData(row, i);
    }
    if (m_list->GetItemCount() > 0)
        m_list->setCurrentIndex(m_list->model()->index(0, 0));
}

void CColumnsPpg::ToggleRow(int row)
{
    const size_t i = m_list->GetItemData(row);
    // Index 0 would hide the file column, and an index past the end would read outside m_cols.
    if (i == 0 || i >= m_cols.size())
        return;
    m_cols[i].m_visible = !m_cols[i].m_visible;
    m_list->SetItemText(row, 1,
                        pageField(languageLibrary(), IDS_KINE_SHOWN_STATES, m_cols[i].m_visible ? 1 : 0));
    SetModified();
}

void CColumnsPpg::Reset()
{
    TevGrid::BuildColumns(m_cols, pageText(languageLibrary(), IDS_KINE_DEFAULT_COLUMNS));
    // The old item data index the replaced m_cols, so the list must be refilled before it is used
    // again. The tables themselves change only when the page is saved.
    fillList();
    SetModified();
}

QString CColumnsPpg::PageColumnString() const
{
    if (m_cols.empty())
        return {};
    // The file column is written first, then the columns in list order: with columns A, B, C and
    // rows holding 2 and 1, the spec lists A, C, B.
    QString spec = QStringLiteral("|") + TevGrid::CGridColString(m_cols[0], ',').GetString();
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const size_t i = m_list->GetItemData(row);
        if (i > 0 && i < m_cols.size())
            spec += QStringLiteral("|") + TevGrid::CGridColString(m_cols[i], ',').GetString();
    }
    return spec;
}

void CColumnsPpg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_list)
        OnSetPageSite();
    const QList<CKineticsTable*> targets = tables();
    if (!pDX->m_bSaveAndValidate) {
        // With several tables selected, the first one decides what the page shows; without a
        // table, m_cols stays as it was.
        if (!targets.isEmpty())
            TevGrid::BuildColumns(m_cols, targets.front()->GetColumnString());
        fillList();
        return;
    }
    std::vector<CGridCol> wanted;
    TevGrid::BuildColumns(wanted, PageColumnString());
    for (CKineticsTable* table : targets) {
        // Every column keeps the width the control has for it now.
        std::vector<CGridCol> current;
        // Widths are matched by column id, since positions may differ between the page and the
        // table. Default widths brought in by Reset are therefore replaced too; a column the table
        // lacks keeps the page's width.
        TevGrid::BuildColumns(current, table->GetColumnString());
        std::vector<CGridCol> merged = wanted;
        for (CGridCol& col : merged)
            for (const CGridCol& now : current)
                if (now.m_id == col.m_id)
                    col.m_width = now.m_width;
        QString spec;
        TevGrid::BuildGridString(merged, spec, '|', ',');
        table->SetColumnString(spec); // refused by the control without the editing right
    }
}

// ---- Time Unit page ------------------------------------------------------------------------------

CTimeUnitPpg::CTimeUnitPpg() : CTevOlePpg(101, IDS_KINE_PAGE_TIMEUNIT)
{
    setObjectName(QStringLiteral("KineticsTimeUnitPage"));
    setWindowTitle(kineString(IDS_KINE_PAGE_TIMEUNIT));
}

void CTimeUnitPpg::OnSetPageSite()
{
    const auto language = languageLibrary();
    setWindowTitle(pageText(language, IDS_KINE_PAGE_TIMEUNIT));
    auto* grid = new QGridLayout(this);
    m_combo = new QComboBox(this);
    TevUtil::SetControlId(m_combo, IDC_TIMEUNIT);
    // Items are added in the order of the unit values, because DoDataExchange uses the combo index
    // directly as the unit.
    for (int unit = TimeUnitOriginal; unit <= kLastTimeUnit; ++unit)
        m_combo->addItem(pageField(language, IDS_KINE_TIMEUNIT_NAMES, unit));
    auto* label = new QLabel(pageText(language, IDS_KINE_TIMEUNIT_LABEL), this);
    label->setBuddy(m_combo);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_combo, 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
    TevUI::SetWindowContextHelpId(this, kHelpContext);
    // Connected after the items are in, as adding the first one to an empty combo box already
    // changes its index from -1 to 0. Later changes made by the exchange are held back by
    // m_exchanging, so loading does not mark the page modified.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_exchanging)
            SetModified();
    });
}

void CTimeUnitPpg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_combo)
        OnSetPageSite();
    m_exchanging = true;
    try {
        Variant value;
        int unit = 0;
        if (pDX->m_bSaveAndValidate) {
            TevUtil::DDX_CBIndex(pDX, IDC_TIMEUNIT, unit);
            Variant typed = Variant::fromLong(unit);
            VariantChangeType(&value, &typed, 0, VT_I2);
            DDP_Property(pDX, DISPID_KINE_TIMEUNIT, value);
        } else {
            DDP_Property(pDX, DISPID_KINE_TIMEUNIT, value);
            Variant shown;
            // A value that cannot be converted leaves unit at 0, the first item.
            if (SUCCEEDED(VariantChangeType(&shown, &value, 0, VT_I4)))
                unit = int(shown.lVal);
            TevUtil::DDX_CBIndex(pDX, IDC_TIMEUNIT, unit);
        }
        DDP_PostProcessing(pDX);
    } catch (...) {
        // If the flag stayed set after a failed exchange, the user's next choices would no longer
        // mark the page modified.
        m_exchanging = false;
        throw;
    }
    m_exchanging = false;
}

} // namespace KineMainGrid
