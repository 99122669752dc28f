// CMiscSettings "杂项": the module's confirmations, the decimal places of X and Y values and the
// display format of data-set names, all under the module key's "Settings". A change of the decimal
// places can be undone (CDecPtsTask); a change of the name format cannot.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/MiscSettingsBase.h"

class QComboBox;
class QCheckBox;
class QLineEdit;

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CMiscSettings : public CMiscSettingsBase {
    Q_OBJECT
public:
    enum : int {
        IDD = 21473,
        IDC_NAME_FORMAT = 1016,
        IDC_X_DECIMALS = 1033,
        IDC_X_UPDOWN = 1034,
        IDC_Y_DECIMALS = 1011,
        IDC_Y_UPDOWN = 1012,
        IDC_X_LABEL = 1043,
        IDC_Y_LABEL = 1044,
        IDC_NAME_FORMAT_LABEL = 1077,
    };
    static constexpr int kNameFormats = 15;
    static constexpr int kMinDecimals = 1;
    static constexpr int kMaxDecimals = 5;

    CMiscSettings();

    void SetDocument(CSpectrumDoc* document) { m_pDoc = document; }

    QComboBox* nameFormatList() const { return m_cbNameFormat; }
    QLineEdit* xDecimalsEdit() const { return m_editX; }
    QLineEdit* yDecimalsEdit() const { return m_editY; }

    int m_nXDecimals = 2;
    int m_nYDecimals = 3;
    int m_nNameFormat = -1;

    void OnOK() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    // Records the change with the container's undo manager (when there is one), writes and applies it.
    void applyDecimals();

    QComboBox* m_cbNameFormat;
    QLineEdit* m_editX;
    QLineEdit* m_editY;
    CSpectrumDoc* m_pDoc = nullptr;
    int m_nOrigXDecimals = 2;
    int m_nOrigYDecimals = 3;
    int m_nOrigNameFormat = 0;
};

} // namespace Spectrum
