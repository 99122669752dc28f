// The Ensemble Average panel: the data sets of one file, checked, of one type, averaged.
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorStrings.h"
#include "Spectro/SpectrumComponents/Manipulator/Panels/Panels.h"

#include <QComboBox>

#include <cmath>

namespace Manipulator {

using namespace Manipulation;

// No box here is made with addDataSetBox, so m_first stays null; the base methods that work on the
// first box would do nothing, and this class overrides them.
CEnsembleAveragePanel::CEnsembleAveragePanel(CManipulatorCtrl& control, QWidget* parent)
    : CManipulationPanel(control, parent)
{
    addLabel(QStringLiteral("File"), dlu(5, 7, 55, 8));
    m_files = help(addBox(dlu(62, 5, 110, 12)), 21508);
    addLabel(QStringLiteral("Data Sets:"), dlu(5, 22, 55, 8));
    m_list = help(addCheckList(dlu(5, 32, 167, 62)), 21509);
    // The activated signal comes only from a user's choice. Code that sets the index itself has to
    // call FillList afterwards.
    connect(m_files, &QComboBox::activated, this, [this](int) { FillList(); });
    connect(m_list, &ManipulatorForm::CDataSetCheckList::checkChanged, this, [this] { ApplyFilter(); });
}

// Several sets may be checked at once, so there is no single selection to report or to set.
bool CEnsembleAveragePanel::GetSelectedData(QString*) const
{
    return false;
}

bool CEnsembleAveragePanel::SelectData(const QString&)
{
    return false;
}

// Inserts the file before the first entry that does not sort below it and returns that index. With
// "a" and "C" listed, "B" stops at index 1. Callers test for an existing entry first, since
// nothing here prevents duplicates.
int CEnsembleAveragePanel::AddFile(const QString& file)
{
    // The box is sorted (as a sorted list box: case aside).
    int i = 0;
    while (i < m_files->count() && m_files->itemText(i).compare(file, Qt::CaseInsensitive) < 0)
        ++i;
    m_files->insertItem(i, file);
    return i;
}

// A file new to the box becomes the chosen one; a known file leaves the choice alone. The set
// itself is not added directly: FillList reads the control's table, so the set must already be in
// it.
void CEnsembleAveragePanel::AddData(const CManipDataSet& set)
{
    if (m_files->findText(set.file, Qt::MatchExactly) < 0)
        m_files->setCurrentIndex(AddFile(set.file));
    FillList();
}

void CEnsembleAveragePanel::FillList()
{
    m_list->clear();
    // The rebuilt list starts without a type restriction, so a type left from the previous file
    // cannot disable its entries.
    m_filterType = -1;
    if (m_files->currentIndex() < 0)
        return;
    const QString file = m_files->currentText();
    for (const CManipDataSet* set : DataSets()) {
        if (set->file == file)
            m_list->AddName(set->name);
    }
}

// The first checked set fixes the type, and entries of other types are disabled. With two or more
// checked neither branch runs and the fixed type stays; going back to one checked name reads the
// type anew, and none checked lifts the restriction.
void CEnsembleAveragePanel::ApplyFilter()
{
    const QStringList checked = m_list->CheckedNames();
    if (checked.isEmpty()) {
        m_filterType = -1;
    } else if (checked.size() == 1) {
        const CManipDataSet* set = Find(checked.first());
        m_filterType = set ? set->type : -1;
    }
    for (int i = 0; i < m_list->count(); ++i) {
        const CManipDataSet* set = Find(m_list->NameAt(i));
        m_list->SetItemEnabled(i, m_filterType < 0 || (set && set->type == m_filterType));
    }
}

void CEnsembleAveragePanel::RemoveData(const CManipDataSet& set)
{
    m_list->RemoveName(set.name);
    bool fileUsed = false;
    // The address comparison leaves out the set being removed, so the result is right whether or
    // not the control's table still holds it.
    for (const CManipDataSet* other : DataSets())
        fileUsed = fileUsed || (other != &set && other->file == set.file);
    if (fileUsed)
        return;
    const int i = m_files->findText(set.file, Qt::MatchExactly);
    if (i < 0)
        return;
    // Read before removeItem, because the removal itself moves the current index.
    const bool chosen = i == m_files->currentIndex();
    m_files->removeItem(i);
    if (chosen) {
        m_files->setCurrentIndex(m_files->count() > 0 ? 0 : -1);
        FillList();
    }
}

void CEnsembleAveragePanel::RemoveAllData()
{
    m_files->clear();
    m_list->clear();
    m_filterType = -1;
}

// The list is refilled rather than renamed in place, because a new file part can move the set into
// or out of the file shown. The control's table must already carry the new name, or the old file
// would still count as used.
void CEnsembleAveragePanel::RenameData(const QString& oldName, const QString& newName)
{
    const QString oldFile = ManipulatorForm::DataSetItem::fromCanonical(oldName).file;
    const QString newFile = ManipulatorForm::DataSetItem::fromCanonical(newName).file;
    if (oldFile != newFile) {
        const int oldIndex = m_files->findText(oldFile, Qt::MatchExactly);
        const bool chosen = oldIndex >= 0 && oldIndex == m_files->currentIndex();
        bool oldUsed = false;
        for (const CManipDataSet* set : DataSets())
            oldUsed = oldUsed || set->file == oldFile;
        // The old file's entry stays while another data set still comes from it.
        if (oldIndex >= 0 && !oldUsed)
            m_files->removeItem(oldIndex);
        int newIndex = m_files->findText(newFile, Qt::MatchExactly);
        if (newIndex < 0)
            newIndex = AddFile(newFile);
        // The box follows the renamed set to its new file, even when the old file keeps its entry
        // for other sets.
        if (chosen)
            m_files->setCurrentIndex(newIndex);
    }
    FillList();
}

void CEnsembleAveragePanel::Calculate()
{
    const QStringList checked = m_list->CheckedNames();
    if (checked.size() < 2) {
        Refuse(IDS_NEED_TWO_CHECKED);
        return;
    }
    std::vector<Curve> curves;
    for (const QString& name : checked) {
        if (const CManipDataSet* set = Find(name))
            curves.push_back(set->curve());
    }
    const Result r = EnsembleAverage(curves);
    // With false, a lack of memory ends the calculation without a message.
    if (!Accept(r, false))
        return;
    const double s = r.x.size() < 2 ? 0.0 : std::fabs(r.x[1] - r.x[0]);
    // Decimals for the step in the history text: 2 for steps of 1 or more, and more as the step
    // shrinks. The 1e-6 keeps exact powers of ten from gaining an extra digit: 0.1 gives 2, 0.05
    // gives 3, and 0.01 also gives 3, where ceil(-2) alone would give 4.
    int c = 2;
    if (s != 0 && std::log10(s) < 0)
        c = int(std::fabs(std::ceil(std::log10(s) + 1e-6))) + 2;
    const QByteArray units = m_units.toUtf8();
    QString history = FormatText(text(IDS_HISTORY_AVERAGE), c, s, units.constData());
    for (int i = 0; i < checked.size(); ++i)
        history += (i ? QStringLiteral(", ") : QStringLiteral(" ")) + HistoryName(checked[i]);
    // The average is reported under the first checked name; the others appear only in the history.
    Fire(checked.first(), r, history);
}

} // namespace Manipulator
