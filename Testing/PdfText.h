// The text of a PDF as a reader gets it, and font configurations of a test's own.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <optional>

namespace Testing {

// The text of a PDF through poppler's pdftotext, in layout order; nullopt (with the reason) when
// the reader is missing or fails. Ligatures and presentation forms depend on the fonts and shaping
// at hand ("fi" may come out as U+FB01): normalised (NFKC) they read as the letters they stand for,
// unless raw is asked for.
inline std::optional<QString> pdfText(const QString& pdf, QString& why, bool raw = false)
{
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (reader.isEmpty()) {
        why = QStringLiteral("pdftotext is not installed (scripts/bootstrap installs poppler-utils)");
        return std::nullopt;
    }
    QProcess p;
    p.start(reader, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                     QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        why = QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    return raw ? text : text.normalized(QString::NormalizationForm_KC);
}

// Writes a fontconfig file into folder that offers only the fonts scripts/bootstrap installs and
// puts family first for every request; for FONTCONFIG_FILE of a process a test starts (a process
// chooses its fonts once).
inline QString writeFontConfig(const QString& folder, const QString& family)
{
    const QString file = QDir(folder).filePath(QStringLiteral("fonts.conf"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/opentype/noto</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir>%1</cachedir>
  <match target="pattern">
    <edit name="family" mode="prepend" binding="strong"><string>%2</string></edit>
  </match>
</fontconfig>
)")
                .arg(QDir(folder).filePath(QStringLiteral("cache")), family.toHtmlEscaped())
                .toUtf8());
    return file;
}

} // namespace Testing
