/*
 * Keeps two holders of enzyme data in step: the enzyme table control, which has the rows the user
 * edits, and one file manager per type, which has the data sets the graphs draw. Type 0 is
 * Michaelis-Menten, 1 inhibitor and 2 Hill, and the same number picks the manager, the table page
 * and the registry section. An edit comes in as a table event; the rows are copied from the table
 * into the held set, the four plots are updated, and only then are the graph state set and the
 * views told. New sets go the other way, from the manager to the table. Graphs are created with
 * their saved settings and must be released through here for those settings to be written back.
 */
#include "Spectro/Kinetics/Document/KineEnzyme.h"

#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Dialogs/SaveWizardStrings.h"
#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/KineticsComponents/KineDialogs/NewDataset.h"
#include "Spectro/KineticsComponents/KineDialogs/SelectActivityData.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/UserMessages.h"

#include <QApplication>

#include <memory>

namespace Kinetics {

namespace {

// Plots per data set. The result arrays handed to the table and the Update loops are all sized by
// this, so they change together.
constexpr int kPlots = 4;

int showMessage(UINT id, const QString& text, UINT style = MB_OK)
{
    return Spectrum::ShowModuleMessage(id, text, style);
}

// A message whose %1 (or %s) is the name.
QString withName(const QString& text, const QString& name)
{
    // The marker is tested first because arg() fills only numbered markers and would leave "%s"
    // standing. With the name "A", both "File %1" and "File %s" give "File A"; a text with neither
    // marker comes back unchanged.
    QString out = text;
    return out.contains(QLatin1String("%1")) ? out.arg(name) : out.replace(QLatin1String("%s"), name);
}

// Null stands for three cases alike: no manager, a name it does not hold, or a set of another
// class than asked for. Callers only borrow the pointer.
template <typename Set> Set* held(CMMFileManager* manager, const QString& name)
{
    CKineDataBase* found = nullptr;
    return manager && manager->FindDataSet(name, &found) ? dynamic_cast<Set*>(found) : nullptr;
}

DATE now()
{
    // Local clock time, in the automation date form that history events are stamped with.
    DATE date = 0;
    DateFromQDateTime(QDateTime::currentDateTime(), date);
    return date;
}

} // namespace

CKineEnzyme::CKineEnzyme(CKineticsDoc& document) : m_doc(document) {}

CKineEnzyme::~CKineEnzyme() = default;

CEnzymeFit* CKineEnzyme::table() const
{
    // Asked of the panes on each call instead of being kept, and null when there is no table, so
    // callers test the result before using it.
    return m_doc.GetPanes().GetEnzymeTable();
}

// ---- Routing -----------------------------------------------------------------------------------

BOOL CKineEnzyme::AddEnzymeHistoryEvent(int type, const QString& packedName, const QString& text, int kind)
{
    QString user, fullName, group;
    auto* set = held<CKineDataBase>(m_doc.GetEnzymeManager(type), packedName);
    // An entry carries the full name of the logged-on user, so without one nothing is recorded,
    // just as when the set is not held. Callers in this file pass kind 1 for a rename and 6 for
    // changed activity data; a newly created set writes its own entry of kind 0.
    if (!set || !m_doc.GetLoggedOnUser(user, fullName, group))
        return FALSE;
    set->AddHistoryEvent(Spectrum::CHistoryEvent(int(set->GetNextHistoryID()), now(), kind, fullName, text));
    return TRUE;
}

BOOL CKineEnzyme::RenameEnzymeDataSet(int type, const QString& oldName, const QString& newName,
                                      const QString& text)
{
    CMMFileManager* manager = m_doc.GetEnzymeManager(type);
    BOOL renamed = FALSE;
    // The table does the renaming; the manager's recent names follow only when it succeeded, so
    // that the list does not offer a name that was refused.
    if (CEnzymeFit* fit = table(); fit && manager && fit->RenameData(short(type), oldName, newName)) {
        manager->RenameRecentName(newName, oldName);
        renamed = TRUE;
    }
    // The entry is looked up under the new name, so this has to come after the rename.
    if (!text.isEmpty())
        AddEnzymeHistoryEvent(type, newName, text, 1);
    m_doc.RefreshEnzymeViews();
    return renamed;
}

BOOL CKineEnzyme::RemoveEnzymeDataSet(int type, const QString& packedName)
{
    CMMFileManager* manager = m_doc.GetEnzymeManager(type);
    CEnzymeFit* fit = table();
    if (!fit || !manager || !fit->RemoveData(short(type), packedName))
        return FALSE;
    manager->RemoveRecentName(packedName);
    // With the set gone the table may show another one, possibly of another type. The manager of
    // that type, not necessarily the one above, is told which set is now active.
    short activeTable = 0, transform = 0;
    QString active;
    if (fit->GetActiveTableInfo(activeTable, transform, active))
        if (CMMFileManager* other = m_doc.GetEnzymeManager(activeTable))
            other->SetActiveDataSet(active);
    return TRUE;
}

// ---- New data sets ------------------------------------------------------------------------------

void CKineEnzyme::OnNewEnzymeDataSet()
{
    CEnzymeFit* fit = table();
    short type = 0, transform = 0;
    QString shown;
    // The type indexes the array of three managers below and is cast to the wizard's data type, so
    // anything outside 0 to 2 ends here.
    if (!fit || !fit->GetActiveTableInfo(type, transform, shown) || type < 0 || type > 2)
        return;
    CMMFileManager* managers[] = {m_doc.GetEnzymeManager(0), m_doc.GetEnzymeManager(1),
                                  m_doc.GetEnzymeManager(2)};
    auto wizard =
        std::make_unique<CKuiNewDataset>(kui::DataType(type), *managers[0], *managers[1], *managers[2],
                                         *managers[type], QApplication::activeWindow());
    // A runner, when set, takes the place of the modal loop; either way only ID_WIZFINISH goes on
    // to create anything.
    const int answer = m_wizardRunner ? m_wizardRunner(*wizard) : wizard->DoModal();
    if (answer != ID_WIZFINISH)
        return;

    // The wizard's name is rebuilt with the ENZ extension, and this packed name is used for every
    // later step. Going back to the wizard's own string could miss the set just created.
    Spectrum::CKineDataSetName parts;
    parts.ParsePackedName(wizard->GetDSN());
    parts.SetFileExtension(QStringLiteral("ENZ"));
    const QString name = parts.GetPackedName();
    // Only a Hill set can take over the activities of the chosen Michaelis-Menten set.
    const bool importActivities = type == 2 && wizard->GetImportActivity();

    // The four plots' results of an inhibitor or Hill set: typed, or the chosen Michaelis-Menten
    // set's as the table shows them.
    const bool typed = wizard->UserEditKmVmax() != 0;
    double typedKm = 0, typedVmax = 0;
    long valid[kPlots] = {};
    double vmax[kPlots] = {}, km[kPlots] = {}, intercept[kPlots] = {}, slope[kPlots] = {}, r[kPlots] = {};
    // A Michaelis-Menten set needs no starting results, as its own activities supply them. The
    // others read theirs from table 0, the Michaelis-Menten page, and the arrays start at zero.
    if (type != 0) {
        if (typed)
            wizard->GetUserKmVmax(typedKm, typedVmax);
        else
            fit->GetMmOutput(0, wizard->GetKmVmaxDSN(), valid, vmax, km, intercept, slope, r);
    }

    // Failures have already been reported to the user inside the call, so this returns without a
    // message.
    if (!CreateEnzymeDataSet(wizard->CreateNewFile(), type, name, wizard->GetAnalyst(),
                             wizard->GetComments()))
        return;
    CMMFileManager* manager = managers[type];
    // Creation reports only success, so the new set is fetched from the manager by name.
    auto* set = held<CMMBaseDataSet>(manager, name);
    if (!set)
        return;
    if (auto* inhibitor = dynamic_cast<CInhiDataSet*>(set); inhibitor && type == 1)
        inhibitor->SetCommonSubstrate(wizard->GetCommonConcentration());
    if (importActivities)
        ImportEnzymeActivities(0, wizard->GetKmVmaxDSN(), 2, name);
    if (type != 0)
        for (int plot = 0; plot < kPlots; ++plot) {
            // Typed values are the same for all four plots. With Km 2 and Vmax 10 typed, an
            // inhibitor set gets (10, 2) and a Hill set (10, 1.0), its second value not being the
            // Km. Otherwise each plot gets its own line: intercept, slope and r.
            if (typed)
                set->SetOutputValues(plot, typedVmax, type == 2 ? 1.0 : typedKm);
            else
                set->SetOutputValues(plot, intercept[plot], slope[plot], r[plot]);
        }
    // Update comes after the common substrate, the activities and the output values are in place,
    // since it works on what the set holds at that moment.
    for (int plot = 0; plot < kPlots; ++plot)
        set->Update(plot);
    // The table receives the finished set before the graphs are switched and the views told, so
    // that listeners find the same data in both places.
    m_doc.GetPanes().SendDataSetToEnzymeTable(type, name);
    m_doc.SetEnzymeGraphState(type, transform);
    emit m_doc.viewsUpdated(kEnzymeDataHint);
}

// The two modes have opposite preconditions: a new file must not be held yet, while an existing
// one must be. The last argument to AddEnzymeDataSet records which it was, because it decides how
// much is undone on failure.
BOOL CKineEnzyme::CreateEnzymeDataSet(bool newFile, int type, const QString& packedName,
                                      const QString& analyst, const QString& comments)
{
    CMMFileManager* manager = m_doc.GetEnzymeManager(type);
    Spectrum::CKineDataSetName parts;
    parts.ParsePackedName(packedName);
    if (!manager)
        return FALSE;
    const QString& file = parts.m_strFile;
    if (newFile) {
        if (manager->HasFileName(file)) {
            showMessage(IDS_SAVE_FILE_IN_MEMORY, withName(SaveWizardText(IDS_SAVE_FILE_IN_MEMORY), file));
            return FALSE;
        }
        if (!manager->CreateFile(file, 1, 0, 0)) {
            showMessage(IDS_CREATE_FILE_FAILED, KineticsText(IDS_CREATE_FILE_FAILED));
            return FALSE;
        }
        // True here means that a later failure removes the whole file, which holds nothing but
        // this attempt.
        return AddEnzymeDataSet(type, packedName, analyst, comments, true);
    }
    if (!manager->HasFileName(file)) {
        showMessage(IDS_SAVE_FILE_NOT_IN_MEMORY, withName(SaveWizardText(IDS_SAVE_FILE_NOT_IN_MEMORY), file));
        return FALSE;
    }
    return AddEnzymeDataSet(type, packedName, analyst, comments, false);
}

BOOL CKineEnzyme::AddEnzymeDataSet(int type, const QString& packedName, const QString& analyst,
                                   const QString& comments, bool createdFile)
{
    CMMFileManager* manager = m_doc.GetEnzymeManager(type);
    Spectrum::CKineDataSetName parts;
    parts.ParsePackedName(packedName);
    if (!manager)
        return FALSE;
    // Only what this call made is taken back: a held file keeps its other storages and data sets.
    bool storageMade = false;
    // Reports the failure and undoes this call's work, returning FALSE so that callers can return
    // it directly. For a new file the file goes. For a held file the storage goes, but only once
    // it was made here: if CreateStorage itself fails, nothing is removed.
    const auto fail = [&](UINT id) {
        showMessage(id, KineticsDocText(id));
        if (createdFile)
            manager->RemoveFile(parts.m_strFile);
        else if (storageMade)
            manager->RemoveStorage(parts.m_strFile, parts.m_strStorage);
        return FALSE;
    };
    if (!manager->CreateStorage(parts.m_strFile, parts.m_strStorage))
        return fail(IDS_STORAGE_NOT_CREATED);
    // Set only after CreateStorage succeeded; from here on fail() also removes the storage.
    storageMade = true;
    std::unique_ptr<CMMBaseDataSet> made;
    switch (type) {
    case 0:
        made = std::make_unique<CMMDataSet>();
        break;
    case 1:
        made = std::make_unique<CInhiDataSet>();
        break;
    case 2:
        made = std::make_unique<CHillDataSet>();
        break;
    default:
        return fail(IDS_DATASET_NOT_CREATED);
    }
    // The plain pointer is kept because AddDataSet takes the owning pointer by its base class. The
    // set is filled in through it only after AddDataSet succeeded; on failure it must not be
    // touched.
    CMMBaseDataSet* set = made.get();
    std::unique_ptr<CKineDataBase> owned(made.release());
    if (!manager->AddDataSet(packedName, owned))
        return fail(IDS_DATASET_NOT_CREATED);

    set->SetDataSetName(parts.m_strDataSet);
    QString registered, company;
    if (!TEVGetRegisteredUserInfo(registered, company))
        company.clear();
    set->SetUserInformation(TevUtil::CIntlDateTime(manager->Now()), analyst, comments, company,
                            m_doc.IsGLPMode() ? 1 : 0);
    set->SetShowHideFlag(1);
    set->m_nOwnerFlag = m_doc.IsSecurityEnabled() ? 1 : 0;
    // TEVGetContainer's reference is adopted by attach without another AddRef and released at the
    // end of the block. A name or version that cannot be read is stored as empty.
    if (ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer())) {
        if (FAILED(container->GetSoftwareName(&set->m_strSoftwareName)))
            set->m_strSoftwareName.clear();
        if (FAILED(container->GetSoftwareVersion(&set->m_strSoftwareVersion)))
            set->m_strSoftwareVersion.clear();
    }
    // Emptied first because the instrument's items are appended below; without an instrument both
    // lists stay empty. Keys and values are matched by position, so they are always changed
    // together.
    set->m_pairKeys.clear();
    set->m_pairValues.clear();
    if (COrvexaInstrument* instrument = m_doc.GetInstrument()) {
        Spectrum::CInstrumentUserInfo info;
        instrument->GetUserInfo(&info);
        set->m_strHeaderTextA = info.m_strName;
        set->m_strHeaderTextB = info.m_strInfo;
        set->m_pairKeys += info.m_arrItemNames;
        set->m_pairValues += info.m_arrItemValues;
    }

