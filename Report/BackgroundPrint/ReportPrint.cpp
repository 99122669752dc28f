/*
 * One report copy is printed from start to end by PrintReportCopy, with the other types here as
 * its surroundings. Messages are diverted to standard error first; then the container is filled,
 * the report generator is made through COM and put into it, and the container is registered for
 * the process. After that the copy is opened, printed and closed. The local objects depend on each
 * other, so the order of their declarations is also the order, reversed, in which they are taken
 * down.
 */
#include "Report/BackgroundPrint/ReportPrint.h"

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Settings/ContainerSettings.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/FunctionClassFactory.h"
#include "Platform/Storage/Storage.h"
#include "Platform/Storage/SummaryInfo.h"
#include "Report/ReportMaker/ObjectBar.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGModule.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/StyleBar.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace BackgroundPrint {

namespace {

using Platform::Registry::Key;

// Silent mode keeps the report generator's boxes away; anything else that would be shown goes to
// standard error and takes the default answer.
class ErrorStreamMessages : public TevUtil::MessageService {
public:
    // The line lacks the copy's path after the program's name, which keeps CPrintJobs::FailureText
    // from mistaking it for the reason of a failure.
    int show(const TevUtil::Message& message) override
    {
        std::fprintf(stderr, "orvexa-report-print: %s\n", qPrintable(message.text));
        return TevUtil::defaultAnswer(message.style);
    }
};

// The program's container: the report generator and its registry key, nothing else. Without
// modules no object of the copy is linked again: each prints as the copy holds it.
class PrintContainer final : public Platform::Com::ComObject<ITEVContainer> {
public:
    // Set before the container is registered, so that GetReportMaker can answer from the first
    // request on.
    ComPtr<ITEVReportMaker> reportMaker;
    // Stays closed when the product's settings cannot be read; GetModuleRegKey then fails for the
    // report generator too.
    Key reportKey;
    QString registryPath, softwareName, softwareVersion;

    HRESULT DockModuleBar(QDockWidget*) override { return E_NOTIMPL; }
    HRESULT ShowAmbientProperties() override { return E_NOTIMPL; }
    // Security and GLP stay off: the copy was checked and refreshed where it was made.
    HRESULT GetAmbientProperty(LONG, LONG, LONG*) override { return S_OK; }
    HRESULT GetExtension(REFCLSID, IUnknown** out) override { return none(out); }
    HRESULT EnumExtensions(REFIID, IEnumUnknown** out) override { return none(out); }
    HRESULT GetInstrumentBar(ITEVInstrumentBar** out) override { return none(out); }
    HRESULT GetModule(REFCLSID, IUnknown** out) override { return none(out); }
    HRESULT EnumModules(REFIID, IEnumUnknown** out) override { return none(out); }
    HRESULT GetModuleRegKey(REFCLSID clsid, Key* out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = clsid == ReportMaker::CLSID_RGModule ? reportKey : Key();
        return out->isOpen() ? S_OK : E_FAIL;
    }
    HRESULT GetOutputTab(QWidget** out) override { return none(out); }
    HRESULT GetPinnedPropertySheet(IPinnedOlePropertySheet** out) override { return none(out); }
    HRESULT GetReportMaker(ITEVReportMaker** out) override
    {
        if (!out)
            return E_POINTER;
        *out = reportMaker.get();
        // The caller receives a reference of its own to release, as COM asks of an out parameter;
        // get() merely lends the pointer.
        if (*out)
            (*out)->AddRef();
        return *out ? S_OK : E_FAIL;
    }
    HRESULT GetSecurityStore(ITEVSecurityStore** out) override { return none(out); }
    HRESULT GetOutputWindow(ITEVOutputWindow** out) override { return none(out); }
    HRESULT AppendContainerMenus(QMenuBar*) override { return S_OK; }
    HRESULT ShowModule(REFCLSID) override { return E_FAIL; }
    HRESULT IsToolBarVisible(BOOL* visible) override
    {
        if (visible)
            *visible = FALSE;
        return S_OK;
    }
    HRESULT ShowToolBar(BOOL) override { return S_OK; }
    HRESULT UpdateRecentFileMenu(BOOL, CCmdUI*) override { return S_OK; }
    HRESULT AddMenuImages(UINT) override { return S_OK; }
    // The root is the bare machine key because registryPath is relative to it, just as readProduct
    // uses the two together.
    HRESULT GetRegistryRoot(Key* out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = Key::localMachine();
        return S_OK;
    }
    HRESULT GetRegistryPath(QString* path) override { return text(path, registryPath); }
    HRESULT GetSoftwareName(QString* name) override { return text(name, softwareName); }
    HRESULT GetSoftwareVersion(QString* version) override { return text(version, softwareVersion); }

private:
    // Clears the pointer before failing, so that a caller who overlooks the result finds null and
    // no stale object.
    template <class T> static HRESULT none(T** out)
    {
        if (out)
            *out = nullptr;
        return E_FAIL;
    }
    static HRESULT text(QString* out, const QString& value)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }
};

