// CColumnsDlg: the column chooser. It lists the table's columns (not the sample-ID column, not
// deleted ones) with "Show" or "Hide", and shows and hides them at once: "&Hide" and "&Show" for
// the selected entries, "Sh&ow All" for every column, a double-click (or Enter) toggles one.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EntriesListCtrl.h"

#include <QPointer>

class QPushButton;

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CColumnsDlg : public CCSHelpPPG, public CListViewTasks {
    Q_OBJECT
public:
    static constexpr UINT kTemplate = 102;
    enum ControlId : int { idList = 1172, idHide = 1226, idShow = 1227, idShowAll = 1228, idHidden = 266 };

    CColumnsDlg();
    ~CColumnsDlg() override;

    void SetTable(CPhotoTblCtrl* table) { m_table = table; }
    CEntriesListCtrl* List() const { return m_pList; }
    QPushButton* Button(int id) const;
    // The help context id of a control of the page.
    static DWORD HelpId(int controlId) { return 0x80000000u + kTemplate * 65536u + DWORD(controlId); }

    void OnHide();
    void OnShow();
    void OnShowAll();
    void OnEntryDoubleClick(const QString& column, int entry) override;

protected:
    BOOL OnInitDialog() override;

private:
    static QString statusText(bool shown);
    void showOrHideSelected(bool show);

    QPointer<CPhotoTblCtrl> m_table;
    CEntriesListCtrl* m_pList = nullptr; // a child of the page
    QWidget* m_pPlaceHolder = nullptr;
};

} // namespace PhotoTbl
