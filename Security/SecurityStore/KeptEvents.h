// Audit events that could not be written to the security database yet, oldest first: kept in
// memory while the program runs, and in a file beside the database ("<database>.kept-events-*")
// when the program ends before they could be written; the next open of the database takes such
// files in and writes their events first.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace Security {

struct KeptEvent {
    QString userName;
    QString dateTime;
    QString text;
};

class KeptEvents {
public:
    void setDatabasePath(const QString& path) { m_databasePath = path; }
    bool empty() const { return m_events.empty(); }
    size_t size() const { return m_events.size(); }
    void append(KeptEvent event) { m_events.push_back(std::move(event)); }

    // Hands the events to write from the oldest on and drops each that it took; stops at the first
    // that throws, with the exception's text in *why. True when none is left; the files taken in
    // from disk are then removed.
    bool writeAll(const std::function<void(const KeptEvent&)>& write, QString* why = nullptr);

    // Takes in the events of files left by earlier runs, before those already kept.
    void loadFromDisk();
    // Writes what is left into a new file beside the database (readable by its owner and group
    // only) and removes the files taken in, whose events it holds too. False with why on failure.
    bool saveToDisk(QString* why = nullptr);

    // The files of kept events beside the database at path.
    static QStringList filesBeside(const QString& databasePath);

private:
    QString m_databasePath;
    std::deque<KeptEvent> m_events;
    QStringList m_loadedFiles;
};

} // namespace Security
