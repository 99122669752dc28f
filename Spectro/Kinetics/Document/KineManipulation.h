// CKineManipulation: a manipulator's or splicer's computed time course kept as a new data set.
// The user names it in "New Data Set"; it becomes a copy of its source (header, method snapshot
// with the acquisition paragraph rewritten for the new points) without the source's analysis
// results, is shown and made active, and one "Manipulation" undo task lets the user take it out
// and put it back. CManipTask is that task: it keeps its own copy of the data set, so undo and
// redo can alternate any number of times; it holds the document weakly (the undo lists may outlive
// it).
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"
#include "Platform/Base/WinTypes.h"

#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace Kinetics {

class CKineticsDoc;
class CStoreDataNameDlg;
class CTmcElementData;

class CKineManipulation {
public:
    explicit CKineManipulation(CKineticsDoc& document) : m_doc(document) {}
    CKineManipulation(const CKineManipulation&) = delete;
    CKineManipulation& operator=(const CKineManipulation&) = delete;

    // The source's file saved at once in GLP mode (the answer then is that save's).
    BOOL OnManipulationResult(const QString& source, const QVector<double>& x, const QVector<double>& y,
                              long count, long mode, const QString& history);
    // Stored only, never saved.
    BOOL OnSplicerResult(const QString& source, const QVector<double>& x, const QVector<double>& y,
                         long count, long mode, const QString& history);
    // The overlay graph normalises the data set against the reference, on its overlay tab.
    BOOL OnNormalize(const QString& reference, const QString& normalized);
    // Takes over x and y (times in the document's unit, count each). FALSE, the arrays freed, when
    // the user cancels or when nothing could be stored (with a message naming the source).
    BOOL StoreManipulationResult(const QString& source, std::unique_ptr<double[]> x,
                                 std::unique_ptr<double[]> y, long count, long mode, const QString& history,
                                 UINT windowId);

    // Out of memory (and so out of every view); TRUE when it was held.
    BOOL RemoveManipulationResult(const QString& packedName);
    // A new copy held under the name, shown and made active; TRUE when all succeeded.
    BOOL ReAddManipulationResult(const QString& packedName, const CTmcElementData& dataSet);

    // How the store dialog is run (DoModal by default); for tests.
    void SetStoreDialogRunner(std::function<int(CStoreDataNameDlg&)> runner)
    {
        m_storeRunner = std::move(runner);
    }
    // The frame's time-course graph pane turned to its overlay tab (the window sets it).
    void SetOverlayTabShower(std::function<void()> shower) { m_showOverlayTab = std::move(shower); }

private:
    // The copy's method snapshot with its acquisition paragraph made from its own points.
    void RewriteMethodSnapshot(CTmcElementData& copy);

    CKineticsDoc& m_doc;
    std::function<int(CStoreDataNameDlg&)> m_storeRunner;
    std::function<void()> m_showOverlayTab;
};

class CManipTask final : public TevUtil::CTevUndoRedoTask {
public:
    explicit CManipTask(const QString& description);
    ~CManipTask() override;

    // Keeps the document, window id and name and a copy of the data set.
    BOOL Init(CKineticsDoc* document, UINT windowId, const QString& packedName,
              const CTmcElementData& dataSet);
    // The result out of memory, its file marked modified.
    HRESULT Undo() override;
    // A fresh copy of the result back under its name.
    HRESULT Redo() override;

    UINT WindowId() const { return m_nWindowId; }
    const QString& DataSetName() const { return m_strName; }

private:
    QPointer<CKineticsDoc> m_pDoc;
    UINT m_nWindowId = 0;
    QString m_strName;
    std::unique_ptr<CTmcElementData> m_pDataSet;
};

} // namespace Kinetics
