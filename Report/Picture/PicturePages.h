// The picture's pages: Image (the file and how it is sized) and Styles (the frame).
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Report/Picture/IPicture.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace Picture {

class CPictureCtrl;

class ORVEXA_EXPORT CPictureImagePage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CPictureImagePage();
    CLSID GetPageClassID() const override { return CLSID_PictureImagePage; }

    // Asks for the file to load; the open-file dialog unless a test replaces it.
    std::function<QString(QWidget* parent, const QString& filter)> chooseFile;

    QLabel* nameLabel() const { return m_name; }
    QPushButton* loadButton() const { return m_load; }
    QRadioButton* originalButton() const { return m_original; }
    QRadioButton* fitButton() const { return m_fit; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void load();

    QLabel* m_name = nullptr;
    QPushButton* m_load = nullptr;
    QRadioButton* m_original = nullptr;
    QRadioButton* m_fit = nullptr;
    bool m_nameChanged = false;
};

class ORVEXA_EXPORT CPictureStylesPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CPictureStylesPage();
    CLSID GetPageClassID() const override { return CLSID_PictureStylesPage; }

    QCheckBox* frameBox() const { return m_frame; }
    QSpinBox* widthBox() const { return m_width; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QCheckBox* m_frame = nullptr;
    QSpinBox* m_width = nullptr;
    bool m_exchanging = false;
};

} // namespace Picture
