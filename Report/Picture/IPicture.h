// The picture of report pages: class ids, dispatch ids, texts, and IRGPicture, through which the
// report generator fills a new picture from the clipboard.
#pragma once

#include "Platform/Com/Automation.h"

#include <QString>

struct IRGPicture : IUnknown {
    static constexpr IID iid = makeGuid("{92797A20-3384-11D2-88B2-080009DF3679}");
    // 1 when a picture was pasted, 0 otherwise.
    virtual BOOL LoadBMPFromClipBoard() = 0;
};

namespace Picture {

inline constexpr CLSID CLSID_PictureCtrl = makeGuid("{FB9713A9-F2BC-11D0-9C6E-080009ED74FB}");
inline constexpr CLSID CLSID_PictureImagePage = makeGuid("{FB9713C3-F2BC-11D0-9C6E-080009ED74FB}");
inline constexpr CLSID CLSID_PictureStylesPage = makeGuid("{FB9713C0-F2BC-11D0-9C6E-080009ED74FB}");

inline constexpr DWORD kPictureMiscStatus = 0x20191;

enum : DISPID {
    DISPID_FRAMEENABLED = 1,
    DISPID_FRAMEWIDTH = 2,
    DISPID_IMAGECONTRAST = 3,
    DISPID_FRAMESIZING = 4,
    DISPID_IMAGENAME = 5,
    DISPID_LOADIMAGE = 6,
    DISPID_LOADBMPFROMCLIPBOARD = 7,
    DISPID_CAPTION = -518,
    DISPID_ABOUTBOX = -552,
};

enum : UINT {
    IDS_PICTURE_TYPE = 1,  // "Tessarin Picture Control"
    IDS_IMAGE_PAGE = 104,  // "Image"
    IDS_NO_PICTURE = 105,  // "No Picture To Display"
    IDS_STYLES_PAGE = 201, // "Styles"
    IDS_UNSUPPORTED = 202, // "Unsupported file format."
    IDS_LOAD_ERROR = 203,  // "Error loading image."
    IDM_PICTURE_MENU = 202,
    ID_PICTURE_COPY = 32768,
    ID_PICTURE_PASTE = 32769,
    ID_FLIP_VERTICAL = 32770,
    ID_FLIP_HORIZONTAL = 32771,
    ID_ROTATE_90 = 32772,
    ID_ROTATE_180 = 32773,
    ID_ROTATE_270 = 32774,
    IDS_PICTURE = 32775,       // "Picture" (secure-object name, caption)
    IDS_NO_IMAGE = 32786,      // "No Image"
    IDS_CLIPBOARD_BMP = 32795, // "Clipboard.bmp"
    IDS_FILE_FILTER = 32797,
};

// The text of an id.
QString pictureString(UINT id);

} // namespace Picture
