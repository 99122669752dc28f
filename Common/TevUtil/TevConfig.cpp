/*
 * Publishes a process's configuration object in the running object table and lets controls find
 * it, subscribe to it and read settings from it. The name built from the process id links the two
 * sides: registration and lookup both use it. Subscribing goes through the lookup, so the object
 * must be registered first. The settings are read item by item, and one that cannot be read keeps
 * its previous value.
 */
#include "Common/TevUtil/TevConfig.h"

#include "Common/TevUtil/DelimStr.h"
#include "Common/TevUtil/TevUtil.h"

#include <QCoreApplication>

#include <unistd.h>

namespace TevUtil {

namespace {

void setResult(long* out, HRESULT hr)
{
    if (out)
        *out = hr;
}

} // namespace

QString TevGetConfigObjectName(quint32 processId)
{
    // The process id is put in by replacing its placeholder, never by treating the text as a
    // format, so a language library's text cannot inject conversions.
    static const QString placeholder = QStringLiteral("%08x");
    QString name = TevUtilString(IDS_TEV_CONFIG_OBJECT_NAME);
    // A text without the placeholder would give every process the same name, so the built-in
    // pattern replaces it.
    if (!name.contains(placeholder))
        name = QStringLiteral("$$$tev_config:%08x$$$");
    // The id becomes eight hexadecimal digits padded with zeros: 4660 gives 00001234.
    return name.replace(placeholder, QStringLiteral("%1").arg(processId, 8, 16, QLatin1Char('0')));
}

QString TevGetConfigObjectName()
{
    return TevGetConfigObjectName(quint32(::getpid()));
}

void TevGetConfigObjectName(QString& name)
{
    name = TevGetConfigObjectName();
}

IRunningObjectTable* TevGetRunningObjectTable(long* hr)
{
    IRunningObjectTable* rot = nullptr;
    const HRESULT result = GetRunningObjectTable(0, &rot);
    setResult(hr, result);
    return SUCCEEDED(result) ? rot : nullptr;
}

ITevConfig* TevGetConfigObject(long* hr)
{
    long result = S_OK;
    // The returned pointer already carries a reference, which attach takes over.
    ComPtr<IRunningObjectTable> rot = ComPtr<IRunningObjectTable>::attach(TevGetRunningObjectTable(&result));
    if (!rot) {
        setResult(hr, result);
        return nullptr;
    }
    ComPtr<IUnknown> object;
    result = rot->GetObject(TevGetConfigObjectName(), object.put());
    ComPtr<ITevConfig> config;
    if (SUCCEEDED(result))
        result = object.queryInterface(config);
    setResult(hr, result);
    // With detach the reference passes to the caller, who must release it.
    return SUCCEEDED(result) ? config.detach() : nullptr;
}

HRESULT TevRegisterConfigObject(IUnknown* object, DWORD& cookie)
{
    if (!object)
        return E_FAIL;
    ComPtr<ITevConfig> config;
    // This query only checks that the interface is offered; the table is given object itself.
    HRESULT hr = object->QueryInterface(ITevConfig::iid, config.putVoid());
    if (FAILED(hr))
        return hr;
    long result = S_OK;
    ComPtr<IRunningObjectTable> rot = ComPtr<IRunningObjectTable>::attach(TevGetRunningObjectTable(&result));
    if (!rot)
        return result;
    // The caller must keep the cookie, since TevRevokeConfigObject identifies the registration by
    // it.
    return rot->Register(0, object, TevGetConfigObjectName(), &cookie);
}

HRESULT TevRevokeConfigObject(DWORD cookie)
{
    long result = S_OK;
    ComPtr<IRunningObjectTable> rot = ComPtr<IRunningObjectTable>::attach(TevGetRunningObjectTable(&result));
    if (!rot)
        return result;
    return rot->Revoke(cookie);
}

namespace {

HRESULT adviseSink(IUnknown* owner, bool advise)
{
    if (!owner)
        return E_FAIL;
    ComPtr<ITevConfigSink> sink;
    // The sink is queried before the configuration object is looked up, so an owner without the
    // interface gets that error even when nothing is registered.
    HRESULT hr = owner->QueryInterface(ITevConfigSink::iid, sink.putVoid());
    if (FAILED(hr))
        return hr;
    long result = S_OK;
    ComPtr<ITevConfig> config = ComPtr<ITevConfig>::attach(TevGetConfigObject(&result));
    if (!config)
        return result;
    return advise ? config->Advise(sink.get()) : config->Unadvise(sink.get());
}

} // namespace

HRESULT TevRegisterConfigSink(IUnknown* owner)
{
    return adviseSink(owner, true);
}

HRESULT TevRevokeConfigSink(IUnknown* owner)
{
    return adviseSink(owner, false);
}

// ---- Settings --------------------------------------------------------------------------------

QFont TevConfigSettings::defaultFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    return font;
}

// False means that no field was changed. Ids without a case below, such as TEVCFG_GLP, also end in
// false.
bool TevConfigSettings::readItem(ITevConfig* config, UINT id)
{
    if (!config)
        return false;
    Platform::Com::Variant value;
    if (FAILED(config->GetItem(id, &value)))
        return false;
    switch (id) {
    case TEVCFG_HELPFILE:
        if (value.vt != VT_BSTR)
            return false;
        helpFile = QStringFromBSTR(value.bstrVal);
        return true;
    case TEVCFG_SECURITY:
        // Anything but a VT_BOOL holding VARIANT_TRUE sets this to false, and the item still
        // counts as read.
        security = value.vt == VT_BOOL && value.boolVal == VARIANT_TRUE;
        return true;
    case TEVCFG_DEFAULTFONT: {
        if (value.vt != VT_BSTR)
            return false;
        const CDelimStr fields(QStringFromBSTR(value.bstrVal));
        // Starting from the default font lets each field fall back by itself: an empty face name
        // with size 10 gives Arial at 10 points, and a size that is not a positive number leaves
        // 8.
        QFont f = defaultFont();
        if (!fields[0].isEmpty())
            f.setFamily(fields[0]);
        if (const int points = fields[1].trimmed().toInt(); points > 0)
            f.setPointSize(points);
        font = f;
        return true;
    }
    default:
        return false;
    }
}

bool TevConfigSettings::read()
{
    ComPtr<ITevConfig> config = ComPtr<ITevConfig>::attach(TevGetConfigObject(nullptr));
    if (!config)
        return false;
    // Results of single items are ignored, so true only says that the object was found.
    for (UINT id : {UINT(TEVCFG_HELPFILE), UINT(TEVCFG_SECURITY), UINT(TEVCFG_DEFAULTFONT)})
        readItem(config.get(), id);
    return true;
}

} // namespace TevUtil
