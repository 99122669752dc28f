// CBaselineRangeDialog: the wavelength range of a baseline correction, each end rounded to one
// decimal and held inside the instrument's range; the two ends must differ. Each module shows it
// on a template of its own (a CBaselineParamsDialog of the module): the caption, the labels and
// the message are the module's texts.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Base/Export.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

class CIntlEdit;

namespace Spectrum {

// A module's template of the baseline dialog: the texts of its controls are
// dialogTextId(id, control) (control 0: the caption), differMessage the string shown when both
// ends are equal; the module's resources are current while the dialog is made and open.
struct BaselineDialogTemplate {
    UINT id;
    UINT differMessage;
    QString (*text)(UINT id);
    Platform::Resources::ResourceHandle (*resources)();
};

class ORVEXA_EXPORT CBaselineRangeDialog : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_START = 1044,
        IDC_END = 1045,
        IDC_RANGE_GROUP = 1059,
        IDC_START_LABEL = 1060,
        IDC_END_LABEL = 1061
    };
    CBaselineRangeDialog(const BaselineDialogTemplate& dialogTemplate, double minimum, double maximum,
                         QWidget* parent = nullptr);

    double m_dMin, m_dMax;
    double m_dEnd = 0.0;
    double m_dStart = 0.0;

    CIntlEdit* startEdit() const { return m_editStart; }
    CIntlEdit* endEdit() const { return m_editEnd; }

protected:
    // Shows the dialog from start and end; false when cancelled, else start and end hold the
    // user's range.
    static bool AskRange(CBaselineRangeDialog& dialog, double& start, double& end);

    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    BaselineDialogTemplate m_template;
    CIntlEdit* m_editStart;
    CIntlEdit* m_editEnd;
};

// The base of a module's baseline dialog (Dialog, made from the range and the parent): AskRange
// shows one.
template <class Dialog> class CModuleBaselineDialog : public CBaselineRangeDialog {
public:
    // Asks for a baseline's range inside (minimum, maximum) starting from start and end; false when
    // cancelled, else start and end hold the user's range.
    static bool AskRange(QWidget* parent, double minimum, double maximum, double& start, double& end)
    {
        Dialog dialog(minimum, maximum, parent);
        return CBaselineRangeDialog::AskRange(dialog, start, end);
    }

protected:
    using CBaselineRangeDialog::CBaselineRangeDialog;
};

} // namespace Spectrum
