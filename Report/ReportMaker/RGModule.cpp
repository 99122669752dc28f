/*
 * Implements the module object that report clients, text fields and the container call. It keeps
 * the registered text groups itself, while clients' printable items go into groups that the
 * attached document owns and into buttons of the attached frame. Showing a report sets the user's
 * report aside, opens the other file through the report template and starts a preview; printing
 * sends a saved copy of the file to a separate print object. Document and frame are looked up anew
 * for each call and may be absent. Silent mode and the text-group cursor are shared by the whole
 * process.
 */
#include "Report/ReportMaker/RGModule.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"
#include "Report/ReportMaker/PrinterSettings.h"
#include "Report/ReportMaker/RGDocTemplate.h"
#include "Report/ReportMaker/RGHelpers.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportFile.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QFile>
#include <QFileDialog>
#include <QIcon>

#include <algorithm>
#include <new>

namespace ReportMaker {

using Spectrum::CTEVManageState;

namespace {

// The process-wide values of the report generator: silent mode and the text-group cursor.
bool s_silentMode = false;
// The index in m_textGroups of the group that GetNextTextGroup answers next. Adding a group leaves
// it alone, so an enumeration under way also reaches groups appended meanwhile.
size_t s_textGroupCursor = 0;

// GetFieldText writes this text before it looks anything up, so a lookup that finds nothing leaves
// it standing.
const QString kFieldTextPlaceholder = QStringLiteral("FIELD TEXT");

// The background printer: it takes the path of a report copy (dispatch id 1) and prints it.
const QString kBackgroundPrintProgId = QStringLiteral("Tessarin.BackgroundPrint");
constexpr DISPID DISPID_BACKGROUND_PRINT = 1;

// Replaces the %s marks of text in turn.
QString fillIn(QString text, const QStringList& arguments)
{
    // "%s at %s" with {"a", "b"} becomes "a at b": each argument takes the first mark still left.
    for (const QString& argument : arguments) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"));
        // More arguments than marks is normal, since message() passes two for every text; the
        // surplus is dropped.
        if (at < 0)
            break;
        text.replace(at, 2, argument);
    }
    return text;
}

// Hands the copy at path to the background printer; S_OK when it took the job, else the reason
// why not in `why`.
HRESULT handOver(const QString& path, QString& why)
{
    ComPtr<IDispatch> printer;
    // A call that succeeds but yields no object counts as a missing printer too.
    if (FAILED(CoCreateInstanceByProgID(kBackgroundPrintProgId, IDispatch::iid, printer.putVoid())) ||
        !printer) {
        why = fillIn(reportString(IDS_PRINTER_MISSING), {kBackgroundPrintProgId});
        return E_FAIL;
    }
    // `accepted` receives the method's return value, which decides below together with the
    // HRESULT.
    Platform::Com::Variant argument = Platform::Com::Variant::fromString(path), accepted;
    DISPPARAMS params;
    params.rgvarg = &argument;
    params.cArgs = 1;
    // Drops error information left by earlier calls, so that a description read below can't stem
    // from one of them.
    ClearErrorInfo();
    const HRESULT invoked = printer->Invoke(DISPID_BACKGROUND_PRINT, DISPATCH_METHOD, &params, &accepted);
    // A successful call is not enough: the printer must also return a VT_BOOL that is not false.
    // An empty result or one of another type counts as a refusal.
    if (SUCCEEDED(invoked) && accepted.vt == VT_BOOL && accepted.boolVal != VARIANT_FALSE)
        return S_OK;
    ErrorInfo info;
    // The printer's own description goes first; the general text with its ProgID stands in when
    // there is none.
    why = GetErrorInfo(info) && !info.description.isEmpty()
              ? info.description
              : fillIn(reportString(IDS_PRINTER_REFUSED), {kBackgroundPrintProgId});
    return E_FAIL;
}

// Keeps the document's printing flag set for its lifetime.
class PrintingFlag {
public:
    // PrintReport has many early returns, and the destructor resets the flag on each of them. The
    // document is held by plain pointer and must outlive this object.
    explicit PrintingFlag(CRGDocumentSite* doc) : m_doc(doc) { m_doc->SetPrintingFlag(TRUE); }
    ~PrintingFlag() { m_doc->SetPrintingFlag(FALSE); }
    // A copy would reset the flag when it is destroyed, while the first object still counts on it.
    PrintingFlag(const PrintingFlag&) = delete;
    PrintingFlag& operator=(const PrintingFlag&) = delete;

private:
    CRGDocumentSite* m_doc;
};

// The module's icon: a page with lines of text and a small chart.
QIcon reportIcon(int size)
{
    return QIcon(QStringLiteral(":/reportmaker/module-%1.png").arg(size));
}

// The status part of a prompt: the text before its last line break, the whole text without one.
QString statusPart(const QString& prompt)
{
    // "Print\nPrints the report" gives "Print". With two breaks only the text after the last one
    // goes: "a\nb\nc" gives "a\nb".
    const qsizetype lineBreak = prompt.lastIndexOf(QLatin1Char('\n'));
    return lineBreak >= 0 ? prompt.left(lineBreak) : prompt;
}

// Takes the caller's VARIANT over and leaves it empty; a VARIANT by reference is copied instead
// (the module keeps nothing that points into the caller's memory).
void takeVariant(VARIANT* from, Platform::Com::Variant& to)
{
    // Frees what the target held before, so a null source leaves the target empty.
    VariantClear(&to);
    if (!from)
        return;
    if (from->vt & VT_BYREF)
        VariantCopyInd(&to, from);
    else
        static_cast<VARIANT&>(to) = *from;
    // VariantInit, not VariantClear: after the plain assignment the contents belong to `to`, and
    // clearing here would free them under it.
    VariantInit(from);
}

// With a document attached the document decides, and its own path counts as well; without one only
// the file's contents on disk count.
bool testReportFile(CRGDocumentSite* document, const QString& path)
{
    return document ? document->IsReportFile(path) != FALSE : IsReportFileOnDisk(path);
}

// The report generator's own text, from its language library when that has it.
bool findReportString(UINT id, QString& text)
{
    return moduleResources()->findString(id, text) || moduleBuiltInResources()->findString(id, text);
}

QStringList rightNames()
{
    QStringList texts;
    // Right ids serve as offsets: right 0 has the string IDS_TOKEN_PRINT and right 2 the string
    // IDS_TOKEN_PRINT + 2. The strings must therefore stay consecutive and in the order of
    // ReportRight.
    for (DWORD i = 0; i < kReportRightCount; ++i)
        texts << reportString(IDS_TOKEN_PRINT + i);
    return texts;
}

// The resources, strings, icon and rights names are handed over as functions, not as results, so
// this constant itself loads none of them.
const Spectrum::CModuleObjectInfo kModuleInfo{moduleResources, CLSID_RGModule,         reportString,
                                              IDS_MODULE_NAME, IDS_SECURE_OBJECT_NAME, reportIcon,
                                              rightNames};

} // namespace

