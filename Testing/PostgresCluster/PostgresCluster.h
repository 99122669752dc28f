// A throw-away PostgreSQL cluster for the tests of one test program: initdb into a temporary
// folder, started with pg_ctl, listening only on a Unix socket in that folder (no TCP), with
// password (SCRAM) authentication. When the tests run as root the server runs under an
// unprivileged account ("postgres", else "nobody"), because initdb refuses root. The cluster is
// stopped and removed when the program ends, also when it dies: a watchdog process cleans up
// as soon as the program's end of a pipe closes.
#pragma once

#include <QString>

#include <memory>

namespace Testing {

class PostgresCluster {
public:
    // The program's cluster, started on first use. Null when it cannot run; then problem() says
    // what is missing.
    static PostgresCluster* shared();
    static QString problem();

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    QString socketFolder() const; // the libpq host
    QString user() const;         // a login role that owns the databases made by createDatabase
    QString password() const;
    // A new, empty database owned by user(); its name.
    QString createDatabase();

    // Stops the server (its socket disappears); start() brings it back on the same folder.
    bool stop();
    bool start();

private:
    struct Impl;
    explicit PostgresCluster(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace Testing
