// The linked text field's own pages: General (opaque) and Text Links (which field it shows).
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Report/ReportField/IReportField.h"

#include <vector>

class QCheckBox;
class QListWidget;

namespace ReportField {

class CReportFieldCtrl;

class ORVEXA_EXPORT CReportFieldPropPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CReportFieldPropPage();
    CLSID GetPageClassID() const override { return CLSID_ReportFieldGeneralPage; }
    QCheckBox* opaqueBox() const { return m_opaque; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    // A click applies the value to every selected control at once.
    void applyOpaque();
    QCheckBox* m_opaque = nullptr;
};

// One text group as the report generator lists it.
struct CTextGroup {
    GUID id = GUID_NULL;
    QString name;
    QStringList fields; // empty when the group's VARIANT was no array of strings
};

// The texts of a VARIANT that is exactly VT_ARRAY | VT_BSTR (null strings skipped); false for any
// other VARIANT.
ORVEXA_EXPORT bool StringArrayOf(const VARIANT& value, QStringList& out);

class ORVEXA_EXPORT CTextLinksPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CTextLinksPage();
    CLSID GetPageClassID() const override { return CLSID_TextLinksPage; }
    QListWidget* categories() const { return m_categories; }
    QListWidget* fields() const { return m_fields; }
    const std::vector<CTextGroup>& groups() const { return m_groups; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CReportFieldCtrl* control() const;
    void readGroups(CReportFieldCtrl* control);
    void fillFields();
    // Links the control to the selected field.
    void linkSelected();

    QListWidget* m_categories = nullptr;
    QListWidget* m_fields = nullptr;
    std::vector<CTextGroup> m_groups;
};

} // namespace ReportField
