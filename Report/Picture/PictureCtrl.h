// CPictureCtrl: the picture item of report documents. It holds one image, loaded from a file or
// pasted, draws it at its own size or fitted to the item inside an optional frame, and keeps it
// in the report's storage.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Report/Picture/IPicture.h"

#include <QImage>

#include <memory>

namespace Picture {

class ORVEXA_EXPORT CPictureCtrl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    CPictureCtrl();
    ~CPictureCtrl() override;

    // Registers the control and its pages for creation by class id in this process (once).
    static void registerClass();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);
    using DispatchTable = TevOcx::DispatchTable<CPictureCtrl>;
    static const DispatchTable& dispatchTable();

    // Automation members.
    BOOL GetFrameEnabled() { return m_frameEnabled; }
    void SetFrameEnabled(BOOL on);
    SHORT GetFrameWidth() { return m_frameWidth; }
    void SetFrameWidth(SHORT points);
    SHORT GetImageContrast() { return m_contrast; }
    void SetImageContrast(SHORT contrast);
    SHORT GetFrameSizing() { return m_frameSizing; }
    // 0 own size, 1 fit to the frame; other values are refused (E_INVALIDARG through Invoke).
    bool SetFrameSizing(SHORT sizing);
    QString GetImageName() { return m_imageName; }
    void SetImageName(const char* name);
    BOOL LoadImage(const char* path);
    BOOL LoadBMPFromClipBoard();
    QString GetCaption() { return pictureString(IDS_PICTURE); }
    void SetCaption(const char* caption) { m_caption = QString::fromUtf8(caption); }
    void AboutBox();

    // The picture (null when none), and the menu's commands.
    const QImage& image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    void SetImage(const QImage& image);
    void RunCommand(UINT id) { OnMenuCommand(id); }
    QString noImageName() const { return pictureString(IDS_NO_IMAGE); }

    CLSID GetControlClassID() const override { return CLSID_PictureCtrl; }
    void GetSecureObjectName(QString& name) const override { name = pictureString(IDS_PICTURE); }

    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    const GUID* const* GetRawPropPageIDs() const override;
    BOOL CacheData(QMimeData* data, int option) const override;
    BOOL DoPaste() override;
    UINT GetContextMenuID(const QPoint&) const override { return IDM_PICTURE_MENU; }
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    bool FilterContextMenu(QMenu* menu) override;
    void OnMenuCommand(UINT id) override;

private:
    class PicturePart;

    void showMessage(UINT id);
    void imageChanged();

    BOOL m_frameEnabled = TRUE;
    SHORT m_frameSizing = 1;
    QString m_imageName;
    QImage m_image;
    SHORT m_contrast = 0;
    SHORT m_frameWidth = 2;
    QString m_caption;
    std::unique_ptr<PicturePart> m_picture;
};

} // namespace Picture
