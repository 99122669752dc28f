// The line-colours page of the graph's property sheet: the graph's series (explicit and rotating
// colour modes) or its colour table (matching mode; in the rotating mode behind the Default
// button), each with colour, line type, marker and width to change; two palettes (basic colours
// and the custom colours) and the colour dialog that fills the custom palette.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/GraphPropBase.h"

class CAnnotationListBox;
class CColorPalette;
class CGraphPrv;
class CLineColor;
class CLineColorListBoxEx;
class CLineTypeListBox;
class QLineEdit;
class QLabel;
class QPushButton;
class QScrollBar;

class ORVEXA_EXPORT CLineColorsPage : public CBasePropPage {
    Q_OBJECT
public:
    enum : int {
        IDC_SERIES_LIST = 1003,
        IDC_TABLE_LIST = 1004,
        IDC_CUSTOM_PALETTE = 1005,
        IDC_LINE_TYPE = 1006,
        IDC_MARKER = 1007,
        IDC_LIST_LABEL = 1022,
        IDC_MARKER_LABEL = 1023,
        IDC_DEFAULT = 1024,
        IDC_SET_CUSTOM = 1025,
        IDC_BASIC_PALETTE = 1026,
        IDC_WIDTH = 1036,
        IDC_WIDTH_SPIN = 1042,
        IDC_BASIC_LABEL = 1064,
        IDC_CUSTOM_LABEL = 1065,
        IDC_WIDTH_LABEL = 1066,
        IDC_LINE_LABEL = 1067,
    };

    CLineColorsPage();
    ~CLineColorsPage() override;

    int m_nShownList = 1;
    int m_nColorMode = 1;
    CGraphPrv* m_pGraph = nullptr; // its series are listed and changed on OK
    DWORD m_crBackground = 0xFFFFFF;
    CLineColor* m_pColorTable = nullptr;
    int m_nTableCount = 0;
    BOOL m_bInitialized = FALSE;
    DWORD m_dwStyle = 0;
    int m_nLineWidth = 1;

    CLineColorListBoxEx* seriesList() const { return m_seriesList; }
    CLineColorListBoxEx* tableList() const { return m_tableList; }
    CLineColorListBoxEx* shownList() const { return m_nShownList == 1 ? m_seriesList : m_tableList; }
    CColorPalette* basicPalette() const { return m_basic; }
    CColorPalette* customPalette() const { return m_custom; }
    CLineTypeListBox* lineTypeButton() const { return m_lineType; }
    CAnnotationListBox* markerButton() const { return m_marker; }
    QPushButton* defaultButton() const { return m_default; }
    QLineEdit* widthEdit() const { return m_width; }

    void OnOK() override;
    // Button 1024: switches between the series and the table list.
    void OnDefault();
    // Button 1025: the colour dialog (modal), started with the selected item's colour.
    void OnSetCustomColors();
    // A colour from the colour dialog goes into the custom palette's current slot.
    void OnColorAdded(quint32 color);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void FillSeriesList();
    void FillTableList();
    void Refresh();
    void OnPaletteColor(int controlId, quint32 color);
    void OnLineType(int lineType);
    void OnMarker(int marker);
    void OnWidthChanged();
    template <class Change> void ChangeSelected(Change&& change);

    CLineColorListBoxEx* m_seriesList;
    CLineColorListBoxEx* m_tableList;
    CColorPalette* m_basic;
    CColorPalette* m_custom;
    CLineTypeListBox* m_lineType;
    CAnnotationListBox* m_marker;
    QLabel* m_listLabel;
    QPushButton* m_default;
    QLineEdit* m_width;
    QScrollBar* m_spin;
    bool m_loadingWidth = false;
};
