// The stock property pages every control can list: font, colours and pictures. Built once here and
// registered by class id (Platform/Com/PropertyPage.h) when the library initialises.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"

#include <QImage>

#include <map>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace TevOcx {

// The control font: face, size, bold, italic, underline, strike-through.
class ORVEXA_EXPORT CStockFontPage : public CTevOlePpg {
    Q_OBJECT
public:
    CStockFontPage();
    CLSID GetPageClassID() const override { return CLSID_StockFontPage; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QFontComboBox* m_face = nullptr;
    QSpinBox* m_size = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QCheckBox* m_strike = nullptr;
    QString m_loadedFace; // the control's face as loaded
    QString m_shownFace;  // the installed face shown for it
};

// The colour properties a control names (GetColorProperties), by their captions: a system colour
// or an RGB value, typed, or chosen in the colour dialog, with a swatch of the colour.
class ORVEXA_EXPORT CStockColorPage : public CTevOlePpg {
    Q_OBJECT
public:
    CStockColorPage();
    CLSID GetPageClassID() const override { return CLSID_StockColorPage; }

    // The value shown for a property, and setting it as the user would.
    OLE_COLOR color(DISPID id) const;
    void setColor(DISPID id, OLE_COLOR color);

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void showProperty();
    void takeInput();
    // The Choose button: the colour dialog, starting from the property's colour.
    void chooseColor();
    QComboBox* m_property = nullptr;
    QComboBox* m_system = nullptr;
    QLineEdit* m_rgb = nullptr;
    QFrame* m_swatch = nullptr; // filled with the property's colour
    std::map<DISPID, OLE_COLOR> m_values;
    std::map<DISPID, bool> m_changed;
    bool m_updating = false;
};

// The picture properties a control names (GetPictureProperties), loaded from image files.
class ORVEXA_EXPORT CStockPicturePage : public CTevOlePpg {
    Q_OBJECT
public:
    CStockPicturePage();
    CLSID GetPageClassID() const override { return CLSID_StockPicturePage; }

    // Sets the picture of the current property as the Browse button does; false when the file
    // is not an image.
    bool loadPicture(const QString& path);
    void clearPicture();

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void showProperty();
    QComboBox* m_property = nullptr;
    QLabel* m_preview = nullptr;
    std::map<DISPID, QImage> m_changed;
};

} // namespace TevOcx
