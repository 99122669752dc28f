/*
 * Keeps a method in step between three places: the sheet's own pages, the attached instrument
 * driver and a compound file. SetInstrument swaps the driver's pages in the sheet and passes the
 * instrument to the method pages. OpenMethodFile checks the path, loads through LoadConfigFile and
 * readFile, and falls back to default pages on failure. DoModal runs the dialog and, after OK,
 * saves through SaveConfigFile and writeFile. Reading and writing walk m_pages in the same order
 * and tell each page the file version before it touches its stream.
 */
#include "Spectro/ModuleFramework/TevBasePropertySheet.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Base/UserData.h"
#include "Platform/Com/Automation.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/ModuleBasePropPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <cstdio>

namespace Spectrum {

namespace {

// STGM_CREATE replaces an element that already has the name. Compound files require
// STGM_SHARE_EXCLUSIVE for the streams inside a storage, so it is part of every mode here.
constexpr DWORD kCreateFile = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kCreateWriteOnly = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
constexpr DWORD kCreateReadWrite = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpenReadOnly = STGM_SHARE_EXCLUSIVE | STGM_READ;
// Size of the buffers for the driver's name. GetName is told one less, 99, and the buffer starts
// zeroed, so the last byte stays a terminator.
constexpr int kNameSize = 100;

// The folder of the defaults shipped beside this library ("share/orvexa").
QString shippedDefaults()
{
    // dladdr looks up the file that holds this very function, so the folder follows the library
    // and not the program that loaded it. A library in /opt/app/lib gives
    // /opt/app/lib/../share/orvexa/.
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<const void*>(&shippedDefaults), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QStringLiteral("/../share/orvexa/");
}

// For "AB-1234" the dash is at 2 and mid(3, 2) gives "12"; "AB-7" gives "7" and "AB-" an empty
// code. Meant for names with a dash, which SameInstrumentFamily checks first.
QString familyCode(const QString& name)
{
    const qsizetype dash = name.indexOf(u'-');
    return name.mid(dash + 1, 2); // fewer characters when the name ends sooner
}

bool writeString(IStorage* root, const QString& name, const QString& text)
{
    ComPtr<IStream> stream;
    if (FAILED(root->CreateStream(olestr(name), kCreateReadWrite, 0, 0, stream.put())))
        return false;
    try {
        // Close stays inside the try so that an archive error while finishing the stream also
        // becomes false.
        CArchive ar(stream.get(), CArchive::store, name);
        ar << text;
        ar.Close();
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

bool readString(IStorage* root, const QString& name, QString& text)
{
    ComPtr<IStream> stream;
    if (FAILED(root->OpenStream(olestr(name), nullptr, kOpenReadOnly, 0, stream.put())))
        return false;
    try {
        CArchive ar(stream.get(), CArchive::load, name);
        // Read into a local first: if the archive throws, text keeps its old value. readFile
        // relies on this to keep the previous version.
        QString read;
        ar >> read;
        text = read;
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

} // namespace

// "A-1234" and "B-12" are one family because both codes are "12"; "A-12" and "A12" are compared
// whole, since only one has a dash, and differ.
bool SameInstrumentFamily(const QString& a, const QString& b)
{
    if (a.contains(u'-') && b.contains(u'-'))
        return familyCode(a).compare(familyCode(b), Qt::CaseInsensitive) == 0;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

CTEVBasePropertySheet::CTEVBasePropertySheet(const QString& caption, QWidget* parent, UINT selectPage)
    : CBasePropSheet(caption, parent, selectPage),
      m_moduleResources(Platform::Resources::currentResourceHandle())
{
}

CTEVBasePropertySheet::~CTEVBasePropertySheet()
{
    // The driver owns its pages: they leave the sheet before its widgets go.
    RemoveInstrumentPages();
    // The sheet holds plain pointers to these pages, so they are taken out before m_pages deletes
    // them.
    for (auto& page : m_pages)
        RemovePage(page.get());
    m_pages.clear();
}

BOOL CTEVBasePropertySheet::AddPageByClass(const PageFactory& factory)
{
    if (!factory)
        return FALSE;
    std::unique_ptr<CModuleBasePropPage> page = factory();
    if (!page)
        return FALSE;
    // The sheet gets only a pointer; ownership goes to m_pages, and moving the unique_ptr does not
    // move the page. The order of these calls is also the order in which the page streams are
    // written and read.
    AddPage(page.get());
    m_pages.push_back(std::move(page));
    return TRUE;
}

QList<CPropertyPage*> CTEVBasePropertySheet::pageGroup(int index) const
{
    QList<CPropertyPage*> pages;
    // at() throws for an index out of range; a negative index becomes a huge size_t and throws
    // too.
    for (const DriverPage& page : m_pageGroups.at(size_t(index)))
        pages.append(page.page);
    return pages;
}

void CTEVBasePropertySheet::SetInstrument(CInstrument* instrument)
{
    // The old driver's pages go before the pointer changes, so pages of two drivers are never in
    // the sheet together. The method pages are told last, null included.
    RemoveInstrumentPages();
    m_pInstrument = instrument;
    if (m_pInstrument)
        AddInstrumentPages();
    for (auto& page : m_pages)
        page->SetInstrument(m_pInstrument);
}

void CTEVBasePropertySheet::DetachInstrument()
{
    if (m_pInstrument) {
        RemoveInstrumentPages();
        m_pInstrument = nullptr;
    }
    for (auto& page : m_pages)
        page->SetInstrument(nullptr);
}

// Appends to m_pageGroups and so expects it to be empty, which SetInstrument ensures. If the names
// cannot be read, there are no groups at all.
void CTEVBasePropertySheet::AddInstrumentPages()
{
    if (!m_pInstrument)
        return;
    Platform::Com::Variant names;
    QStringList list;
    if (FAILED(m_pInstrument->GetPropertyPageNames(&names)) ||
        !TevUtil::CVariant::CreateCStringArray(names, list))
        return;
    // Each name gets a group even when its page is missing or unusable. With three names and no
    // page for the second, the groups are {page}, {}, {page}, so index 2 still means the third
    // name.
    for (int i = 0; i < list.size(); ++i) {
        std::vector<DriverPage> group;
        BOOL has = FALSE;
        ComPtr<IUnknown> object;
        if (SUCCEEDED(m_pInstrument->HasPropertyPage(i, &has)) && has &&
            SUCCEEDED(m_pInstrument->GetPropertyPage(i, object.put())) && object) {
            ComPtr<ISpectroInstrumentPageWidget> widget = object.as<ISpectroInstrumentPageWidget>();
            // The driver's widget is accepted only if it really is a CPropertyPage; otherwise the
            // group stays empty.
            if (auto* page = widget ? qobject_cast<CPropertyPage*>(widget->PageWidget()) : nullptr) {
                AddPage(page);
                group.push_back({object, page});
            }
        }
        m_pageGroups.push_back(std::move(group));
    }
}

void CTEVBasePropertySheet::RemoveInstrumentPages()
{
    // All widgets leave the sheet before clear() releases the driver objects that own them.
    for (auto& group : m_pageGroups)
        for (DriverPage& page : group)
            RemovePage(page.page);
    m_pageGroups.clear();
}

void CTEVBasePropertySheet::SetInstrumentPagesEditable(BOOL editable)
{
    for (auto& group : m_pageGroups)
        for (DriverPage& page : group) {
            ComPtr<ISpectroInstrumentPage> state = page.object.as<ISpectroInstrumentPage>();
            BOOL current = FALSE;
            // Compared as truth values, because a BOOL may be any nonzero number: 1 and 2 both
            // mean editable and cause no call. Pages without this interface, or whose state cannot
            // be read, are left alone.
            if (state && SUCCEEDED(state->GetEditable(&current)) && (current != FALSE) != (editable != FALSE))
                state->SetEditable(editable);
        }
}

// Stops at the first page that fails, leaving later pages as they were. The file name is forgotten
// either way, and a sheet without pages succeeds.
BOOL CTEVBasePropertySheet::InitNewPages()
{
    HRESULT hr = S_OK;
    for (auto& page : m_pages) {
        ComPtr<IPersistStreamInit> persist;
        hr = page->GetPersistStreamInit(persist.put());
        if (SUCCEEDED(hr))
            hr = persist->InitNew();
        if (FAILED(hr))
            break;
    }
    m_strFileName.clear();
    return SUCCEEDED(hr);
}

// The path is returned even when no file could be put there, so callers must still expect it to be
// missing.
QString CTEVBasePropertySheet::GetConfigFilePath()
{
    const QString folder = TEVGetContainerPath();
    const QString path = folder + GetConfigFileName();
    if (!QFileInfo::exists(path)) {
        const QString shipped = shippedDefaults() + GetConfigFileName();
        // The copy keeps the shipped file's permissions: the account's copy is its own to change.
        if (QFileInfo::exists(shipped) && Platform::makePrivateFolder(folder) && QFile::copy(shipped, path))
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    return path;
}

bool CTEVBasePropertySheet::isConfigFile(const QString& path)
{
    // Compares absolute paths as text; symbolic links are not resolved. Asking can also create the
    // file, because GetConfigFilePath copies the defaults when it is missing.
    return QFileInfo(path).absoluteFilePath() == QFileInfo(GetConfigFilePath()).absoluteFilePath();
}

HRESULT CTEVBasePropertySheet::writeFile(IStorage* root)
{
    // Saving always stamps the module's current version, replacing one that an older file left in
    // m_strVersion.
    m_strVersion = GetVersionString();
    if (!writeString(root, m_strVersionStream, m_strVersion))
        return STG_E_WRITEFAULT;
    for (auto& page : m_pages) {
        page->SetFileVersion(m_strVersion);
        QString name;
        page->streamName(name);
        ComPtr<IPersistStreamInit> persist;
        ComPtr<IStream> stream;
        HRESULT hr = page->GetPersistStreamInit(persist.put());
        if (SUCCEEDED(hr))
            hr = root->CreateStream(olestr(name), kCreateWriteOnly, 0, 0, stream.put());
        if (SUCCEEDED(hr))
            hr = persist->Save(stream.get(), TRUE);
        if (FAILED(hr))
            return hr;
    }
    // Without an instrument the file ends after the page streams. Read back later with an
    // instrument attached, it has no name stream and takes the other-family path in readFile.
    if (!m_pInstrument)
        return S_OK;
    char buffer[kNameSize] = {};
    if (HRESULT hr = m_pInstrument->GetName(buffer, kNameSize - 1); FAILED(hr))
        return hr;
    m_strInstrumentName = QString::fromUtf8(buffer);
    if (!writeString(root, m_strInstrumentNameStream, m_strInstrumentName))
        return STG_E_WRITEFAULT;
    ComPtr<IStream> settings;
    HRESULT hr =
        root->CreateStream(olestr(GetInstrumentStreamName()), kCreateWriteOnly, 0, 0, settings.put());
    if (SUCCEEDED(hr))
        hr = m_pInstrument->SaveToStream(settings.get());
    return hr;
}

// Pages load one by one, so a failure part way leaves the earlier ones already changed;
// OpenMethodFile then resets them all. streamMode must fit the access with which the root was
// opened.
HRESULT CTEVBasePropertySheet::readFile(IStorage* root, DWORD streamMode)
{
    // A file without a version keeps the previous one.
    readString(root, m_strVersionStream, m_strVersion);
    for (auto& page : m_pages) {
        page->SetFileVersion(m_strVersion);
        QString name;
        page->streamName(name);
        ComPtr<IPersistStreamInit> persist;
        ComPtr<IStream> stream;
        HRESULT hr = page->GetPersistStreamInit(persist.put());
        if (SUCCEEDED(hr))
            hr = root->OpenStream(olestr(name), nullptr, STGM_SHARE_EXCLUSIVE | streamMode, 0, stream.put());
        if (SUCCEEDED(hr))
            hr = persist->Load(stream.get());
        if (FAILED(hr))
            return hr;
    }
    if (!m_pInstrument)
        return S_OK;
    // Settings without a name stream come from an unknown instrument: another family.
    m_strInstrumentName.clear();
    readString(root, m_strInstrumentNameStream, m_strInstrumentName);
    char buffer[kNameSize] = {};
    if (HRESULT hr = m_pInstrument->GetName(buffer, kNameSize - 1); FAILED(hr))
        return hr;
    // A foreign or nameless file still counts as loaded: the method pages keep what they read, the
    // driver's settings are not touched, and the user is told.
    if (m_strInstrumentName.isEmpty() ||
        !SameInstrumentFamily(m_strInstrumentName, QString::fromUtf8(buffer))) {
        showMessage(IDS_OTHER_INSTRUMENT_TYPE);
        return S_OK;
    }
    ComPtr<IStream> settings;
    HRESULT hr = root->OpenStream(olestr(GetInstrumentStreamName()), nullptr,
                                  STGM_SHARE_EXCLUSIVE | streamMode, 0, settings.put());
    if (SUCCEEDED(hr))
        hr = m_pInstrument->LoadFromStream(settings.get());
    return hr;
}

BOOL CTEVBasePropertySheet::SaveConfigFile(const QString& path)
{
    // Written beside the target, which is replaced only by a complete file.
    const QString temporary = path + QStringLiteral(".saving");
    QFile::remove(temporary);
    HRESULT hr;
    {
        // This block releases the storage before the rename below, so the file is closed by the
        // time it takes the target's name.
        ComPtr<IStorage> root;
        hr = StgCreateDocfile(temporary, kCreateFile, root.put());
        if (SUCCEEDED(hr))
            hr = writeFile(root.get());
        if (SUCCEEDED(hr))
            hr = root->Commit(0);
    }
    // std::rename replaces an existing target, which QFile::rename refuses to do. The temporary
    // file lies in the target's own folder, so the rename stays within one folder.
    if (FAILED(hr) ||
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return FALSE;
    }
    return TRUE;
}

BOOL CTEVBasePropertySheet::LoadConfigFile(const QString& path)
{
    // Only the configuration file is opened for writing; a user's method file needs no more than
    // read access.
    const DWORD mode = isConfigFile(path) ? STGM_READWRITE : STGM_READ;
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, STGM_SHARE_EXCLUSIVE | mode, root.put())))
        return FALSE;
    return SUCCEEDED(readFile(root.get(), mode)) ? TRUE : FALSE;
}

BOOL CTEVBasePropertySheet::OpenMethodFile(const QString& path, BOOL resave)
{
    // Fetched before the existence check, because this call may put the defaults in place: when
    // path is the configuration file itself, the check then finds it.
    const QString config = GetConfigFilePath();
    if (!QFileInfo::exists(path)) {
        // A missing file is not an error: the pages get their defaults and the answer is TRUE,
        // without a message.
        if (InitNewPages())
            return TRUE;
        showMessage(IDS_INIT_CONFIG_FAILED);
        return FALSE;
    }
    if (LoadConfigFile(path)) {
        // Loading the configuration file leaves m_strFileName as it was; only a user's file sets
        // it.
        if (!isConfigFile(path))
            m_strFileName = path;
        // If this copy fails the answer is FALSE, although the pages already hold the loaded
        // method.
        if (resave && !SaveConfigFile(config)) {
            showMessage(IDS_SAVE_CONFIG_FAILED);
            return FALSE;
        }
        return TRUE;
    }
    if (isConfigFile(path)) {
        // Kept for a look at what went wrong; the next save starts a new file.
        const QString aside = path + QStringLiteral(".bad");
        // QFile::rename does not overwrite, so an earlier ".bad" file must go first; only the
        // latest one is kept.
        QFile::remove(aside);
        QFile::rename(path, aside);
    }
    InitNewPages();
    showMessage(IDS_LOAD_CONFIG_FAILED, QDir::toNativeSeparators(path));
    return FALSE;
}

int CTEVBasePropertySheet::DoModal()
{
    const QString config = GetConfigFilePath();
    SetInstrumentPagesEditable(TRUE);
    const int answer = CBasePropSheet::DoModal();
    // An answer other than IDOK writes nothing. A failed save is shown but still returns IDOK, so
    // the caller cannot see it in the answer.
    if (answer == IDOK && !SaveConfigFile(config))
        showMessage(IDS_SAVE_CONFIG_FAILED);
    return answer;
}

void CTEVBasePropertySheet::ShowSheetMessage(UINT id, const QString& detail)
{
    Platform::Resources::ResourceScope scope(m_moduleResources);
    // The other-family message goes without the warning icon; it accompanies a load that goes on
    // to succeed.
    frameworkMessage(id, MB_OK | (id == IDS_OTHER_INSTRUMENT_TYPE ? 0 : MB_ICONEXCLAMATION), this, detail);
}

} // namespace Spectrum
