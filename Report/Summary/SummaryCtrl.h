// CSummaryCtrl: the summary of a data file as read-only pages of label and value lines, filled
// with AddParagraph only; the method text control's pages and text without a sheet, a page of its
// own or reordering.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Report/MethodView/MethodTextCtrl.h"
#include "Report/Summary/ISummary.h"

namespace Summary {

class ORVEXA_EXPORT CSummaryCtrl : public MethodView::CMethodTextCtrl {
    Q_OBJECT
public:
    CSummaryCtrl();
    ~CSummaryCtrl() override;

    static void registerClass();

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CSummaryCtrl>;
    static const DispatchTable& dispatchTable();
    void AboutBox();

    CLSID GetControlClassID() const override { return CLSID_SummaryCtrl; }
    void GetSecureObjectName(QString& name) const override;

protected:
    QString emptyText() const override;
    QString copyCommandName() const override { return QStringLiteral("Copy"); }
    void OnProperties() override;
    const GUID* const* GetRawPropPageIDs() const override;
    bool LoadContextMenu(UINT id, QMenu& menu) override;
};

} // namespace Summary
