// CActiveFileSelection "Select Active File": one row per kind of data the kinetics document holds
// (time course, Michaelis-Menten, inhibitor, Hill) with the file of that kind's active data set.
// OK ends the dialog only on a row that has an active data set; the caller then reads the row
// (m_nSelected, 0 to 3). The dialog can be resized and keeps its place in the module key's
// "ActiveFileLayout".
#pragma once

#include "Common/TevUI/SizeableDlg.h"

#include <QString>

class QTreeWidget;

namespace Kinetics {

class CBaseFileManager;

class CActiveFileSelection : public CSizeableDlg {
    Q_OBJECT
public:
    enum : int { IDD = 23214, IDC_FILE_LIST = 1073 };
    enum : int { kRows = 4 };

    explicit CActiveFileSelection(QWidget* parent = nullptr);
    ~CActiveFileSelection() override;

    // Reads the document's four managers in row order (null: no data of that kind); call
    // before the dialog opens.
    void SetManagers(CBaseFileManager* const (&managers)[kRows]);

    int m_nSelected = -1;
    QString m_strTypes[kRows];
    QString m_strFiles[kRows];
    int m_bHasActive[kRows] = {};

    QTreeWidget* list() const { return m_list; }

    bool LoadFromRegistry(QRect& placement) const override;
    bool SaveToRegistry(const QRect& placement) const override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void Layout(int dx, int dy) override;

private:
    void sizeColumns();

    QTreeWidget* m_list;
};

} // namespace Kinetics
