// The picture control's images: the kind a file name selects, reading image files, and the
// picture's bytes in its storage (a BMP file image).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Picture {

enum class ImageKind { None, Dib, Jpeg, Pcx, Tiff, Unsupported };

// The kind by the extension: the text after the first "." of the file's name (not of the folders
// above it), lowered. None when the name has no "." or nothing after it.
ImageKind ImageKindOf(const QString& path);

// Reads an image file of a kind; a null image when the file cannot be read as that kind. The
// result is always 32-bit RGB (the control's one form of a picture).
QImage ReadImageFile(const QString& path, ImageKind kind);

// The form a picture is held in.
QImage NormalisedImage(const QImage& image);

// The picture as a BMP file image, and back. ReadBmpBytes refuses (null image) any header whose
// pixels would need more bytes than are present, before anything is allocated for them.
QByteArray WriteBmpBytes(const QImage& image);
QImage ReadBmpBytes(const QByteArray& bytes);

} // namespace Picture
