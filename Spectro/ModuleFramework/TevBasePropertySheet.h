// CTEVBasePropertySheet: a module's method sheet. It owns the module's method pages, shows the
// current instrument driver's pages after them (grouped by the driver's page names: group i
// always stands for name i, empty when the driver has no page of that name), and keeps the whole
// method in a compound file: the method configuration file in the container folder, or a method
// file of the user's.
//
// File layout, all streams in the root, written and read in this order: "VersionStream" (one
// archived string), one stream per method page named by the page, "InstrumentNameStream" (one
// archived string) and the driver's settings stream (both only while an instrument is attached).
//
// Saving writes a file beside the target and renames it over the target only when every stream
// was written, so a failed save leaves the old file as it was.
#pragma once

#include "Spectro/ModuleFramework/BasePropSheet.h"
#include "Spectro/ModuleFramework/Method.h"

#include "Platform/Com/Unknown.h"
#include "Platform/Storage/Storage.h"

#include <functional>
#include <memory>
#include <vector>

namespace Spectrum {

class CInstrument;
class CModuleBasePropPage;

class ORVEXA_EXPORT CTEVBasePropertySheet : public CBasePropSheet {
    Q_OBJECT
public:
    using PageFactory = std::function<std::unique_ptr<CModuleBasePropPage>()>;

    CTEVBasePropertySheet(const QString& caption, QWidget* parent = nullptr, UINT selectPage = 0);
    ~CTEVBasePropertySheet() override;

    // The derived sheet adds its method pages and resets them (InitNewPages); TRUE on success.
    virtual BOOL CreatePages() = 0;
    // Shows the instrument's pages in place of the previous ones and hands every method page the
    // instrument; null detaches.
    virtual void SetInstrument(CInstrument* instrument);
    virtual void DetachInstrument();
    virtual QString GetVersionString() = 0;
    virtual QString GetInstrumentStreamName() = 0;
    virtual QString GetConfigFileName() = 0;

    // Creates a page with the factory and appends it; FALSE when there is none.
    BOOL AddPageByClass(const PageFactory& factory);
    template <class Page> BOOL AddPageByClass()
    {
        return AddPageByClass([] { return std::make_unique<Page>(); });
    }
    // Every method page to its defaults; forgets the method file. TRUE when the last page call
    // succeeded.
    BOOL InitNewPages();
    // The container folder's configuration file, copied there from the shipped defaults when
    // there is none yet.
    QString GetConfigFilePath();
    BOOL LoadConfigFile(const QString& path);
    BOOL SaveConfigFile(const QString& path);
    // Loads a method file (or the configuration file); with resave the configuration file becomes
    // a copy of it. A configuration file that cannot be loaded is moved aside as "<name>.bad"; the
    // pages go to their defaults and the failure is shown.
    BOOL OpenMethodFile(const QString& path, BOOL resave);
    // After OK the configuration file is saved (a failure is shown); the answer in any case.
    int DoModal() override;
    void SetInstrumentPagesEditable(BOOL editable);

    CInstrument* instrument() const { return m_pInstrument; }
    int methodPageCount() const { return int(m_pages.size()); }
    CModuleBasePropPage* methodPage(int index) const { return m_pages.at(size_t(index)).get(); }
    // The driver's pages of group i (the driver's i-th page name).
    int pageGroupCount() const { return int(m_pageGroups.size()); }
    QList<CPropertyPage*> pageGroup(int index) const;
    const QString& instrumentName() const { return m_strInstrumentName; }
    const QString& version() const { return m_strVersion; }
    const QString& fileName() const { return m_strFileName; }

protected:
    // Shows one of the framework's messages (IDS_OTHER_INSTRUMENT_TYPE, IDS_SAVE_CONFIG_FAILED,
    // IDS_LOAD_CONFIG_FAILED, IDS_INIT_CONFIG_FAILED) with the detail on a line of its own; a module
    // shows its own texts instead.
    virtual void ShowSheetMessage(UINT id, const QString& detail);
    void AddInstrumentPages();
    void RemoveInstrumentPages();

    CInstrument* m_pInstrument = nullptr; // the document's
    QString m_strInstrumentName;
    QString m_strVersion;
    QString m_strFileName;
    const QString m_strInstrumentNameStream = QStringLiteral("InstrumentNameStream");
    const QString m_strVersionStream = QStringLiteral("VersionStream");

private:
    struct DriverPage {
        ComPtr<IUnknown> object; // the driver's page object, which owns the widget
        CPropertyPage* page = nullptr;
    };
    bool isConfigFile(const QString& path);
    HRESULT writeFile(IStorage* root);
    HRESULT readFile(IStorage* root, DWORD streamMode);
    void showMessage(UINT id, const QString& detail = {}) { ShowSheetMessage(id, detail); }

    std::vector<std::unique_ptr<CModuleBasePropPage>> m_pages;
    std::vector<std::vector<DriverPage>> m_pageGroups;
    Platform::Resources::ResourceHandle m_moduleResources;
};

// Two instrument names of one family: both with "-", the (at most) two characters after the
// first "-" agree; otherwise the whole names agree. Case is ignored.
ORVEXA_EXPORT bool SameInstrumentFamily(const QString& a, const QString& b);

} // namespace Spectrum
