/*
 * Two widgets that list data sets, a drop-down and a check list, showing a name shortened to the
 * available width while each item carries the full canonical name and its parts as item data.
 * Finding, renaming and removing go by the canonical name, never by the visible text. That text is
 * derived from it and rebuilt whenever the width or the name format changes. The check list raises
 * m_settingChecks around its own changes, so that checkChanged doesn't fire for each item the code
 * touches.
 */
#include "Spectro/SpectrumComponents/Manipulator/Form/DataSetBoxes.h"

#include "Common/TevUtil/DatasetName.h"

#include <QKeyEvent>
#include <QStyle>

namespace ManipulatorForm {

namespace {

// Highest format number that both SetNameFormat methods accept; 0 is the lowest.
constexpr SHORT kLastFormat = 14;
constexpr int kFileRole = Qt::UserRole + 2;
constexpr int kStorageRole = Qt::UserRole + 3;
constexpr int kDatasetRole = Qt::UserRole + 4;

// The width the combo's text area offers (the drop-down arrow and frame taken off).
int textWidth(const QWidget* box)
{
    const int margin = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    // At least 1, because DisplayName takes a width of 0 as no limit and would return the full
    // text.
    return std::max(1, box->width() - margin);
}

} // namespace

DataSetItem DataSetItem::fromCanonical(const QString& canonical)
{
    const TevUtil::CDatasetName name(canonical);
    return {canonical, name.GetFilename(), name.GetStorage(), name.GetDataset()};
}

QString DisplayName(const QString& canonical, SHORT format, const QFontMetrics* metrics, int width)
{
    const TevUtil::CDatasetName name(canonical);
    const auto form = TevUtil::CDatasetName::Format(format);
    // Without metrics or a positive width the name is formatted but not fitted.
    return width > 0 && metrics ? name.GetString(metrics, width, form) : name.GetString(form);
}

// ---- the drop-down list ----

CDataSetCombo::CDataSetCombo(QWidget* parent) : QComboBox(parent)
{
    // Keeps long names from widening the box: its size hint follows the minimum length, and the
    // texts are fitted to the width it gets.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
}

QString CDataSetCombo::fitted(const QString& canonical) const
{
    const QFontMetrics fm(font());
    return DisplayName(canonical, m_format, &fm, textWidth(this));
}

int CDataSetCombo::AddName(const QString& canonical)
{
    const DataSetItem item = DataSetItem::fromCanonical(canonical);
    // The text fits the width of this moment; resizeEvent fits it again later.
    addItem(fitted(canonical));
    const int i = count() - 1;
    setItemData(i, item.canonical, kCanonicalRole);
    setItemData(i, item.file, kFileRole);
    setItemData(i, item.storage, kStorageRole);
    setItemData(i, item.dataset, kDatasetRole);
    return i;
}

int CDataSetCombo::FindName(const QString& canonical) const
{
    for (int i = 0; i < count(); ++i) {
        // An exact, case-sensitive match, and the first one wins if a name was added twice.
        if (itemData(i, kCanonicalRole).toString() == canonical)
            return i;
    }
    return -1;
}

QString CDataSetCombo::NameAt(int index) const
{
    return itemData(index, kCanonicalRole).toString();
}

DataSetItem CDataSetCombo::ItemAt(int index) const
{
    return {NameAt(index), itemData(index, kFileRole).toString(), itemData(index, kStorageRole).toString(),
            itemData(index, kDatasetRole).toString()};
}

QString CDataSetCombo::SelectedName() const
{
    // An empty string stands for no selection.
    return currentIndex() < 0 ? QString() : NameAt(currentIndex());
}

bool CDataSetCombo::RemoveName(const QString& canonical)
{
    const int i = FindName(canonical);
    if (i < 0)
        return false;
    removeItem(i);
    return true;
}

bool CDataSetCombo::RenameName(const QString& oldName, const QString& newName)
{
    const int i = FindName(oldName);
    if (i < 0)
        return false;
    const DataSetItem item = DataSetItem::fromCanonical(newName);
    // The item is changed in place, so its index stays the same and a selection on it survives.
    // Text and all four roles must change together, or FindName would still go by the old name.
    setItemText(i, fitted(newName));
    setItemData(i, item.canonical, kCanonicalRole);
    setItemData(i, item.file, kFileRole);
    setItemData(i, item.storage, kStorageRole);
    setItemData(i, item.dataset, kDatasetRole);
    return true;
}

bool CDataSetCombo::SetNameFormat(SHORT format)
{
    // A format out of range is refused before anything changes, so the current one stays in use.
    if (format < 0 || format > kLastFormat)
        return false;
    m_format = format;
    refreshTexts();
    return true;
}

void CDataSetCombo::refreshTexts()
{
    // Changing the text of the current item can emit currentTextChanged. Blocking signals keeps a
    // mere refit from looking like a new choice.
    const QSignalBlocker quiet(this);
    for (int i = 0; i < count(); ++i)
        setItemText(i, fitted(NameAt(i)));
}

void CDataSetCombo::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    refreshTexts();
}

// ---- the check list ----

