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
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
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
  // A write on a connection that takes none (a reader of the pool).
  bool IsReadOnly() const;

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

  // Takes no writes from then on (a write fails with SQLITE_READONLY).
  void MakeReadOnly();
  // Leaves the log's checkpoints to the caller: SQLite's own one, inside the commit at every commit
  // past 1000 pages, is off. TakeCheckpointDue() is true once the log has grown by another 1000
  // pages since it last was; Checkpoint() works off what no reader still needs, on any connection.
  void LeaveCheckpointsToCaller();
  bool TakeCheckpointDue();
  void Checkpoint();

 private:
  friend class Statement;
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  void Begin(TxKind kind, bool durable);
  void Commit();
  void Rollback() noexcept;

  sqlite3* m_db = nullptr;
  std::unordered_map<std::string, Cached> m_statements;
  bool m_durable = false;
  int m_lastCommitSync = 0;
  bool m_checkpointsToCaller = false;
  bool m_checkpointDue = false;
  int m_logPages = 0;           // in the write-ahead log after the last commit
  int m_checkpointedPages = 0;  // in the log when a checkpoint last fell due
};

// The connections the requests share: one writer and `size - 1` readers (at least one), opened
// when first needed. Write transactions run one at a time: a write that finds the writer free runs
// on its own thread; those that find it taken queue, and a thread of the pool's own runs them one
// after another in the order they came, without waking another thread in between. No waiting
// writer holds a connection a read could use, and as nothing else writes, the writer's page cache
// stays valid from one transaction to the next. Readers take no writes: a read that has
// to write after all fails and is run again on the writer. The log is checkpointed on a reader,
// off the writer's thread, so writers never wait for the disk.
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

  // A free reader; waits while all of them are lent.
  Lease Acquire();
  // Runs `job` with the writer and waits for it; what it throws is thrown here.
  void Write(const std::function<void(Database&)>& job);

 private:
  struct WriteJob;
  void Return(Database* db) noexcept;
  void RunWriter();
  void RunWriteJob(WriteJob& job) noexcept;

  std::string m_path;
  std::size_t m_readers;
  std::size_t m_opened = 0;
  std::mutex m_mutex;
  std::condition_variable m_freed;
  std::vector<std::unique_ptr<Database>> m_all;
  std::vector<Database*> m_free;

  std::mutex m_writeMutex;
  std::condition_variable m_writeWanted;
  std::deque<WriteJob*> m_writeJobs;
  bool m_writing = false;  // a job runs, on the writer's thread or on its caller's
  bool m_stopping = false;
  std::unique_ptr<Database> m_writer;  // used by whoever set m_writing
  std::thread m_writerThread;
};

}  // namespace server
