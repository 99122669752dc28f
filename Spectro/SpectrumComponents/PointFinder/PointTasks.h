// The point finder's undo tasks. Each names the data set it was recorded on and replays through
// the control's point operations while the control's point-undo state is on (so the replay records
// nothing); a task whose data set or row is gone answers E_FAIL and changes nothing.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"

#include <QString>

namespace PointFinder {

class CPointFinderCtrl;

// Adding (kind 2) or removing (kind 3) a point.
class CPointTask final : public TevUtil::CTevUndoRedoTask {
public:
    enum Kind { Add = 2, Remove = 3 };
    CPointTask(CPointFinderCtrl& control, Kind kind, const QString& set, double x, const QString& description,
               int row, const QString& uniqueId);
    HRESULT Undo() override;
    HRESULT Redo() override;

private:
    HRESULT remove();
    HRESULT insert();

    CPointFinderCtrl& m_control;
    Kind m_kind;
    QString m_set;
    double m_x;
    QString m_description;
    int m_row;
    QString m_uniqueId;
};

class CChangePointTask final : public TevUtil::CTevUndoRedoTask {
public:
    CChangePointTask(CPointFinderCtrl& control, const QString& set, int row, double oldX, double newX);
    HRESULT Undo() override { return put(m_oldX); }
    HRESULT Redo() override { return put(m_newX); }

private:
    HRESULT put(double x);

    CPointFinderCtrl& m_control;
    QString m_set;
    int m_row;
    double m_oldX, m_newX;
};

// An edited description (kind 1; other kinds do nothing).
class CDescripTask final : public TevUtil::CTevUndoRedoTask {
public:
    CDescripTask(CPointFinderCtrl& control, const QString& set, int row, const QString& oldText,
                 const QString& newText);
    HRESULT Undo() override { return put(m_oldText); }
    HRESULT Redo() override { return put(m_newText); }

private:
    HRESULT put(const QString& text);

    CPointFinderCtrl& m_control;
    int m_kind = 1;
    QString m_set;
    int m_row;
    QString m_oldText, m_newText;
};

} // namespace PointFinder
