// CMethodViewCtrl: the method text control. Its pages come from a registered method sheet
// (UpdateText) or row by row (AddParagraph); its property page orders them and shows or hides them.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Report/MethodView/MethodTextCtrl.h"

namespace MethodView {

class ORVEXA_EXPORT CMethodViewCtrl : public CMethodTextCtrl {
    Q_OBJECT
public:
    CMethodViewCtrl();
    ~CMethodViewCtrl() override;

    // Registers the control and its page for creation by class id in this process (once).
    static void registerClass();

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CMethodViewCtrl>;
    static const DispatchTable& dispatchTable();

    // Keeps a reference to the sheet; FALSE for none.
    BOOL RegisterPropertySheet(IUnknown* sheet);
    // Rebuilds every page from the registered sheet.
    BOOL UpdateText();
    void AboutBox();

    bool reordered() const { return m_reordered; }

    CLSID GetControlClassID() const override { return CLSID_MethodViewCtrl; }
    // The library's record, which keeps the help file its hosts hand over.
    TevOcx::CTevControlModule* GetControlModule() const override;
    void GetSecureObjectName(QString& name) const override { name = text(IDS_METHODVIEW); }

signals:
    void Properties(IUnknown* control, const QString& caption);

protected:
    QString emptyText() const override { return text(IDS_EMPTY_TEXT); }
    QString copyCommandName() const override;
    void pagesReplaced() override { m_reordered = false; }
    void afterLoad() override;
    void beforeSave() override;
    void OnProperties() override;
    const GUID* const* GetRawPropPageIDs() const override;

private:
    ComPtr<IUnknown> m_sheet;
    bool m_reordered = false;
};

} // namespace MethodView
