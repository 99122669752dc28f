// The Select Km and Vmax dialog (218): the Michaelis-Menten data sets in a drop-down list, the
// chosen one's Vmax, Km and r2 per transform in a list view, and for the Hill table a check box
// that asks to import the data set's activity data. An empty dialog ends at once with Cancel.
#pragma once

#include "Platform/Resources/Resources.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeCallbacks.h"

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class CListCtrlEx;

namespace EnzymeFit {

// One Michaelis-Menten data set: its name and the results of transforms 0 to 3.
struct KmVmaxEntry {
    struct Record {
        bool valid = false;
        double vmax = 0.0, km = 0.0, r2 = 0.0;
    };
    QString name;
    std::array<Record, 4> records{};
};

class ORVEXA_EXPORT CSelectKmAndVmax : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 218, IDC_DATASET = 215, IDC_IMPORT = 241, IDC_LIST = 201 };

    CSelectKmAndVmax(QWidget* parent, bool importAllowed, CDecimal_callback* decimals,
                     Platform::Resources::ResourceHandle language = nullptr);
    ~CSelectKmAndVmax() override;

    // A new entry with four invalid records.
    void AddKmVmaxEntry(const QString& name);
    // Fills record transform (0 to 3) of the last entry; nothing for other transforms or no entry.
    void SetKmVmaxValues(int transform, double vmax, double km, double r2);
    const std::vector<KmVmaxEntry>& Entries() const { return m_entries; }

    // Cancel at once without entries; else the dialog runs.
    int exec() override;
    // After OK: the chosen entry's name (empty past the entries) and the check box's state.
    QString SelectedName() const;
    int ImportState() const { return m_import; }

    // The list of the selected entry's valid records.
    void FillKmVmaxList();
    QComboBox* Combo() const { return m_combo; }
    QCheckBox* ImportBox() const { return m_check; }
    CListCtrlEx* List() const { return m_list; }

protected:
    void accept() override;

private:
    void build();
    QString text(UINT id) const;
    QString number(double value, short (CDecimal_callback::*getter)()) const;

    bool m_importAllowed;
    CDecimal_callback* m_decimals;
    Platform::Resources::ResourceHandle m_language;
    std::vector<KmVmaxEntry> m_entries;
    int m_selected = 0;
    int m_import = 0;
    QComboBox* m_combo = nullptr;
    QCheckBox* m_check = nullptr;
    CListCtrlEx* m_list = nullptr;
};

} // namespace EnzymeFit
