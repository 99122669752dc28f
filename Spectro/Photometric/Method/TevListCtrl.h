// CTEVListCtrl: a list of one column (the statistical analysis dialog's), as wide as its title or
// the list, whichever is wider.
#pragma once

#include <QString>
#include <QTreeWidget>

namespace Photometric {

class CTEVListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    struct Column {
        QString title;
        int format = 0; // the column's alignment: 0 left, 1 right, 2 centred
        int width = 0;  // filled in
    };

    explicit CTEVListCtrl(QWidget* parent = nullptr);
    // Inserts the one column once (later calls do nothing); answers false in every case.
    bool InitColumn(Column& column);
    int AddItem(const QString& text);
    void ClearSelection();
    // The first selected item's text in that column; empty when nothing is selected.
    QString GetSelectedText(int column) const;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_columnInserted = false;
};

} // namespace Photometric