    QString user, fullName, group;
    // The creation entry needs a user, as in AddEnzymeHistoryEvent. The set's name is written in
    // the format chosen in the module's settings, with 0 as the fallback.
    if (m_doc.GetLoggedOnUser(user, fullName, group)) {
        int format = 0;
        CKineModuleRegKey().GetInt(SectionSettings, ValueDataFormat, format, 0);
        const QString shown =
            TevUtil::CDatasetName(packedName).GetString(TevUtil::CDatasetName::Format(format));
        // Emptied before the next id is asked for, so the creation entry is the first one in the
        // history.
        set->ResetHistoryArray();
        set->AddHistoryEvent(
            Spectrum::CHistoryEvent(int(set->GetNextHistoryID()), now(), 0, fullName,
                                    withName(SaveWizardText(IDS_SAVE_DATA_SET_CREATED), shown)));
    }
    return TRUE;
}

// Copies rows from the table control into a held set, so source and target may bear the same type
// and name: that is how an edited table is carried back into its set.
BOOL CKineEnzyme::ImportEnzymeActivities(int sourceTable, const QString& sourceName, int targetType,
                                         const QString& targetName)
{
    CEnzymeFit* fit = table();
    auto* target = held<CMMBaseDataSet>(m_doc.GetEnzymeManager(targetType), targetName);
    if (!fit || !target)
        return FALSE;
    // The target is replaced, not merged. When the count cannot be read it therefore stays empty,
    // and when a row fails it keeps those before it: a failure at row 3 leaves rows 0 to 2.
    // Callers that go on to refit check for FALSE first.
    target->DeleteAllActivityData();
    short count = 0;
    if (!fit->GetActivityDataCount(short(sourceTable), sourceName, count))
        return FALSE;
    for (short row = 0; row < count; ++row) {
        QString name;
        double substrate = 0, inhibitor = 0, velocity = 0;
        long weight = 1;
        if (!fit->GetActivityInfo(short(sourceTable), sourceName, row, name, substrate, inhibitor, velocity,
                                  weight) ||
            !target->AddActivityData(name, substrate, inhibitor, velocity, int(weight)))
            return FALSE;
    }
    return TRUE;
}

