#include "HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "Api.h"
#include "WebFiles.h"
#include "engine/Log.h"

namespace qy::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr std::string_view kPrefix = "/gameapi/app/morvenda/";
constexpr auto kLoginWait = std::chrono::seconds(3);

std::string errorBody(int status, const char* msg) {
  return std::string("{\"code\":") + std::to_string(status) + ",\"msg\":\"" + msg + "\"}";
}

// A text from the client as a log line may show it: printable ASCII only (anything else, line
// breaks included, becomes '?'), at most 80 characters.
std::string printable(std::string_view text) {
  std::string out(text.substr(0, 80));
  for (char& c : out)
    if (c < 0x20 || c > 0x7e) c = '?';
  return text.size() > 80 ? out + "..." : out;
}

// The one line a refused call leaves in the log: the client's address, the method and path
// when they were read, the status, the server's reason and the time taken. Never a field's
// value, a header or the query, so no password, token, code or save text reaches the log.
void logRefusal(const std::string& address, std::string_view method, std::string_view path, int status,
                std::string_view reason, std::chrono::steady_clock::time_point started) {
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  std::string line = address + " " + (method.empty() ? std::string("-") : std::string(method)) + " " +
                     (path.empty() ? std::string("-") : printable(path)) + (status > 0 ? " " + std::to_string(status) : "");
  if (!reason.empty()) line += " " + std::string(reason);
  line += " " + std::to_string(us.count()) + "us";
  if (status >= 500) {
    log::error(line);
  } else {
    log::info(line);
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding as browsers and curl encode; "+" is a space in a form or query. A "%" not
// followed by two hex digits stays as it is.
std::string decode(std::string_view s, bool plusIsSpace) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
      i += 2;
    } else if (s[i] == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

void parseFields(std::string_view text, std::vector<std::pair<std::string, std::string>>& out) {
  while (!text.empty()) {
    size_t amp = text.find('&');
    std::string_view part = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (part.empty()) continue;
    size_t eq = part.find('=');
    out.emplace_back(decode(part.substr(0, eq), true),
                     eq == std::string_view::npos ? std::string() : decode(part.substr(eq + 1), true));
  }
}

// Calls that read no storage are answered on the event loop itself.
bool answeredOnLoop(std::string_view path) {
  return path == "api/statistic/gettime/" || path == "api/app_version/checkgame/";
}

// A fixed number of threads taking jobs from a bounded queue.
class WorkerPool {
 public:
  WorkerPool(int threads, int capacity) : capacity_(static_cast<size_t>(std::max(1, capacity))) {
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { work(); });
  }
  ~WorkerPool() { stop(); }
  // False when the queue is full (or the pool stopped): the job is not taken.
  bool post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || jobs_.size() >= capacity_) return false;
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
  }
  // Jobs under way finish; queued ones are dropped.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      if (stopping_ && threads_.empty()) return;
      stopping_ = true;
      jobs_.clear();
    }
    ready_.notify_all();
    for (auto& t : threads_)
      if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
    threads_.clear();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  size_t capacity_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

struct HttpServer::Impl {
  Api& api;
  HttpLimits limits;
  // Declared first so they outlive the connections the event loop still holds at the end.
  std::mutex addressMutex;
  std::unordered_map<std::string, int> perAddress;
  std::atomic<size_t> open{0};
  net::io_context io;
  tcp::acceptor acceptor{io};
  WorkerPool pool;
  WorkerPool logins;
  std::atomic<bool> stopping{false};
  std::shared_ptr<const WebFiles> files;  // the page, when served
  std::string allowedOrigin;              // CORS: the origin the calls answer, "*" any

  Impl(Api& a, HttpLimits l)
      : api(a),
        limits(std::move(l)),
        io(loopCount(limits)),
        pool(limits.workers, limits.queue),
        logins(loginCount(limits), limits.loginQueue > 0 ? limits.loginQueue : 64 * loginCount(limits)) {}

