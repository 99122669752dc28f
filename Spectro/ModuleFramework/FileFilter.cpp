/*
 * Splits the text at its bars and walks it in pairs of description and patterns. Each pair adds
 * one entry to both output lists, so an index into one list fits the other.
 */
#include "Spectro/ModuleFramework/FileFilter.h"

#include <QRegularExpression>

namespace Spectrum {

FileDialogFilters ParseFileDialogFilter(const QString& filter)
{
    static const QRegularExpression trailingList(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    FileDialogFilters out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // A last description with no pattern part after it is ignored: "A|*.a|B" gives one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        if (description.isEmpty())
            break;
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        description.remove(trailingList);
        out.nameFilters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + u')';

        const QString first = parts[i + 1].section(QLatin1Char(';'), 0, 0).trimmed();
        const qsizetype dot = first.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot >= 0 ? first.mid(dot + 1) : QString();
        // An empty text is still appended, to keep the lists in step: "*.tar.gz;*.z" gives "gz",
        // "*.*" gives an empty one.
        out.extensions << (extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?'))
                               ? QString()
                               : extension);
    }
    return out;
}

} // namespace Spectrum