// ---- The enzyme table's events --------------------------------------------------------------------

void CKineEnzyme::select(int type, int transform, const QString& name, quint32 hint)
{
    if (CMMFileManager* manager = m_doc.GetEnzymeManager(type); manager && !name.isEmpty())
        manager->SetActiveDataSet(name);
    m_doc.SetEnzymeGraphState(type, transform);
    emit m_doc.viewsUpdated(hint);
}

void CKineEnzyme::OnEnzymeDatasetSelected(SHORT type, SHORT transform, const QString& name)
{
    select(type, transform, name, kEnzymeDataHint);
}

void CKineEnzyme::OnEnzymeTransTypeChanged(SHORT type, SHORT transform, const QString& name)
{
    select(type, transform, name, kEnzymePlotHint);
}

// This event brings no arguments, so the table is asked what it now shows; if it cannot say,
// nothing changes.
void CKineEnzyme::OnEnzymeTableSwitched()
{
    short type = 0, transform = 0;
    QString name;
    if (CEnzymeFit* fit = table(); fit && fit->GetActiveTableInfo(type, transform, name))
        select(type, transform, name, kEnzymePlotHint);
}

void CKineEnzyme::refit(int type, const QString& name)
{
    auto* set = held<CMMBaseDataSet>(m_doc.GetEnzymeManager(type), name);
    if (!set)
        return;
    double common = 0;
    // The inhibitor fit depends on the common substrate, so the table's value goes in before the
    // plots are updated. If the table has none, the set keeps the one it had.
    if (auto* inhibitor = dynamic_cast<CInhiDataSet*>(set);
        inhibitor && type == 1 && table() && table()->GetCommonConcentration(name, common))
        inhibitor->SetCommonSubstrate(common);
    for (int plot = 0; plot < kPlots; ++plot)
        set->Update(plot);
}

