// The list of the driver selection dialog: texts with the bar's driver icon in front, sorted by
// text (byte-wise, case-sensitive).
#pragma once

#include <QListWidget>

namespace InstrumentBar {

class CInstallationListBox final : public QListWidget {
    Q_OBJECT
public:
    explicit CInstallationListBox(QWidget* parent = nullptr);
    void addText(const QString& text);

protected:
    // The first arrow key selects the item that has the focus, so a single item can be chosen by
    // keys alone.
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace InstrumentBar
