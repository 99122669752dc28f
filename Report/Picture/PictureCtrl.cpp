/*
 * Keeps one image with its frame settings and serves them to the host through dispatch calls, a
 * context menu, the clipboard, storage and painting. Flips, rotations and pastes replace m_image
 * and then go through imageChanged, which marks the control modified and repaints it. Persistence
 * has two halves: DoPropExchange carries the settings and the image name, while Save and Load
 * carry the pixels as a BMP stream. The name links them, because the "No Image" text makes both
 * skip the pixels, so the properties have to be exchanged before Load runs.
 */
#include "Report/Picture/PictureCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/PropertyPage.h"
#include "Platform/Storage/Storage.h"
#include "Report/Picture/PictureImage.h"
#include "Report/Picture/PicturePages.h"
#include "Report/Picture/PicturePainter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

namespace Picture {

namespace {

const GUID* const kPages[] = {&CLSID_PictureImagePage, &CLSID_PictureStylesPage, &CLSID_StockColorPage,
                              nullptr};

// Save and Load find the pixels by these two names, so a change to either cuts off pictures
// already stored.
constexpr char16_t kPictureStorage[] = u"Picture Storage";
constexpr char16_t kPictureStream[] = u"Picture Stream";
// A picture stream larger than this is refused before it is read.
constexpr ULONGLONG kMaxPictureStream = ULONGLONG(512) << 20;

} // namespace

// Presents the control as IRGPicture without an identity or reference count of its own. All three
// IUnknown calls go to the control, which owns this object and so outlives it; a Release here
// never deletes the part itself.
class CPictureCtrl::PicturePart final : public IRGPicture {
public:
    explicit PicturePart(CPictureCtrl* c) : m_c(c) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_c->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_c->AddRef(); }
    ULONG Release() override { return m_c->Release(); }
    BOOL LoadBMPFromClipBoard() override { return m_c->LoadBMPFromClipBoard(); }

private:
    CPictureCtrl* m_c;
};

CPictureCtrl::CPictureCtrl()
    : m_imageName(pictureString(IDS_NO_IMAGE)), m_picture(std::make_unique<PicturePart>(this))
{
    setObjectName(QStringLiteral("Picture"));
    setFocusPolicy(Qt::StrongFocus);
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxCut | TevOcx::OcxPaste;
}

CPictureCtrl::~CPictureCtrl() = default;

void CPictureCtrl::registerClass()
{
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<CPictureCtrl>(CLSID_PictureCtrl, &cookie);
    // The one cookie variable is overwritten by each registration, as nothing here revokes them
    // later.
    CoRegisterClassObject(CLSID_PictureImagePage, new Platform::Com::ClassFactory<CPictureImagePage>,
                          &cookie);
    CoRegisterClassObject(CLSID_PictureStylesPage, new Platform::Com::ClassFactory<CPictureStylesPage>,
                          &cookie);
    done = true;
}

HRESULT CPictureCtrl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IRGPicture::iid) {
        // Counts the control, because the caller's matching Release on the part is forwarded there
        // too.
        m_picture->AddRef();
        *ppv = m_picture.get();
        return S_OK;
    }
    return CTevOleControl::QueryInterface(riid, ppv);
}

const CPictureCtrl::DispatchTable& CPictureCtrl::dispatchTable()
{
    using C = CPictureCtrl;
    using T = DispatchTable;
    // Built on the first call and then shared by all instances; the entries hold member pointers,
    // and Invoke supplies the object.
    static const T table{
        T::property<&C::GetFrameEnabled, &C::SetFrameEnabled>(DISPID_FRAMEENABLED, "FrameEnabled"),
        T::property<&C::GetFrameWidth, &C::SetFrameWidth>(DISPID_FRAMEWIDTH, "FrameWidth"),
        T::property<&C::GetImageContrast, &C::SetImageContrast>(DISPID_IMAGECONTRAST, "ImageContrast"),
        T::property<&C::GetFrameSizing, &C::SetFrameSizing>(DISPID_FRAMESIZING, "FrameSizing"),
        T::property<&C::GetImageName, &C::SetImageName>(DISPID_IMAGENAME, "ImageName"),
        T::method<&C::LoadImage>(DISPID_LOADIMAGE, "LoadImage"),
        T::method<&C::LoadBMPFromClipBoard>(DISPID_LOADBMPFROMCLIPBOARD, "LoadBMPFromClipBoard"),
        T::property<&C::GetCaption, &C::SetCaption>(DISPID_CAPTION, "Caption"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    return table;
}

// Takes three routes. Setting FrameSizing is handled here, so that a value SetFrameSizing refuses
// reaches the caller as E_INVALIDARG; reading it goes through the table like the other members.
// Ids missing from the table fall to the base class.
HRESULT CPictureCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (member == DISPID_FRAMESIZING && !(flags & DISPATCH_PROPERTYGET)) {
        // Only the two defined sizings are taken.
        TevOcx::DispatchCall call(params, result);
        SHORT value = 0;
        if (call.count() != 1)
            return DISP_E_BADPARAMCOUNT;
        if (const HRESULT hr = TevOcx::ReadDispatchShort(call.arg(0), value); FAILED(hr))
            return hr;
        return SetFrameSizing(value) ? S_OK : E_INVALIDARG;
    }
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CTevOleControl::Invoke(member, flags, params, result);
}

HRESULT CPictureCtrl::GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids)
{
    return dispatchTable().GetIDsOfNames(names, count, ids);
}

