/*
 * Carries out the undo and redo of point edits. Each task keeps a reference to the control and the
 * values needed to go both ways, and undo and redo share the same helpers with the roles or values
 * swapped. A helper holds a Replay for the length of one call to the control and turns the answer
 * into S_OK or E_FAIL.
 */
#include "Spectro/SpectrumComponents/PointFinder/PointTasks.h"

#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderStrings.h"

namespace PointFinder {

namespace {

// Returned by value, so a constData() pointer taken from the result is valid only until the base
// constructor call that receives it has finished.
QByteArray description(UINT id)
{
    return PointFinderText(id).toUtf8();
}

// Replays with both the point-undo state and the base's undo state on.
struct Replay {
    explicit Replay(CPointFinderCtrl& control) : point(control), base(control) {}
    CPointFinderCtrl::PointUndoGuard point;
    TevOcx::CTevOleControl::URActive base;
};

} // namespace

CPointTask::CPointTask(CPointFinderCtrl& control, Kind kind, const QString& set, double x,
                       const QString& descriptionText, int row, const QString& uniqueId)
    : CTevUndoRedoTask(description(kind == Add ? IDS_TASK_ADD_POINT : IDS_TASK_REMOVE_POINT).constData()),
      m_control(control), m_kind(kind), m_set(set), m_x(x), m_description(descriptionText), m_row(row),
      m_uniqueId(uniqueId)
{
    m_bValid = true;
}

HRESULT CPointTask::remove()
{
    Replay replay(m_control);
    // Row, description and id are passed by address, so whatever DeletePoint reports there is what
    // a later insert() puts back.
    return m_control.DeletePoint(m_set, m_x, &m_row, &m_description, &m_uniqueId) ? S_OK : E_FAIL;
}

HRESULT CPointTask::insert()
{
    Replay replay(m_control);
    return m_control.InsertPoint(m_set, m_x, m_description, m_row, m_uniqueId) ? S_OK : E_FAIL;
}

HRESULT CPointTask::Undo()
{
    // One pair of helpers serves both kinds: undoing an addition removes the point, undoing a
    // removal inserts it again.
    return m_kind == Add ? remove() : insert();
}

HRESULT CPointTask::Redo()
{
    return m_kind == Add ? insert() : remove();
}

CChangePointTask::CChangePointTask(CPointFinderCtrl& control, const QString& set, int row, double oldX,
                                   double newX)
    : CTevUndoRedoTask(description(IDS_TASK_CHANGE_POINT).constData()), m_control(control), m_set(set),
      m_row(row), m_oldX(oldX), m_newX(newX)
{
    m_bValid = true;
}

HRESULT CChangePointTask::put(double x)
{
    Replay replay(m_control);
    return m_control.ChangePointX(m_set, m_row, x) ? S_OK : E_FAIL;
}

CDescripTask::CDescripTask(CPointFinderCtrl& control, const QString& set, int row, const QString& oldText,
                           const QString& newText)
    : CTevUndoRedoTask(description(IDS_TASK_DESCRIPTION).constData()), m_control(control), m_set(set),
      m_row(row), m_oldText(oldText), m_newText(newText)
{
    m_bValid = true;
}

HRESULT CDescripTask::put(const QString& text)
{
    if (m_kind != 1)
        return S_OK;
    Replay replay(m_control);
    return m_control.SetPointDescription(m_set, m_row, text) ? S_OK : E_FAIL;
}

} // namespace PointFinder
