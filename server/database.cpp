/*
 * Chooses the database backend from the prefix of the location string and refuses unknown prefixes
 * with DatabaseError.
 */
#include "server/database.h"

#include "server/postgres_database.h"
#include "server/sqlite_database.h"

namespace vk::server {

std::unique_ptr<Database> Database::Open(const std::string& location, int connections) {
  // Drops the 7 characters of "sqlite:", so "sqlite:data.db" opens "data.db"; PostgreSQL gets its
  // URL whole.
  if (location.starts_with("sqlite:")) return std::make_unique<SqliteDatabase>(location.substr(7), connections);
  if (location.starts_with("postgresql://") || location.starts_with("postgres://"))
    return std::make_unique<PostgresDatabase>(location, connections);
  throw DatabaseError("Unknown database \"" + location.substr(0, location.find(':')) +
                      "\": use sqlite:PATH or postgresql://...");
}

}  // namespace vk::server
