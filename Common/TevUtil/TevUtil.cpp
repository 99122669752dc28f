/*
 * Resolves tevutil's texts and the language libraries registered per class id, around one
 * process-wide module record that pairs the built-in string table with an optional language
 * library. InitTevUtil puts the library for the thread locale into the record and then adds the
 * record to the resource chain, while TevUtilString asks that chain first and falls back to the
 * record itself. The record is built on first use with its built-in part in place, so texts can be
 * looked up before initialisation.
 */
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"

#include <span>

namespace TevUtil {

namespace detail {
extern const OrvexaStringEntry kTevUtilStrings[];
extern const unsigned kTevUtilStringCount;
} // namespace detail

namespace {

using Platform::Resources::ExtensionModule;
using Platform::Resources::ResourceModule;

const ResourceModule& builtInModule()
{
    static const ResourceModule module(
        QStringLiteral("tevutil"),
        std::span<const OrvexaStringEntry>(detail::kTevUtilStrings, detail::kTevUtilStringCount));
    return module;
}

ExtensionModule& moduleRecord()
{
    static ExtensionModule record{&builtInModule(), nullptr};
    return record;
}

} // namespace

// The mapping has to come before the lookup, which goes by primary language: LOCALE_USER_DEFAULT
// is 0x0400, and 0x0400 & 0x3FF is 0, which names no language.
Platform::Resources::ResourceHandle GetResourceHandle(GUID clsid, DWORD locale)
{
    // A sheet or host that asks for "the user's" or "the system's" locale means a real language,
    // not the neutral entry no library is registered under.
    if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_NEUTRAL)
        locale = Platform::Locale::userDefaultLcid();
    else if (locale == LOCALE_SYSTEM_DEFAULT)
        locale = Platform::Locale::systemDefaultLcid();
    return Platform::Resources::findLanguageLibrary(StringFromCLSID(clsid), locale);
}

BOOL AddLanguageDLL(GUID clsid, WORD language, const QString& path)
{
    const QString clsidText = StringFromCLSID(clsid);
    if (clsidText.isEmpty())
        return FALSE;
    using Platform::Registry::Key;
    Key languages;
    if (Key::classesRoot().create(QStringLiteral("CLSID\\%1\\Languages").arg(clsidText), languages,
                                  QStringLiteral("TEST")) != ERROR_SUCCESS)
        return FALSE;
    // The language is used as given, without masking: 10 becomes "A", but 0x0407 would become
    // "407", so callers pass a primary language id.
    const QString name = QString::number(language, 16).toUpper();
    return languages.setString(name, path) == ERROR_SUCCESS ? TRUE : FALSE;
}

void InitTevUtil()
{
    if (auto handle = GetResourceHandle(CLSID_TevUtil, Platform::Locale::threadLocale()))
        moduleRecord().resources = handle;
    Platform::Resources::addToResourceChain(moduleRecord());
}

void ResetTevUtilLanguage()
{
    moduleRecord().resources = nullptr;
}

const ExtensionModule& TevUtilModule()
{
    return moduleRecord();
}

QString TevUtilString(UINT id)
{
    QString text;
    if (Platform::Resources::loadString(id, text))
        return text;
    const ExtensionModule& m = moduleRecord();
    if (Platform::Resources::loadString(m.resources, id, text) ||
        Platform::Resources::loadString(m.builtIn, id, text))
        return text;
    return {};
}

} // namespace TevUtil
