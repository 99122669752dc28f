// The photometric module's small dialogs: their base, the choice of the graph that a curve
// brought into the document replaces, and the choice of samples by their check boxes.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QString>
#include <QStringList>

#include <vector>

class CCheckListBoxEx;
class QRadioButton;

namespace Photometric {

// The base of the module's dialogs (context help, no Help button).
class CPhotoBaseDialog : public CCSHelpDialog {
    Q_OBJECT
public:
    CPhotoBaseDialog() : CCSHelpDialog() {}
    CPhotoBaseDialog(UINT templateId, QWidget* parent) : CCSHelpDialog(templateId, parent) {}
};

// "Select Graph To Load": 0 the standard curve, 1 the sample graph.
class CSelectGraphDialog : public CPhotoBaseDialog {
    Q_OBJECT
public:
    enum : int { IDD = 22558, IDC_STANDARD_CURVE = 5085, IDC_SAMPLE_GRAPH = 5086 };
    explicit CSelectGraphDialog(QWidget* parent = nullptr);
    int GetSelection() const { return m_selection; }
    void SetSelection(int selection) { m_selection = selection; }

protected:
    BOOL OnInitDialog() override;

private:
    int m_selection = 0;
    QRadioButton* m_curve;
    QRadioButton* m_graph;
};

struct SampleData {
    QString name;
    BYTE ticked = 0;
};

// "Select Samples": a check box in front of each sample's name.
class CSelectSamplesDlg : public CPhotoBaseDialog {
    Q_OBJECT
public:
    enum : int { IDD = 22517, IDC_SAMPLES = 1029 };
    explicit CSelectSamplesDlg(QWidget* parent = nullptr);
    void SetSamples(const std::vector<SampleData>& samples) { m_samples = samples; }
    const std::vector<SampleData>& Samples() const { return m_samples; }
    // Empties names, then the ticked samples' names in list order.
    void GetSelectedNames(QStringList& names) const;
    CCheckListBoxEx* list() const { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CCheckListBoxEx* m_list;
    std::vector<SampleData> m_samples;
};

} // namespace Photometric
