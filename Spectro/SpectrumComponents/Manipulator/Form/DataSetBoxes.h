// The data-set boxes of the manipulation panels: a drop-down list and a check list whose items
// show a data set's name in the box's display form, shortened to the box's width (again on every
// resize), and carry the canonical name and its parts. Lookups go by canonical name, exactly.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QComboBox>
#include <QListWidget>

namespace ManipulatorForm {

// What every item carries.
struct DataSetItem {
    QString canonical;
    QString file;
    QString storage;
    QString dataset;
    static DataSetItem fromCanonical(const QString& canonical);
};

// The display text of a canonical name in a form (0 to 14), fitted to width pixels of metrics
// (no fitting for width <= 0).
ORVEXA_EXPORT QString DisplayName(const QString& canonical, SHORT format,
                                  const QFontMetrics* metrics = nullptr, int width = 0);

// Item data role holding the canonical name.
inline constexpr int kCanonicalRole = Qt::UserRole + 1;

class ORVEXA_EXPORT CDataSetCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CDataSetCombo(QWidget* parent = nullptr);

    // Adds the name at the end; its index.
    int AddName(const QString& canonical);
    // Index of the canonical name, -1 when not listed.
    int FindName(const QString& canonical) const;
    QString NameAt(int index) const;
    DataSetItem ItemAt(int index) const;
    // The selection's canonical name, empty for none.
    QString SelectedName() const;
    bool RemoveName(const QString& canonical);
    // The item of the old name takes the new one in place, its selection kept.
    bool RenameName(const QString& oldName, const QString& newName);
    SHORT NameFormat() const { return m_format; }
    // 0 to 14; other values are refused and change nothing.
    bool SetNameFormat(SHORT format);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshTexts();
    QString fitted(const QString& canonical) const;
    SHORT m_format = 0;
};

class ORVEXA_EXPORT CDataSetCheckList : public QListWidget {
    Q_OBJECT
public:
    explicit CDataSetCheckList(QWidget* parent = nullptr);

    int AddName(const QString& canonical);
    int FindName(const QString& canonical) const;
    QString NameAt(int index) const;
    bool RemoveName(const QString& canonical);
    bool RenameName(const QString& oldName, const QString& newName);
    bool IsChecked(int index) const;
    void SetChecked(int index, bool checked);
    // The checked items' canonical names in list order.
    QStringList CheckedNames() const;
    void ClearChecks();
    // Enables or disables an item (a disabled item cannot be checked by the user).
    void SetItemEnabled(int index, bool enabled);
    bool IsItemEnabled(int index) const;
    SHORT NameFormat() const { return m_format; }
    bool SetNameFormat(SHORT format);

signals:
    // The user changed a check (Space or a click).
    void checkChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshTexts();
    QString fitted(const QString& canonical) const;
    SHORT m_format = 2;
    bool m_settingChecks = false;
};

} // namespace ManipulatorForm
