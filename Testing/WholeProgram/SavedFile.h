// What the program saved, read independently of it: the streams of a compound file and the
// history events of a data set.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace WholeProgram {

// Every stream of a compound file, by its path ("Sample 1/Header"); empty when the file cannot
// be opened.
QMap<QString, QByteArray> streamsOf(const QString& file);
// Every stream below one storage of the file, by its path (the storage's name first); empty
// when the file or the storage cannot be opened.
QMap<QString, QByteArray> streamsOf(const QString& file, const QString& storageName);

// One event of a data set's history as the file keeps it: number, date (status, value), source,
// user and text, each text with its length before it (one byte, or 0xFF and a wider length).
struct HistoryEvent {
    qint32 number = 0, source = 0;
    QString user, description;
};
QList<HistoryEvent> historyEvents(const QByteArray& stream);
// The events' texts, in order.
QStringList descriptions(const QList<HistoryEvent>& events);

} // namespace WholeProgram
