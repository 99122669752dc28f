/*
 * Shows a control's pages as rows of a list and turns keys, double clicks and drags into changes
 * of that control. Each row carries a raw pointer to its page, which the control owns. A change
 * goes to the control first, and fill then rebuilds the rows from it, so the list holds no state
 * of its own except the current row. Moves by key and by drag both end in applyOrder, which reads
 * the new order off the rows.
 */
#include "Report/MethodView/MethodViewPPG.h"

#include "Report/MethodView/MethodViewCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace MethodView {

namespace {

// The page an item stands for.
constexpr int kPageRole = Qt::UserRole + 1;
// Limits the title shown in the list; the page keeps its full title.
constexpr int kMaxTitle = 255;

// The pointer is good only while the control keeps that page, so rows must be refilled after the
// control's pages are replaced.
CPPGObj* pageOf(const QTreeWidgetItem* item)
{
    return static_cast<CPPGObj*>(item->data(0, kPageRole).value<void*>());
}

// A list whose internal drops the page hears of.
class OrderList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void()> dropped;

protected:
    void dropEvent(QDropEvent* event) override
    {
        // The base class moves the row first, so the callback already finds the new order in the
        // list.
        QTreeWidget::dropEvent(event);
        if (dropped)
            dropped();
    }
};

} // namespace

CMethodViewPPG::CMethodViewPPG() : CTevOlePpg(100, 0)
{
    setObjectName(QStringLiteral("MethodViewPage"));
    // There is no site or control to ask for a language yet, so the built-in text serves until
    // OnSetPageSite sets the title again.
    setWindowTitle(MethodTextString(nullptr, methodViewBuiltInResources(), IDS_PAGE_GENERAL));
}

CMethodViewCtrl* CMethodViewPPG::control() const
{
    const QList<TevOcx::CTevOleControl*> list = controls();
    // Only the first object is edited. The result is null without objects or when the first is
    // another kind of control, and callers check for that.
    return list.isEmpty() ? nullptr : qobject_cast<CMethodViewCtrl*>(list.first());
}

void CMethodViewPPG::OnSetPageSite()
{
    CMethodViewCtrl* c = control();
    // Built on its site before it has its objects: then the page's own language library speaks.
    auto text = [this, c](UINT id) {
        return c ? c->text(id) : MethodTextString(languageLibrary(), methodViewBuiltInResources(), id);
    };
    setWindowTitle(text(IDS_PAGE_GENERAL));
    auto* layout = new QVBoxLayout(this);
    auto* list = new OrderList(this);
    m_list = list;
    m_list->setObjectName(QStringLiteral("order"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setHeaderLabels({text(IDS_COLUMN_ORDER), text(IDS_COLUMN_TITLE), text(IDS_COLUMN_SHOW)});
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The page sees the list's keys before the list does, which lets eventFilter take Space and
    // the Ctrl+arrow keys.
    m_list->installEventFilter(this);
    layout->addWidget(m_list);
    list->dropped = [this] { applyOrder(); };
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { toggle(m_list->indexOfTopLevelItem(item)); });
}

void CMethodViewPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // Data may be exchanged before the site is set; fill needs the list, so it is built here if
    // missing.
    if (!m_list)
        OnSetPageSite();
    if (!pDX->m_bSaveAndValidate)
        fill(); // every change applied at once: nothing waits for Apply
}

void CMethodViewPPG::fill()
{
    // Clearing the list loses the current row, so its index is kept. No current row gives -1,
    // raised to 0.
    const int current = std::max(0, m_list->indexOfTopLevelItem(m_list->currentItem()));
    m_list->clear();
    CMethodViewCtrl* c = control();
    if (!c)
        return;
    int row = 0;
    for (const auto& page : c->pages()) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::number(++row));
        item->setText(1, page->title.left(kMaxTitle));
        // Only 1 counts as shown; another stored value reads as hidden, and toggle turns it into
        // shown.
        item->setText(2, c->text(page->visible == 1 ? IDS_SHOWN : IDS_HIDDEN));
        item->setData(0, kPageRole, QVariant::fromValue<void*>(page.get()));
        // Rows do not accept drops, so a drag cannot make one row the child of another. applyOrder
        // reads top-level rows only and would miss a child.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    // If the fifth row was current (index 4) and three pages remain, the last one, index 2,
    // becomes current.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(std::min(current, m_list->topLevelItemCount() - 1)));
}

void CMethodViewPPG::toggle(int row)
{
    CMethodViewCtrl* c = control();
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    // The row is -1 when nothing is current; the list then yields no item and the key has no
    // effect.
    if (!c || !item)
        return;
    CPPGObj* page = pageOf(item);
    c->setPageVisible(page, page->visible != 1);
    fill();
}

void CMethodViewPPG::move(int row, int by)
{
    const int to = row + by;
    // The test of row is needed beside that of the target: row -1 moved by 1 gives target 0, which
    // would pass.
    if (row < 0 || to < 0 || to >= m_list->topLevelItemCount())
        return;
    QTreeWidgetItem* item = m_list->takeTopLevelItem(row);
    // The target index counts without the taken row: in A B C, moving row 1 by 1 leaves A C, and
    // inserting at 2 gives A C B.
    m_list->insertTopLevelItem(to, item);
    // Made current before applyOrder, because fill restores the current index and the selection
    // thereby follows the moved row.
    m_list->setCurrentItem(item);
    applyOrder();
}

void CMethodViewPPG::applyOrder()
{
    CMethodViewCtrl* c = control();
    if (!c)
        return;
    std::vector<CPPGObj*> order;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        order.push_back(pageOf(m_list->topLevelItem(i)));
    c->reorderPages(order);
    // Renumbers the first column, which still shows the numbers from before the move.
    fill();
}

bool CMethodViewPPG::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
        // Modifiers are compared exactly, so Ctrl+Space or Ctrl+Shift+Up still reaches the list.
        // Returning true keeps a handled key from it.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggle(row);
            return true;
        }
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            key->modifiers() == Qt::ControlModifier) {
            move(row, key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return CTevOlePpg::eventFilter(watched, event);
}

} // namespace MethodView
