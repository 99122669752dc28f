/*
 * Keeps the texts of each control library and does its module start and class registration.
 * Everything works from the caller's frame, whose address is the key to a shared map, so a frame
 * must be one lasting object and not a temporary copy. An entry appears on first use with the
 * built-in texts; StartControlLibrary later adds the language library, which text lookups then try
 * first. Registration uses only the frame's classes and the path, and needs no start.
 */
#include "Spectro/SpectrumComponents/SpectroControl/ControlLibrary.h"

#include "Common/Index/Index.h"
#include "Common/TevOcx/TevOcx.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Com/Guid.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"

#include <map>
#include <memory>
#include <mutex>

namespace SpectroControl {

namespace {

using Platform::Resources::ResourceHandle;
using Platform::Resources::ResourceModule;

// What each library (one frame object each) has found; libraries load on the UI thread, the lock
// only keeps the maps whole.
struct LibraryResources {
    std::unique_ptr<ResourceModule> builtIn;
    ResourceHandle language = nullptr;
    bool started = false;
};

std::mutex& resourcesLock()
{
    static std::mutex lock;
    return lock;
}

// The caller must hold resourcesLock(). The returned reference outlives later insertions, because
// std::map does not move its elements.
LibraryResources& resourcesOf(const ControlLibraryFrame& frame)
{
    static std::map<const ControlLibraryFrame*, LibraryResources> libraries;
    LibraryResources& entry = libraries[&frame];
    if (!entry.builtIn)
        entry.builtIn = std::make_unique<ResourceModule>(QString::fromLatin1(frame.name),
                                                         std::span(frame.strings, frame.stringCount));
    return entry;
}

} // namespace

ResourceHandle BuiltInResources(const ControlLibraryFrame& frame)
{
    // The handle is used after the lock is gone; that works because the map entry owns the module
    // and is not erased here.
    std::lock_guard guard(resourcesLock());
    return resourcesOf(frame).builtIn.get();
}

void StartControlLibrary(const ControlLibraryFrame& frame)
{
    Platform::Resources::ExtensionModule module;
    {
        std::lock_guard guard(resourcesLock());
        LibraryResources& library = resourcesOf(frame);
        if (library.started)
            return;
        // Set under the lock before anything is loaded, so a second call returns at once and the
        // resource chain gets this library a single time.
        library.started = true;
        // The first class identifies the library, so classes must not be empty.
        library.language = Platform::Resources::findLanguageLibrary(
            StringFromGUID(frame.classes.front().clsid), Platform::Locale::threadLocale());
        module.builtIn = library.builtIn.get();
        module.resources = library.language;
    }
    // Done outside the block above: the mutex is not recursive, and a text lookup made from these
    // calls would otherwise deadlock.
    Platform::Resources::addToResourceChain(module);
    if (frame.usesIndexStrip)
        InitializeIndexDLL();
    TevUtil::InitTevUtil();
    TevOcx::InitTevOcx();
}

QString ControlLibraryString(const ControlLibraryFrame& frame, UINT id)
{
    std::lock_guard guard(resourcesLock());
    const LibraryResources& library = resourcesOf(frame);
    QString text;
    // An id the language library lacks falls through to the built-in texts, so a partial
    // translation still works.
    if (library.language && library.language->findString(id, text))
        return text;
    library.builtIn->findString(id, text);
    return text;
}

QString ControlLibraryCaption(const ControlLibraryFrame& frame)
{
    return ControlLibraryString(frame, frame.captionId);
}

HRESULT RegisterControlLibrary(const ControlLibraryFrame& frame, const QString& libraryPath)
{
    HRESULT hr = Platform::Com::registerServerClasses(frame.classes, libraryPath);
    if (FAILED(hr))
        return SELFREG_E_CLASS;
    for (const Platform::Com::ServerClass& c : frame.classes) {
        // A nonzero miscStatus marks a control; classes without one get no toolbox picture.
        if (!c.miscStatus)
            continue;
        Platform::Registry::Key key;
        const QString path = QStringLiteral("CLSID\\%1\\ToolboxBitmap32").arg(StringFromGUID(c.clsid));
        // For the path "C:\a\peakfinder.dll" the value is "C:\a\peakfinder.dll, 1".
        if (Platform::Registry::Key::classesRoot().create(path, key) != ERROR_SUCCESS ||
            key.setString(QString(), QStringLiteral("%1, %2").arg(libraryPath).arg(kToolboxBitmapResource)) !=
                ERROR_SUCCESS)
            return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT UnregisterControlLibrary(const ControlLibraryFrame& frame, const QString& libraryPath)
{
    return Platform::Com::unregisterServerClasses(frame.classes, libraryPath);
}

} // namespace SpectroControl
