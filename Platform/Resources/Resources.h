// Resources of the components: string tables compiled in, language libraries that replace them,
// the current resource handle with its scope, the search chain, and component versions.
//
// A component keeps its default strings in a table keyed by resource id. A language library is a
// shared object exporting
//     extern "C" const OrvexaStringEntry* OrvexaStringTable(unsigned* count);
// (ORVEXA_LANGUAGE_LIBRARY defines it); it is found through the component's "Languages" registry
// key. A string is looked up in the current resource handle first, then along the resource chain
// that initialised libraries join.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QHash>
#include <QList>
#include <QString>

#include <span>

extern "C" {
struct OrvexaStringEntry {
    unsigned id;
    const char* text; // UTF-8
};
}

namespace Platform::Resources {

// One set of resources: a component's built-in table or a loaded language library.
class ORVEXA_EXPORT ResourceModule {
public:
    ResourceModule(QString name, std::span<const OrvexaStringEntry> strings, QString path = {});
    const QString& name() const { return m_name; }
    const QString& path() const { return m_path; } // the language library's file, if any
    bool findString(UINT id, QString& text) const;
    int stringCount() const { return int(m_strings.size()); }
    QList<UINT> ids() const { return m_strings.keys(); } // in no particular order

private:
    QString m_name;
    QString m_path;
    QHash<UINT, QString> m_strings;
};

// The handle through which resources are found (the module instance of the class library).
using ResourceHandle = const ResourceModule*;

// Loads a language library once and keeps it for the life of the process; null when the file does
// not load or exports no string table.
ORVEXA_EXPORT ResourceHandle loadLanguageLibrary(const QString& path);

// The language library registered for a component: HKEY_CLASSES_ROOT "CLSID\<clsid>\Languages",
// value named by the primary language of lcid in upper-case hexadecimal ("%X" of lcid & 0x3FF).
// Null when nothing is registered or the library does not load.
ORVEXA_EXPORT ResourceHandle findLanguageLibrary(const QString& clsidText, LCID lcid);

// The current resource handle of this thread (null: only the chain is searched).
ORVEXA_EXPORT ResourceHandle currentResourceHandle();
ORVEXA_EXPORT ResourceHandle setCurrentResourceHandle(ResourceHandle handle);

// Makes a handle current for its lifetime and restores the previous one.
class ORVEXA_EXPORT ResourceScope {
public:
    explicit ResourceScope(ResourceHandle handle) : m_previous(setCurrentResourceHandle(handle)) {}
    ~ResourceScope() { setCurrentResourceHandle(m_previous); }
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;

private:
    ResourceHandle m_previous;
};

// A library's entry in the resource search: its own resources and the handle serving them (the
// language library when one was found).
struct ExtensionModule {
    ResourceHandle builtIn = nullptr;
    ResourceHandle resources = nullptr; // null: builtIn
};

// Appends a library to the resource chain (each call adds one more entry).
ORVEXA_EXPORT void addToResourceChain(const ExtensionModule& module);
ORVEXA_EXPORT int resourceChainLength();
ORVEXA_EXPORT void resetResourceChain(); // for tests

// The string with this id: from the current handle, then along the chain (a language library
// that lacks an id falls back to its component's built-in text).
ORVEXA_EXPORT bool loadString(UINT id, QString& text);
ORVEXA_EXPORT QString loadString(UINT id);
// From one handle only.
ORVEXA_EXPORT bool loadString(ResourceHandle handle, UINT id, QString& text);
// A text of one component whatever the current handle and the chain's order: the language
// library it joined the chain with (the entry whose built-in table has the same name), else its
// built-in table. For components whose small ids other components use as well.
ORVEXA_EXPORT bool loadComponentString(ResourceHandle builtIn, UINT id, QString& text);

// The version compiled into a component library (its exported OrvexaComponentVersion), or an
// empty text when the file has none.
ORVEXA_EXPORT QString componentVersion(const QString& libraryPath);
// The version of the project this layer was built with.
ORVEXA_EXPORT QString platformVersion();

} // namespace Platform::Resources

#define ORVEXA_LANGUAGE_LIBRARY(table)                                                          \
    extern "C" __attribute__((visibility("default"))) const OrvexaStringEntry* OrvexaStringTable( \
        unsigned* count)                                                                        \
    {                                                                                           \
        *count = unsigned(sizeof(table) / sizeof((table)[0]));                                  \
        return table;                                                                           \
    }
