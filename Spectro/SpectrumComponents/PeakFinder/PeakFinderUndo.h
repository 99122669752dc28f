// The peak finder's own undo tasks: a changed detection setting (CNumberTask, whose undo also
// brings back the descriptions typed before the change) and an edited description (CDescripTask).
// The marking settings use TevOcx::UndoProp through the control's dispatch interface.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"

#include <QString>

#include <string>
#include <type_traits>
#include <vector>

namespace PeakFinder {

class CPeakFinderCtrl;

// The detection settings by the kind a task carries, with the value type each one has.
enum SettingKind : int {
    KindThreshold = 0,
    KindPoints = 1,
    KindInterpolate = 2,
    KindInterval = 3,
    KindAverage = 4
};

// Whether a kind's setting has the value type T (double, short or int).
template <class T> constexpr bool KindHasType(int kind)
{
    if constexpr (std::is_same_v<T, double>)
        return kind == KindThreshold || kind == KindInterval;
    else if constexpr (std::is_same_v<T, short>)
        return kind == KindPoints;
    else if constexpr (std::is_same_v<T, int>)
        return kind == KindInterpolate || kind == KindAverage;
    return false;
}

// Undo puts the old value back and the saved descriptions with it; redo puts the new value, with
// the descriptions empty. A kind whose type is not T does nothing and answers 1.
template <class T> class CNumberTask final : public TevUtil::CTevUndoRedoTask {
public:
    CNumberTask(const QString& description, T before, T after, int kind, CPeakFinderCtrl& control,
                std::vector<std::string> saved)
        : CTevUndoRedoTask(description.toUtf8().constData()), m_new(after), m_old(before),
          m_control(&control), m_kind(kind), m_saved(std::move(saved))
    {
        m_bValid = true;
    }

    HRESULT Undo() override { return replay(m_old, &m_saved); }
    HRESULT Redo() override
    {
        const std::vector<std::string> none;
        return replay(m_new, &none);
    }

    int kind() const { return m_kind; }
    const std::vector<std::string>& saved() const { return m_saved; }

private:
    HRESULT replay(T value, const std::vector<std::string>* descriptions);

    T m_new;
    T m_old;
    CPeakFinderCtrl* m_control;
    int m_kind;
    std::vector<std::string> m_saved;
};

extern template class CNumberTask<double>;
extern template class CNumberTask<short>;
extern template class CNumberTask<int>;

// An edited description: undo writes the old text back into its row, redo the new one.
class CDescripTask final : public TevUtil::CTevUndoRedoTask {
public:
    CDescripTask(CPeakFinderCtrl& control, const QString& newText, const QString& oldText, int index,
                 const QString& description);

    HRESULT Undo() override;
    HRESULT Redo() override;

private:
    QString m_new;
    QString m_old;
    int m_index;
    CPeakFinderCtrl* m_control;
};

} // namespace PeakFinder