CRGDocumentSite::~CRGDocumentSite() = default;
CRGFrameSite::~CRGFrameSite() = default;

bool IsSilentModeOn()
{
    return s_silentMode;
}

// The list is built on the first call and then shared; callers get a reference that stays valid
// until the process ends. The order of the names is part of the contract, because pasted objects
// are tested in it.
const QStringList& ClipboardFormatTable()
{
    static const QStringList formats = [] {
        QStringList mimeTypes;
        for (const char* name : {"Native", "OwnerLink", "ObjectLink", "Embedded Object", "Embed Source",
                                 "Link Source", "Object Descriptor", "Link Source Descriptor", "FileName",
                                 "FileNameW", "Rich Text Format", "RichEdit Text and Objects"})
            mimeTypes << TevOcx::ClipboardMimeType(QString::fromLatin1(name));
        return mimeTypes;
    }();
    return formats;
}

ComPtr<IUnknown> GetClientObject(const GUID& client)
{
    ComPtr<IUnknown> object;
    if (const ComPtr<ITEVContainer> container = Glue::container()) {
        // A call that succeeds with a null object also moves on to the extensions.
        if (FAILED(container->GetModule(client, object.put())) || !object) {
            // Empties the pointer before put() hands it out a second time.
            object.reset();
            if (FAILED(container->GetExtension(client, object.put())))
                object.reset();
        }
    }
    return object;
}

