#include "HttpServer.h"

#include <httplib.h>

#include <chrono>

#include "Api.h"
#include "engine/Log.h"

namespace qy::server {

namespace {

constexpr const char* kPrefix = "/gameapi/app/morvenda/";

std::string errorBody(int status) {
  const char* msg = status == 413 ? "request too large"
                    : status == 414 ? "request address too long"
                    : status == 404 ? "no such call"
                                    : "bad request";
  return std::string("{\"code\":") + std::to_string(status) + ",\"msg\":\"" + msg + "\"}";
}

}  // namespace

struct HttpServer::Impl {
  Api& api;
  httplib::Server http;
  explicit Impl(Api& a) : api(a) {}
};

HttpServer::HttpServer(Api& api, HttpLimits limits) : impl_(std::make_unique<Impl>(api)) {
  httplib::Server& s = impl_->http;
  const int threads = limits.threads > 0 ? limits.threads : 8;
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  s.set_payload_max_length(limits.bodyLimit);
  s.set_read_timeout(limits.readTimeout, 0);
  s.set_write_timeout(limits.writeTimeout, 0);
  // A connection holds a worker thread while it is open, so an idle one is let go soon, and a
  // busy one may carry many requests.
  s.set_keep_alive_timeout(limits.keepAlive);
  s.set_keep_alive_max_count(1000);
  // A reply goes out in two writes (head, body): without this the second waits for the
  // client's delayed acknowledgement, some 40 ms a request.
  s.set_tcp_nodelay(true);
  auto serve = [this](const httplib::Request& req, httplib::Response& res) {
    auto started = std::chrono::steady_clock::now();
    ApiRequest call;
    call.method = req.method;
    call.path = req.path.substr(std::string_view(kPrefix).size());
    call.address = req.remote_addr;
    call.forwardedFor = req.get_header_value("X-Forwarded-For");
    for (const auto& [k, v] : req.params) call.fields.emplace_back(k, v);
    ApiReply out = impl_->api.handle(call);
    res.status = out.status;
    res.set_content(out.body, "application/json; charset=utf-8");
    // One line per call: address, method, path, status, time. Never a field's value, so no
    // password or save text reaches the log.
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    if (out.status != 200)
      log::info(req.remote_addr + " " + req.method + " " + req.path + " " + std::to_string(out.status) + " " +
                std::to_string(us.count()) + "us");
  };
  const std::string pattern = std::string(kPrefix) + "(.+)";
  s.Get(pattern, serve);
  s.Post(pattern, serve);
  // Errors httplib answers itself (size limits, unknown paths) still get a JSON body.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) res.set_content(errorBody(res.status), "application/json; charset=utf-8");
  });
}

HttpServer::~HttpServer() { stop(); }

int HttpServer::bind(const std::string& host, int port) {
  if (port == 0) return impl_->http.bind_to_any_port(host);
  return impl_->http.bind_to_port(host, port) ? port : -1;
}

void HttpServer::run() { impl_->http.listen_after_bind(); }

void HttpServer::start() {
  thread_ = std::thread([this] { run(); });
  // Ready once the listening loop runs, so a request sent right after start() is served.
  for (int i = 0; i < 5000 && !impl_->http.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpServer::stop() {
  impl_->http.stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace qy::server
