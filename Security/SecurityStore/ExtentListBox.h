// A list box whose horizontal scroll range is the width of its widest item: each item's width is
// its text's width in the list's font plus the font's average character width. Only the class
// itself sets the extent; a request from outside is ignored.
#pragma once

#include <QListWidget>

#include <vector>

namespace Security {

class CExtentListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int LB_ERR = -1;

    explicit CExtentListBox(QWidget* parent = nullptr);

    // The list-box operations. A null text adds nothing and answers LB_ERR.
    int AddString(const QString& text);
    int InsertString(int index, const QString& text); // index -1: at the end
    int DeleteString(int index);                      // the count left, or LB_ERR
    void ResetContent();
    int GetCount() const { return count(); }
    QString GetText(int index) const;

    int GetHorizontalExtent() const { return m_extent; }
    // Swallowed: the extent follows the items.
    void SetHorizontalExtent(int extent);

protected:
    void updateGeometries() override;

private:
    int itemWidth(const QString& text) const;
    void applyExtent(int extent);

    std::vector<int> m_widths; // sorted
    int m_extent = 0;
};

} // namespace Security
