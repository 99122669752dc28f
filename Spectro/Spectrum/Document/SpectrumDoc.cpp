// The spectrum document's life: construction, the new-document step with its report registration,
// the close, the destruction, the registry helpers and the small accessors.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/DatasetName.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Platform/Com/Unknown.h"
#include "Spectro/ModuleFramework/ContainerServices.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/SpectrumContextMenu.h"
#include "Spectro/Spectrum/Document/SpectrumDocFileHost.h"
#include "Spectro/Spectrum/Files/MemoryStatus.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"

namespace Spectrum {

using Platform::Registry::Access;
using Platform::Registry::Key;

// The document's COM identity: its undo client and its (empty) automation interface. It outlives
// the document only as a husk that answers nothing.
class CSpectrumDoc::Identity final
    : public Platform::Com::ComObject<ITEVUndoManagerClient, ISpectrumDocument> {
public:
    // The menu is a member that forwards its reference counting to this object, so a client
    // holding the menu keeps the whole identity alive.
    explicit Identity(CSpectrumDoc* doc) : m_doc(doc), m_contextMenu(doc, unknown()) {}
    // Clients may hold references longer than the document lives, so both plain document pointers,
    // this one and the menu's, have to be cleared together.
    void forget()
    {
        m_doc = nullptr;
        m_contextMenu.forget();
    }

    // Keeps the manager and the owner id in the document, where ReleaseUndoContext finds the
    // manager again.
    HRESULT InitUndoRedo(IUnknown* manager, UINT ownerId) override
    {
        if (!m_doc)
            return E_UNEXPECTED;
        m_doc->m_pUndoManager = manager;
        m_doc->m_nUndoContext = ownerId;
        return S_OK;
    }

protected:
    // The context menu is no base class of the identity, so its interface has to be handed out
    // here; other ids give null.
    void* queryExtraInterface(REFIID riid) override
    {
        return riid == ITevContextMenu::iid ? static_cast<ITevContextMenu*>(&m_contextMenu) : nullptr;
    }

private:
    CSpectrumDoc* m_doc;
    CSpectrumContextMenu m_contextMenu;
};

namespace {

// The printable items that the new-document step registers beside the graph and the legend.
struct ReportItem {
    CLSID control;
    UINT nameText, menuText;
};
// OnNewDocument registers these rows in this order, after the graph and the legend.
const ReportItem kDocumentItems[] = {
    {CLSID_SummaryControl, IDS_SUMMARY_ITEM, IDS_SUMMARY_MENU},
    {makeGuid("{7FAC4E0B-5987-11D0-954C-0800096B7523}"), IDS_METHOD_ITEM, IDS_METHOD_MENU},
    {CLSID_HistoryControl, IDS_HISTORY_ITEM, IDS_HISTORY_MENU},
};

} // namespace

CSpectrumDoc::CSpectrumDoc()
{
    // Two pointers lead to the same object: m_identity holds the reference that keeps it alive,
    // and m_pIdentity is the typed pointer on which the destructor calls forget().
    auto* identity = new Identity(this);
    m_pIdentity = identity;
    // The identity has two interface bases, each with an IUnknown of its own, so the cast has to
    // name one of them.
    m_identity = ComPtr<IUnknown>(static_cast<ITEVUndoManagerClient*>(identity));
    m_pScanController = std::make_unique<CScanController>();
    m_frame.SetSpectrumFrame(nullptr);
    m_sinks.Advise();
}

CSpectrumDoc::~CSpectrumDoc()
{
    // The worker uses the instrument wrapper until it has ended; a run still going is stopped.
    if (!m_pScanController->worker().IsIdle())
        m_pScanController->StopScan();
    // From here on GetScanController must not be called, because it dereferences this pointer.
    m_pScanController.reset();
    m_sinks.Unadvise();
    // This needs m_pUndoManager, which is still held here and goes with the fields after the
    // destructor's body.
    ReleaseUndoContext();
    m_pInstrument.reset();
    m_pPhotometerStatus.reset();
    m_pReportMaker.reset();
    m_pSecurityStore.reset();
    m_pInstrumentSettings.reset();
    // OnCloseDocument makes these two calls as well; here they serve a document that is destroyed
    // without having been closed.
    m_panes.DestroyProcessingPanes();
    m_panes.DestroyGraphs();
    // No data set stays loaded once the document is gone.
    Spectrum::CheckDataSetLimits(0);
    FlushDataSetsLoaded();
    // The fields are destroyed after this body, so the identity has to lose its document pointer
    // now, or a late call through it would reach a document that is partly gone.
    m_pIdentity->forget();
}

IUnknown* CSpectrumDoc::GetControllingUnknown() const
{
    return m_identity.get();
}

// Without a container the whole block is skipped and the document is still made, with a closed
// module key, security off and no report maker. A missing report maker is accepted too; only a
// refusal by the base or a nameless template with a report maker present makes the step fail.
bool CSpectrumDoc::OnNewDocument()
{
    if (!CBaseDoc::OnNewDocument())
        return false;
    CTEVManageState state(moduleResources());
    if (ITEVContainer* container = TEVGetContainer()) {
        // The holder takes over the reference and gives it back on every way out of the block, the
        // early return included.
        ComPtr<ITEVContainer> hold = ComPtr<ITEVContainer>::attach(container);
        ComPtr<IUnknown> module;
        ComPtr<ISpcModPtr> modPtr;
        if (SUCCEEDED(container->GetModule(CLSID_SpectrumModule, module.put())) && module &&
            SUCCEEDED(module->QueryInterface(ISpcModPtr::iid, modPtr.putVoid())) && modPtr)
            modPtr->SetDocument(this);

        // On failure an empty key takes the place of whatever was written, so isOpen() is false
        // and the registry helpers and saveControlSettings do nothing.
        if (FAILED(container->GetModuleRegKey(CLSID_SpectrumModule, &m_hModuleKey)))
            m_hModuleKey = Key();
        ContainerServices services = GetContainerServices(container);
        m_pSecurityStore = std::move(services.securityStore);
        m_pOutputTab = services.outputTab;
        m_bGLPCompliant = services.glpCompliant;
        LONG value = 0;
        container->GetAmbientProperty(TEV_AMBIENT_SECURITY_ENABLE, VT_BOOL, &value);
        // A VT_BOOL true is -1, so any value but zero is turned into TRUE instead of being stored
        // as read.
        m_bSecurityEnabled = value ? TRUE : FALSE;

        if (SUCCEEDED(container->GetReportMaker(m_pReportMaker.put())) && m_pReportMaker) {
            QString typeName;
            if (!GetDocTemplate() ||
                !GetDocTemplate()->GetDocString(typeName, TevUI::CDocTemplate::docName) ||
                typeName.isEmpty()) {
                m_pReportMaker.reset();
                return false; // a template without a document name cannot make this document
            }
            const QString menu = documentString(IDS_REPORT_CLIENT_MENU);
            m_pReportMaker->AddClient(&CLSID_SpectrumModule, &typeName, &menu);
            m_panes.RegisterGraphReportItem();
            m_panes.SetUpLegend();
            for (const ReportItem& item : kDocumentItems)
                m_panes.RegisterPrintableItem(item.control, item.nameText, item.menuText, false, false, 1);
            // The same text serves as the name of the group and as its single field.
            const QString group = documentString(IDS_SPECTRUM_TEXT_GROUP);
            Platform::Com::Variant fields;
            PutBstrVector(&fields, {group});
            m_pReportMaker->AddTextGroup(&CLSID_SpectrumModule, &group, &fields);
        } else {
            m_pReportMaker.reset();
        }
    }
    // Without the plug-in the document works on; a text file then says why it does not open.
    m_opening.CreateImporters();
    TEVEnableUndoRedo(GetControllingUnknown());
    return true;
}

// A null control, a closed module key or a subkey that cannot be created ends the call quietly, so
// OnCloseDocument can pass its pane lookups unchecked. A spectrum graph is saved through its own
// SaveSettings, other controls through SaveToRegistry.
void CSpectrumDoc::saveControlSettings(const QString& subKey, CControlWrapper* control)
{
    Key key;
    if (!control || !m_hModuleKey.isOpen() || m_hModuleKey.create(subKey, key) != ERROR_SUCCESS)
        return;
    if (auto* graph = qobject_cast<CSpectrum*>(control))
        graph->SaveSettings(key);
    else
        control->SaveToRegistry(key);
}

// The order matters: measuring ends first, and each control's settings are written while the
// control still exists, so the graphs and the processing panes are destroyed only after their own
// saves.
void CSpectrumDoc::OnCloseDocument()
{
    {
        CTEVManageState state(moduleResources());
        endMeasuringForClose();
        saveControlSettings(QStringLiteral("SingleGraph"), m_panes.GetSingleGraph());
        saveControlSettings(QStringLiteral("OverlayGraph"), m_panes.GetOverlayGraph());
        m_panes.DestroyGraphs();
        // The report links must not keep the graph that has just been destroyed.
        m_reportLinks.SetGraph(nullptr);
        saveControlSettings(QStringLiteral("Data List"),
                            qobject_cast<CControlWrapper*>(m_panes.FindPane(CDataList::staticMetaObject)));
        saveControlSettings(QStringLiteral("Peak Finder"),
                            qobject_cast<CControlWrapper*>(m_panes.FindPane(CPeakFinder::staticMetaObject)));
        saveControlSettings(QStringLiteral("Peak Area"),
                            qobject_cast<CControlWrapper*>(m_panes.FindPane(CAreameter::staticMetaObject)));
        saveControlSettings(QStringLiteral("Point Finder"),
                            qobject_cast<CControlWrapper*>(m_panes.FindPane(CPointFinder::staticMetaObject)));
        m_panes.DestroyProcessingPanes();
        m_opening.ReleaseImporters();
        m_pReportMaker.reset();
        m_views.SetActiveView(nullptr);
        m_pMethodSheet.reset();
    }
    // This stands outside the block so that the module state is restored before the base closes.
    // Nothing of the document is touched afterwards.
    CBaseDoc::OnCloseDocument();
}

BOOL CSpectrumDoc::GetRegistryInt(const QString& subKey, const QString& name, DWORD* value,
                                  DWORD defaultValue) const
{
    Key key;
    // The empty path opens the module key itself once more, here for reading only, so the
    // container's own handle stays as it is.
    if (!value || !m_hModuleKey.isOpen() || m_hModuleKey.open(QString(), key, Access::Read) != ERROR_SUCCESS)
        return FALSE;
    // Without a subkey the value is read from the module key through this copy; with one, the next
    // open replaces it.
    Key from = key;
    if (!subKey.isEmpty() && key.open(subKey, from, Access::Read) != ERROR_SUCCESS) {
        *value = defaultValue;
        // A missing subkey is no failure: with a default of 5 the caller gets 5 and TRUE, as it
        // does for a missing value in a subkey that exists.
        return TRUE;
    }
    DWORD read = 0;
    *value = from.queryDWord(name, read) == ERROR_SUCCESS ? read : defaultValue;
    return TRUE;
}

// Unlike GetRegistryInt, which only opens the subkey, this creates it when needed, so the first
// write of a setting works.
BOOL CSpectrumDoc::SetRegistryInt(const QString& subKey, const QString& name, DWORD value) const
{
    Key key;
    if (!m_hModuleKey.isOpen() || m_hModuleKey.open(QString(), key, Access::ReadWrite) != ERROR_SUCCESS)
        return FALSE;
    Key to = key;
    if (!subKey.isEmpty() && key.create(subKey, to) != ERROR_SUCCESS)
        return FALSE;
    return to.setDWord(name, value) == ERROR_SUCCESS ? TRUE : FALSE;
}

// The result is -1 for a null name and for a data set that memory does not hold. An empty name
// that is not null still goes through the parser and the lookup. The points and the count are
// fetched only because GetDataSet returns them along with the mode.
long CSpectrumDoc::GetDataSetMode(const QString& packedName) const
{
    if (packedName.isNull())
        return -1;
    CKineDataSetName name;
    name.ParsePackedName(packedName);
    double *x = nullptr, *y = nullptr;
    long count = 0, mode = -1;
    if (!m_memoryManager.GetDataSet(name.m_strFile, name.m_strStorage, name.m_strDataSet, &x, &y, &count,
                                    &mode))
        return -1;
    return mode;
}

// The data list's own count is taken when that pane exists; otherwise the names in memory are
// counted.
int CSpectrumDoc::GetLoadedDataSetCount()
{
    if (auto* list = qobject_cast<CDataList*>(m_panes.FindPane(CDataList::staticMetaObject)))
        return list->GetNumDataSets();
    QStringList names;
    m_memoryManager.GetAllDataSetNames(names);
    return int(names.size());
}

// The manager was stored as a plain IUnknown, so its interface is queried here; without a manager
// nothing happens. The stored pointer is kept.
void CSpectrumDoc::ReleaseUndoContext()
{
    ComPtr<ITEVUndoManager> manager;
    if (m_pUndoManager && SUCCEEDED(m_pUndoManager->QueryInterface(ITEVUndoManager::iid, manager.putVoid())))
        manager->ReleaseContext(0);
}

// The pointer handed out is borrowed: no reference is added, so the caller must not release it. On
// FALSE the output is left untouched.
BOOL CSpectrumDoc::GetSecurityStore(ITEVSecurityStore** out) const
{
    if (!out || !m_pSecurityStore)
        return FALSE;
    *out = m_pSecurityStore.get();
    return TRUE;
}

void CSpectrumDoc::SetStoreInfo(const QString& name, int mode)
{
    m_strStoreName = name;
    m_nStoreMode = mode;
}

int CSpectrumDoc::GetStoreInfo(QString& name) const
{
    name = m_strStoreName;
    return m_nStoreMode;
}

BOOL CSpectrumDoc::SetSaveCount(const QString& file, long count)
{
    return m_memoryManager.SetSaveCount(file, count);
}

// A file that the memory manager does not know counts as 1, not 0.
long CSpectrumDoc::GetSaveCount(const QString& file) const
{
    long count = 1;
    return m_memoryManager.GetSaveCount(file, &count) ? count : 1;
}

BOOL CSpectrumDoc::IncrementSaveCount(const QString& file)
{
    return m_memoryManager.IncrementSaveCount(file);
}

BOOL CSpectrumDoc::CheckDataSetLimits()
{
    // The qualified name is needed: unqualified, it would find this member, which takes no
    // argument. The destructor calls the same function with 0.
    return Spectrum::CheckDataSetLimits(DWORD(GetLoadedDataSetCount()));
}

BOOL CSpectrumDoc::CanPrintReport()
{
    // Without security every user may print; the module's rights table answers otherwise.
    return m_bSecurityEnabled ? FALSE : TRUE;
}

// The key is opened by the module's class id, so this works without a document.
int GetNameFormat()
{
    int format = 0;
    CTEVModuleRegKey(CLSID_SpectrumModule)
        .GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NameFormat"), format, 0);
    return format;
}

// The format is read from the registry on each call, so a changed setting shows with the next name
// formatted, at the price of one registry read per name.
void FormatDataSetName(const QString& packedName, QString& text)
{
    text = TevUtil::CDatasetName(packedName).GetString(TevUtil::CDatasetName::Format(GetNameFormat()));
}

} // namespace Spectrum