// ---- properties --------------------------------------------------------------------------------

void CPictureCtrl::SetFrameEnabled(BOOL on)
{
    // Any nonzero value is stored as TRUE, so -1 reads back as 1.
    m_frameEnabled = on ? TRUE : FALSE;
    SetModifiedFlag();
    if (hasImage())
        update();
}

void CPictureCtrl::SetFrameWidth(SHORT points)
{
    // An unchanged width returns before the flag is set, so repeating a value does not mark the
    // control modified.
    if (points == m_frameWidth)
        return;
    m_frameWidth = points;
    SetModifiedFlag();
    if (m_frameEnabled)
        update();
}

void CPictureCtrl::SetImageContrast(SHORT contrast)
{
    if (contrast == m_contrast)
        return;
    m_contrast = contrast;
    SetModifiedFlag();
    update();
}

bool CPictureCtrl::SetFrameSizing(SHORT sizing)
{
    // Refused before anything changes: the member, the modified flag and the display stay as they
    // were.
    if (sizing != 0 && sizing != 1)
        return false;
    m_frameSizing = sizing;
    SetModifiedFlag();
    update();
    return true;
}

void CPictureCtrl::SetImageName(const char* name)
{
    // The name is more than a label: setting it to the text of noImageName() makes Save and Load
    // pass over the pixels.
    m_imageName = QString::fromUtf8(name);
    SetModifiedFlag();
}

void CPictureCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = QStringLiteral("About Picture Control");
    about.text = QStringLiteral("Picture Control, Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

void CPictureCtrl::showMessage(UINT id)
{
    TevUtil::Message m;
    m.text = pictureString(id);
    m.id = id;
    m.style = MB_OK | MB_ICONEXCLAMATION;
    m.parent = this;
    TevUtil::messageService().show(m);
}

// Replaces the picture without setting the modified flag or touching the name, unlike a paste. A
// null image clears the picture.
void CPictureCtrl::SetImage(const QImage& image)
{
    m_image = NormalisedImage(image);
    update();
}

void CPictureCtrl::imageChanged()
{
    SetModifiedFlag();
    update();
}

// ---- loading and the clipboard -----------------------------------------------------------------

BOOL CPictureCtrl::LoadImage(const char* path)
{
    if (!path)
        return FALSE;
    const QString name = QString::fromUtf8(path);
    // The kind depends on the text after the first dot of the file name, so "scan.v2.bmp" counts
    // as unsupported. A name without an extension returns below with the current picture
    // untouched.
    const ImageKind kind = ImageKindOf(name);
    if (kind == ImageKind::None)
        return FALSE;
    // The old picture goes before the new file is read, so an unsupported or unreadable file
    // leaves the control empty.
    if (hasImage()) {
        m_image = QImage();
        m_imageName = noImageName();
        update();
    }
    if (kind == ImageKind::Unsupported) {
        showMessage(IDS_UNSUPPORTED);
        return FALSE;
    }
    QImage loaded = ReadImageFile(name, kind);
    if (loaded.isNull()) {
        m_imageName = noImageName();
        showMessage(IDS_LOAD_ERROR);
        return FALSE;
    }
    // The name and the modified flag are left to the caller. The image page sends the name through
    // the ImageName property afterwards; while it is still "No Image", Save writes no pixels.
    m_image = std::move(loaded);
    update();
    return TRUE;
}

BOOL CPictureCtrl::LoadBMPFromClipBoard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return FALSE;
    // Converted and checked before the members change, so a failed paste keeps the old picture and
    // name.
    const QImage pasted = NormalisedImage(qvariant_cast<QImage>(data->imageData()));
    if (pasted.isNull())
        return FALSE;
    m_image = pasted;
    m_imageName = pictureString(IDS_CLIPBOARD_BMP);
    // The host must hear of the new picture, or it never asks to save it.
    imageChanged();
    return TRUE;
}

BOOL CPictureCtrl::DoPaste()
{
    return LoadBMPFromClipBoard();
}

