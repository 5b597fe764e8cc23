#pragma once
// PostgreSQL through libpqxx: a pool of connections for the front end's request threads, and the
// schema migrations, applied at start in order under an advisory lock, so that several front ends
// and workers starting together apply each migration once.
//
// Every statement the server runs is prepared on each connection when it opens (prepare()); values
// only ever travel as statement parameters.
#include <pqxx/pqxx>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace booster::server {

// The numbered migrations compiled into the server (migrations/NNN_name.sql).
struct Migration {
    int version;
    const char* name;
    const char* sql;
};
const std::vector<Migration>& migrations();

// Applies the migrations not yet applied; returns how many it applied. Throws on a database error.
int migrate(pqxx::connection& c);

// Prepares every statement of the server on `c` (Store and Worker use them by name).
void prepare(pqxx::connection& c);

class ConnectionPool {
  public:
    ConnectionPool(std::string conninfo, int size);
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // A connection for the length of one request; waits while all are lent. A connection that broke
    // while lent is opened anew on its next lease.
    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<pqxx::connection> c) : m_pool(pool), m_c(std::move(c)) {}
        ~Lease();
        Lease(Lease&& o) noexcept : m_pool(o.m_pool), m_c(std::move(o.m_c)) {}
        pqxx::connection& operator*() { return *m_c; }
        pqxx::connection* operator->() { return m_c.get(); }

      private:
        ConnectionPool& m_pool;
        std::unique_ptr<pqxx::connection> m_c;
    };
    Lease lease();
    const std::string& conninfo() const { return m_conninfo; }

  private:
    std::unique_ptr<pqxx::connection> open();
    std::string m_conninfo;
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::vector<std::unique_ptr<pqxx::connection>> m_idle;
    int m_unopened;
};

} // namespace booster::server
