/*
 * Loads the COM extensions named under the application's registry key, keeps them in one list and
 * connects them to the menu, its commands and system changes. The Load methods resolve a class id
 * and pass a record to CreateExtension, which appends it only once the object is initialized. The
 * command id in the record later ties a menu item, a command or the configuration object to its
 * extension. MergeExtensionMenuItems builds its items from the list as it stands, so loading comes
 * first, and AdviseInstrumentBar does nothing before LoadInstrumentBar has obtained the bar.
 * Release takes everything down again.
 */
#include "Container/App/ExtensionHost.h"

#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevConfig.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ITEVExtension.h"
#include "Container/Settings/ContainerSettings.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Platform/Locale/Locale.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>

using Platform::Registry::Access;
using Platform::Registry::Key;

namespace Container {

namespace {

const QString kPlaceholder = QStringLiteral("<<TESSARIN EXTENSIONS HERE>>");

// The user's locale settings whose change the configuration object hears of.
QStringList localeSnapshot()
{
    using namespace Platform::Locale;
    static const LCTYPE items[] = {LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_SNEGATIVESIGN, LOCALE_IDIGITS,
                                   LOCALE_ILZERO,   LOCALE_SGROUPING, LOCALE_INEGNUMBER,    LOCALE_ICENTURY,
                                   LOCALE_SDATE,    LOCALE_IDATE,     LOCALE_STIME,         LOCALE_ITIME,
                                   LOCALE_S1159,    LOCALE_S2359};
    // The fixed order of the items lets OnSystemChange compare two snapshots as whole lists.
    QStringList out;
    const LCID lcid = userDefaultLcid();
    for (LCTYPE t : items)
        out << localeInfo(lcid, t);
    return out;
}

} // namespace

ExtensionHost::ExtensionHost(ContainerSettings& settings, std::function<QWidget*()> frame,
                             std::function<BOOL(IUnknown*)> applyRights)
    : m_settings(settings), m_frame(std::move(frame)), m_applyRights(std::move(applyRights)),
      m_localeSnapshot(localeSnapshot())
{
}

ExtensionHost::~ExtensionHost()
{
    // After an earlier Release this finds an empty list and no bar, and does nothing.
    Release();
}

void ExtensionHost::AdviseInstrumentBar(IUnknown* sink)
{
    if (!m_instrumentBar)
        return;
    ComPtr<ITEVInstrumentBarSink> barSink = ComPtr<IUnknown>(sink).as<ITEVInstrumentBarSink>();
    // The cookie 0xFFFFFFFF stands for no subscription; Release tests for it before it calls
    // Unadvise.
    if (FAILED(m_instrumentBar->Advise(barSink.get(), &m_instrumentBarCookie)))
        m_instrumentBarCookie = 0xFFFFFFFF;
}

void ExtensionHost::Release()
{
    // Destroy runs while the record still holds its reference; clearing the list then drops the
    // records. The instrument bar has a reference of its own in m_instrumentBar, so Unadvise can
    // still be called after that.
    for (ExtensionInfo& e : m_extensions)
        if (ComPtr<ITEVExtension> ext = e.object.as<ITEVExtension>())
            ext->Destroy(0);
    m_extensions.clear();
    if (m_instrumentBar && m_instrumentBarCookie != 0xFFFFFFFF)
        m_instrumentBar->Unadvise(m_instrumentBarCookie);
    m_instrumentBarCookie = 0xFFFFFFFF;
    m_instrumentBar.reset();
}

// Makes the object from record.clsid and completes the record. Initialize comes first because it
// may refuse, and only then does Create get the frame and the command id. A failure leaves the
// list untouched, so callers may take m_extensions.back() as the new extension only after TRUE.
BOOL ExtensionHost::CreateExtension(ExtensionInfo& record)
{
    if (FAILED(CoCreateInstance(record.clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid, record.object.putVoid())) ||
        !record.object)
        return FALSE;
    ComPtr<ITEVExtension> ext = record.object.as<ITEVExtension>();
    if (!ext || FAILED(ext->Initialize(record.key, 0))) {
        record.object.reset();
        return FALSE;
    }
    ext->Create(m_frame ? m_frame() : nullptr, record.commandId);
    // The view menu is optional: an extension without one stays loaded but gets no menu item, and
    // its command is ignored.
    if (record.object.queryInterface(record.viewMenu) == S_OK && record.viewMenu)
        record.viewMenu->GetItemText(&record.caption);
    else
        record.viewMenu.reset();
    m_extensions.push_back(record);
    return TRUE;
}

BOOL ExtensionHost::LoadConfiguration()
{
    Key key;
    const QString path = m_settings.profile().appKeyPath() + QStringLiteral("\\Configuration");
    if (Key::localMachine().open(path, key, Access::Read) != ERROR_SUCCESS)
        return FALSE;
    ExtensionInfo record;
    record.commandId = ID_EXTENSION_CONFIGURATION;
    record.keyName = key.stringValue(QString());
    if (record.keyName.isEmpty())
        return FALSE;
    // The name may be a class id or a ProgID; the second lookup runs only when the first fails.
    if (FAILED(CLSIDFromString(record.keyName, record.clsid)) && FAILED(CLSIDFromProgID(record.keyName, record.clsid)))
        return FALSE;
    record.key = key;
    if (!CreateExtension(record))
        return FALSE;
    // The object is looked up in the list, so this has to follow CreateExtension. An extension
    // without ITevConfig still counts as loaded, but gets none of these settings.
    if (ComPtr<ITevConfig> config = GetConfigObject()) {
        Platform::Com::Variant help = Platform::Com::Variant::fromString(m_settings.helpFilePath());
        Platform::Com::Variant security = Platform::Com::Variant::fromBool(m_settings.securityEnabled());
        Platform::Com::Variant glp = Platform::Com::Variant::fromBool(m_settings.glpCompliant());
        config->SetItem(TevUtil::TEVCFG_HELPFILE, &help);
        config->SetItem(TevUtil::TEVCFG_SECURITY, &security);
        config->SetItem(TevUtil::TEVCFG_GLP, &glp);
    }
    return TRUE;
}

ExtensionHost::InstrumentBar ExtensionHost::LoadInstrumentBar()
{
    // A machine without an instrument bar names none; one that is named but does not load is a
    // broken installation.
    Key key;
    const QString path = m_settings.profile().appKeyPath() + QStringLiteral("\\InstrumentBar");
    if (Key::localMachine().create(path, key) != ERROR_SUCCESS)
        return InstrumentBar::NotInstalled;
    ExtensionInfo record;
    record.commandId = ID_EXTENSION_INSTRUMENT_BAR;
    record.keyName = key.stringValue(QString());
    if (record.keyName.isEmpty())
        return InstrumentBar::NotInstalled;
    if (FAILED(CLSIDFromString(record.keyName, record.clsid)) && FAILED(CLSIDFromProgID(record.keyName, record.clsid)))
        return InstrumentBar::Failed;
    record.key = key;
    if (!CreateExtension(record))
        return InstrumentBar::Failed;
    // When the interface is absent the record stays in the list, so Release still destroys the
    // extension.
    if (FAILED(m_extensions.back().object.queryInterface(m_instrumentBar)) || !m_instrumentBar)
        return InstrumentBar::Failed;
    m_applyRights(m_extensions.back().object.get());
    return InstrumentBar::Loaded;
}

int ExtensionHost::LoadExtensions()
{
    Key extensions;
    const QString path = m_settings.profile().appKeyPath() + QStringLiteral("\\Extensions");
    if (Key::localMachine().open(path, extensions, Access::Read) != ERROR_SUCCESS)
        return 0;
    QString name;
    for (DWORD index = 0; extensions.enumKey(index, name) == ERROR_SUCCESS; ++index) {
        ExtensionInfo record;
        // The id follows the subkey's position, and skipped subkeys count too: if the second of
        // three does not load, the other two have ID_EXTENSION_FIRST and ID_EXTENSION_FIRST + 2.
        record.commandId = ID_EXTENSION_FIRST + index;
        record.keyName = name;
        if (extensions.open(name, record.key, Access::ReadWrite) != ERROR_SUCCESS)
            continue;
        // Here the subkey's own name identifies the class, and the subkey itself is what the
        // extension gets in Initialize.
        if (FAILED(CLSIDFromString(name, record.clsid)) && FAILED(CLSIDFromProgID(name, record.clsid)))
            continue;
        if (CreateExtension(record))
            m_applyRights(m_extensions.back().object.get());
    }
    return 0;
}

BOOL ExtensionHost::MergeExtensionMenuItems(QMenuBar* menu)
{
    if (!menu)
        return FALSE;
    // Depth-first search of the placeholder by its text.
    std::function<bool(QWidget*)> merge = [&](QWidget* holder) {
        const QList<QAction*> actions = holder->actions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            QAction* a = actions[i];
            if (a->text() == kPlaceholder) {
                // Null when the placeholder is last, and insertAction then appends. All items go
                // in front of this same action, so they keep the order of m_extensions: A,
                // placeholder, B with extensions X and Y becomes A, X, Y, B.
                QAction* before = i + 1 < actions.size() ? actions[i + 1] : nullptr;
                // The placeholder has to leave the menu here, since deleteLater deletes it only
                // once control is back in the event loop.
                holder->removeAction(a);
                a->deleteLater();
                for (const ExtensionInfo& e : m_extensions) {
                    if (!e.viewMenu)
                        continue;
                    auto* item = new QAction(e.caption, holder);
                    item->setProperty("commandId", e.commandId);
                    item->setCheckable(true);
                    holder->insertAction(before, item);
                }
                return true;
            }
            if (a->menu() && merge(a->menu()))
                return true;
        }
        return false;
    };
    return merge(menu) ? TRUE : FALSE;
}