BOOL CPictureCtrl::CacheData(QMimeData* data, int option) const
{
    // The base class fills in its formats first, and its failure ends the copy. The image is added
    // only when there is one.
    if (!CTevOleControl::CacheData(data, option))
        return FALSE;
    if (hasImage())
        data->setImageData(m_image);
    return TRUE;
}

// ---- menu --------------------------------------------------------------------------------------

bool CPictureCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != IDM_PICTURE_MENU)
        return false;
    const struct {
        UINT id;
        const char* text;
    } items[] = {{ID_PICTURE_COPY, "Copy"},
                 {ID_PICTURE_PASTE, "Paste"},
                 {0, nullptr},
                 {ID_FLIP_VERTICAL, "Flip Vertical"},
                 {ID_FLIP_HORIZONTAL, "Flip Horizontal"},
                 {0, nullptr},
                 {ID_ROTATE_90, "Rotate 90"},
                 {ID_ROTATE_180, "Rotate 180"},
                 {ID_ROTATE_270, "Rotate 270"}};
    int index = 0;
    for (const auto& item : items) {
        if (!item.text) {
            menu.addSeparator();
            // Separators take an index too, so that the commands after them get their true place:
            // Flip Vertical gets 3, after Copy, Paste and one separator.
            ++index;
            continue;
        }
        QAction* a = TevUtil::InsertContextMenuCommand(&menu, index++, item.id, QLatin1String(item.text));
        // This is a comparison of ids, so it relies on the flip and rotate ids lying at or above
        // ID_FLIP_VERTICAL and the copy and paste ids below it. A new command that needs a picture
        // has to follow that order.
        if (item.id >= ID_FLIP_VERTICAL)
            a->setEnabled(hasImage());
    }
    return true;
}

bool CPictureCtrl::FilterContextMenu(QMenu* menu)
{
    // Copy and paste stay unless the host's menu parent withholds its standard commands.
    MaybeRemoveItem(menu, 3, ID_PICTURE_COPY);
    MaybeRemoveItem(menu, 5, ID_PICTURE_PASTE);
    return true;
}

void CPictureCtrl::OnMenuCommand(UINT id)
{
    // Copy and paste are handled before the picture test, since a paste has to work on an empty
    // control.
    switch (id) {
    case ID_PICTURE_COPY:
        DoCopy(0);
        return;
    case ID_PICTURE_PASTE:
        DoPaste();
        return;
    }
    if (!hasImage())
        return;
    switch (id) {
    case ID_FLIP_VERTICAL: // on the vertical axis: left and right change places
        m_image = m_image.mirrored(true, false);
        break;
    // Top and bottom change places.
    case ID_FLIP_HORIZONTAL:
        m_image = m_image.mirrored(false, true);
        break;
    case ID_ROTATE_90:
        m_image = m_image.transformed(QTransform().rotate(90));
        break;
    case ID_ROTATE_180:
        // Width and height swap twice, so the size comes out unchanged.
        m_image = m_image.transformed(QTransform().rotate(90)).transformed(QTransform().rotate(90));
        break;
    case ID_ROTATE_270:
        m_image = m_image.transformed(QTransform().rotate(-90));
        break;
    // An unknown id leaves here, before imageChanged could mark the control modified.
    default:
        return;
    }
    imageChanged();
}

// ---- storage -----------------------------------------------------------------------------------

void CPictureCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    CTevOleControl::DoPropExchange(px);
    // The defaults repeat the initial values of a new control: frame on, contrast 0, fitted, "No
    // Image" and width 2. Keep both sets in step.
    TevOcx::PX_Bool(px, QStringLiteral("FrameEnabled"), m_frameEnabled, TRUE);
    TevOcx::PX_Short(px, QStringLiteral("ImageContrast"), m_contrast, 0);
    TevOcx::PX_Short(px, QStringLiteral("FrameSizing"), m_frameSizing, 1);
    TevOcx::PX_String(px, QStringLiteral("ImageName"), m_imageName, noImageName());
    TevOcx::PX_Short(px, QStringLiteral("FrameWidth"), m_frameWidth, 2);
    // Loading writes the member directly and bypasses SetFrameSizing, so its rule is applied again
    // here: a stored 7 becomes 1. The old image is dropped because the pixels arrive separately
    // through Load.
    if (px->IsLoading()) {
        if (m_frameSizing != 0 && m_frameSizing != 1)
            m_frameSizing = 1;
        m_image = QImage();
    }
}

