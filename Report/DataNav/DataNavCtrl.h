// CDataNavCtrl: the data tree, files with their storages and the storages' data sets in three
// levels. Hosts fill it by name (or from an enumerator of a document's data sets), mark files
// saved or unsaved, colour and show or hide data sets, and hear which item the user selects or
// double-clicks. The items live in the control's own maps; the tree window is made when a host
// first parents, shows or draws the control, and members that need it answer as having none
// before.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Report/DataNav/DataNavData.h"
#include "Report/DataNav/IDataNav.h"

namespace TevUtil {
class CDatasetName;
}

namespace DataNav {

class CDataNavTree;

class ORVEXA_EXPORT CDataNavCtrl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    CDataNavCtrl();
    ~CDataNavCtrl() override;

    // Registers the control for creation by class id in this process (once).
    static void registerClass();

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CDataNavCtrl>;
    static const DispatchTable& dispatchTable();

    // Automation members (texts are UTF-8).
    BOOL GetNotifyUsingCanonicalName() { return m_canonicalNotify; }
    void SetNotifyUsingCanonicalName(BOOL on);
    BOOL GetShortFilenames() { return m_shortFileNames; }
    void SetShortFilenames(BOOL on);
    BOOL GetShowSelAlways() { return m_showSelAlways; }
    void SetShowSelAlways(BOOL on);
    BOOL AddItem(const char* file, const char* storage, const char* dataset, BOOL fileSaved, BOOL showDataset,
                 LONG color);
    BOOL SetColor(const char* file, const char* storage, const char* dataset, LONG color);
    BOOL AddItemEx(const char* canonical, BOOL saved, BOOL show, LONG color);
    BOOL SetColorEx(const char* canonical, LONG color);
    BOOL SetShow(const char* file, const char* storage, const char* dataset, BOOL show);
    BOOL SetShowEx(const char* canonical, BOOL show);
    void Expand(const char* file, const char* storage, SHORT action);
    BOOL DeleteItem(const char* file, const char* storage, const char* dataset);
    BOOL DeleteItemEx(const char* canonical);
    // FALSE for an unknown file (through Invoke: the error kUnknownFileError).
    BOOL GetSaved(const char* file);
    BOOL SetSaved(const char* file, BOOL saved);
    void DeleteAllItems();
    SHORT GetSelection(QString* file, QString* storage, QString* dataset);
    SHORT GetSelectionEx(QString* canonical);
    // S_OK; E_FAIL for no enumerator, else the failure of asking it for ITevEnumDatasets.
    LONG SetData(IUnknown* enumerator);
    BOOL GetShow(const char* file, const char* storage, const char* dataset);
    BOOL GetShowEx(const char* canonical);
    BOOL RenameItemEx(const char* oldName, const char* newName);
    void AboutBox();

    // Whether the tree holds the file.
    bool hasFile(const QString& file) const { return m_files.count(file) != 0; }
    const CFileMap& items() const { return m_files; }
    // The tree (null before the window is made), and making it.
    CDataNavTree* tree() const { return m_tree; }
    CDataNavTree* ensureTree();
    // The stock appearance given to the tree's frame (flat or sunken).
    void applyAppearance();

    CLSID GetControlClassID() const override { return CLSID_DataNav; }
    void GetSecureObjectName(QString& name) const override;
    BOOL InitRights() override;
    QString text(UINT id) const;

    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;

signals:
    void ItemSelected(const QString& file, const QString& storage, const QString& dataset);
    void ItemSelectedEx(const QString& canonical);
    // Asked for each record of SetData; include is TRUE on entry. Connect directly.
    void AskIncludeItem(const QString& file, const QString& storage, const QString& dataset, BOOL* include);
    void AskIncludeItemEx(const QString& canonical, BOOL* include);
    void ItemDblClick(const QString& file, const QString& storage, const QString& dataset);
    void ItemDblClickEx(const QString& canonical);

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnResetState() override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    void OnFontChanged() override;
    const GUID* const* GetRawPropPageIDs() const override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using StorageMap = std::map<QString, CStorageItem, Utf8Less>;
    using DataSetMap = std::map<QString, CDataSetItem, Utf8Less>;

    BOOL addPath(const QString& file, const QString& storage, const QString& dataset, BOOL saved, BOOL show,
                 DWORD color, bool draw);
    CDataSetItem* findDataSet(const QString& file, const QString& storage, const QString& dataset);
    // Draws one path: the file, its storage and the data set, each inserted when it has no item.
    void drawPath(const QString& file, const QString& storage, const QString& dataset);
    void drawAll();
    void drawFile(const QString& name, CFileItem& file);
    void drawDataSet(CDataSetItem& dataset);
    QString fileText(const QString& name) const;
    // The parts of an item (empty parts below its level) and its level.
    int partsOf(const QTreeWidgetItem* item, QString& file, QString& storage, QString& dataset) const;
    void notify(const QTreeWidgetItem* item, bool doubleClick);
    BOOL renameLevel(const TevUtil::CDatasetName& from, const TevUtil::CDatasetName& to, UINT level);

    CDataNavTree* m_tree = nullptr;
    CFileMap m_files;
    BOOL m_canonicalNotify = TRUE;
    BOOL m_shortFileNames = FALSE;
    BOOL m_showSelAlways = TRUE;
};

} // namespace DataNav
