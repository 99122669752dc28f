/*
 * Queues audit events in memory and carries them over to disk when they can't be written in time.
 * Files taken in by loadFromDisk are remembered in m_loadedFiles and deleted only once their
 * events have been handed on by writeAll or stored again by saveToDisk, so an early end of the
 * program repeats events rather than losing them. The database path must be set before loading or
 * saving, since both build file names from it.
 */
#include "Security/SecurityStore/KeptEvents.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

#include <exception>

namespace Security {

namespace {

constexpr char kSuffix[] = ".kept-events-";

} // namespace

QStringList KeptEvents::filesBeside(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    QDir dir = info.absoluteDir();
    // Sorting by name is also sorting by age, because the part after the suffix begins with a UTC
    // time of fixed width.
    const QStringList names = dir.entryList({info.fileName() + QLatin1String(kSuffix) + QLatin1Char('*')},
                                            QDir::Files | QDir::NoSymLinks, QDir::Name);
    QStringList paths;
    for (const QString& n : names)
        paths << dir.absoluteFilePath(n);
    return paths;
}

bool KeptEvents::writeAll(const std::function<void(const KeptEvent&)>& write, QString* why)
{
    while (!m_events.empty()) {
        try {
            write(m_events.front());
        } catch (const std::exception& e) {
            if (why)
                *why = QString::fromUtf8(e.what());
            return false;
        }
        // Dropped only after write returned, so an event whose write threw stays at the front and
        // is tried first next time.
        m_events.pop_front();
    }
    for (const QString& f : std::as_const(m_loadedFiles))
        QFile::remove(f);
    m_loadedFiles.clear();
    return true;
}

void KeptEvents::loadFromDisk()
{
    std::deque<KeptEvent> earlier;
    for (const QString& path : filesBeside(m_databasePath)) {
        // A file already taken in stays on disk for now; reading it again would double its events.
        if (m_loadedFiles.contains(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            // One compact JSON object per line; a blank or damaged line parses to an empty object
            // and is skipped without losing the rest.
            const QJsonObject o = QJsonDocument::fromJson(file.readLine()).object();
            if (o.isEmpty())
                continue;
            earlier.push_back({o.value(QLatin1String("user")).toString(),
                               o.value(QLatin1String("time")).toString(),
                               o.value(QLatin1String("event")).toString()});
        }
        m_loadedFiles << path;
    }
    m_events.insert(m_events.begin(), earlier.begin(), earlier.end());
}

bool KeptEvents::saveToDisk(QString* why)
{
    if (m_events.empty())
        return true;
    const QString path = m_databasePath + QLatin1String(kSuffix) +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")) +
                         QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    for (const KeptEvent& e : m_events) {
        QJsonObject o;
        o.insert(QLatin1String("user"), e.userName);
        o.insert(QLatin1String("time"), e.dateTime);
        o.insert(QLatin1String("event"), e.text);
        file.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    }
    // QSaveFile puts the file in place only on commit, so the older files are removed after it and
    // survive a failure.
    if (!file.commit()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    for (const QString& f : std::as_const(m_loadedFiles))
        QFile::remove(f);
    m_loadedFiles.clear();
    return true;
}

} // namespace Security