CRGModule::CRGModule() : CTEVModuleObject(kModuleInfo)
{
    // Called for its side effect: the table is built now and not at the first paste.
    ClipboardFormatTable();
    if (const ComPtr<ITEVContainer> container = Glue::container()) {
        // Both switches are read once, here. Without a container they stay FALSE, which means that
        // security is off and every right is granted.
        m_bSecurityEnabled = TEVAmbientSwitch(*container, TEV_AMBIENT_SECURITY_ENABLE);
        m_bGLPCompliant = TEVAmbientSwitch(*container, TEV_AMBIENT_GLP_COMPLIANT);
    }
}

CRGModule::~CRGModule()
{
    // A document or frame still attached no longer has a module.
    if (CRGDocumentSite* doc = document())
        doc->SetModule(nullptr);
}

// ---- ITEVModule -------------------------------------------------------------------------------

HRESULT CRGModule::Initialize(LONG)
{
    // The language library serves the report generator's own texts only; the application's
    // current resources stay as they are for the modules initialised after it.
    startLibrary();
    // The report window's template, once for the application.
    if (TevUI::CWinApp* app = TevUI::AfxGetApp()) {
        CTEVManageState state(moduleResources());
        const auto& templates = app->docTemplates();
        // Keeps a repeated Initialize from adding a second template. OpenReportFile finds the
        // template by the same cast.
        if (std::none_of(templates.begin(), templates.end(),
                         [](const auto& t) { return qobject_cast<CRGDocTemplate*>(t.get()) != nullptr; }))
            app->AddDocTemplate(new CRGDocTemplate);
    }
    if (!m_ownFields.isEmpty())
        return S_OK; // the own group is registered once
    // The names are keys that report files and field controls keep: the library's own texts,
    // whatever the language.
    QStringList names;
    // The field number is the offset of its string: field 0 is IDS_OWN_FIELD_FIRST, field 3 is
    // IDS_OWN_FIELD_FIRST + 3. GetFieldText later passes this number to the document, so the order
    // of the strings must match the document's numbering.
    for (int field = 0; field < kOwnFieldCount; ++field) {
        names << builtInReportString(IDS_OWN_FIELD_FIRST + UINT(field));
        m_ownFields.insert(names.last(), field);
    }
    auto group = std::make_unique<CTextGroup>();
    // GetFieldText recognises the own fields by this id and answers them without asking a client.
    group->m_clientId = CLSID_RGModule;
    group->m_groupName = builtInReportString(IDS_OWN_GROUP);
    Platform::Com::PutBstrVector(&group->m_fieldNames, names);
    m_textGroups.push_back(std::move(group));
    return S_OK;
}

HRESULT CRGModule::Activate(BOOL active)
{
    CTEVManageState state(moduleResources());
    if (CRGFrameSite* f = frame())
        f->ShowReportBars(active);
    return S_OK;
}

HRESULT CRGModule::GetMessageString(UINT commandId, QString* text)
{
    if (!text)
        return S_OK;
    text->clear();
    QString entry;
    // An own string wins over a tool-box tip, and the tool box is asked only for ids in its range.
    // A command known to neither leaves the text empty.
    if (findReportString(commandId, entry)) {
        *text = statusPart(entry);
    } else if (CRGFrameSite* f = frame();
               f && commandId >= ID_TOOLBOX_FIRST && commandId <= ID_TOOLBOX_LAST) {
        QString tip;
        if (f->GetToolBoxTip(commandId, &tip))
            *text = statusPart(tip);
    }
    return S_OK;
}

// ---- ITEVReportMaker --------------------------------------------------------------------------