  static int loginCount(const HttpLimits& l) {
    return l.loginWorkers > 0 ? l.loginWorkers
                              : std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 2, 8);
  }

  static int loopCount(const HttpLimits& l) {
    if (l.loops > 0) return l.loops;
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, 4);
  }

  // Counts a new connection of `address`; false when it is one too many.
  bool admit(const std::string& address) {
    const auto& trusted = limits.trustedProxies;
    if (limits.perAddress <= 0 || std::find(trusted.begin(), trusted.end(), address) != trusted.end()) return true;
    std::lock_guard lock(addressMutex);
    int& n = perAddress[address];
    if (n >= limits.perAddress) {
      if (n == 0) perAddress.erase(address);
      return false;
    }
    ++n;
    return true;
  }
  void release(const std::string& address) {
    std::lock_guard lock(addressMutex);
    auto it = perAddress.find(address);
    if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
  }

  void accept();
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(HttpServer::Impl& server, tcp::socket socket, std::string address, bool counted)
      : server_(server), stream_(std::move(socket)), address_(std::move(address)), counted_(counted) {
    ++server_.open;
  }
  ~Connection() {
    if (counted_) server_.release(address_);
    --server_.open;
  }

  void start() { awaitRequest(std::chrono::seconds(server_.limits.requestSeconds)); }

 private:
  using Parser = http::request_parser<http::string_body>;

  // Waits up to `idle` for the first byte of the next request; from then on the request as a
  // whole has requestSeconds.
  void awaitRequest(std::chrono::seconds idle) {
    if (buffer_.size() > 0) return readHeader();
    stream_.expires_after(idle);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) return self->close();
      self->buffer_.commit(n);
      self->readHeader();
    });
  }

  void readHeader() {
    started_ = std::chrono::steady_clock::now();
    method_.clear();
    path_.clear();
    stream_.expires_after(std::chrono::seconds(server_.limits.requestSeconds));
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.limits.headerBytes));
    parser_->body_limit(server_.limits.bodyLimit);
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
      self->onHeader(ec);
    });
  }

  void onHeader(beast::error_code ec) {
    if (ec == http::error::header_limit) {
      // The request line alone too long (an address past the limit) or too many header bytes.
      auto data = buffer_.cdata();
      std::string_view seen(static_cast<const char*>(data.data()), data.size());
      size_t eol = seen.find("\r\n");
      if (eol == std::string_view::npos || eol > server_.limits.headerBytes / 2)
        return refuse(414, "request address too long");
      return refuse(431, "request headers too large");
    }
    // Named in the log line of a refusal, a body too large included: the request line is in
    // the message as soon as it was read.
    if (const auto& head = parser_->get(); !head.target().empty()) {
      method_ = std::string(head.method_string());
      const std::string_view target(head.target().data(), head.target().size());
      path_ = decode(target.substr(0, target.find('?')), false);
    }
    if (ec == http::error::body_limit) return refuse(413, "request too large");
    if (ec) return failed(ec);
    const auto& req = parser_->get();
    if (static_cast<size_t>(std::distance(req.begin(), req.end())) > server_.limits.headerCount)
      return refuse(431, "too many request headers");
    if (parser_->is_done()) return dispatch();
    if (beast::iequals(req[http::field::expect], "100-continue")) {
      // curl waits for this before it sends a large body.
      auto cont = std::make_shared<http::response<http::empty_body>>(http::status::continue_, req.version());
      return http::async_write(stream_, *cont, [self = shared_from_this(), cont](beast::error_code ec, size_t) {
        if (ec) return self->close();
        self->readBody();
      });
    }
    readBody();
  }

  void readBody() {
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec == http::error::body_limit) return self->refuse(413, "request too large");
      if (ec) return self->failed(ec);
      self->dispatch();
    });
  }

  void failed(beast::error_code ec) {
    // A client that went away or ran out of time gets no answer; a malformed request does.
    // One cut off at the deadline had begun a request, so it leaves its line.
    if (ec == beast::error::timeout)
      logRefusal(address_, method_, path_, 0,
                 "cut off: the request was not whole within " + std::to_string(server_.limits.requestSeconds) + " s",
                 started_);
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
        ec == net::error::connection_reset || ec == net::error::eof)
      return close();
    refuse(400, "bad request");
  }

  void dispatch() {
    auto& req = parser_->get();
    keepAlive_ = req.keep_alive() && !server_.stopping;
    version_ = req.version();
    const std::string_view target(req.target().data(), req.target().size());
    const size_t q = target.find('?');
    const std::string path = decode(target.substr(0, q), false);
    origin_ = std::string(req[http::field::origin]);
    if (!path.starts_with(kPrefix)) {
      if (server_.files && (req.method() == http::verb::get || req.method() == http::verb::head))
        return respondFile(path, req);
      return answer({404, errorBody(404, "no such call"), "no such call"});
    }
    if (req.method() == http::verb::options && corsAllowed()) return respondPreflight();
    if (req.method() != http::verb::get && req.method() != http::verb::post)
      return answer({405, errorBody(405, "use GET or POST"), "use GET or POST"});
    auto call = std::make_shared<ApiRequest>();
    call->method = req.method() == http::verb::post ? "POST" : "GET";
    call->path = path.substr(kPrefix.size());
    call->address = address_;
    call->forwardedFor = std::string(req["X-Forwarded-For"]);
    if (q != std::string_view::npos) parseFields(target.substr(q + 1), call->fields);
    if (req.method() == http::verb::post) parseFields(req.body(), call->fields);
    parser_.reset();
    stream_.expires_never();
    if (answeredOnLoop(call->path)) return answer(server_.api.handle(*call));
    auto queued = std::chrono::steady_clock::now();
    auto self = shared_from_this();
    const bool login = call->path == "account/user/login/";
    WorkerPool& pool = login ? server_.logins : server_.pool;
    bool taken = pool.post([self, call, queued, login] {
      // A login that waited its turn too long is sent back at once: hashed now, its answer
      // would come after the game has given up on it (10 s), and the game tries again anyway.
      ApiReply out = login && std::chrono::steady_clock::now() - queued > kLoginWait
                         ? ApiReply{503, errorBody(503, "server busy"), "server busy: the login waited too long"}
                         : self->server_.api.handle(*call);
      net::post(self->stream_.get_executor(), [self, out = std::move(out)] { self->answer(out); });
    });
    if (!taken) answer({503, errorBody(503, "server busy"), "server busy: every worker taken"});
  }

  // Sends the reply of the request in hand; a refused one leaves its line in the log.
  void answer(const ApiReply& out) {
    if (out.status != 200 || !out.refused.empty()) logRefusal(address_, method_, path_, out.status, out.refused, started_);
    respond(out.status, out.body);
  }

  // Answers and closes: the request could not be read to its end.
  void refuse(int status, const char* msg) {
    keepAlive_ = false;
    lingering_ = true;
    logRefusal(address_, method_, path_, status, msg, started_);
    respond(status, errorBody(status, msg));
  }

  // After an answer to a request not read to its end, the client may still be sending; closing
  // at once would reset the connection and lose the answer on its way. So: no more sending,
  // read and drop what comes for a moment, then close.
  void linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(std::chrono::seconds(2));
    drain();
  }
  void drain() {
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(65536), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->stream_.close();
      self->drain();
    });
  }

  void respond(int status, std::string body) {
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), version_);
    res->set(http::field::content_type, "application/json; charset=utf-8");
    if (corsAllowed()) {
      res->set(http::field::access_control_allow_origin, server_.allowedOrigin == "*" ? "*" : origin_);
      res->set(http::field::vary, "Origin");
    }
    res->keep_alive(keepAlive_);
    res->body() = std::move(body);
    res->prepare_payload();
    send(res);
  }

  // The call may be answered to the page's origin (allowOrigin).
  bool corsAllowed() const {
    return !server_.allowedOrigin.empty() && !origin_.empty() &&
           (server_.allowedOrigin == "*" || server_.allowedOrigin == origin_);
  }

  void respondPreflight() {
    auto res = std::make_shared<http::response<http::empty_body>>(http::status::no_content, version_);
    res->set(http::field::access_control_allow_origin, server_.allowedOrigin == "*" ? "*" : origin_);
    res->set(http::field::access_control_allow_methods, "GET, POST");
    res->set(http::field::access_control_allow_headers, "Content-Type");
    res->set(http::field::access_control_max_age, "86400");
    res->set(http::field::vary, "Origin");
    res->keep_alive(keepAlive_);
    res->prepare_payload();
    parser_.reset();
    send(res);
  }

  // A file of the page, from memory: 304 when the client holds this very file, the gzip form
  // when it takes gzip. No-cache: the names stay the same from one build to the next, so the
  // browser asks each time and a new build is seen at once.
  void respondFile(const std::string& path, const http::request<http::string_body>& req) {
    const WebFiles::File* f = server_.files->find(path);
    const bool head = req.method() == http::verb::head;
    if (!f) {
      parser_.reset();
      return answer({404, errorBody(404, "no such file"), "no such file"});
    }
    const bool gzip = !f->gzip.empty() && acceptsGzip(req[http::field::accept_encoding]);
    const bool unchanged = req[http::field::if_none_match] == f->etag;
    parser_.reset();
    using Body = http::span_body<const char>;
    auto res = std::make_shared<http::response<Body>>(unchanged ? http::status::not_modified : http::status::ok,
                                                      version_);
    res->set(http::field::content_type, f->type);
    res->set(http::field::etag, f->etag);
    res->set(http::field::cache_control, "no-cache");
    res->set(http::field::vary, "Accept-Encoding");
    res->set("X-Content-Type-Options", "nosniff");
    if (gzip) res->set(http::field::content_encoding, "gzip");
    res->keep_alive(keepAlive_);
    const std::string& bytes = gzip ? f->gzip : f->body;
    if (!unchanged) {
      res->body() = Body::value_type(bytes.data(), bytes.size());
      res->prepare_payload();
      if (head) res->body() = Body::value_type();
    }
    send(res, kFileWriteSeconds);
  }

  static bool acceptsGzip(beast::string_view header) {
    // "gzip" as one of the listed codings, not refused with q=0.
    const std::string h(header);
    for (size_t at = 0; (at = h.find("gzip", at)) != std::string::npos; at += 4) {
      const size_t end = h.find(',', at);
      const std::string part = h.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (part.find("q=0") == std::string::npos || part.find("q=0.") != std::string::npos) return true;
    }
    return false;
  }

  // A file of the page may take longer to reach a slow phone than a call's answer.
  static constexpr int kFileWriteSeconds = 120;

  template <class Response>
  void send(const std::shared_ptr<Response>& res, int seconds = 0) {
    stream_.expires_after(std::chrono::seconds(seconds > 0 ? seconds : server_.limits.writeSeconds));
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, size_t) {
      if (!ec && self->lingering_) return self->linger();
      if (ec || !self->keepAlive_ || self->server_.stopping) return self->close();
      self->awaitRequest(std::chrono::seconds(self->server_.limits.idleSeconds));
    });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  HttpServer::Impl& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  std::string address_;
  bool counted_;
  bool keepAlive_ = false;
  std::string origin_;  // the request's Origin header
  bool lingering_ = false;
  unsigned version_ = 11;
  // The request in hand: when its first byte came, and its method and path once they are read.
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::string method_, path_;
};

}  // namespace