HRESULT CPictureCtrl::Save(IStorage* storage, BOOL)
{
    // With no picture to keep, nothing is written and the save still succeeds.
    if (m_imageName == noImageName() || !hasImage())
        return S_OK;
    ComPtr<IStorage> sub;
    // STGM_CREATE replaces an element of the same name, so a repeated save into one storage does
    // not fail on the earlier picture.
    HRESULT hr = storage->CreateStorage(kPictureStorage, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                        0, 0, sub.put());
    if (FAILED(hr))
        return hr;
    ComPtr<IStream> stream;
    hr = sub->CreateStream(kPictureStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                           stream.put());
    if (FAILED(hr))
        return STG_E_WRITEFAULT;
    const QByteArray bytes = WriteBmpBytes(m_image);
    ULONG written = 0;
    // Empty bytes mean that the BMP could not be made. A short write counts as a failure too, even
    // if Write itself reports success.
    if (bytes.isEmpty() || FAILED(stream->Write(bytes.constData(), ULONG(bytes.size()), &written)) ||
        written != ULONG(bytes.size()))
        return STG_E_WRITEFAULT;
    return S_OK;
}

HRESULT CPictureCtrl::Load(IStorage* storage)
{
    // Cleared first, so that every failure below leaves the control without a picture rather than
    // with the previous one.
    m_image = QImage();
    if (m_imageName == noImageName())
        return S_OK;
    ComPtr<IStorage> sub;
    HRESULT hr = storage->OpenStorage(kPictureStorage, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                      sub.put());
    if (FAILED(hr))
        return hr;
    ComPtr<IStream> stream;
    STATSTG stat{};
    // The tests run in order, and each relies on the one before: the stream must be open before
    // Stat, and stat is valid only after Stat succeeds. STATFLAG_NONAME leaves out the name, which
    // would otherwise have to be freed.
    if (FAILED(sub->OpenStream(kPictureStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put())) ||
        FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > kMaxPictureStream)
        return STG_E_READFAULT;
    // The size limit of 512 MiB keeps the length within a ULONG for Read. The buffer can start
    // uninitialised because anything but a full read is refused before the bytes are used.
    QByteArray bytes(qsizetype(stat.cbSize.QuadPart), Qt::Uninitialized);
    ULONG read = 0;
    if (FAILED(stream->Read(bytes.data(), ULONG(bytes.size()), &read)) || read != ULONG(bytes.size()))
        return STG_E_READFAULT;
    // ReadBmpBytes gives a null image for a damaged stream, which is then reported as a read
    // fault.
    m_image = ReadBmpBytes(bytes);
    update();
    return m_image.isNull() ? STG_E_READFAULT : S_OK;
}

// ---- drawing -----------------------------------------------------------------------------------

void CPictureCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter* p = dc.painter;
    if (!p)
        return;
    // Gathers the current settings afresh for each paint, so the setters only need to call
    // update(). The image is passed on even when null, together with the text for that case.
    PictureLook look;
    look.frameEnabled = m_frameEnabled != FALSE;
    look.frameWidth = m_frameWidth;
    look.frameSizing = m_frameSizing;
    look.frameColour = TevOcx::TranslateColor(GetForeColor());
    look.logPixels = GetLogPixels(nullptr);
    look.font = GetControlFont();
    look.noPicture = pictureString(IDS_NO_PICTURE);
    PaintPicture(*p, rc, m_image, look);
}

const GUID* const* CPictureCtrl::GetRawPropPageIDs() const
{
    return kPages;
}

// ---- texts -------------------------------------------------------------------------------------

QString pictureString(UINT id)
{
    switch (id) {
    case IDS_PICTURE_TYPE:
        return QStringLiteral("Tessarin Picture Control");
    case IDS_IMAGE_PAGE:
        return QStringLiteral("Image");
    case IDS_NO_PICTURE:
        return QStringLiteral("No Picture To Display");
    case IDS_STYLES_PAGE:
        return QStringLiteral("Styles");
    case IDS_UNSUPPORTED:
        return QStringLiteral("Unsupported file format.");
    case IDS_LOAD_ERROR:
        return QStringLiteral("Error loading image.");
    case IDS_PICTURE:
        return QStringLiteral("Picture");
    // This text is also the marker that Save and Load compare with the image name. With new
    // wording, a name stored under the old one would no longer match and would pass for a real
    // picture.
    case IDS_NO_IMAGE:
        return QStringLiteral("No Image");
    case IDS_CLIPBOARD_BMP:
        return QStringLiteral("Clipboard.bmp");
    // The patterns cover the extensions ImageKindOf accepts. "All Files" lets others through, and
    // LoadImage then turns them down.
    case IDS_FILE_FILTER:
        return QStringLiteral("All Images (*.bmp *.dib *.jpg *.jpeg *.pcx *.tif *.tiff);;DIB (*.bmp *.dib);;"
                              "JPEG (*.jpg *.jpeg);;PCX (*.pcx);;TIFF (*.tif *.tiff);;All Files (*)");
    }
    return {};
}

} // namespace Picture
