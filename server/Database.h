#pragma once
// A small owner of one SQLite connection: prepared statements with bound parameters (outside
// input never becomes SQL text), and one transaction per request. The server keeps a single
// connection behind a mutex; SQLite serialises writers anyway, and one connection needs no
// busy-retry logic. WAL mode lets a separate reader (sqlite3 shell, a test) look in meanwhile.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// Any failure of the database: a broken statement, a full disk, a violated constraint.
class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(const std::string& what, int sqliteCode) : std::runtime_error(what), m_code(sqliteCode) {}
  // The primary SQLite result code (SQLITE_CONSTRAINT for a UNIQUE violation).
  int Code() const { return m_code; }

 private:
  int m_code;
};

class Database;

// One prepared statement. Bind parameters by 1-based index, then Step() through the rows.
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
};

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

  // Runs `body` inside BEGIN IMMEDIATE .. COMMIT while holding the connection's lock; any exception
  // rolls the whole transaction back and passes on, so a request changes everything or nothing.
  template <class F>
  auto Transaction(F&& body) {
    std::lock_guard lock(m_mutex);
    Exec("BEGIN IMMEDIATE");
    try {
      if constexpr (std::is_void_v<decltype(body())>) {
        body();
        Exec("COMMIT");
      } else {
        auto result = body();
        Exec("COMMIT");
        return result;
      }
    } catch (...) {
      Exec("ROLLBACK");
      throw;
    }
  }

 private:
  sqlite3* m_db = nullptr;
  std::mutex m_mutex;
};

}  // namespace server