// The product's key and the report generator's key below it, from "Config.dat" as the container
// reads it; a machine without one leaves the report generator its defaults.
void readProduct(PrintContainer& container)
{
    // The name is appended without a separator, so the container path has to end in one.
    if (!QFileInfo::exists(TEVGetContainerPath() + QStringLiteral("Config.dat")))
        return;
    Container::ContainerSettings settings;
    if (!settings.ReadConfigFile())
        return;
    container.registryPath = settings.profile().appKeyPath();
    container.softwareName = settings.applicationName();
    container.softwareVersion = settings.softwareVersion();
    // With the application key "A\B" this opens "A\B\Report". The result needs no check here: a
    // key that did not open is reported by GetModuleRegKey.
    Key::localMachine().open(container.registryPath + QStringLiteral("\\Report"), container.reportKey,
                             Platform::Registry::Access::Read);
}

// The name of the report the copy was made from (its summary title); empty when it has none.
QString reportName(const QString& path)
{
    ComPtr<IStorage> root;
    SummaryInformation summary;
    // The storage is released on return, so this handle is closed again before the report
    // generator opens the same file.
    if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put())) ||
        FAILED(ReadSummaryInformation(root.get(), summary)))
        return {};
    return summary.text(PIDSI_TITLE);
}

// Forgets the program's container when printing ends.
struct ContainerRegistration {
    explicit ContainerRegistration(ComPtr<ITEVContainer> container)
    {
        TEVRegisterContainerServices({std::move(container), {}, {}, {}});
    }
    ~ContainerRegistration() { TEVRevokeContainerServices(); }
    // A copy would revoke the registration a second time, and too early.
    ContainerRegistration(const ContainerRegistration&) = delete;
    ContainerRegistration& operator=(const ContainerRegistration&) = delete;
};

} // namespace

bool IsBackgroundCopy(const QString& path)
{
    const QFileInfo file(path);
    // Canonical paths make a temporary folder reached through a symbolic link count as the same
    // folder. With "/tmp" as that folder, "/tmp/RPT1" is a background copy, while "/tmp/sub/RPT1"
    // and "/tmp/report" are not and are kept. The file itself need not exist.
    return file.fileName().startsWith(QLatin1String("RPT")) &&
           QFileInfo(file.absolutePath()).canonicalFilePath() ==
               QFileInfo(QDir::tempPath()).canonicalFilePath();
}

