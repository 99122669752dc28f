// The bases of the graph's property pages and sheets: context help for every control (F1, the
// sheet's "?" and a right click hand the control's help id to the help handler), the page's texts
// from the graph library's strings, and no Apply button.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Spectro/PhotometricsComponents/GraphWin/DialogItems.h"

class QLabel;

class ORVEXA_EXPORT CBasePropPage : public CCSHelpPPG {
    Q_OBJECT
public:
    explicit CBasePropPage(UINT templateId);

protected:
    // The text of one of this page's controls.
    QString text(int controlId) const { return GraphWin::dialogText(templateId(), controlId); }
    // A label with its control id, its text and its buddy (the control its mnemonic focuses).
    QLabel* label(int controlId, QWidget* buddy = nullptr);
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
};

class ORVEXA_EXPORT CBasePropSheet : public CCSHelpPSheet {
    Q_OBJECT
public:
    CBasePropSheet(UINT captionId, QWidget* parent = nullptr, UINT selectPage = 0);
    CBasePropSheet(const QString& caption, QWidget* parent = nullptr, UINT selectPage = 0);
};
