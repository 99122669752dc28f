// The status bar's property sheet (Value, Font and Format pages with a live sample of the display)
// and its colour combo box.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QComboBox>
#include <QFont>

class CIntlEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace Spectrum {
class CInstrument;
}

namespace PhotometerBar {

// name is a bare pointer that nothing here copies or frees, so an entry has to point at text that
// outlives the list, such as a string literal.
struct NamedColor {
    const char* name;
    DWORD colour; // RGB, or 0xFF000000 plus a system colour index
};
// The colours offered by the Font page, in their order.
const QList<NamedColor>& ColorList();
// The factor of "Standard Concentration" from a reading y: value / y, 0 when y is about 0.
double StandardFactor(double value, double y);

class CColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CColorComboBox(QWidget* parent = nullptr);
    int AddColor(const char* name, DWORD colour);
    // 0 and the selected item's colour; -1 when nothing is selected.
    int GetSelectedColor(DWORD* colour) const;
    // Fills with ColorList(); the last entry equal to current stays selected (none: no selection).
    void Fill(DWORD current);
};

class CPhotoStatusPropertySheet;

// Keeps a plain, non-owning pointer to the sheet, so a view must not be painted after its sheet is
// gone. Without Q_OBJECT it can declare no signals or slots of its own.
class CSampleView : public QWidget {
public:
    CSampleView(CPhotoStatusPropertySheet* sheet, QWidget* parent);
    QSize sizeHint() const override { return {360, 40}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CPhotoStatusPropertySheet* m_sheet;
};

class CPhotoStatusValuePage : public CCSHelpPPG {
    Q_OBJECT
public:
    explicit CPhotoStatusValuePage(CPhotoStatusPropertySheet* sheet);
    double m_dValue = 0, m_dFactor = 0, m_dWavelength = 0;
    QString m_strValueLabel;
    // Selects the formula in ComputeUserValue, which knows 1 to 8; with the default 0 that
    // function returns false and no user value counts as valid.
    int m_nValueType = 0;
    // These pointers have no initialiser here, so none may be read before the page has assigned
    // it.
    QComboBox* m_type;
    CIntlEdit *m_value, *m_factor, *m_wavelength;
    QLineEdit* m_label;
    QLabel *m_valueLabel, *m_factorLabel;
    QPushButton* m_read;
    CSampleView* m_sample;
    void OnRead();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    void ApplyType();
    CPhotoStatusPropertySheet* m_sheet;
};

class CPhotoStatusFontPage : public CCSHelpPPG {
    Q_OBJECT
public:
    explicit CPhotoStatusFontPage(CPhotoStatusPropertySheet* sheet);
    bool m_bItalic = false;
    int m_nWeight = 400, m_nPointSize = 10;
    // A zero top byte marks both as plain RGB, black on white; 0xFF000005 would instead mean
    // system colour 5.
    DWORD m_crText = 0x000000, m_crBackground = 0xFFFFFF;
    QString m_strFaceName = QStringLiteral("Arial"), m_strStyle, m_strSize;
    QComboBox *m_face, *m_style, *m_size;
    CColorComboBox *m_text, *m_back;
    CSampleView* m_sample;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    void StyleFromName(const QString& name);
    void Changed();
    CPhotoStatusPropertySheet* m_sheet;
};

// Unlike the other two pages this one leaves OnOK to its base class.
class CPhotoStatusFormatPage : public CCSHelpPPG {
    Q_OBJECT
public:
    explicit CPhotoStatusFormatPage(CPhotoStatusPropertySheet* sheet);
    int m_nWLDecimals = 0, m_nMeasurementDecimals = 0, m_nUserDecimals = 0, m_nTimeDecimals = 0;
    QSpinBox *m_wl, *m_meas, *m_user, *m_time;
    CSampleView* m_sample;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CPhotoStatusPropertySheet* m_sheet;
    bool m_bInitialised = false;
};

// Properties fills it through the setters, runs it, and calls the getters only after IDOK, so a
// cancelled sheet changes nothing in the status bar.
class CPhotoStatusPropertySheet : public CCSHelpPSheet {
    Q_OBJECT
public:
    CPhotoStatusPropertySheet();
    ~CPhotoStatusPropertySheet() override;

    // Borrowed: the caller has to keep the instrument alive until the sheet closes, as Properties
    // does with a shared_ptr.
    void SetInstrument(Spectrum::CInstrument* instrument) { m_pInstrument = instrument; }
    Spectrum::CInstrument* GetInstrument() const { return m_pInstrument; }
    void SetFont(const QString& face, int size, int weight, bool italic);
    void GetFont(QString* face, int* size, int* weight, bool* italic) const;
    void SetColors(DWORD text, DWORD background);
    void GetColors(DWORD* text, DWORD* background) const;
    void SetValueSettings(double value, double factor, const QString& label, int type);
    void GetValueSettings(double* value, double* factor, QString* label, int* type) const;
    void SetDecimals(int wl, int measurement, int user, int time);
    void GetDecimals(int* wl, int* measurement, int* user, int* time) const;
    // Properties passes y as 0 while no valid reading exists, and "Abs." as units when the current
    // mode has no entry in the mode list.
    void SetReading(double x, double y, const QString& units);
    void RefreshSample();
    void DrawSample(QPainter& p, const QRect& r) const;

    // The pages are constructed before every field below them, m_pInstrument included, so a page
    // constructor may store the sheet pointer it gets but must not read those fields through it.
    // On destruction the fields below go first.
    CPhotoStatusValuePage m_valuePage;
    CPhotoStatusFontPage m_fontPage;
    CPhotoStatusFormatPage m_formatPage;
    QFont m_sampleFont;
    QString m_strSampleX, m_strSampleY, m_strSampleYUnits, m_strSampleUser;
    double m_dReadingX = 0, m_dReadingY = 0;
    // These start at 3 while the fields of the same names in the format page start at 0;
    // SetDecimals takes all four together.
    int m_nWLDecimals = 3, m_nMeasurementDecimals = 3, m_nUserDecimals = 3, m_nTimeDecimals = 3;

private:
    void FormatReading();
    Spectrum::CInstrument* m_pInstrument = nullptr;
};

} // namespace PhotometerBar
