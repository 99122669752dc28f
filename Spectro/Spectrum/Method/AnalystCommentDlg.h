// CAnalystCommentDlg "分析者名及注释": the analyst name and a comment. Under login mode the analyst
// is the logged-in user (the edit is disabled); in GLP mode a name is required. The date and time
// buttons insert into the comment.
#pragma once

#include "Common/TevUI/CSHelp.h"

class QLineEdit;
class QPlainTextEdit;

namespace Spectrum {

class CDateTimeToolBar;
class CMeasurePageHost;

class CAnalystCommentDlg : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int { IDC_ANALYST = 304, IDC_COMMENT = 306, IDC_TOOLBAR_PLACE = 1003 };
    explicit CAnalystCommentDlg(QWidget* parent = nullptr);

    QString m_strAnalyst;
    QString m_strComment;
    CMeasurePageHost* m_pDocument = nullptr;

    QLineEdit* analystEdit() const { return m_analyst; }
    QPlainTextEdit* commentEdit() const { return m_comment; }
    CDateTimeToolBar* dateTimeBar() const { return m_dateTimeBar; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    QLineEdit* m_analyst;
    QPlainTextEdit* m_comment;
    CDateTimeToolBar* m_dateTimeBar;
};

} // namespace Spectrum