void ExtensionHost::OnExtensionCommand(UINT id)
{
    for (const ExtensionInfo& e : m_extensions) {
        if (e.commandId != id || !e.viewMenu)
            continue;
        // Without menu items there is nothing to toggle, the same test by which
        // OnUpdateExtensionCommand disables the command.
        int count = 0;
        e.viewMenu->GetItemCount(&count);
        if (count == 0)
            return;
        BOOL visible = FALSE;
        if (SUCCEEDED(e.viewMenu->IsVisible(&visible)))
            e.viewMenu->Show(!visible);
        return;
    }
}

void ExtensionHost::OnUpdateExtensionCommand(CCmdUI* cmdUI)
{
    for (const ExtensionInfo& e : m_extensions) {
        if (e.commandId != cmdUI->m_nID || !e.viewMenu)
            continue;
        BOOL visible = FALSE;
        int count = 0;
        e.viewMenu->IsVisible(&visible);
        e.viewMenu->GetItemCount(&count);
        cmdUI->Enable(count != 0);
        cmdUI->SetCheck(visible ? 1 : 0);
        return;
    }
    // Reached when no loaded extension with a view menu has this id.
    cmdUI->Enable(FALSE);
    cmdUI->SetCheck(0);
}

BOOL ExtensionHost::IsInstrumentTokenEnabled(UINT token) const
{
    if (!m_instrumentBar)
        return FALSE;
    ComPtr<ISecurity> security;
    // The bar is asked for ISecurity at each call; without a bar or that interface the token
    // counts as not enabled.
    if (FAILED(m_instrumentBar->QueryInterface(ISecurity::iid, security.putVoid())) || !security)
        return FALSE;
    return security->IsTokenEnabled(token) ? TRUE : FALSE;
}

ComPtr<ITevConfig> ExtensionHost::GetConfigObject() const
{
    for (const ExtensionInfo& e : m_extensions)
        if (e.commandId == ID_EXTENSION_CONFIGURATION)
            return e.object.as<ITevConfig>();
    return {};
}

void ExtensionHost::OnSystemChange(SystemChange change)
{
    ComPtr<ITevConfig> config = GetConfigObject();
    if (!config)
        return;
    if (change == SystemChange::Colours) {
        config->SystemChanged(TevUtil::TEVCFG_SYSCOLORS);
        return;
    }
    // Only a difference in the locale values is reported as international: a decimal separator
    // going from a point to a comma sends TEVCFG_INTERNATIONAL once, and the next notice with the
    // same values sends TEVCFG_CHANGED. A colour change returns above without a new snapshot, so a
    // locale change is still found at a later call.
    const QStringList now = localeSnapshot();
    if (now != m_localeSnapshot) {
        m_localeSnapshot = now;
        config->SystemChanged(TevUtil::TEVCFG_INTERNATIONAL);
    } else {
        config->SystemChanged(TevUtil::TEVCFG_CHANGED);
    }
}

} // namespace Container
