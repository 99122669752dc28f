/*
 * Separate helpers for the report module: its version record and folder, captions and fonts of
 * embedded objects, a test for report files, and the splitting of file filters. They share no
 * state. Most signal failure through their return value, while the caption falls back to a general
 * text.
 */
#include "Report/ReportMaker/RGHelpers.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Storage/Storage.h"
#include "Report/ReportMaker/OwnFields.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"

#include <QtEndian>

namespace ReportMaker {

namespace {

// Stock OLE property ids, which spare a lookup by name.
constexpr DISPID kDispidCaption = -518;
constexpr DISPID kDispidFont = -512;

} // namespace

bool MakeReportVersionRecord(Spectrum::CVersionInfo& record)
{
    record.Clear();
    const QStringList parts = ReportGeneratorVersion().split(u'.');
    if (parts.isEmpty() || parts.size() > 4)
        return false;
    DWORD n[4] = {};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        n[i] = parts[i].toUInt(&ok);
        if (!ok || n[i] > 0xFFFF)
            return false;
    }
    record.Set(CLSID_RGModule, n[0] << 16 | n[1], n[2] << 16 | n[3], kReportFileFormatVersion);
    return true;
}

QString GetReportsFolder()
{
    const QString byDefault = TEVGetContainerPath() + QStringLiteral("Reports/");
    QString folder = byDefault;
    CTEVModuleRegKey(CLSID_RGModule)
        .GetRegistryString(QStringLiteral("Settings"), QStringLiteral("ReportDir"), folder, byDefault);
    return folder;
}

QString GetObjectCaption(IUnknown* object)
{
    if (const ComPtr<IDispatch> dispatch = QueryObject<IDispatch>(object)) {
        DISPPARAMS none;
        Platform::Com::Variant caption;
        if (SUCCEEDED(dispatch->Invoke(kDispidCaption, DISPATCH_PROPERTYGET, &none, &caption)) &&
            caption.vt == VT_BSTR) {
            const QString text = QStringFromBSTR(caption.bstrVal);
            if (!text.isEmpty())
                return text;
        }
    }
    return reportString(IDS_OBJECT);
}

BOOL SetObjectFont(IUnknown* object, IDispatch* font)
{
    const ComPtr<IDispatch> dispatch = QueryObject<IDispatch>(object);
    if (!dispatch)
        return FALSE;
    Platform::Com::Variant value;
    value.vt = VT_DISPATCH;
    value.pdispVal = font;
    // The raw pointer was put into value directly, so value needs a reference of its own.
    if (font)
        font->AddRef();
    // OLE requires the new value of a property put to be passed as an argument named
    // DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    return SUCCEEDED(dispatch->Invoke(kDispidFont, DISPATCH_PROPERTYPUT, &params, nullptr)) ? TRUE : FALSE;
}

// Looks past the storage format, which other programs use too, and compares the first four bytes
// of the Contents stream with the report signature; a shorter stream fails.
bool IsReportFileOnDisk(const QString& path)
{
    if (path.isEmpty() || StgIsStorageFile(path) != S_OK)
        return false;
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE, root.put())) ||
        !root)
        return false;
    const ComPtr<IStream> contents = Spectrum::OpenSubStream(root.get(), QStringLiteral("Contents"));
    if (!contents)
        return false;
    uchar first[4] = {};
    ULONG read = 0;
    return SUCCEEDED(contents->Read(first, sizeof first, &read)) && read == sizeof first &&
           qFromLittleEndian<quint32>(first) == kReportSignature;
}

// Fills two parallel lists, one entry per pair. "Reports|*.rpt|All (*.*)|*.*||" gives the names
// "Reports (*.rpt)" and "All (*.*)" with the extensions "rpt" and an empty one, and the empty pair
// at the end stops the loop.
void ParseFileFilter(const QString& filter, QStringList& nameFilters, QStringList& extensions)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        if (description.isEmpty() && pattern.isEmpty())
            break;
        nameFilters << (description.contains(pattern) ? description
                                                      : description + QStringLiteral(" (") + pattern + u')');
        // Only the first pattern supplies the extension, so "*.rpt;*.txt" gives "rpt".
        const QString first = pattern.section(QLatin1Char(';'), 0, 0);
        const qsizetype dot = first.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot >= 0 ? first.mid(dot + 1) : QString();
        extensions << (extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?'))
                           ? QString()
                           : extension);
    }
}

} // namespace ReportMaker