void CKineEnzyme::OnEnzymeDataUpdated(SHORT table, SHORT method, const QString& name, const QString& history,
                                      SHORT)
{
    // The parameter hides the method of the same name, hence the explicit this.
    if (!this->table())
        return;
    // Recorded before the import, so the edit stays in the history even when the rows cannot be
    // copied.
    AddEnzymeHistoryEvent(table, name, history, 6);
    // Source and target are the same type and name: the table's rows replace the set's. Without
    // them a refit would work on old data, so a failure stops here.
    if (!ImportEnzymeActivities(table, name, table, name))
        return;
    refit(table, name);
    select(table, method, name, kEnzymeDataHint);
}

// Adds the activity of a time course as a row of the enzyme table. All checks come before the
// table is touched, so leaving at any of them changes nothing.
void CKineEnzyme::OnEnzymeLoadActivity(SHORT type, const QString& name)
{
    CEnzymeFit* fit = table();
    CMMFileManager* manager = m_doc.GetEnzymeManager(type);
    if (!fit || !manager)
        return;
    CKuiSelectActivityData dialog(*m_doc.GetTimeCourseManager(), type == 1);
    QString chosen;
    double concentration = 0;
    if (m_activityRunner) {
        // The runner fills in the choice and the concentration itself; the dialog's getters are
        // read only on the modal path.
        if (m_activityRunner(dialog, chosen, concentration) != IDOK)
            return;
    } else {
        if (dialog.DoModal(QApplication::activeWindow()) != IDOK)
            return;
        chosen = dialog.GetDSN();
        concentration = dialog.GetConcentration();
    }
    CKineDataBase* found = nullptr;
    auto* course = m_doc.GetTimeCourseManager()->FindDataSet(chosen, &found)
                       ? dynamic_cast<CTmcElementData*>(found)
                       : nullptr;
    if (!course)
        return;

    short rows = 0;
    // Looks for the chosen course among the rows, ignoring case. The loop breaks at the first
    // match, so the user is asked once however many rows match; Yes goes on to add a further row.
    if (fit->GetActivityDataCount(type, name, rows))
        for (short row = 0; row < rows; ++row) {
            QString rowName;
            double s = 0, i = 0, v = 0;
            long weight = 0;
            if (fit->GetActivityInfo(type, name, row, rowName, s, i, v, weight) &&
                rowName.compare(chosen, Qt::CaseInsensitive) == 0) {
                if (showMessage(IDS_ACTIVITY_ALREADY_IN_TABLE, KineticsDocText(IDS_ACTIVITY_ALREADY_IN_TABLE),
                                MB_YESNO) != IDYES)
                    return;
                break;
            }
        }
    if (!course->m_nActivityValid) {
        showMessage(IDS_ACTIVITY_INVALID, KineticsDocText(IDS_ACTIVITY_INVALID));
        return;
    }
    // The one concentration from the dialog means the substrate, except for type 1, where it means
    // the inhibitor. Entering 5 gives substrate 5 and inhibitor 0 for types 0 and 2; for type 1
    // with a common concentration of 2 it gives substrate 2 and inhibitor 5.
    double substrate = concentration, inhibitor = 0.0;
    if (type == 1) {
        // Without a common concentration the row has no substrate to go with.
        const auto* inhibitorSet = held<CInhiDataSet>(manager, name);
        // The call overwrites substrate with the table's common value. The held set must also
        // regard its own as valid; when no such set is held, the table alone decides.
        if (!fit->GetCommonConcentration(name, substrate) ||
            (inhibitorSet && !inhibitorSet->IsCommonConcentationValid())) {
            showMessage(IDS_NO_COMMON_CONCENTRATION, KineticsDocText(IDS_NO_COMMON_CONCENTRATION));
            return;
        }
        inhibitor = concentration;
    }
    // The row goes into the table first, with weight 1, and then all the table's rows are copied
    // back, so the set matches the table's order and contents.
    if (!fit->AddActivityData(type, name, chosen, substrate, inhibitor, course->m_dActivity, 1) ||
        !ImportEnzymeActivities(type, name, type, name))
        return;
    if (manager->HasDataSetName(name)) {
        AddEnzymeHistoryEvent(type, name, withName(KineticsDocText(IDS_ACTIVITY_ADDED), chosen), 6);
        refit(type, name);
    }
    if (manager->HasDataSetName(name))
        manager->SetActiveDataSet(name);
    // The graph state is not set here, as a new row changes neither the type nor the transform on
    // show.
    emit m_doc.viewsUpdated(kEnzymeDataHint);
}

