// CCommentsPropPage "Method Summary": the last page of the photometric method sheet. It shows when
// the method was created, lets the user give it a title, and holds the comments, the sample
// preparation and the method's history in a three-tab control. Once title, comments and sample
// preparation are all filled in, the title stays as it is; a read-only page changes nothing.
#pragma once

#include "Spectro/Photometric/Method/HistoryData.h"
#include "Spectro/Photometric/Method/MethodPropPage.h"

#include <deque>

class QLineEdit;

namespace Photometric {

class CSamplePrepData;
class CSummaryData;
class CTwoTabCtrl;

class CCommentsPropPage : public CMethodPropPage {
    Q_OBJECT
public:
    CCommentsPropPage();
    ~CCommentsPropPage() override;

    // The method's records and history (not owned; a null history leaves the History tab as it is).
    void SetContext(CSummaryData* summary, const std::deque<CHistoryData>* history,
                    CSamplePrepData* samplePrep);
    void SetReadOnly(bool readOnly);

    BOOL OnSetActive() override;
    // Takes the texts back into the records (unless read-only) and sets their changed flags; always
    // succeeds.
    BOOL OnKillActive() override;

    QLineEdit* titleEdit() const { return m_editTitle; }
    QLineEdit* createdDateEdit() const { return m_editDate; }
    QLineEdit* createdTimeEdit() const { return m_editTime; }
    CTwoTabCtrl* tabs() const { return m_tabs; }

protected:
    BOOL GetMethodTitle(QString& title) override;
    BOOL GetMethodText(CPropPageSafeArray& table) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CSummaryData* m_pSummary = nullptr;
    CSamplePrepData* m_pSamplePrep = nullptr;
    const std::deque<CHistoryData>* m_pHistory = nullptr;
    bool m_bReadOnly = false;
    bool m_bModified = false; // title, analyst or company typed
    bool m_bTitleOpen = true; // computed on activation

    QLineEdit* m_editDate;
    QLineEdit* m_editTime;
    QLineEdit* m_editTitle;
    QLineEdit* m_editAnalyst;
    QLineEdit* m_editCompany;
    CTwoTabCtrl* m_tabs;
};

} // namespace Photometric
