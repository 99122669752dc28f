// The text object's outside input: text files dropped on a report, and its "Text" stream (a
// 32-bit little-endian byte count, then that many bytes of UTF-8).
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace DrawObjects {

// Larger text files are refused: a report's text object is a few lines, not a document.
inline constexpr qint64 kMaxTextFileBytes = qint64(1) << 20;

// The text of a regular file of at most kMaxTextFileBytes: UTF-8 (a leading byte-order mark
// dropped), or else decoded with the legacy code page; line ends kept. Nothing for a missing
// file, a folder, a device, a pipe or a larger file: none of them is read, and none can block.
std::optional<QString> ReadTextFile(const QString& path);

// The "Text" stream's bytes of a text.
QByteArray EncodeTextStream(const QString& text);
// The text of a "Text" stream's bytes; nothing when the count runs past the bytes or the bytes
// are not UTF-8. Bytes after the text are ignored.
std::optional<QString> DecodeTextStream(const QByteArray& bytes);

} // namespace DrawObjects
