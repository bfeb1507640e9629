// Connection strings of a server database: the name a copy gets, the name read back, and what
// messages may show of them (never a password).
#include <gtest/gtest.h>

#include <string>

#include "data/database.h"
#include "data/postgresql/engine.h"

namespace zov::data::postgresql {
namespace {

TEST(ServerLocation, NamesAnotherDatabaseOnTheSameServer) {
  EXPECT_EQ(WithDatabase("postgresql://zov@db.example:5433/zov_demo?sslmode=require", "copy_1"),
            "postgresql://zov@db.example:5433/copy_1?sslmode=require");
  EXPECT_EQ(WithDatabase("postgresql://zov@/postgres?host=/run/pg&port=5432", "zov_1"),
            "postgresql://zov@/zov_1?host=/run/pg&port=5432");
  EXPECT_EQ(WithDatabase("postgresql://db.example", "zov"), "postgresql://db.example/zov");
  EXPECT_EQ(DatabaseName("postgresql://zov@db.example/sales%20east?port=5433"), "sales east");
  EXPECT_EQ(DatabaseName("postgresql://zov@db.example"), "");
  // A file's copies lie beside it.
  EXPECT_EQ(Database::Named("/var/zov/demo.db", "copy"), "/var/zov/copy.db");
  EXPECT_EQ(Database::Named("postgresql://zov@h/demo", "copy"), "postgresql://zov@h/copy");
}

TEST(ServerLocation, ShownWithoutItsPassword) {
  EXPECT_EQ(Shown("postgresql://zov:s3cret@db.example:5433/zov_demo"),
            "postgresql://zov@db.example:5433/zov_demo");
  EXPECT_EQ(Shown("postgresql://zov:p@ss@db.example/zov_demo"),
            "postgresql://zov@db.example/zov_demo");
  EXPECT_EQ(Shown("postgresql://zov@db.example/zov_demo?password=s3cret&sslmode=require"),
            "postgresql://zov@db.example/zov_demo?sslmode=require");
  EXPECT_EQ(Shown("postgresql://zov@db.example/zov_demo?sslmode=require&password=s3cret"),
            "postgresql://zov@db.example/zov_demo?sslmode=require");
  EXPECT_EQ(Shown("postgresql://zov@/zov_demo?host=/run/pg"),
            "postgresql://zov@/zov_demo?host=/run/pg");
  EXPECT_EQ(Database::Shown("/var/zov/demo.db"), "/var/zov/demo.db");
}

TEST(ServerLocation, AFailedConnectionNamesTheDatabaseButNotThePassword) {
  // A socket folder with no server in it: the connection fails at once.
  const std::string location =
      "postgresql://zov:s3cret@/zov_demo?host=/nonexistent-zov-socket&port=5999";
  try {
    Database::Open(location);
    FAIL() << "connected to nothing";
  } catch (const SqlError& e) {
    EXPECT_NE(e.message().find("Cannot open database \"postgresql://zov@/zov_demo?host="),
              std::string::npos)
        << e.message();
    EXPECT_EQ(e.message().find("s3cret"), std::string::npos) << e.message();
  }
}

}  // namespace
}  // namespace zov::data::postgresql
