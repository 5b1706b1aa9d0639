// PostgreSQL going away under a running server: every pooled connection dies at once, as in a
// restart. The next calls of every kind are served on fresh connections, none fails.
#include <gtest/gtest.h>

#include <thread>

#include "ServerWorld.h"

namespace qy {
namespace {

TEST(PostgresRestart, EveryKindOfCallIsServedRightAfterTheDatabaseDroppedAllConnections) {
  test::TestDatabase db(test::Engine::Postgres);
  if (!db.ready()) GTEST_SKIP();
  test::RunningServer server(db.url());
  const std::string dev = server.login("dev");
  ASSERT_FALSE(dev.empty());
  ASSERT_TRUE(server.store().addCode("GIFT", R"([{"type":1,"model_id":6001,"count":3}])", std::nullopt, std::nullopt));
  using Call = std::function<test::HttpResult()>;
  const std::vector<std::pair<const char*, Call>> calls = {
      {"login", [&] { return server.get("account/user/login/", {{"account", "dev"}, {"passwd", test::gamePasswd("dev", "470258")}}); }},
      {"game info", [&] { return server.post("api/statistic/gameinfo/", {{"token", dev}, {"app_version", "5"}}); }},
      {"advert info", [&] { return server.get("api/statistic/getAdInfo/", {{"token", dev}}); }},
      {"advert watch", [&] { return server.get("api/statistic/advertise_watch/", {{"token", dev}, {"ad_type", "1"}}); }},
      {"cloud save", [&] { return server.post("api/statistic/cloudsave/", {{"token", dev}, {"content", "c2F2ZQ=="}, {"type", "2"}}); }},
      {"rank report", [&] {
         test::Fields f = {{"token", dev}};
         for (const char* k : server::kRankKeys) f.emplace_back(k, "1");
         return server.get("api/statistic/rankreport/", f);
       }},
      {"rank list", [&] { return server.get("api/statistic/rankget/", {{"token", dev}, {"type", "1"}}); }},
      {"gift code", [&] { return server.get("api/statistic/activecode/", {{"token", dev}, {"active_code", "GIFT"}}); }},
  };
  // Fill the pool with several connections: the calls at once, twice.
  auto allAtOnce = [&] {
    std::vector<int> status(calls.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < calls.size(); ++i) threads.emplace_back([&, i] { status[i] = calls[i].second().status; });
    for (auto& t : threads) t.join();
    return status;
  };
  allAtOnce();
  allAtOnce();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // What a restart does to the server's connections: each ends with a FATAL message.
    auto admin = server::connect(db.url());
    auto ended = admin->exec(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
        "pg_backend_pid()");
    ASSERT_FALSE(ended.rows.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (round == 0) {
      for (const auto& [what, call] : calls) EXPECT_EQ(call().status, 200) << what;
    } else {
      for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(allAtOnce()[i], 200) << calls[i].first;
    }
  }
}

}  // namespace
}  // namespace qy