PrintResult PrintReportCopy(const QString& path, QString& why, QString& target)
{
    // Cleared first, so that a return before printing leaves no old target behind; why is written
    // on failure alone.
    target.clear();
    ErrorStreamMessages messages;
    const TevUtil::ScopedMessageService messageScope(messages);
    if (!QFileInfo(path).isFile()) {
        why = QStringLiteral("there is no such file");
        return kNotOpened;
    }
    // Declared before the registration and the window, and so released after both.
    const ComPtr<PrintContainer> container(new PrintContainer);
    readProduct(*container);

    // The report generator by its class id, served by this program, which holds its window.
    ReportMaker::CRGModule* made = nullptr;
    // The factory also notes the object's concrete address, since document() and frame() are
    // called on the class and not through a COM interface. The pointer is borrowed: module and the
    // container keep the object alive.
    const ComPtr<IClassFactory> factory = Platform::Com::makeClassFactory([&made] {
        made = new ReportMaker::CRGModule;
        return made;
    });
    DWORD cookie = 0;
    ComPtr<ITEVModule> module;
    if (SUCCEEDED(CoRegisterClassObject(ReportMaker::CLSID_RGModule, factory.get(), &cookie))) {
        CoCreateInstance(ReportMaker::CLSID_RGModule, module);
        // The class is registered for this single creation; revoking it does not touch the object
        // already made.
        CoRevokeClassObject(cookie);
    }
    container->reportMaker = module ? module.as<ITEVReportMaker>() : ComPtr<ITEVReportMaker>();
    if (!module || !made || !container->reportMaker) {
        why = QStringLiteral("the report generator cannot be made");
        return kNoReportMaker;
    }
    const ContainerRegistration registration{ComPtr<ITEVContainer>(container.get())};
    // Application and main window come after the registration, so they are destroyed while the
    // container is still registered.
    TevUI::CWinApp app;
    TevUI::CMDIFrameWnd main; // never shown: the report window stays hidden
    app.setMainWindow(&main);
    // Container and main window are both in place by now for whatever the report generator asks of
    // them.
    module->Initialize(0);
    container->reportMaker->SetSilentMode(TRUE);

    const QString name = reportName(path);
    const QString file = QFileInfo(path).absoluteFilePath();
    auto* doc = FAILED(container->reportMaker->OpenReportFile(&file))
                    ? nullptr
                    : dynamic_cast<ReportMaker::CRGDoc*>(made->document());
    auto* frame = dynamic_cast<ReportMaker::CRGChildFrame*>(made->frame());
    ReportMaker::CRGView* view = frame ? frame->GetView() : nullptr;
    // A successful open is not enough: the document must also carry the path that was asked for,
    // or another document would be printed in place of the copy. The comparison is of text, which
    // is why the absolute path was passed.
    if (!doc || !view || doc->GetPathName() != file) {
        why = QStringLiteral("the copy does not open as a report");
        app.CloseAllDocuments(true);
        return kNotOpened;
    }
    // Otherwise the output would not bear the name of the report the copy came from; a copy
    // without a title leaves the setting as it is.
    if (!name.isEmpty())
        doc->printerCfg()->SetPrintName(name);
    view->printing().OnFilePrint(true);
    // OnFilePrint returns no outcome here, so it is asked for afterwards, and before the documents
    // are closed, as the view belongs to the report's window.
    const bool printed = view->printing().LastPrintSucceeded();
    target = view->printing().LastPrintTarget();
    app.CloseAllDocuments(true);
    if (!printed) {
        const QString report =
            name.isEmpty() ? QStringLiteral("the report") : QStringLiteral("\"%1\"").arg(name);
        // The form of the target tells the cases apart: empty means no printer was chosen, an
        // absolute path such as "/r/Printed/A.pdf" is a PDF file, and any other text such as
        // "Office" is a printer's name. Where arg takes several values it fills them in one pass,
        // so a report name containing "%2" stays intact.
        if (target.isEmpty())
            why = report + QStringLiteral(" found no printer to print on");
        else if (QFileInfo(target).isAbsolute())
            why = QStringLiteral(
                      "%1 could not be written to %2: the folder %3 is missing or may not be written to")
                      .arg(report, target, QDir::toNativeSeparators(QFileInfo(target).absolutePath()));
        else
            why = QStringLiteral("the printer %1 did not take every page of %2").arg(target, report);
        return kNotPrinted;
    }
    return kPrinted;
}

} // namespace BackgroundPrint
