// CDataNavDlg "数据集选择": the data sets of a document's memory as the data tree, to choose a file
// (mode 0), a storage (mode 1) or a data set (mode 2). OK is enabled only while the selected item
// is of the mode's kind; after OK the caller reads the packed name of the choice from m_strFile,
// m_strStorage or m_strDataSet. The dialog can be resized and keeps its place in the module key's
// "SaveAsDataNav".
#pragma once

#include "Common/TevUI/SizeableDlg.h"

#include <QString>

class QPushButton;

namespace Spectrum {

class CDataNav;
class CSpectrumDoc;

class ORVEXA_EXPORT CDataNavDlg : public CSizeableDlg {
    Q_OBJECT
public:
    enum : int { IDD = 21124, IDC_DATA_TREE = 1039 };
    enum Mode : int { ChooseFile = 0, ChooseStorage = 1, ChooseDataSet = 2 };

    CDataNavDlg(CSpectrumDoc* document, int mode, QWidget* parent = nullptr);
    ~CDataNavDlg() override;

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
    CSpectrumDoc* m_pDocument;
    CDataNav* m_dataNav;
    QPushButton* m_ok;
};

} // namespace Spectrum
