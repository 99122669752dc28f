// CGroupComboBox: the drop-down list of groups in the user dialog. Every entry is the group
// picture followed by the group's name; the list is sorted by name.
#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace Security {

// The 16 x 16 picture drawn before every group name.
QPixmap groupPicture();

// Measures and draws the entries of a group list.
class CGroupItemDelegate : public QStyledItemDelegate {
public:
    static constexpr int kMinItemHeight = 18;
    static constexpr int kPictureSize = 16;
    static constexpr int kTextLeft = 20;

    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class CGroupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CGroupComboBox(QWidget* parent = nullptr);

    // Inserts a group name at its sorted place; its index.
    int AddString(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Security
