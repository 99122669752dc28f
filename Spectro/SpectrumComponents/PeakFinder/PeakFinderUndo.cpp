/*
 * Carries out undo and redo by calling back into the control, which must outlive the tasks because
 * they keep a plain pointer to it.
 */
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderUndo.h"

#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"

namespace PeakFinder {

template <class T> HRESULT CNumberTask<T>::replay(T value, const std::vector<std::string>* descriptions)
{
    // A CNumberTask<short> made with KindInterval stops here, before the control is touched.
    if (!KindHasType<T>(m_kind))
        return 1;
    return m_control->ReplaySetting(m_kind, double(value), descriptions) ? S_OK : 1;
}

template class CNumberTask<double>;
template class CNumberTask<short>;
template class CNumberTask<int>;

CDescripTask::CDescripTask(CPeakFinderCtrl& control, const QString& newText, const QString& oldText,
                           int index, const QString& description)
    : CTevUndoRedoTask(description.toUtf8().constData()), m_new(newText), m_old(oldText), m_index(index),
      m_control(&control)
{
    m_bValid = true;
}

HRESULT CDescripTask::Undo()
{
    // m_index counts from 0 and the control's rows from 1, so index 0 addresses row 1.
    m_control->ReplayRowDescription(m_old, m_index + 1);
    return S_OK;
}

HRESULT CDescripTask::Redo()
{
    m_control->ReplayRowDescription(m_new, m_index + 1);
    return S_OK;
}

} // namespace PeakFinder
