// The seven manipulation panels, one per manipulation type, and the table that makes them.
#pragma once

#include "Spectro/SpectrumComponents/Manipulator/Panels/ManipulationPanel.h"

#include <array>

class CIntlEdit;
class QLineEdit;

namespace Manipulator {

// Makes the panel of a type (IManipulator.h) as a child of parent; null for an unknown type.
CManipulationPanel* CreatePanel(int type, CManipulatorCtrl& control, QWidget* parent);

// Combines one data set with a constant. Nothing in the panel depends on which set is chosen, so
// the dependents' hooks are not overridden.
class ORVEXA_EXPORT CArithmeticPanel : public CManipulationPanel {
    Q_OBJECT
public:
    CArithmeticPanel(CManipulatorCtrl& control, QWidget* parent);
    void Calculate() override;
    QComboBox* operationBox() const { return m_operation; }
    CIntlEdit* constantEdit() const { return m_constant; }

private:
    // Made in the constructor as a child of the panel, so Qt deletes it with the panel; the
    // accessors hand out a pointer that must not be deleted.
    QComboBox* m_operation;
    CIntlEdit* m_constant;
};

// Leaves adding, removing and renaming to the base class and overrides only the hooks that follow
// the first box.
class ORVEXA_EXPORT CDataSetPanel : public CManipulationPanel {
    Q_OBJECT
public:
    CDataSetPanel(CManipulatorCtrl& control, QWidget* parent);
    void Calculate() override;
    QComboBox* operationBox() const { return m_operation; }
    ManipulatorForm::CDataSetCombo* sourceB() const { return m_sourceB; }

protected:
    void RefreshDependents() override;
    void EmptyDependents() override;

private:
    QComboBox* m_operation;
    ManipulatorForm::CDataSetCombo* m_sourceB;
    int m_typeA = -1;
};

// Applies a transformation chosen from those the source's type offers. Changing the source refills
// the transformation box, which in turn decides the parameter row shown and, for the derivative,
// the delta lambda choices.
class ORVEXA_EXPORT CTransformPanel : public CManipulationPanel {
    Q_OBJECT
public:
    CTransformPanel(CManipulatorCtrl& control, QWidget* parent);
    void Calculate() override;
    void RemoveData(const CManipDataSet& set) override;
    QComboBox* transformationBox() const { return m_transformation; }
    QComboBox* orderBox() const { return m_order; }
    QComboBox* deltaBox() const { return m_delta; }
    CIntlEdit* scalingEdit() const { return m_scaling; }
    QLineEdit* exponentEdit() const { return m_exponent; }

protected:
    void RefreshDependents() override;
    void EmptyDependents() override;

private:
    // Runs for a user's choice and also after code has refilled the box, since activated is not
    // emitted then.
    void OnTransformationChosen();
    void FillDeltaBox();
    QString History(const QString& name, int transformation, double delta, double scale, int exponent) const;

    QComboBox* m_transformation;
    QComboBox* m_order;
    QComboBox* m_delta;
    CIntlEdit* m_scaling;
    QLineEdit* m_exponent;
    // Labels and fields that are shown or hidden together. The exponent row lies where the order
    // row does, so at most one of the two groups may be visible.
    QList<QWidget*> m_derivativeRow;
    QList<QWidget*> m_exponentRow;
};

// Works on a file box and a check list instead of a first box, so it replaces the base's whole
// handling of data sets. The list shows the sets of the chosen file, and checking one disables
// those of other types.
class ORVEXA_EXPORT CEnsembleAveragePanel : public CManipulationPanel {
    Q_OBJECT
public:
    CEnsembleAveragePanel(CManipulatorCtrl& control, QWidget* parent);
    void Calculate() override;
    bool GetSelectedData(QString* name) const override;
    bool SelectData(const QString& name) override;
    void AddData(const CManipDataSet& set) override;
    void RemoveData(const CManipDataSet& set) override;
    void RemoveAllData() override;
    void RenameData(const QString& oldName, const QString& newName) override;
    QComboBox* fileBox() const { return m_files; }
    ManipulatorForm::CDataSetCheckList* list() const { return m_list; }

private:
    void FillList();
    void ApplyFilter();
    int AddFile(const QString& file);

    QComboBox* m_files;
    ManipulatorForm::CDataSetCheckList* m_list;
    // Type that entries must have to be enabled; -1 enables all of them. It is valid only for the
    // file now listed, so whatever clears the list resets it.
    int m_filterType = -1;
};

// Resamples one source at a pitch picked from four values worked out from its curve.
class ORVEXA_EXPORT CInterpolationPanel : public CManipulationPanel {
    Q_OBJECT
public:
    CInterpolationPanel(CManipulatorCtrl& control, QWidget* parent);
    void Calculate() override;
    QComboBox* pitchBox() const { return m_pitch; }

protected:
    void RefreshDependents() override;
    void EmptyDependents() override;

private:
    QComboBox* m_pitch;
    // Unrounded pitches, indexed by the data of the pitch box's items (0 to 3). They belong to the
    // current source and count only while the pitch box has entries.
    std::array<double, 4> m_choices{};
};

// Pairs a reference with a set of another type and leaves the normalization to the control. It
// computes no result of its own.
class ORVEXA_EXPORT CNormalizationPanel : public CManipulationPanel {
    Q_OBJECT
public:
    CNormalizationPanel(CManipulatorCtrl& control, QWidget* parent);
    void Calculate() override;
    // Selects the first reference once the control has handed over its sets, because each single
    // AddData selects the set just added.
    void Filled() override;
    ManipulatorForm::CDataSetCombo* normalizedBox() const { return m_normalized; }

protected:
    void RefreshDependents() override;
    void EmptyDependents() override;

private:
    // Offers only sets whose type differs from the reference's, so it is refilled when the
    // reference changes.
    ManipulatorForm::CDataSetCombo* m_normalized;
};

// Works with a first box and a check list; the base class removes and renames entries in both, and
// the overridden hooks tie the list to the first box.
class ORVEXA_EXPORT CBlankSubtractPanel : public CManipulationPanel {
    Q_OBJECT
public:
    CBlankSubtractPanel(CManipulatorCtrl& control, QWidget* parent);
    void Calculate() override;
    ManipulatorForm::CDataSetCheckList* samples() const { return m_samples; }

protected:
    void RefreshDependents() override;
    void EmptyDependents() override;

private:
    // Being a check list, it can give several samples for one calculation.
    ManipulatorForm::CDataSetCheckList* m_samples;
};

} // namespace Manipulator