// ---- The enzyme graphs -------------------------------------------------------------------------------

CMMCustomGraph* CKineEnzyme::GetEnzActiveGraph(int type) const
{
    CMMFileManager* manager = m_doc.GetEnzymeManager(type);
    // Null when there is no manager, no graph yet, or a graph of another class; callers rely on
    // this to skip it.
    return manager ? dynamic_cast<CMMCustomGraph*>(manager->GetActiveGraph()) : nullptr;
}

CMMCustomGraph* CKineEnzyme::GetEnzOverlayGraph(int type) const
{
    CMMFileManager* manager = m_doc.GetEnzymeManager(type);
    return manager ? dynamic_cast<CMMCustomGraph*>(manager->GetOverlayGraph()) : nullptr;
}

CMMCustomGraph* CKineEnzyme::createGraph(int type, QWidget* parent, UINT id, bool overlay)
{
    CMMFileManager* manager = m_doc.GetEnzymeManager(type);
    if (!manager)
        return nullptr;
    // One factory serves the managers of all types. They are given a plain pointer to it, so it is
    // kept as a member rather than made per call.
    if (!m_pGraphFactory)
        m_pGraphFactory = std::make_unique<CMMGraphFactory>();
    manager->SetClasses(m_pGraphFactory.get());
    auto* graph = dynamic_cast<CMMCustomGraph*>(overlay ? manager->CreateOverlayGraph(parent, id)
                                                        : manager->CreateActiveGraph(parent, id));
    if (!graph)
        return nullptr;
    // Only the overlay graph leaves out sets marked as hidden; the active graph shows its set
    // regardless.
    graph->SetHonourHide(overlay ? TRUE : FALSE);
    // Paired with the revoke in ReleaseEnzymeGraphs.
    TevUtil::TevRegisterContextMenu(m_doc.GetControllingUnknown(), graph->GetControlUnknown());
    Spectrum::SetControlHelpFile(graph->GetControlUnknown());
    Platform::Registry::Key key;
    // The section is the first one of its kind plus the type, so the three sections of each kind
    // must stay consecutive and in type order. If the key does not open, the graph keeps its
    // default settings.
    if (CKineModuleRegKey().OpenSectionKey((overlay ? SectionMMOverlayGraph : SectionMMSingleGraph) + type,
                                           key))
        graph->LoadSettings(key);
    return graph;
}

