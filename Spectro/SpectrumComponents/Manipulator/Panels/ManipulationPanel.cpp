/*
 * Supplies what the manipulation panels share: laying out labelled fields, keeping the data-set
 * boxes in step with the control, and reporting refusals and results. The add functions register
 * each box in lists that the later add, remove, rename, stretch and format calls walk through.
 * Changes to the first box run on into RefreshDependents or EmptyDependents, which derived panels
 * override to update their other fields. Data sets are looked up by name in the control, so its
 * table must be current before a panel is told of a change. A computed result passes through
 * Accept before Fire hands it to the control.
 */
#include "Spectro/SpectrumComponents/Manipulator/Panels/ManipulationPanel.h"

#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorStrings.h"

#include "Common/TevUI/Help.h"

#include <QComboBox>
#include <QLabel>

namespace Manipulator {

using ManipulatorForm::CDataSetCheckList;
using ManipulatorForm::CDataSetCombo;

namespace {

// The derived panels end their boxes at 172 units (62 + 110, or 67 + 105), which leaves a margin
// of 5 on the right.
constexpr QSize kPageUnits(177, 99);

} // namespace

// The name format is taken over before a derived constructor makes its boxes, since addDataSetBox
// passes it on to them.
CManipulationPanel::CManipulationPanel(CManipulatorCtrl& control, QWidget* parent)
    : CFormPanel(parent), m_control(control), m_nameFormat(control.nameFormat())
{
    resize(templateSize());
}

CManipulationPanel::~CManipulationPanel() = default;

QSize CManipulationPanel::templateSize() const
{
    return ManipulatorForm::DialogUnitsToPixels(kPageUnits, font());
}

// Position and size are converted alike, with a QSize carrying x and y. The pixels depend on the
// font at the time of the call; a later font change does not move fields already placed.
QRect CManipulationPanel::dlu(int x, int y, int w, int h) const
{
    const QSize origin = ManipulatorForm::DialogUnitsToPixels(QSize(x, y), font());
    const QSize size = ManipulatorForm::DialogUnitsToPixels(QSize(w, h), font());
    return QRect(QPoint(origin.width(), origin.height()), size);
}

QLabel* CManipulationPanel::addLabel(const QString& text, const QRect& r)
{
    auto* label = new QLabel(text, this);
    label->setGeometry(r);
    // Remembered until the next attach, so the field belonging to a label has to be made right
    // after it.
    m_pendingLabel = label;
    return label;
}

// Runs twice for fields made as help(addBox(...)): once in the add function and again in help. The
// second call finds no pending label and does nothing.
void CManipulationPanel::attach(QWidget* field)
{
    if (m_pendingLabel && !m_pendingLabel->buddy())
        m_pendingLabel->setBuddy(field);
    m_pendingLabel = nullptr;
}

void CManipulationPanel::setHelpId(QWidget* field, DWORD helpId)
{
    TevUI::SetWindowContextHelpId(field, helpId);
    // The label is found through its buddy link, so attach must have run before this.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == field)
            TevUI::SetWindowContextHelpId(label, helpId);
    }
}

CDataSetCombo* CManipulationPanel::addDataSetBox(const QRect& r, bool first)
{
    auto* box = stretchable(new CDataSetCombo(this));
    box->setGeometry(r);
    // Set while the box is still empty, so names added later start out in the panel's format.
    box->SetNameFormat(m_nameFormat);
    attach(box);
    m_dataSetBoxes.push_back(box);
    // Only the first box reports a user's choice; other data-set boxes are merely kept in step
    // with the control.
    if (first) {
        m_first = box;
        connect(box, &QComboBox::activated, this, [this](int) { OnFirstBoxChosen(); });
    }
    return box;
}

CDataSetCheckList* CManipulationPanel::addCheckList(const QRect& r)
{
    auto* list = stretchable(new CDataSetCheckList(this));
    list->setGeometry(r);
    attach(list);
    m_dataSetBoxes.push_back(list);
    return list;
}

// Not entered in m_dataSetBoxes, so removing, clearing or renaming data sets leaves this box
// alone; the derived panel looks after its contents.
QComboBox* CManipulationPanel::addBox(const QRect& r)
{
    auto* box = stretchable(new QComboBox(this));
    box->setGeometry(r);
    attach(box);
    return box;
}

// ---- the common list behaviour ----

bool CManipulationPanel::GetSelectedData(QString* name) const
{
    if (!m_first)
        return false;
    const QString selected = m_first->SelectedName();
    if (selected.isEmpty())
        return false;
    // A caller that only wants to know whether something is selected may pass null.
    if (name)
        *name = selected;
    return true;
}

bool CManipulationPanel::SelectData(const QString& name)
{
    if (!m_first)
        return false;
    const int i = m_first->FindName(name);
    if (i < 0)
        return false;
    // Setting the index does not emit activated, so the dependents are refreshed by hand and the
    // control is not told of a selection.
    m_first->setCurrentIndex(i);
    RefreshDependents();
    return true;
}

void CManipulationPanel::AddData(const CManipDataSet& set)
{
    if (!m_first)
        return;
    // The set added last becomes the selection. Other boxes receive it only through
    // RefreshDependents.
    m_first->setCurrentIndex(m_first->AddName(set.name));
    RefreshDependents();
}

