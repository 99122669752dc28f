// CManipulationPanel: the parameter page of one manipulation type inside the manipulation
// control. It mirrors the control's data sets in its own boxes while it lives, checks the user's
// input when "Calculate..." is pressed, computes, checks the result and hands it to the control to
// fire. Refusals are message boxes (caption "Manipulation") through the message service; after a
// refusal nothing is fired.
//
// The panels are laid out at fixed places of a 177 x 99 dialog-unit page; Stretch widens their
// boxes when the control grows.
#pragma once

#include "Common/TevUtil/TextFormat.h"
#include "Spectro/SpectrumComponents/Manipulator/DataSetRecord.h"
#include "Spectro/SpectrumComponents/Manipulator/Form/DataSetBoxes.h"
#include "Spectro/SpectrumComponents/Manipulator/Form/OperationForm.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;

namespace Manipulator {

class CManipulatorCtrl;

class ORVEXA_EXPORT CManipulationPanel : public ManipulatorForm::CFormPanel {
    Q_OBJECT
public:
    CManipulationPanel(CManipulatorCtrl& control, QWidget* parent);
    ~CManipulationPanel() override;

    virtual void Calculate() = 0;
    // The first box's selection (Normalization: the reference); false when there is none.
    virtual bool GetSelectedData(QString* name) const;
    // Selects the name in the first box and refreshes the dependent boxes; false when not listed.
    virtual bool SelectData(const QString& name);
    virtual void AddData(const CManipDataSet& set);
    virtual void RemoveData(const CManipDataSet& set);
    virtual void RemoveAllData();
    virtual void RenameData(const QString& oldName, const QString& newName);
    // Every data set of the control has been handed over to a new panel.
    virtual void Filled() {}
    // Widens the panel's boxes and edits by dx.
    void Stretch(int dx, int dy) override;
    void SetDecimals(short decimals) { m_decimals = decimals; }
    // Also passed to every data-set box.
    void SetNameFormat(short format);
    void SetUnits(const QString& units) { m_units = units; }
    // The page's size in pixels.
    QSize templateSize() const override;

    // 57377 shown when the values cannot be handed on; true when they can.
    bool ValidateResult(const std::vector<double>& y);

    // The panel's boxes (tests and the control's focus chain).
    ManipulatorForm::CDataSetCombo* firstBox() const { return m_first; }

protected:
    // A rectangle in the page's dialog units, in pixels.
    QRect dlu(int x, int y, int w, int h) const;
    QLabel* addLabel(const QString& text, const QRect& r);
    // A widget that Stretch widens.
    template <class W> W* stretchable(W* w)
    {
        m_stretch.push_back(w);
        return w;
    }
    ManipulatorForm::CDataSetCombo* addDataSetBox(const QRect& r, bool first);
    ManipulatorForm::CDataSetCheckList* addCheckList(const QRect& r);
    QComboBox* addBox(const QRect& r);
    // The field becomes the buddy of the label made last; the help context id goes to both.
    template <class W> W* help(W* field, DWORD helpId)
    {
        attach(field);
        setHelpId(field, helpId);
        return field;
    }
    void attach(QWidget* field);
    void setHelpId(QWidget* field, DWORD helpId);

    // The first box's choice changed (by the user or SelectData/AddData): dependent boxes follow.
    virtual void RefreshDependents() {}
    // The first box lost its selection: dependent boxes are emptied.
    virtual void EmptyDependents() {}
    // A user's choice in the first box: DataSetSelected, then the dependents.
    virtual void OnFirstBoxChosen();

    // The message of a string id, or of a text already formatted, as a box; focus then moves to
    // the offending box when one is given.
    void Refuse(unsigned id, QWidget* focus = nullptr);
    void RefuseText(const QString& text, unsigned id, QWidget* focus = nullptr);
    // A computation's result checked: its refusal or 57377 shown (57380 only where shown); true
    // when the result may be handed on.
    bool Accept(const Manipulation::Result& result, bool showMemoryFailure = true);
    void Fire(const QString& name, const Manipulation::Result& result, const QString& history);

    const CManipDataSet* Find(const QString& name) const;
    // Every data set of the control, in table order.
    std::vector<const CManipDataSet*> DataSets() const;
    // A canonical name as history texts show it.
    QString HistoryName(const QString& canonical) const;
    // A history format with every "|" replaced by the decimal count.
    QString DecimalFormat(unsigned id) const;

    CManipulatorCtrl& m_control;
    ManipulatorForm::CDataSetCombo* m_first = nullptr;
    std::vector<QWidget*> m_dataSetBoxes;
    std::vector<QWidget*> m_stretch;
    QLabel* m_pendingLabel = nullptr;
    short m_nameFormat = 0;
    short m_decimals = 3;
    QString m_units;
};

// A resource text filled printf-style (texts as UTF-8 const char*); the text is never the format
// of printf itself.
template <class... A> QString FormatText(const QString& format, A... args)
{
    return TevUtil::FormatTextOf(format, args...);
}

} // namespace Manipulator