HRESULT CRGModule::AddTextGroup(const GUID* client, const QString* groupName, VARIANT* fieldNames)
{
    try {
        auto group = std::make_unique<CTextGroup>();
        group->m_clientId = client ? *client : GUID_NULL;
        group->m_groupName = groupName ? *groupName : QString();
        // The empty slot is added before the caller's array is taken, so a vector that can't grow
        // leaves the caller's VARIANT untouched. Filling the slot afterwards only moves a pointer.
        m_textGroups.push_back(nullptr);
        takeVariant(fieldNames, group->m_fieldNames);
        m_textGroups.back() = std::move(group);
    } catch (const std::bad_alloc&) {
        // Removes the slot only when it is still empty; if memory ran out before it was added, the
        // last entry is a complete group and stays. No null may remain, because GetNextTextGroup
        // dereferences the entries unchecked.
        if (!m_textGroups.empty() && !m_textGroups.back())
            m_textGroups.pop_back();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CRGModule::AddClient(const GUID* client, const QString* groupName, const QString* menuText)
{
    CRGDocumentSite* doc = document();
    // The groups belong to the document, so a client can register only while one is attached.
    if (!doc)
        return E_FAIL;
    try {
        doc->ClientGroups().push_back(std::make_unique<CGroupItem>(client ? *client : GUID_NULL,
                                                                   groupName ? *groupName : QString(),
                                                                   menuText ? *menuText : QString()));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    // The separator sets this client's buttons, which AddPrintableItem appends later, apart from
    // those before it.
    if (CRGFrameSite* f = frame())
        f->AddToolBoxSeparator();
    return S_OK;
}

HRESULT CRGModule::GetNextTextGroup(GUID* client, QString* groupName, VARIANT* fieldNames)
{
    if (m_textGroups.empty())
        return E_FAIL;
    // With two groups, an empty name resets the cursor to 0 and yields group 0; the next call,
    // with that group's name still in the string, yields group 1; the third finds cursor 2 >= 2
    // and ends with E_FAIL. A null groupName never resets the cursor.
    if (groupName && groupName->isEmpty())
        s_textGroupCursor = 0;
    if (s_textGroupCursor >= m_textGroups.size())
        return E_FAIL;
    const CTextGroup& group = *m_textGroups[s_textGroupCursor];
    if (fieldNames) {
        // A copy of the caller's own: the module's array stays intact whatever the caller frees.
        VARIANT copy;
        if (FAILED(VariantCopy(&copy, &group.m_fieldNames)))
            return E_OUTOFMEMORY;
        // The caller's old value is cleared only once the copy exists, so a failed copy leaves it
        // as it was.
        VariantClear(fieldNames);
        *fieldNames = copy;
    }
    // Moves on only after the copy succeeded: after E_OUTOFMEMORY the next call offers the same
    // group again.
    ++s_textGroupCursor;
    if (client)
        *client = group.m_clientId;
    if (groupName)
        *groupName = group.m_groupName;
    return S_OK;
}

HRESULT CRGModule::GetFileType(QString* extension, QString* filter)
{
    if (extension)
        *extension = QStringLiteral(".rpt");
    if (filter)
        *filter = reportString(IDS_FILE_FILTER);
    return S_OK;
}

HRESULT CRGModule::IsReportFile(const QString* path)
{
    // The answer is the number 1 or 0, not a status: SUCCEEDED holds for both, so callers must
    // compare the value.
    return path && testReportFile(document(), *path) ? 1 : 0;
}

// Answers 1 for a report file and 0 otherwise. On 0 the path tells the cases apart: empty after a
// cancel, filled when the chosen file is not a report.
HRESULT CRGModule::BrowseReport(QWidget* parent, QString* path)
{
    if (!path)
        return 0;
    CTEVManageState state(moduleResources());
    // The last separator splits the given path into the folder and the file name.
    const qsizetype split =
        std::max(path->lastIndexOf(QLatin1Char('/')), path->lastIndexOf(QLatin1Char('\\')));
    // "C:/Reports/day.rpt" splits at 10 into "C:/Reports" and "day.rpt". Without a separator the
    // whole text is the name and the folder stays empty, so the dialog's directory is not set.
    const QString name = split >= 0 ? path->mid(split + 1) : *path;
    const QString folder = split >= 0 ? path->left(split) : QString();

    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("rpt"));
    QStringList nameFilters, extensions;
    ParseFileFilter(reportString(IDS_FILE_FILTER), nameFilters, extensions);
    dialog.setNameFilters(nameFilters);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!name.isEmpty())
        dialog.selectFile(name);
    const int answer = m_runFileDialog ? m_runFileDialog(dialog) : dialog.exec();
    const QStringList chosen = dialog.selectedFiles();
    if (answer != QDialog::Accepted || chosen.isEmpty()) {
        path->clear();
        return 0;
    }
    *path = chosen.first();
    return testReportFile(document(), *path) ? 1 : 0;
}

HRESULT CRGModule::ShowReport(const QString* path)
{
    CTEVManageState state(moduleResources());
    CRGDocumentSite* doc = document();
    if (!doc || doc->IsPreviewing())
        return E_FAIL;
    CRGFrameSite* f = frame();
    // Comes before the file opens, because the frame records here which window is active now.
    if (f)
        f->NoteReportShown();
    // Nothing has been opened yet, so when the user's report can't be set aside it simply stays.
    if (!doc->KeepUserReport())
        return E_FAIL;
    doc->SetReopening(true);
    // A null path skips the opening but still runs through the clean-up below.
    const HRESULT opened = path ? OpenReportFile(path) : E_FAIL;
    // The frame or document may have gone while the file opened.
    doc = document();
    f = frame();
    // Reset whether or not the file opened; otherwise later files would also open without asking
    // about the user's report.
    if (doc)
        doc->SetReopening(false);
    if (SUCCEEDED(opened) && f) {
        // The preview ends by bringing the user's report back and closing or handing back the window.
        f->RunCommand(ID_PREVIEW_AND_CLOSE);
        return S_OK;
    }
    // Reached when the file did not open or the frame is gone: no preview will bring the user's
    // report back, so the kept copy is given up and the window closes.
    if (doc)
        doc->ForgetUserReport();
    if (f)
        f->CloseFrame();
    return E_FAIL;
}

HRESULT CRGModule::PrintReport(const QString* path, LONG)
{
    CTEVManageState state(moduleResources());
    const QString name = path ? *path : QString();
    CRGDocumentSite* doc = document();
    if (!doc) {
        message(IDS_PRINT_NOT_READY, name);
        return E_FAIL;
    }
    // Set from here to the end of the function, including the time a message box is open.
    const PrintingFlag printing(doc);
    if (!InstalledPrinters().Default()) {
        message(IDS_NO_PRINTER);
        return E_FAIL;
    }
    // The modules name the item that has no report themselves.
    if (name.isEmpty())
        return E_FAIL;
    // The report window's own print commands need the "Print" right; so does this one.
    if (!MayPrint()) {
        message(IDS_PRINT_NO_RIGHT, name);
        return E_ACCESSDENIED;
    }
    CReportFile file;
    QString copy;
    HRESULT hr = file.Open(name);
    const bool opened = SUCCEEDED(hr);
    // Links are refreshed only in GLP mode. Otherwise hr still holds the success of Open,
    // `refreshed` becomes true and the copy is saved straight away.
    if (opened && m_bGLPCompliant)
        hr = file.RefreshLinkedObjects();
    const bool refreshed = SUCCEEDED(hr);
    if (refreshed)
        hr = file.SaveBackgroundCopy(copy);
    if (FAILED(hr)) {
        // If the file is the document's own, the text says that it is open for editing, whichever
        // step failed. For other files a failed refresh has its own text, while a failed Open and
        // a failed copy share IDS_PRINT_NOT_COPIED.
        if (doc->ReportPath().compare(name, Qt::CaseInsensitive) == 0)
            message(IDS_OPEN_FOR_EDITING, name);
        else if (opened && !refreshed)
            message(IDS_PRINT_REFRESH_FAILED, name);
        else
            message(IDS_PRINT_NOT_COPIED, name);
        return hr;
    }
    // A copy the printer did not take would stay behind: it goes.
    if (QString why; FAILED(handOver(copy, why))) {
        QFile::remove(copy);
        message(IDS_PRINT_NOT_STARTED, name, why);
        return E_FAIL;
    }
    // Written only after the printer has accepted the job, so refused jobs leave no line.
    writePrintedLine(name);
    // The report is already on its way to the printer here: the user learns which objects were not
    // linked, and the result remains a success.
    if (!file.unlinkedObjects().isEmpty()) {
        QStringList quoted;
        for (const QString& object : file.unlinkedObjects())
            quoted << QLatin1Char('"') + object + QLatin1Char('"');
        message(IDS_PRINTED_UNLINKED, name, quoted.join(QStringLiteral(", ")));
    }
    return hr;
}

HRESULT CRGModule::OpenReportFile(const QString* path)
{
    CTEVManageState state(moduleResources());
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    if (!path || !app)
        return E_FAIL;
    // The first report template found decides the result; Initialize must have added it, or the
    // call ends in E_FAIL.
    for (const auto& t : app->docTemplates())
        if (auto* report = qobject_cast<CRGDocTemplate*>(t.get()))
            return report->OpenDocumentFile(*path, true) ? S_OK : E_FAIL;
    return E_FAIL;
}

HRESULT CRGModule::AddPrintableItem(const GUID* client, const GUID* itemId, const QString* prompt,
                                    VARIANT* firstNames, VARIANT* secondNames, VARIANT* linkValue, LONG kind,
                                    const GUID* linkPaneClass, const QString* menuText)
{
    CRGDocumentSite* doc = document();
    if (!doc)
        return E_FAIL;
    const GUID clientId = client ? *client : GUID_NULL;
    // AddClient must have registered the same client id before; an item without a group is
    // refused.
    CGroupItem* group = FindClientGroup(doc->ClientGroups(), clientId);
    if (!group)
        return E_FAIL;
    CPrintableItem* item = nullptr;
    try {
        auto made = std::make_unique<CPrintableItem>();
        made->m_kind = kind;
        made->m_itemId = itemId ? *itemId : GUID_NULL;
        made->m_prompt = prompt ? *prompt : QString();
        made->m_menuText = menuText ? *menuText : QString();
        // The plain pointer stays valid after the move, since the vector holds the item by
        // unique_ptr and only that pointer changes place.
        item = made.get();
        group->m_items.push_back(std::move(made));
    } catch (const std::bad_alloc&) {
        return E_FAIL; // the caller's lists stay as they were
    }
    // The lists are taken only now that the item is stored, as nothing after this point returns a
    // failure.
    takeVariant(firstNames, item->m_firstNames);
    takeVariant(secondNames, item->m_secondNames);
    // Without a frame the item is still registered, but it gets no button and no command id.
    if (CRGFrameSite* f = frame())
        item->m_commandId =
            f->AddToolBoxObject({item->m_itemId, item->m_prompt, 1,
                                 linkPaneClass ? *linkPaneClass : GUID_NULL, clientId, linkValue});
    return S_OK;
}

HRESULT CRGModule::EnableObjectMenu(BOOL)
{
    CTEVManageState state(moduleResources());
    // The flag is not read: either value rebuilds the menus from the clients registered so far, so
    // the call belongs after their registration.
    if (CRGDocumentSite* doc = document())
        doc->BuildObjectMenus();
    return S_OK;
}

HRESULT CRGModule::IsSilentMode()
{
    // Both answers pass SUCCEEDED; callers must compare with S_OK.
    return s_silentMode ? S_OK : S_FALSE;
}

HRESULT CRGModule::SetSilentMode(BOOL on)
{
    s_silentMode = on != FALSE;
    return S_OK;
}

BOOL CRGModule::IsBusy()
{
    const CRGFrameSite* f = frame();
    return f && (f->IsPrinting() || f->IsPreviewing()) ? 1 : 0;
}

// ---- IModPtr ----------------------------------------------------------------------------------

HRESULT CRGModule::SetDocument(CRGDocumentSite* doc)
{
    // From here on document() answers from this link. A null only updates the link, as there is no
    // document to give a back pointer to.
    m_documents.Announce(doc);
    if (doc)
        doc->SetModule(this);
    return S_OK;
}

HRESULT CRGModule::SetFrame(CRGFrameSite* f)
{
    m_frames.Announce(f);
    return S_OK;
}

// ---- ITEVReportFieldClient --------------------------------------------------------------------

HRESULT CRGModule::GetFieldText(const GUID* client, const QString*, const QString* fieldName, QString* text,
                                LONG* state)
{
    // Stands in for a null `text`, so the code below can write without testing for it.
    QString scratch;
    QString& out = text ? *text : scratch;
    out = kFieldTextPlaceholder;
    CRGDocumentSite* doc = document();
    // Names show only in design: printing or previewing overrides the option. State 1 with S_FALSE
    // marks this case, and the text stays the placeholder.
    if (doc && doc->ShowsFieldNames() && !doc->IsPrinting() && !doc->IsPreviewing()) {
        if (state)
            *state = 1; // the field shows its name while the report is designed
        return S_FALSE;
    }
    if (state)
        *state = 2;
    const QString name = fieldName ? *fieldName : QString();
    const GUID clientId = client ? *client : GUID_NULL;
    if (clientId == CLSID_RGModule) {
        // An unknown name, or no document, leaves the placeholder in the text and still answers
        // S_OK.
        if (const auto it = m_ownFields.constFind(name); it != m_ownFields.constEnd() && doc) {
            CTEVManageState scope(moduleResources());
            doc->GetOwnFieldText(it.value(), &out);
        }
        return S_OK;
    }
    // The temporary client object lives until the end of this statement, and QueryObject takes a
    // reference of its own, so the interface stays valid afterwards.
    const ComPtr<ITEVReportMakerClient> reportClient =
        QueryObject<ITEVReportMakerClient>(GetClientObject(clientId).get());
    if (!reportClient)
        return S_FALSE;
    // The clients key their texts on the field's name.
    return SUCCEEDED(reportClient->GetFieldText(0, name.toUtf8().constData(), &out)) ? S_OK : S_FALSE;
}

void CRGModule::message(UINT id, const QString& argument, const QString& second) const
{
    // Tested here once for all of the module's messages, so callers report failures without asking
    // about silent mode.
    if (IsSilentModeOn())
        return;
    TevUtil::Message box;
    box.id = id;
    box.style = MB_OK | MB_ICONEXCLAMATION;
    box.text = fillIn(reportString(id), {argument, second});
    TevUtil::messageService().show(box);
}

void CRGModule::writePrintedLine(const QString& path) const
{
    const ComPtr<ITEVContainer> container = Glue::container();
    ComPtr<ITEVOutputWindow> output;
    if (!container || FAILED(container->GetOutputWindow(output.put())) || !output)
        return;
    const TevUtil::CIntlDateTime now = TevUtil::CIntlDateTime::GetCurrentTime();
    QString user, fullName, group;
    const ComPtr<ITEVSecurityStore> store = Glue::securityStore();
    // Without login mode or access the user stays empty, and the line below is written without a
    // name.
    if (store && store->IsLoginMode() && store->IsAccessAllowed())
        store->GetCurrentUser(&user, &fullName, &group);
    // The arguments fill the marks by position: path, full name, time, date, or path, time, date
    // without a user. Translated strings must keep this order.
    const QString line =
        store && !user.isEmpty()
            ? fillIn(reportString(IDS_PRINTED_BY), {path, fullName, now.TimeFormat(), now.DateFormat()})
            : fillIn(reportString(IDS_PRINTED), {path, now.TimeFormat(), now.DateFormat()});
    BSTR text = SysAllocQString(line);
    output->AddText(text);
    // AddText only borrows the string, as usual for an input BSTR; it is freed here.
    SysFreeString(text);
}

BOOL CRGModule::mayDo(DWORD right) const
{
    // While security is off the rights are not consulted at all.
    return !m_bSecurityEnabled || m_rights.IsEnabled(right) ? TRUE : FALSE;
}

// ---- ITEVViewMenuClient, ITEVContainerClient ----------------------------------------------------

HRESULT CRGModule::SetupContainerMenus(LONG)
{
    CTEVManageState state(moduleResources());
    if (CRGFrameSite* f = frame())
        f->SetupContainerMenus();
    return S_OK;
}

HRESULT CRGModule::CanClose(BOOL* canClose)
{
    if (!canClose)
        return E_POINTER;
    CTEVManageState state(moduleResources());
    CRGDocumentSite* doc = document();
    if (!doc) {
        *canClose = TRUE;
        return S_OK;
    }
    // The preview closes first, because CanCloseReport must judge the report that remains
    // afterwards; that call may ask the user. The answer is in *canClose, while S_OK only says
    // that the question was answered.
    if (doc->IsPreviewing())
        if (CRGFrameSite* f = frame())
            f->ClosePreview();
    // Closing the preview may have ended the document.
    doc = document();
    *canClose = doc ? doc->CanCloseReport() : TRUE;
    return S_OK;
}

} // namespace ReportMaker
