// The Data Set panel (A op B = C) and the Blank Subtract panel.
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorStrings.h"
#include "Spectro/SpectrumComponents/Manipulator/Panels/Panels.h"

#include <QComboBox>
#include <QLabel>

#include <cfloat>
#include <cmath>

namespace Manipulator {

using namespace Manipulation;

namespace {

// |X[1] - X[0]|, or 0 for a curve without a second point.
double firstSpacing(const std::vector<double>& x)
{
    // The sign is dropped because a descending curve has a negative step: 500, 499.5 gives 0.5.
    return x.size() < 2 ? 0.0 : std::fabs(x[1] - x[0]);
}

} // namespace

// ---- Data Set ----

CDataSetPanel::CDataSetPanel(CManipulatorCtrl& control, QWidget* parent) : CManipulationPanel(control, parent)
{
    addLabel(QStringLiteral("A op B = C"), dlu(5, 5, 100, 8));
    addLabel(QStringLiteral("Source A:"), dlu(5, 22, 55, 8));
    help(addDataSetBox(dlu(62, 20, 110, 12), true), 21505);
    addLabel(QStringLiteral("Operation:"), dlu(5, 42, 55, 8));
    m_operation = help(addBox(dlu(62, 40, 110, 12)), 21506);
    // The operation number is stored as item data as well as giving the text, so Calculate reads
    // the number and not the position. The strings must follow IDS_OPERATION_FIRST in operation
    // order.
    for (int op = 0; op < kOperationCount; ++op)
        m_operation->addItem(text(IDS_OPERATION_FIRST + unsigned(op)), op);
    m_operation->setCurrentIndex(0);
    addLabel(QStringLiteral("Source B:"), dlu(5, 62, 55, 8));
    m_sourceB = help(addDataSetBox(dlu(62, 60, 110, 12), false), 21507);
}

void CDataSetPanel::RefreshDependents()
{
    // Source B lists the data sets of A's type (A included); a choice still listed stays.
    const CManipDataSet* a = Find(m_first->SelectedName());
    // Read before the list is cleared, because clearing loses the selection; the choice is found
    // again by name, since its index can differ in the new list.
    const QString previous = m_sourceB->SelectedName();
    m_sourceB->clear();
    // -1 stands for no source A, and EmptyDependents sets the same value.
    m_typeA = a ? a->type : -1;
    if (!a)
        return;
    for (const CManipDataSet* set : DataSets()) {
        if (set->type == a->type)
            m_sourceB->AddName(set->name);
    }
    m_sourceB->setCurrentIndex(m_sourceB->FindName(previous));
}

void CDataSetPanel::EmptyDependents()
{
    m_sourceB->clear();
    m_typeA = -1;
}

void CDataSetPanel::Calculate()
{
    const CManipDataSet* a = Find(m_first->SelectedName());
    const CManipDataSet* b = Find(m_sourceB->SelectedName());
    if (!a || !b) {
        Refuse(IDS_NEED_TWO_SOURCES);
        return;
    }
    // With nothing selected the item data holds no operation, so -1 is used and refused below.
    const int op = m_operation->currentIndex() < 0 ? -1 : m_operation->currentData().toInt();
    if (op < 0) {
        Refuse(IDS_DATASET_NO_OPERATION);
        return;
    }
    double lo = 0, hi = 0;
    // Curves with fewer than two points skip this test on purpose: CombineCurves then refuses them
    // with its own too-few-points message, not with the overlap one. The limits in lo and hi are
    // not used further.
    if (a->count >= 2 && b->count >= 2 && !Overlap(a->curve(), b->curve(), lo, hi)) {
        Refuse(IDS_DATASET_NO_OVERLAP);
        return;
    }
    const Result r = CombineCurves(a->curve(), b->curve(), op);
    if (!Accept(r))
        return;
    // The byte arrays are named variables because FormatText gets raw pointers into them; they
    // must live until the history text is built.
    const QByteArray units = m_units.toUtf8();
    const QByteArray suffix =
        FormatText(text(IDS_HISTORY_INTERPOLATED_SUFFIX), firstSpacing(r.x), units.constData()).toUtf8();
    const QByteArray nameA = HistoryName(a->name).toUtf8(), nameB = HistoryName(b->name).toUtf8();
    // One format string per operation, in operation order. Operations 0 and 1 are add and
    // subtract, so the test below for op < 2 picks the two whose text takes B before A; multiply
    // and divide take A first.
    const QString format = text(IDS_HISTORY_DATASET_FIRST + unsigned(op));
    // Added and subtracted name B first.
    const QString history =
        op < 2 ? FormatText(format, nameB.constData(), nameA.constData(), suffix.constData())
               : FormatText(format, nameA.constData(), nameB.constData(), suffix.constData());
    Fire(a->name, r, history);
}

// ---- Blank Subtract ----

CBlankSubtractPanel::CBlankSubtractPanel(CManipulatorCtrl& control, QWidget* parent)
    : CManipulationPanel(control, parent)
{
    addLabel(QStringLiteral("Blank:"), dlu(5, 7, 55, 8));
    help(addDataSetBox(dlu(62, 5, 110, 12), true), 21503);
    addLabel(QStringLiteral("Samples:"), dlu(5, 22, 55, 8));
    m_samples = help(addCheckList(dlu(5, 32, 167, 62)), 21504);
}

void CBlankSubtractPanel::RefreshDependents()
{
    // Cleared before the blank is looked up, so without a blank the list stays empty and no sample
    // of an earlier type can remain checked.
    m_samples->clear();
    const CManipDataSet* blank = Find(m_first->SelectedName());
    if (!blank)
        return;
    for (const CManipDataSet* set : DataSets()) {
        // The blank is left out by comparing pointers, which relies on Find returning one of the
        // pointers that DataSets lists.
        if (set != blank && set->type == blank->type)
            m_samples->AddName(set->name);
    }
}

void CBlankSubtractPanel::EmptyDependents()
{
    m_samples->clear();
}

void CBlankSubtractPanel::Calculate()
{
    const QString blankName = m_first->SelectedName();
    if (blankName.isEmpty()) {
        Refuse(IDS_NEED_BLANK);
        return;
    }
    const QStringList checked = m_samples->CheckedNames();
    if (checked.isEmpty()) {
        Refuse(IDS_NEED_SAMPLE);
        return;
    }
    const CManipDataSet* blank = Find(blankName);
    if (!blank) {
        Refuse(IDS_BLANK_LOOKUP);
        return;
    }
    // Checked once, before the loop, as the same blank serves every sample. A zero matters only
    // for types whose blank is a divisor; an absorbance blank may hold zeros.
    if (CheckBlank(blank->curve()) != kNoMessage) {
        Refuse(IDS_BLANK_HAS_ZERO);
        return;
    }
    const QByteArray blankText = HistoryName(blank->name).toUtf8();
    const QByteArray units = m_units.toUtf8();
    // Each sample on its own: one that fails does not stop the others.
    for (const QString& sampleName : checked) {
        const CManipDataSet* sample = Find(sampleName);
        if (!sample)
            continue;
        const Result r = BlankSubtract(sample->curve(), blank->curve());
        // Handled before Accept because this message has a %1 that takes the sample's name,
        // telling the user which of several samples was refused.
        if (r.message == kBlankNoOverlap) {
            RefuseText(text(kBlankNoOverlap).replace(QStringLiteral("%1"), HistoryName(sample->name)),
                       kBlankNoOverlap);
            continue;
        }
        if (!Accept(r))
            continue;
        const QByteArray sampleText = HistoryName(sample->name).toUtf8();
        // Reading x[1] relies on BlankSubtract having refused samples of fewer than two points.
        // The pitch is that of the whole sample, not of the part kept in the result.
        const double pitch = std::fabs(sample->x[1] - sample->x[0]);
        Fire(sample->name, r,
             FormatText(text(IDS_HISTORY_BLANK), sampleText.constData(), blankText.constData(), pitch,
                        units.constData()));
    }
    // Reached even when some samples were refused or not found; the early returns above leave the
    // checks as they were.
    m_samples->ClearChecks();
}

} // namespace Manipulator
