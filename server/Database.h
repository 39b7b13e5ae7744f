#pragma once
// The storage interface of the server: connections to one SQLite database, prepared statements
// with bound parameters (outside input never becomes SQL text), and one transaction per request.
// Nothing outside Database.cpp calls SQLite itself, so another engine can stand behind the same
// classes.
//
// Requests share a pool of connections. Each connection keeps its statements prepared once, by SQL
// text. A read transaction (BEGIN DEFERRED) takes no write lock: in WAL mode readers neither wait
// for nor block the writer. A write transaction (BEGIN IMMEDIATE) takes the write lock up front.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// Any failure of the database: a broken statement, a full disk, a violated constraint.
class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(const std::string& what, int sqliteCode) : std::runtime_error(what), m_code(sqliteCode) {}
  // The primary SQLite result code (SQLITE_CONSTRAINT for a UNIQUE violation).
  int Code() const { return m_code; }
  // Another connection held the lock, or a read snapshot went stale before its first write.
  bool IsBusy() const;

 private:
  int m_code;
};

class Database;

// One prepared statement. Bind parameters by 1-based index, then Step() through the rows. The
// statement comes from its connection's cache and goes back, reset, when this object ends.
class Statement {
 public:
  Statement(Database& db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
  Statement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
  Statement& BindBlob(int index, std::string_view bytes);
  Statement& BindNull(int index);

  // Advances to the next row; false when there is none (the statement is done).
  bool Step();
  // Runs a statement that returns no rows.
  void Run();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  Database& m_db;
  sqlite3_stmt* m_stmt = nullptr;
  bool* m_cachedInUse = nullptr;  // the cache slot this statement borrowed; null for an own one
};

enum class TxKind { Read, Write };

// One connection. Not shared between threads at the same time.
class Database {
 public:
  // Opens (creating when absent) the file at `path`; ":memory:" opens a private in-memory database.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs one or more statements without parameters (schema, pragmas).
  void Exec(std::string_view sql);
  std::int64_t LastInsertId() const;
  // Rows changed by the last statement.
  int Changes() const;

  sqlite3* Handle() const { return m_db; }
  [[noreturn]] void Fail(std::string_view what) const;

  // Runs `body` in one transaction; any exception rolls the whole transaction back and passes on,
  // so a request changes everything or nothing. `durable` commits with synchronous=FULL, so an
  // acknowledged change survives a power loss, not only a crash of the process.
  template <class F>
  auto Transaction(TxKind kind, bool durable, F&& body) {
    Begin(kind, durable);
    try {
      if constexpr (std::is_void_v<decltype(body())>) {
        body();
        Commit();
      } else {
        auto result = body();
        Commit();
        return result;
      }
    } catch (...) {
      Rollback();
      throw;
    }
  }
  template <class F>
  auto Transaction(F&& body) {
    return Transaction(TxKind::Write, false, std::forward<F>(body));
  }

  // The synchronous level the last commit ran with (1 NORMAL, 2 FULL).
  int LastCommitSynchronous() const { return m_lastCommitSync; }

  // Write transactions of the connections that share `lock` take it in turn, so the writers of one
  // process queue on it instead of in SQLite's busy handler, which sleeps in steps of up to 100 ms.
  // The log is then checkpointed after the lock is let go: a checkpoint waits for the disk.
  void ShareWriteLock(std::mutex* lock);

 private:
  friend class Statement;
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  void Begin(TxKind kind, bool durable);
  void Commit();
  void Rollback() noexcept;
  void ReleaseWriteLock() noexcept;

  sqlite3* m_db = nullptr;
  std::unordered_map<std::string, Cached> m_statements;
  bool m_durable = false;
  int m_lastCommitSync = 0;
  std::mutex* m_writeLock = nullptr;
  bool m_holdsWriteLock = false;
  int m_logPages = 0;  // in the write-ahead log after the last commit
};

// The connections the requests share: at most `size`, opened when first needed.
class DatabasePool {
 public:
  DatabasePool(std::string path, int size);
  ~DatabasePool();

  class Lease {
   public:
    Lease(DatabasePool& pool, Database* db) : m_pool(&pool), m_db(db) {}
    Lease(Lease&& other) noexcept : m_pool(other.m_pool), m_db(other.m_db) { other.m_db = nullptr; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() {
      if (m_db) m_pool->Return(m_db);
    }
    Database& operator*() const { return *m_db; }
    Database* operator->() const { return m_db; }

   private:
    DatabasePool* m_pool;
    Database* m_db;
  };

  // A free connection; waits while all of them are lent.
  Lease Acquire();

 private:
  void Return(Database* db);

  std::string m_path;
  std::size_t m_size;
  std::size_t m_opened = 0;
  std::mutex m_mutex;
  std::condition_variable m_freed;
  std::mutex m_writeLock;  // shared by every connection of the pool
  std::vector<std::unique_ptr<Database>> m_all;
  std::vector<Database*> m_free;
};

}  // namespace server