CMMCustomGraph* CKineEnzyme::CreateEnzSingleGraph(int type, QWidget* parent, UINT id)
{
    return createGraph(type, parent, id, false);
}

CMMCustomGraph* CKineEnzyme::CreateEnzOverlayGraph(int type, QWidget* parent, UINT id)
{
    return createGraph(type, parent, id, true);
}

void CKineEnzyme::ReleaseEnzymeGraphs()
{
    for (int type = 0; type < 3; ++type) {
        CMMFileManager* manager = m_doc.GetEnzymeManager(type);
        // A missing manager yields two null graphs, so the loop skips both and never calls through
        // the null pointer. The member pointer lets one loop body release either kind of graph.
        const struct {
            CMMCustomGraph* graph;
            int section;
            void (CMMGraphManagerBase::*destroy)();
        } graphs[] = {
            {GetEnzActiveGraph(type), SectionMMSingleGraph + type, &CMMGraphManagerBase::DestroyActiveGraph},
            {GetEnzOverlayGraph(type), SectionMMOverlayGraph + type,
             &CMMGraphManagerBase::DestroyOverlayGraph}};
        for (const auto& g : graphs) {
            if (!g.graph)
                continue;
            Platform::Registry::Key key;
            // Creates the section when it is absent, where loading only opens it; the section
            // numbers must match those in createGraph.
            if (CKineModuleRegKey().CreateSectionKey(g.section, key))
                g.graph->SaveSettings(key);
            // Saving and revoking both need the living control, so the graph is destroyed last and
            // its pointer not used afterwards.
            TevUtil::TevRevokeContextMenu(m_doc.GetControllingUnknown(), g.graph->GetControlUnknown());
            (manager->*g.destroy)();
        }
    }
}

int CKineEnzyme::StoreGraphAttributes(int type, CMMCustomGraph* graph, bool activeOnly)
{
    CMMFileManager* manager = m_doc.GetEnzymeManager(type);
    // The graph first brings its elements' attributes up to date from the control; without that
    // the sets would receive old values.
    if (!manager || !graph || !graph->UpdateElementAttributes())
        return 0;
    QStringList names;
    if (activeOnly) {
        if (!manager->ActiveName().isEmpty())
            names << manager->ActiveName();
    } else {
        manager->GetAllDataSetNames(names);
    }
    int written = 0;
    for (const QString& name : names) {
        CGraphDataInfo* entry = nullptr;
        auto* set = held<CMMBaseDataSet>(manager, name);
        // A set that is not on this graph is passed over, and only real writes count: of three
        // names with one absent from the graph, the result is at most 2.
        if (set && graph->FindGraphData(name, &entry) && StoreElementAttributes(*entry, *set))
            ++written;
    }
    return written;
}

} // namespace Kinetics
