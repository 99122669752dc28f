// A copy in memory of an encrypted database, for an edit that may last long (a dialog the user
// keeps open) without locking the file against other programs. The copy is taken in one short
// read; the edit works on the copy; commit() writes what changed back in one short transaction.
// Rows are matched by their integer primary key "ID"; other programs' changes made meanwhile to
// rows the edit did not touch stay as they are.
#pragma once

#include "Security/SqlCipher/SqlDatabase.h"

#include <QStringList>

#include <memory>

namespace Security {

class WorkingCopy {
public:
    // Throws DatabaseError when the file does not open with the key or cannot be read.
    static std::unique_ptr<WorkingCopy> take(const QString& path, const QByteArray& key);
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    // The copy: the file's tables, indexes and auto-increment counters.
    SqlDatabase& database() { return *m_db; }

    // Writes the rows deleted, changed and added in the copy into the file, in one transaction.
    // In an append-only table (a log that others add to meanwhile) only deletions and new rows
    // count, and new rows get the file's next IDs, in the order of the copy. Throws DatabaseError
    // when the transaction fails; the file is then unchanged and commit() may be tried again. After
    // a commit that succeeded the copy is spent: a second one throws.
    void commit(const QStringList& appendOnlyTables = {});

    // Rows added to a table of the copy since it was taken, each as its column values in table
    // order, oldest first.
    QList<QVariantList> addedRows(const QString& table);

private:
    WorkingCopy() = default;
    void attachFile();
    void detachFile();

    std::unique_ptr<SqlDatabase> m_db;
    QString m_path;
    QByteArray m_key;
    QStringList m_tables;
    bool m_committed = false;
};

} // namespace Security