CDataSetCheckList::CDataSetCheckList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // itemChanged fires for any change to an item, its text and flags included, not just for its
    // check. The flag filters out those made by this class.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (!m_settingChecks)
            emit checkChanged();
    });
}

QString CDataSetCheckList::fitted(const QString& canonical) const
{
    const QFontMetrics fm(font());
    const int check = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 12;
    // The viewport excludes frame and scroll bar, so only the check box and some padding are taken
    // off. The lower bound of 1 keeps the width from meaning no limit.
    return DisplayName(canonical, m_format, &fm, std::max(1, viewport()->width() - check));
}

int CDataSetCheckList::AddName(const QString& canonical)
{
    const DataSetItem data = DataSetItem::fromCanonical(canonical);
    auto* item = new QListWidgetItem(fitted(canonical));
    item->setData(kCanonicalRole, data.canonical);
    item->setData(kFileRole, data.file);
    item->setData(kStorageRole, data.storage);
    item->setData(kDatasetRole, data.dataset);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    m_settingChecks = true;
    // An item shows a check box only once it has a check state, so it is set explicitly even for
    // unchecked.
    item->setCheckState(Qt::Unchecked);
    addItem(item);
    m_settingChecks = false;
    return count() - 1;
}

int CDataSetCheckList::FindName(const QString& canonical) const
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->data(kCanonicalRole).toString() == canonical)
            return i;
    }
    return -1;
}

QString CDataSetCheckList::NameAt(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->data(kCanonicalRole).toString() : QString();
}

bool CDataSetCheckList::RemoveName(const QString& canonical)
{
    const int i = FindName(canonical);
    if (i < 0)
        return false;
    // takeItem only detaches the item and hands its ownership over, so it must be deleted here.
    delete takeItem(i);
    return true;
}

bool CDataSetCheckList::RenameName(const QString& oldName, const QString& newName)
{
    const int i = FindName(oldName);
    if (i < 0)
        return false;
    const DataSetItem data = DataSetItem::fromCanonical(newName);
    // The text and each role set below would fire itemChanged on its own. The check state isn't
    // touched, so a checked item stays checked under its new name.
    m_settingChecks = true;
    QListWidgetItem* it = item(i);
    it->setText(fitted(newName));
    it->setData(kCanonicalRole, data.canonical);
    it->setData(kFileRole, data.file);
    it->setData(kStorageRole, data.storage);
    it->setData(kDatasetRole, data.dataset);
    m_settingChecks = false;
    return true;
}

bool CDataSetCheckList::IsChecked(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void CDataSetCheckList::SetChecked(int index, bool checked)
{
    if (QListWidgetItem* it = item(index)) {
        // Checks set by code are silent: a caller that needs checkChanged doesn't get it from
        // here. ClearChecks works through this method and is silent too.
        m_settingChecks = true;
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        m_settingChecks = false;
    }
}

QStringList CDataSetCheckList::CheckedNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i) {
        // Names come in list order. A disabled item that is still checked is included.
        if (IsChecked(i))
            names << NameAt(i);
    }
    return names;
}

void CDataSetCheckList::ClearChecks()
{
    for (int i = 0; i < count(); ++i)
        SetChecked(i, false);
}

void CDataSetCheckList::SetItemEnabled(int index, bool enabled)
{
    if (QListWidgetItem* it = item(index)) {
        m_settingChecks = true;
        // Only the flags change, so an item disabled while checked keeps its check and has it
        // again when enabled.
        it->setFlags(enabled ? it->flags() | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable
                             : it->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
        m_settingChecks = false;
    }
}

bool CDataSetCheckList::IsItemEnabled(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && (it->flags() & Qt::ItemIsEnabled);
}

bool CDataSetCheckList::SetNameFormat(SHORT format)
{
    if (format < 0 || format > kLastFormat)
        return false;
    m_format = format;
    refreshTexts();
    return true;
}

void CDataSetCheckList::refreshTexts()
{
    // No signals are blocked here; the flag alone keeps the text changes from being reported as
    // check changes.
    m_settingChecks = true;
    for (int i = 0; i < count(); ++i)
        item(i)->setText(fitted(NameAt(i)));
    m_settingChecks = false;
}

void CDataSetCheckList::keyPressEvent(QKeyEvent* event)
{
    // Space toggles the check of every selected item that can be checked (the current item when
    // none is selected yet).
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        QList<QListWidgetItem*> selected = selectedItems();
        if (selected.isEmpty() && currentItem()) {
            currentItem()->setSelected(true);
            selected = {currentItem()};
        }
        // The whole batch reports once: toggling three items emits a single checkChanged, and none
        // if all of the selected ones are disabled.
        bool any = false;
        m_settingChecks = true;
        for (QListWidgetItem* it : selected) {
            if (!(it->flags() & Qt::ItemIsEnabled))
                continue;
            // Each item flips from its own state, so a mixed selection stays mixed with the checks
            // swapped.
            it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            any = true;
        }
        m_settingChecks = false;
        if (any)
            emit checkChanged();
        // The key must not reach the base class, which would toggle the current item a second
        // time.
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CDataSetCheckList::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so the texts are fitted after it has handled the new size.
    QListWidget::resizeEvent(event);
    refreshTexts();
}

} // namespace ManipulatorForm
