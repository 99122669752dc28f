// CPrintPresetsPPG: the print presets page of a module's settings sheet. The module names itself
// (SetModule) and gives its printable items (AddItems: a strip of square pictures, display names
// and keys); the page lists the items as icons, shows the chosen item's report file, lets the user
// browse for another (the report generator's report dialog) or reset every item to its default,
// keeps the user on the page while an item's file does not exist, and writes the choices on OK.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Container/Interfaces/IPrintPresets.h"
#include "Container/Interfaces/ITEVReportMaker.h"

#include <QPixmap>

#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace PrintPresets {

class CPrintPresetsPPG : public CCSHelpPPG {
    Q_OBJECT
public:
    struct Item {
        QString key, reportFile, state, name;
    };

    CPrintPresetsPPG();
    ~CPrintPresetsPPG() override;

    // The page's interface, referenced for the caller (it outlives nothing: once the page is gone
    // its calls do nothing).
    IPrintPresetsPPG* presetsInterface();
    bool hasReportMaker() const { return m_reportMaker != nullptr; }

    // Only as many items as there are both names and keys; a strip that gives no pictures leaves
    // the page without items.
    HRESULT AddItems(const QPixmap* images, const QStringList& names, const QStringList& keys);
    HRESULT SetModule(const CLSID* module);

    const std::vector<Item>& items() const { return m_items; }
    QListWidget* itemList() const { return m_list; }
    QLineEdit* reportEdit() const { return m_edit; }
    QPushButton* browseButton() const { return m_browse; }
    QPushButton* resetButton() const { return m_reset; }

    void OnBrowse();
    void OnReset();
    BOOL OnKillActive() override;
    void OnOK() override;

protected:
    BOOL OnInitDialog() override;

private:
    void showReport(int item);
    // The list's cells tall enough for the longest name.
    void fitGrid();
    // The first item whose file does not exist, told to the user; FALSE when there is one.
    BOOL checkReports();
    void warn(const QString& path);

    QListWidget* m_list = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_reset = nullptr;
    ComPtr<IPrintPresetsPPG> m_face;
    std::vector<QPixmap> m_images;
    std::vector<Item> m_items;
    ComPtr<ITEVReportMaker> m_reportMaker;
    int m_itemCount = 0;
    CLSID m_module{};
    bool m_itemsLoaded = false;
};

} // namespace PrintPresets
