#include "server/Database.h"

#include <sqlite3.h>

#include <fmt/format.h>

namespace server {

bool DatabaseError::IsBusy() const { return m_code == SQLITE_BUSY || m_code == SQLITE_LOCKED; }

Database::Database(const std::string& path) {
  int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    sqlite3_close(m_db);
    m_db = nullptr;
    throw DatabaseError(fmt::format("cannot open database {}: {}", path, message), rc);
  }
  sqlite3_extended_result_codes(m_db, 0);
  sqlite3_busy_timeout(m_db, 5000);
  Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

Database::~Database() {
  for (auto& [sql, c] : m_statements) sqlite3_finalize(c.stmt);
  sqlite3_close(m_db);
}

void Database::Fail(std::string_view what) const {
  throw DatabaseError(fmt::format("{}: {}", what, sqlite3_errmsg(m_db)), sqlite3_errcode(m_db) & 0xff);
}

void Database::Exec(std::string_view sql) {
  std::string text(sql);
  char* error = nullptr;
  if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw DatabaseError("sql failed: " + message, sqlite3_errcode(m_db) & 0xff);
  }
}

void Database::Begin(TxKind kind, bool durable) {
  // The level can only change outside a transaction.
  if (durable != m_durable) {
    Exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    m_durable = durable;
  }
  if (kind == TxKind::Write && m_writeLock) {
    m_writeLock->lock();
    m_holdsWriteLock = true;
  }
  try {
    Exec(kind == TxKind::Read ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE");
  } catch (...) {
    ReleaseWriteLock();
    throw;
  }
}

void Database::Commit() {
  Exec("COMMIT");
  m_lastCommitSync = m_durable ? 2 : 1;
  const bool wrote = m_holdsWriteLock;
  ReleaseWriteLock();
  // What SQLite's own automatic checkpoint would do at the same size, without holding the writers.
  constexpr int kCheckpointPages = 1000;
  if (wrote && m_logPages >= kCheckpointPages) {
    m_logPages = 0;
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
}

void Database::ShareWriteLock(std::mutex* lock) {
  m_writeLock = lock;
  // A hook of its own replaces the automatic checkpoint inside the commit.
  sqlite3_wal_hook(
      m_db,
      [](void* self, sqlite3*, const char*, int pages) {
        static_cast<Database*>(self)->m_logPages = pages;
        return SQLITE_OK;
      },
      this);
}

void Database::Rollback() noexcept {
  // SQLite may have ended the transaction itself (a full disk, an interrupted statement).
  if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  ReleaseWriteLock();
}

void Database::ReleaseWriteLock() noexcept {
  if (!m_holdsWriteLock) return;
  m_holdsWriteLock = false;
  m_writeLock->unlock();
}

std::int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Database::Changes() const { return sqlite3_changes(m_db); }

Statement::Statement(Database& db, std::string_view sql) : m_db(db) {
  auto it = db.m_statements.find(std::string(sql));
  if (it != db.m_statements.end() && !it->second.inUse) {
    m_stmt = it->second.stmt;
    it->second.inUse = true;
    m_cachedInUse = &it->second.inUse;
    return;
  }
  if (sqlite3_prepare_v3(db.Handle(), sql.data(), static_cast<int>(sql.size()),
                         it == db.m_statements.end() ? SQLITE_PREPARE_PERSISTENT : 0, &m_stmt, nullptr) != SQLITE_OK)
    db.Fail("prepare failed");
  // The same text nested in itself gets an own statement; the first one is kept.
  if (it == db.m_statements.end()) {
    auto [slot, added] = db.m_statements.emplace(std::string(sql), Database::Cached{m_stmt, true});
    m_cachedInUse = &slot->second.inUse;
  }
}

Statement::~Statement() {
  if (m_cachedInUse) {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    *m_cachedInUse = false;
  } else {
    sqlite3_finalize(m_stmt);
  }
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) m_db.Fail("bind failed");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    m_db.Fail("bind failed");
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  if (sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    m_db.Fail("bind failed");
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) m_db.Fail("bind failed");
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  m_db.Fail("step failed");
}

void Statement::Run() {
  while (Step()) {
  }
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string Statement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
  int size = sqlite3_column_bytes(m_stmt, column);
  return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

DatabasePool::DatabasePool(std::string path, int size)
    : m_path(std::move(path)), m_size(static_cast<std::size_t>(std::max(1, size))) {}

DatabasePool::~DatabasePool() = default;

DatabasePool::Lease DatabasePool::Acquire() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    if (!m_free.empty()) {
      Database* db = m_free.back();
      m_free.pop_back();
      return Lease(*this, db);
    }
    if (m_opened < m_size) {
      // Opening takes the file lock briefly; other requests go on meanwhile.
      ++m_opened;
      lock.unlock();
      std::unique_ptr<Database> db;
      try {
        db = std::make_unique<Database>(m_path);
      } catch (...) {
        lock.lock();
        --m_opened;
        m_freed.notify_one();
        throw;
      }
      lock.lock();
      Database* raw = db.get();
      raw->ShareWriteLock(&m_writeLock);
      m_all.push_back(std::move(db));
      return Lease(*this, raw);
    }
    m_freed.wait(lock);
  }
}

void DatabasePool::Return(Database* db) {
  {
    std::lock_guard lock(m_mutex);
    m_free.push_back(db);
  }
  m_freed.notify_one();
}

}  // namespace server
