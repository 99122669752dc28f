// CRGFilePropertiesDialog: the open report's name, analyst, company and creation date, shown
// read-only in a dialog that may be widened (the fields grow with it).
#pragma once

#include "Common/TevUI/SizeableDlg.h"

class QLineEdit;

namespace ReportMaker {

class ORVEXA_EXPORT CRGFilePropertiesDialog : public CSizeableDlg {
    Q_OBJECT
public:
    enum : UINT {
        IDD = 30557,
        IDC_NAME_LABEL = 30666,
        IDC_NAME = 30675,
        IDC_ANALYST_LABEL = 30667,
        IDC_ANALYST = 30663,
        IDC_COMPANY_LABEL = 30674,
        IDC_COMPANY = 30671,
        IDC_DATE_LABEL = 30668,
        IDC_DATE = 30664,
    };

    explicit CRGFilePropertiesDialog(QWidget* parent = nullptr);

    void SetFields(const QString& reportName, const QString& analyst, const QString& company,
                   const QString& creationDate);
    QLineEdit* field(UINT id) const;

    // The fields grow with the width; OK moves by half the width and the whole height.
    void Layout(int dx, int dy) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QString m_strAnalyst;
    QString m_strCreationDate;
    QString m_strCompany;
    QString m_strReportName;
};

} // namespace ReportMaker
