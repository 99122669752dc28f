// Reader of PCX images: 8-bit paletted (one plane, palette of 256 colours after the pixels) and
// 24-bit (three planes of 8 bits) files, run-length encoded. Every length and count is checked
// against the bytes present before anything is built from it.
#pragma once

#include <QByteArray>
#include <QImage>

namespace Picture {

// The image of a PCX file's bytes; a null image when the bytes are no PCX file this reader takes
// or are damaged.
QImage DecodePcx(const QByteArray& bytes);

// A PCX file of an image (RLE; 24-bit, or 8-bit paletted for an indexed image) for fixtures.
QByteArray EncodePcx(const QImage& image);

} // namespace Picture