void CManipulationPanel::RemoveData(const CManipDataSet& set)
{
    // Read before the loop, which takes the name out of the first box.
    const bool wasSelected = m_first && m_first->SelectedName() == set.name;
    for (QWidget* w : m_dataSetBoxes) {
        if (auto* combo = qobject_cast<CDataSetCombo*>(w)) {
            // The first box is left to the end of the method, where losing its selection also
            // empties the dependents.
            const bool keep = combo != m_first;
            const int current = combo->currentIndex();
            const int i = combo->FindName(set.name);
            combo->RemoveName(set.name);
            // A removal moves a box's selection only when it took the selected item.
            if (keep && i >= 0 && i == current)
                combo->setCurrentIndex(-1);
        } else if (auto* list = qobject_cast<CDataSetCheckList*>(w)) {
            list->RemoveName(set.name);
        }
    }
    if (wasSelected) {
        m_first->setCurrentIndex(-1);
        EmptyDependents();
    }
}

void CManipulationPanel::RemoveAllData()
{
    for (QWidget* w : m_dataSetBoxes) {
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->clear();
        else if (auto* list = qobject_cast<CDataSetCheckList*>(w))
            list->clear();
    }
    EmptyDependents();
}

void CManipulationPanel::RenameData(const QString& oldName, const QString& newName)
{
    for (QWidget* w : m_dataSetBoxes) {
        if (auto* combo = qobject_cast<CDataSetCombo*>(w))
            combo->RenameName(oldName, newName);
        else if (auto* list = qobject_cast<CDataSetCheckList*>(w))
            list->RenameName(oldName, newName);
    }
    // Dependents look the selected name up in the control, so the control must already know the
    // set by its new name.
    if (m_first && !m_first->SelectedName().isEmpty())
        RefreshDependents();
}

// Takes the change in width, not the new width, so successive calls add up: 10 and then -10
// restores the box. Heights stay as they are.
void CManipulationPanel::Stretch(int dx, int)
{
    for (QWidget* w : m_stretch)
        w->resize(w->width() + dx, w->height());
}

// The format is kept for boxes and history texts only when it lies within 0 to 14. A panel without
// data-set boxes leaves accepted true, so the range alone decides.
void CManipulationPanel::SetNameFormat(short format)
{
    bool accepted = true;
    for (QWidget* w : m_dataSetBoxes) {
        if (auto* combo = qobject_cast<CDataSetCombo*>(w))
            accepted = combo->SetNameFormat(format);
        else if (auto* list = qobject_cast<CDataSetCheckList*>(w))
            accepted = list->SetNameFormat(format);
    }
    if (accepted && format >= 0 && format <= 14)
        m_nameFormat = format;
}

// The control hears of the choice before the dependents are refreshed. An empty selection is not
// reported, but the dependents still follow it.
void CManipulationPanel::OnFirstBoxChosen()
{
    const QString name = m_first->SelectedName();
    if (!name.isEmpty())
        m_control.FireDataSetSelected(name);
    RefreshDependents();
}

// ---- messages, results ----

void CManipulationPanel::Refuse(unsigned id, QWidget* focus)
{
    RefuseText(text(id), id, focus);
}

void CManipulationPanel::RefuseText(const QString& message, unsigned id, QWidget* focus)
{
    m_control.ShowMessage(message, id);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

bool CManipulationPanel::ValidateResult(const std::vector<double>& y)
{
    // The qualified name is needed because this member hides the function. Its nonzero return is
    // itself the string id of the refusal.
    if (const int why = Manipulation::ValidateResult(y.data(), y.size())) {
        Refuse(unsigned(why));
        return false;
    }
    return true;
}

// A failed computation is refused with its own message id; a successful one still has its y values
// checked. When showMemoryFailure is false, kLackOfMemory returns false without a message, so
// callers must stop on false and not expect a box.
bool CManipulationPanel::Accept(const Manipulation::Result& result, bool showMemoryFailure)
{
    if (!result.ok()) {
        if (result.message != Manipulation::kLackOfMemory || showMemoryFailure)
            Refuse(unsigned(result.message));
        return false;
    }
    return ValidateResult(result.y);
}

void CManipulationPanel::Fire(const QString& name, const Manipulation::Result& result, const QString& history)
{
    m_control.FireCalculationPerformed(name, result.x, result.y, result.type, history);
}

const CManipDataSet* CManipulationPanel::Find(const QString& name) const
{
    return m_control.FindDataSet(name);
}

std::vector<const CManipDataSet*> CManipulationPanel::DataSets() const
{
    return m_control.DataSetsInOrder();
}

QString CManipulationPanel::HistoryName(const QString& canonical) const
{
    return ManipulatorForm::DisplayName(canonical, m_nameFormat);
}

// The "|" must be replaced before the text is filled: with 3 decimals, a "%.|f" in it becomes
// "%.3f".
QString CManipulationPanel::DecimalFormat(unsigned id) const
{
    return text(id).replace(QLatin1Char('|'), QString::number(m_decimals));
}

} // namespace Manipulator
