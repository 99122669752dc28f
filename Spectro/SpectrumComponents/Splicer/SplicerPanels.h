// The splicer's two panels on their base: the trim panel (one data set, one range, region,
// interpolation) and the stitch panel (two data sets, two ranges). A panel mirrors the control's
// data sets in its boxes, announces every change of data set or range to the host graph through
// the control, and on "Calculate..." checks its input, computes and hands the result on.
#pragma once

#include "Spectro/SpectrumComponents/Manipulator/Form/DataSetBoxes.h"
#include "Spectro/SpectrumComponents/Manipulator/Form/OperationForm.h"
#include "Spectro/SpectrumComponents/Splicer/TrimStitch.h"

#include <QCheckBox>
#include <QWidget>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace Splicer {

class CSplicerCtrl;

class ORVEXA_EXPORT CSplicerPanel : public ManipulatorForm::CFormPanel {
    Q_OBJECT
public:
    CSplicerPanel(CSplicerCtrl& control, QWidget* parent);

    virtual bool Calculate() = 0;
    virtual bool SelectData(const QString& name) = 0;
    virtual void AddData(const CDataSetObj& set) = 0;
    virtual void RemoveData(const QString& name) = 0;
    virtual void RemoveAllData() = 0;
    virtual void RenameData(const QString& oldName, const QString& newName) = 0;
    virtual bool SetRange(const QString& name, double start, double end) = 0;
    virtual void SetNameFormat(short format) = 0;
    // Reloads the edits and buttons from the panel's values.
    virtual void Refresh() = 0;
    // Widens the data-set boxes by dx.
    void Stretch(int dx, int dy) override;
    void SetDecimals(short decimals) { m_decimals = decimals; }
    void ShowShiftOption(bool show);
    bool shiftOptionShown() const { return !m_shiftBox->isHidden(); }
    void SetShift(bool on);
    QSize templateSize() const override;
    QCheckBox* shiftBox() const { return m_shiftBox; }

protected:
    QRect dlu(int x, int y, int w, int h) const;
    QLabel* addLabel(unsigned id, const QRect& r);
    QLineEdit* addEdit(const QRect& r, QLabel* label);
    ManipulatorForm::CDataSetCombo* addBox(const QRect& r, QLabel* label);
    // The value of an edit when it is a number within the data set's range; otherwise the edit
    // gets its previous value back, the range message is shown and false.
    bool Validate(QLineEdit* edit, double& value, const CDataSetObj* set);
    // The history text's number form.
    QString Number(double v) const;
    QString HistoryName(const QString& canonical) const;
    void Refuse(unsigned id, QWidget* focus = nullptr);
    static QString Shown(double v);
    static bool Parse(const QLineEdit* edit, double& value);
    // Both values snapped to points when they lie within the set's range.
    static void SnapBoth(const CDataSetObj* set, double& a, double& b);
    // A range edit lost the focus: when both edits hold numbers within the data set's range, they
    // become start and end, snapped to points and shown, and true (the range is to be raised).
    // Otherwise start and end keep their last good values, which the calculation's check puts back.
    static bool TakeRange(QLineEdit* startEdit, QLineEdit* endEdit, const CDataSetObj* set, double& start,
                          double& end);

    CSplicerCtrl& m_control;
    QCheckBox* m_shiftBox = nullptr;
    std::vector<QWidget*> m_stretch;
    short m_decimals = 3;
    short m_nameFormat = 0;
    bool m_shift = false;
};

class ORVEXA_EXPORT CTrimPanel : public CSplicerPanel {
    Q_OBJECT
public:
    CTrimPanel(CSplicerCtrl& control, QWidget* parent);

    bool Calculate() override;
    bool SelectData(const QString& name) override;
    void AddData(const CDataSetObj& set) override;
    void RemoveData(const QString& name) override;
    void RemoveAllData() override;
    void RenameData(const QString& oldName, const QString& newName) override;
    bool SetRange(const QString& name, double start, double end) override;
    void SetNameFormat(short format) override;
    void Refresh() override;

    ManipulatorForm::CDataSetCombo* box() const { return m_box; }
    QLineEdit* startEdit() const { return m_startEdit; }
    QLineEdit* endEdit() const { return m_endEdit; }
    QRadioButton* insideButton() const { return m_inside; }
    QRadioButton* outsideButton() const { return m_outside; }
    QCheckBox* interpolateBox() const { return m_interpolateBox; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DataSetChanged();
    void EditLeft();

    ManipulatorForm::CDataSetCombo* m_box = nullptr;
    QLineEdit* m_startEdit = nullptr;
    QLineEdit* m_endEdit = nullptr;
    QRadioButton* m_inside = nullptr;
    QRadioButton* m_outside = nullptr;
    QCheckBox* m_interpolateBox = nullptr;
    QString m_name;
    double m_start = 0, m_end = 0;
    int m_region = 0;
    bool m_interpolate = false;
};

class ORVEXA_EXPORT CStitchPanel : public CSplicerPanel {
    Q_OBJECT
public:
    CStitchPanel(CSplicerCtrl& control, QWidget* parent);

    bool Calculate() override;
    bool SelectData(const QString& name) override;
    void AddData(const CDataSetObj& set) override;
    void RemoveData(const QString& name) override;
    void RemoveAllData() override;
    void RenameData(const QString& oldName, const QString& newName) override;
    bool SetRange(const QString& name, double start, double end) override;
    void SetNameFormat(short format) override;
    void Refresh() override;

    ManipulatorForm::CDataSetCombo* box(int k) const { return m_box[k]; }
    QLineEdit* startEdit(int k) const { return m_startEdit[k]; }
    QLineEdit* endEdit(int k) const { return m_endEdit[k]; }
    QString name(int k) const { return m_name[k]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FirstChanged(bool announce = true);
    void SecondChanged(bool announce = true);
    void ResetRange(int k);
    void EditLeft(int k);
    void EditEntered(int k);

    ManipulatorForm::CDataSetCombo* m_box[2] = {};
    QLineEdit* m_startEdit[2] = {};
    QLineEdit* m_endEdit[2] = {};
    QString m_name[2];
    double m_start[2] = {0, 0}, m_end[2] = {0, 0};
    int m_index[2] = {-1, -1};
    bool m_inFocusHandler = false;
};

// The panel of an operation (null for another value).
CSplicerPanel* CreatePanel(int operation, CSplicerCtrl& control, QWidget* parent);

} // namespace Splicer
