// CKineEnzyme: the kinetics document's enzyme data sets (Michaelis-Menten, inhibitor and Hill,
// types 0..2, each in its own file manager). It makes new data sets through the new data set
// wizard, copies activity rows between the enzyme table and the data sets, follows the enzyme
// table's selections and edits, adds the activity of a time course as a row, and carries the
// managers' renames and removals to the enzyme table and the views.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CKuiNewDataset;
class CKuiSelectActivityData;

namespace Kinetics {

class CEnzymeFit;
class CKineticsDoc;
class CMMCustomGraph;
class CMMFileManager;
class CMMGraphFactory;

// The update hints of the enzyme views: every enzyme view, or the graphs' plot only.
inline constexpr quint32 kEnzymeDataHint = 0x0F000000;
inline constexpr quint32 kEnzymePlotHint = 0x07000000;

class CKineEnzyme : public QObject {
    Q_OBJECT
public:
    explicit CKineEnzyme(CKineticsDoc& document);
    ~CKineEnzyme() override;

    // --- Routing of the managers' notifications ---
    // A history event (kind) by the logged-on user for a data set of a type; FALSE without a
    // security store or data set.
    BOOL AddEnzymeHistoryEvent(int type, const QString& packedName, const QString& text, int kind);
    // Renamed in the enzyme table (and then in the recent list; TRUE); the history text is recorded
    // and the views refreshed in any case.
    BOOL RenameEnzymeDataSet(int type, const QString& oldName, const QString& newName, const QString& text);
    // Out of the enzyme table and the recent list; the table's active data set becomes the active
    // one of its type's manager. TRUE when the table removed it.
    BOOL RemoveEnzymeDataSet(int type, const QString& packedName);

    // --- New data sets ---
    // The enzyme table's New: the wizard for the kind of the table on show, then the data set made,
    // filled, fitted and shown in the table.
    void OnNewEnzymeDataSet();
    // A data set made in a new file (refused when that file is held) or in a held file; FALSE after
    // a message.
    BOOL CreateEnzymeDataSet(bool newFile, int type, const QString& packedName, const QString& analyst,
                             const QString& comments);
    // The storage and data set made in a held file and filled; on failure only what this call made
    // is taken back (the whole file when createdFile). FALSE after a message.
    BOOL AddEnzymeDataSet(int type, const QString& packedName, const QString& analyst,
                          const QString& comments, bool createdFile = false);
    // The enzyme table's activity rows of a source data set become the target's rows (its own are
    // dropped); FALSE without the table or target, or at the first row that cannot be copied.
    BOOL ImportEnzymeActivities(int sourceTable, const QString& sourceName, int targetType,
                                const QString& targetName);

    // --- The enzyme graphs (the managers' single and overlay graph per type) ---
    CMMCustomGraph* GetEnzActiveGraph(int type) const;
    CMMCustomGraph* GetEnzOverlayGraph(int type) const;
    // Made on parent with the window id (any earlier one of that kind goes first): the single
    // graph shows a hidden set, the overlay graph hides it; the document is the graph's
    // context-menu provider and its settings come from the type's section. Null when the control
    // cannot be made or the type is outside 0..2.
    CMMCustomGraph* CreateEnzSingleGraph(int type, QWidget* parent, UINT id);
    CMMCustomGraph* CreateEnzOverlayGraph(int type, QWidget* parent, UINT id);
    // Each graph's settings saved to its section, its context menu revoked, then destroyed.
    void ReleaseEnzymeGraphs();
    // The looks chosen in a graph written back into the data sets it shows (the manager's active
    // one only when activeOnly), so that every graph draws them so while the sets are held (the
    // enzyme file has no place for looks); the number of sets written.
    int StoreGraphAttributes(int type, CMMCustomGraph* graph, bool activeOnly);

    // How the dialogs are run (DoModal by default); for tests. The answer is the dialog's; the
    // activity selection's runner also gives the chosen time course and concentration.
    using ActivityRunner =
        std::function<int(CKuiSelectActivityData&, QString& chosen, double& concentration)>;
    void SetWizardRunner(std::function<int(CKuiNewDataset&)> runner) { m_wizardRunner = std::move(runner); }
    void SetActivityRunner(ActivityRunner runner) { m_activityRunner = std::move(runner); }

public slots:
    // The enzyme table's events.
    void OnNewEnzymeDataSetEvent() { OnNewEnzymeDataSet(); }
    void OnEnzymeDatasetSelected(SHORT type, SHORT transform, const QString& name);
    void OnEnzymeTransTypeChanged(SHORT type, SHORT transform, const QString& name);
    void OnEnzymeTableSwitched();
    void OnEnzymeDataUpdated(SHORT table, SHORT method, const QString& name, const QString& history,
                             SHORT category);
    void OnEnzymeLoadActivity(SHORT type, const QString& name);

private:
    CEnzymeFit* table() const;
    void select(int type, int transform, const QString& name, quint32 hint);
    // The common concentration the table keeps for an inhibitor data set, then every plot refitted.
    void refit(int type, const QString& name);

    CMMCustomGraph* createGraph(int type, QWidget* parent, UINT id, bool overlay);

    CKineticsDoc& m_doc;
    std::unique_ptr<CMMGraphFactory> m_pGraphFactory;
    std::function<int(CKuiNewDataset&)> m_wizardRunner;
    ActivityRunner m_activityRunner;
};

} // namespace Kinetics