void HttpServer::Impl::accept() {
  acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (ec) {
      if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
      // Out of descriptors and the like: try again after a moment rather than spin.
      log::error(std::string("accept failed: ") + ec.message());
      auto timer = std::make_shared<net::steady_timer>(io, std::chrono::milliseconds(50));
      timer->async_wait([this, timer](beast::error_code) { accept(); });
      return;
    }
    beast::error_code e;
    auto peer = socket.remote_endpoint(e);
    std::string address = e ? std::string("?") : peer.address().to_string();
    const auto& trusted = limits.trustedProxies;
    const bool counted = limits.perAddress > 0 && std::find(trusted.begin(), trusted.end(), address) == trusted.end();
    if (!admit(address)) {
      logRefusal(address, "", "", 0, "connection closed: " + std::to_string(limits.perAddress) + " open from this address",
                 std::chrono::steady_clock::now());
      socket.close(e);
    } else {
      socket.set_option(tcp::no_delay(true), e);
      std::make_shared<Connection>(*this, std::move(socket), std::move(address), counted)->start();
    }
    accept();
  });
}

HttpServer::HttpServer(Api& api, HttpLimits limits) : impl_(std::make_unique<Impl>(api, std::move(limits))) {}

HttpServer::~HttpServer() { stop(); }

void HttpServer::serveFiles(std::shared_ptr<const WebFiles> files) { impl_->files = std::move(files); }

void HttpServer::allowOrigin(std::string origin) { impl_->allowedOrigin = std::move(origin); }

int HttpServer::bind(const std::string& host, int port) {
  beast::error_code ec;
  auto address = net::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
  if (ec) return -1;
  tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  auto& a = impl_->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    a.close(ec);
    return -1;
  }
  impl_->accept();
  return a.local_endpoint().port();
}

void HttpServer::run() {
  const int n = Impl::loopCount(impl_->limits);
  std::vector<std::thread> more;
  for (int i = 1; i < n; ++i) more.emplace_back([this] { impl_->io.run(); });
  impl_->io.run();
  for (auto& t : more) t.join();
}

void HttpServer::start() {
  thread_ = std::thread([this] { run(); });
}

void HttpServer::stop() {
  impl_->stopping = true;
  net::post(impl_->io, [this] {
    beast::error_code ec;
    impl_->acceptor.close(ec);
  });
  impl_->pool.stop();
  impl_->logins.stop();
  impl_->io.stop();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

size_t HttpServer::connections() const { return impl_->open; }

}  // namespace qy::server
