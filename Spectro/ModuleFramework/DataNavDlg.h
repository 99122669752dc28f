// CDataNavDlgBase: the data sets a module holds in memory as the data tree, to choose a file
// (mode 0), a storage (mode 1) or a data set (mode 2). OK is enabled only while the selected item
// is of the mode's kind; after OK the caller reads the packed name of the choice from m_strFile,
// m_strStorage or m_strDataSet. The dialog can be resized and keeps its place in the module's key
// under the section and value names it is given. A module's memory fills the tree.
#pragma once

#include "Common/TevUI/SizeableDlg.h"
#include "Platform/Com/Guid.h"

#include <QString>

#include <functional>

class QPushButton;

namespace Spectrum {

class CDataNav;

// Where a dialog keeps its rectangle: the module's key, the section and the four value names
// (left, top, right, bottom).
struct DialogPlacementKey {
    CLSID module;
    QString section;
    const char* const* sides;
};

// Reads or writes a rectangle as four integers; a stored rectangle without width or height was
// never a placement and reads as FALSE.
ORVEXA_EXPORT bool LoadDialogPlacement(const DialogPlacementKey& key, QRect& placement);
ORVEXA_EXPORT bool SaveDialogPlacement(const DialogPlacementKey& key, const QRect& placement);

// What the module's memory answers for the tree: whether file items show names without folders,
// and a new data-set enumerator (ITevEnumDatasets), released after it was handed on. No
// enumerator, or a failure, leaves the tree empty.
struct DataNavSource {
    std::function<BOOL()> shortFilenames;
    std::function<HRESULT(IUnknown** out)> enumerator;
};

class ORVEXA_EXPORT CDataNavDlgBase : public CSizeableDlg {
    Q_OBJECT
public:
    enum Mode : int { ChooseFile = 0, ChooseStorage = 1, ChooseDataSet = 2 };

    CDataNavDlgBase(UINT templateId, int treeId, int mode, DialogPlacementKey placement, DataNavSource source,
                    QWidget* parent = nullptr);
    ~CDataNavDlgBase() override;

    // Whether a packed name ("file", "file?storage", "file?storage|data set") is what the mode
    // chooses.
    static bool IsChoiceOfMode(int mode, const QString& packed);

    QString m_strFile;
    QString m_strStorage;
    QString m_strDataSet;
    int m_nMode;

    // The wrapper of the data tree (its control is missing when the class is not installed).
    CDataNav* dataTree() const { return m_dataNav; }
    QPushButton* okButton() const { return m_ok; }

    bool LoadFromRegistry(QRect& placement) const override;
    bool SaveToRegistry(const QRect& placement) const override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private slots:
    // The data tree's ItemSelectedEx and ItemDblClickEx: only OK follows the item.
    void onItem(const QString& packed);

private:
    CDataNav* m_dataNav;
    QPushButton* m_ok;
    DialogPlacementKey m_placement;
    DataNavSource m_source;
};

} // namespace Spectrum
