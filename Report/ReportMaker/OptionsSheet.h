// The "Report Generator Settings" sheet with its General page: the report's units, margin and
// grid colours, whether linked fields show their names, and the grid's spacing and snapping. The
// page keeps the spacing in the unit it shows and converts it, with its largest value, when the
// unit changes.
#pragma once

#include "Common/TevUI/CSHelp.h"

class CIntlEdit;
class QComboBox;
class QToolButton;

namespace ReportMaker {

enum : UINT {
    IDS_OPTIONS_SHEET = 30543, // "Report Generator Settings"
    IDS_UNIT_INCHES = 30550,   // "Inches"
    IDS_UNIT_MM = 30551,       // "mm"
};

class ORVEXA_EXPORT CGeneralPage : public CCSHelpPPG {
    Q_OBJECT
public:
    enum : UINT {
        IDD = 30550,
        IDC_SPACING = 30656,
        IDC_UNITS = 30657,
        IDC_SNAP = 30658,
        IDC_GRID_COLOR = 30659,
        IDC_MARGIN_COLOR = 30660,
        IDC_SHOW_FIELDS = 30661,
        IDC_UNITS_LABEL = 30662,
        IDC_SPACING_LABEL = 30665,
    };
    // The spacing's largest value in inches; it is converted with the spacing.
    static constexpr double kMaxSpacingInches = 17.0;

    CGeneralPage();

    // A change of unit converts the spacing and its largest value.
    void SetUnits(int units);
    int GetUnits() const { return m_units; }
    // The spacing in the page's unit from twips (millimetres with one decimal), and back,
    // truncated to whole twips after adding 0.5.
    void SetGridSpacingTwips(int twips);
    int GetGridSpacingTwips() const;
    double gridSpacing() const { return m_spacing; }
    double maximumSpacing() const { return m_maximum; }
    // The smallest spacing the page takes: 0.001 in or 0.1 mm.
    double minimumSpacing() const;

    DWORD m_gridColor = 0x00C0C0C0;
    DWORD m_marginColor = 0x00FF00FF;
    int m_snapToGrid = 0;
    int m_showFields = 1;

    CIntlEdit* spacingEdit() const { return m_spacingEdit; }
    QComboBox* unitsBox() const { return m_unitsBox; }
    QToolButton* colorButton(UINT id) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void buildControls();
    void OnUnitsChanged(int index);
    void chooseColor(UINT id);
    void showColor(UINT id);

    int m_units = 0;
    double m_spacing = 1.0;
    double m_maximum = kMaxSpacingInches;
    CIntlEdit* m_spacingEdit = nullptr;
    QComboBox* m_unitsBox = nullptr;
    QToolButton* m_gridButton = nullptr;
    QToolButton* m_marginButton = nullptr;
};

// No Apply and no Help button.
class ORVEXA_EXPORT COptionsSheet : public CCSHelpPSheet {
    Q_OBJECT
public:
    explicit COptionsSheet(QWidget* parent = nullptr);
    CGeneralPage& generalPage() { return m_general; }

private:
    CGeneralPage m_general;
};

} // namespace ReportMaker
