// The method text's page: its pages in display order ("顺序", "描述", "显示"). Space or a double
// click shows or hides a page, Ctrl+Up and Ctrl+Down or a drag move it; each change applies to
// the control at once.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Report/MethodView/IMethodView.h"

class QTreeWidget;

namespace MethodView {

class CMethodViewCtrl;

class ORVEXA_EXPORT CMethodViewPPG : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CMethodViewPPG();
    CLSID GetPageClassID() const override { return CLSID_MethodViewPPG; }
    QTreeWidget* list() const { return m_list; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMethodViewCtrl* control() const;
    void fill();
    void toggle(int row);
    void move(int row, int by);
    // The control's pages take the list's order.
    void applyOrder();

    QTreeWidget* m_list = nullptr;
};

} // namespace MethodView
