/*
 * Turns cell texts into delimited fields and saves the finished text through QSaveFile, so the
 * target is replaced only by the final commit.
 */
#include "Spectro/SpectrumComponents/SpectroControl/TextExport.h"

#include "Platform/Base/UserData.h"

#include <QSaveFile>

namespace SpectroControl {

QString QualifiedText(const QString& text, const QString& qualifier)
{
    if (qualifier.isEmpty())
        return text;
    QString inner = text;
    // With a double quote as qualifier, a"b becomes "a""b". Doubling comes before the outer pair
    // is added, which must stay single.
    inner.replace(qualifier, qualifier + qualifier);
    return qualifier + inner + qualifier;
}

QString FieldText(const QString& text, const QString& delimiter, const QString& qualifier)
{
    const QString q = qualifier.isEmpty() ? QStringLiteral("\"") : qualifier;
    const bool splits = (!delimiter.isEmpty() && text.contains(delimiter)) || text.contains(q) ||
                        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    return splits ? QualifiedText(text, q) : text;
}

bool WriteTextBeside(const QString& path, const QString& text)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    Platform::makeFilePrivate(file, path);
    const QByteArray bytes = text.toUtf8();
    // Returning before commit drops the temporary file and leaves the target as it was.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace SpectroControl
