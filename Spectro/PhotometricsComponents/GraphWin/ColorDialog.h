// The line-colours page's colour dialog: a colour given as red, green and blue (or hue,
// saturation and luminance) with a sample; "Add colour" sends the red, green and blue colour to
// the page's custom palette and the dialog stays open until closed.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Spectro/PhotometricsComponents/GraphWin/DialogItems.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

class QLineEdit;
class QFrame;

class ORVEXA_EXPORT CmyColorDialog : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_HUE = 703,
        IDC_SAT = 704,
        IDC_LUM = 705,
        IDC_RED = 706,
        IDC_GREEN = 707,
        IDC_BLUE = 708,
        IDC_SAMPLE = 709,
        IDC_ADD = 14807,
    };

    CmyColorDialog(GraphWin::COLORREF initial, DWORD flags, QWidget* parentPage);

    QLineEdit* field(int id) const;
    // The colour of the red, green and blue fields (each modulo 256).
    GraphWin::COLORREF RgbFieldsColor() const;
    void OnAddColor();

Q_SIGNALS:
    void colorAdded(quint32 color);

protected:
    BOOL OnInitDialog() override;

private:
    void FromRgb();
    void FromHsl();
    void ShowSample();

    GraphWin::COLORREF m_initial;
    DWORD m_flags;
    QFrame* m_sample;
    bool m_updating = false;
};
